// The members of CMorvek3DObject that take materials and decals, which live in this layer.
#include "scenegraph/CMorvek3DObject.h"

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekMaterial.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"

namespace Morvek
{

namespace
{

// The copy of the source in target filed in the map, made on the first request of a pass.
template <class T> T* CopyOnce(std::map<T*, T*>& copies, T* source, CMorvekDocument* target)
{
    auto [entry, added] = copies.try_emplace(source, nullptr);
    if (added)
    {
        entry->second = source->CreateCopy(target);
    }
    return entry->second;
}

} // namespace

CMorvek3DObject::~CMorvek3DObject()
{
    // Through the detach, so that the decal's reference passes to an object that stays.
    if (CMorvekDecal* decal = Decal(0))
    {
        decal->Remove3DObjectFromObjectsReferencingThisDecal(this);
    }
    if (CMorvekTextureCoordinatesTable* table = TextureCoordinatesTable(TextureDiffuse))
    {
        table->Remove3DObjectFromObjectsReferencingThisTable(this);
    }
    if (CMorvekMaterial* material = Material())
    {
        material->Remove3DObjectReference(this);
    }
    if (CMorvekGeometry* geometry = Geometry())
    {
        geometry->Remove3DObjectFromObjectsReferencingThisGeometry(this);
    }
}

void CMorvek3DObject::SetMaterial(CMorvekMaterial* material)
{
    if (CMorvekMaterial* old = Material())
    {
        old->Remove3DObjectReference(this);
    }
    if (material != nullptr && TakesCopyOf(material, ID().Document()))
    {
        material = material->CreateCopy(ID().Document());
    }
    JoinMaterial(material);
}

bool CMorvek3DObject::TakesCopyOf(const CMorvekMaterial* material, const CMorvekDocument* document)
{
    const CMorvekDocument* scratch = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    return document != scratch && material->ID().Document() == scratch;
}

void CMorvek3DObject::JoinMaterial(CMorvekMaterial* material)
{
    if (material != nullptr)
    {
        material->Insert3DObjectReference(this);
    }
    m_materialID.AssignLive(material);
}

void CMorvek3DObject::JoinMaterial(std::span<CMorvek3DObject* const> objects, CMorvekMaterial* material)
{
    for (CMorvek3DObject* object : objects)
    {
        object->m_materialID.AssignLive(material);
    }
    if (material != nullptr)
    {
        material->Insert3DObjectReferences(objects);
    }
}

CMorvekMaterial* CMorvek3DObject::Material() const
{
    return m_materialID.EntityAs<CMorvekMaterial>(ENTITY_MATERIAL);
}

void CMorvek3DObject::SetDecal(CMorvekDecal* decal, int)
{
    CMorvekDecal* old = Decal(0);
    // Only this object leaves the old decal; the decal's other objects keep it.
    if (old != nullptr && old != decal)
    {
        old->Remove3DObjectFromObjectsReferencingThisDecal(this);
    }
    if (decal == nullptr)
    {
        m_decalID.setDefault();
        return;
    }
    decal->Add3DObjectToObjectsReferencingThisTable(this);
    if (m_decalTransformID.IsDefault())
    {
        CMorvekDocument* document = ID().Document();
        SetDecalTransform(CMorvekTransform::Create(document), 0);
        SetDecalTextureCoordinatesTable(CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(document),
                                        0);
    }
    // Live, so that the decal stays while this object shows it.
    m_decalID.AssignLive(decal);
}

CMorvekDecal* CMorvek3DObject::Decal(int) const
{
    return dynamic_cast<CMorvekDecal*>(m_decalID.Entity());
}

void CMorvek3DObject::CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds)
{
    if ((kinds & ENTITY_MATERIAL) != 0)
    {
        CMorvekMaterial* material = Material();
        CMorvekMaterial* copy = material != nullptr ? CopyOnce(materialsMap, material, target) : nullptr;
        if (copy != nullptr)
        {
            SetMaterial(copy);
        }
    }
    if ((kinds & ENTITY_GEOMETRY) != 0)
    {
        CMorvekGeometry* geometry = Geometry();
        CMorvekGeometry* copy = geometry != nullptr ? CopyOnce(geometriesMap, geometry, target) : nullptr;
        if (copy != nullptr)
        {
            SetGeometry(copy);
        }
    }
    CMorvekDecal* decal = (kinds & ENTITY_DECAL) != 0 ? Decal(0) : nullptr;
    CMorvekDecal* copy = decal != nullptr ? CopyOnce(decalsMap, decal, target) : nullptr;
    if (copy == nullptr)
    {
        return;
    }
    const CMorvekTransform* transform = DecalTransform(nullptr);
    const CMorvekTextureCoordinatesTable* table = DecalTextureCoordinatesTable(nullptr);
    decal->Remove3DObjectFromObjectsReferencingThisDecal(this);
    m_decalID.setDefault();
    SetDecal(copy, 0);
    // Every object takes copies of its own placement of the decal; what it lacked SetDecal has just made.
    if (transform != nullptr)
    {
        SetDecalTransform(transform->CreateCopy(target), 0);
    }
    if (table != nullptr)
    {
        SetDecalTextureCoordinatesTable(table->CreateCopy(target), 0);
    }
}

} // namespace Morvek
