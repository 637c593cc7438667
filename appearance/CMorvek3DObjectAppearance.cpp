// The material and decal work of CMorvek3DObject, which needs the classes of this layer: the implementation of
// the scene graph's CMorvekAppearanceInterface, provided when the library is loaded.
#include "scenegraph/CMorvek3DObject.h"

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekMaterial.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekProvider.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "scenegraph/CMorvekAppearanceInterface.h"

namespace Morvek
{

// Keeps both sides of an object's link to its material or decal in step: the ID held in the
// object, and the list of objects held by the material or decal. A change takes the object off the
// old list, enters it on the new one and then assigns the ID live. The copying methods get their
// copy from CopyOnce and hand it to the same setters. The class has no state of its own, so one
// static instance serves every object.
class CMorvek3DObject::Appearance final : public CMorvekAppearanceInterface
{
public:
    CMorvekMaterial* Material(const CMorvek3DObject& object) override
    {
        return object.m_materialID.EntityAs<CMorvekMaterial>(ENTITY_MATERIAL);
    }

    void SetMaterial(CMorvek3DObject& object, CMorvekMaterial* material) override
    {
        // Must come before the ID changes, because the old material is found through it.
        LeaveMaterial(object);
        CMorvekDocument* document = object.ID().Document();
        if (material != nullptr && TakesCopyOf(*material, document))
        {
            // From here on material is the copy, so the object is entered in the copy's list and
            // not in the scratch original's.
            material = material->CreateCopy(document);
        }
        if (material != nullptr)
        {
            material->Insert3DObjectReference(&object);
        }
        object.m_materialID.AssignLive(material);
    }

    bool TakesCopyOf(const CMorvekMaterial& material, const CMorvekDocument* document) override
    {
        const CMorvekDocument* scratch = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
        // A scratch material given to an object of another document is copied; one from any other
        // document, or one staying within the scratch document, is used as it is.
        return document != scratch && material.ID().Document() == scratch;
    }

    void JoinMaterial(std::span<CMorvek3DObject* const> objects, CMorvekMaterial* material) override
    {
        // Unlike SetMaterial, this neither leaves an old material nor takes a copy, so the objects
        // must already be off any other material's list and the material must be the one to share.
        for (CMorvek3DObject* object : objects)
        {
            object->m_materialID.AssignLive(material);
        }
        if (material != nullptr)
        {
            material->Insert3DObjectReferences(objects);
        }
    }

    CMorvekDecal* Decal(const CMorvek3DObject& object) override
    {
        // Null when the ID leads to no entity or to one that is not a decal.
        return dynamic_cast<CMorvekDecal*>(object.m_decalID.Entity());
    }

    void SetDecal(CMorvek3DObject& object, CMorvekDecal* decal) override
    {
        CMorvekDecal* old = Decal(object);
        // Only this object leaves the old decal; the decal's other objects keep it.
        if (old != nullptr && old != decal)
        {
            old->Remove3DObjectFromObjectsReferencingThisDecal(&object);
        }
        if (decal == nullptr)
        {
            // Only the decal's ID is cleared. The transform and the texture coordinates stay with
            // the object, and a later decal takes them up again.
            object.m_decalID.setDefault();
            return;
        }
        decal->Add3DObjectToObjectsReferencingThisTable(&object);
        // The first decal gets a new placement in the object's own document. The transform's ID
        // alone decides: an object that has a transform but no table gets no table here.
        if (object.m_decalTransformID.IsDefault())
        {
            CMorvekDocument* document = object.ID().Document();
            object.SetDecalTransform(CMorvekTransform::Create(document), 0);
            object.SetDecalTextureCoordinatesTable(
                CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(document), 0);
        }
        // Live, so that the decal stays while this object shows it.
        object.m_decalID.AssignLive(decal);
    }

    void LeaveDecal(CMorvek3DObject& object) override
    {
        if (CMorvekDecal* decal = Decal(object))
        {
            // The object's ID still names the decal afterwards; only the decal's list changes.
            // LeaveMaterial works alike.
            decal->Remove3DObjectFromObjectsReferencingThisDecal(&object);
        }
    }

    void LeaveMaterial(CMorvek3DObject& object) override
    {
        if (CMorvekMaterial* material = Material(object))
        {
            material->Remove3DObjectReference(&object);
        }
    }

    void CopyMaterial(CMorvek3DObject& object, CMorvekDocument* target) override
    {
        CMorvekMaterial* material = Material(object);
        CMorvekMaterial* copy = material != nullptr ? CopyOnce(materialsMap, material, target) : nullptr;
        if (copy != nullptr)
        {
            // The object's ID still names the original here, so SetMaterial takes the object off
            // the original's list before entering it on the copy's.
            SetMaterial(object, copy);
        }
    }

    void CopyDecal(CMorvek3DObject& object, CMorvekDocument* target) override
    {
        CMorvekDecal* decal = Decal(object);
        CMorvekDecal* copy = decal != nullptr ? CopyOnce(decalsMap, decal, target) : nullptr;
        if (copy == nullptr)
        {
            return;
        }
        // Read before SetDecal runs, so that null still tells what the object lacked; afterwards a
        // placement made by SetDecal would be taken for the object's own and copied needlessly.
        const CMorvekTransform* transform = object.DecalTransform(nullptr);
        const CMorvekTextureCoordinatesTable* table = object.DecalTextureCoordinatesTable(nullptr);
        decal->Remove3DObjectFromObjectsReferencingThisDecal(&object);
        // With the link already undone, SetDecal finds no old decal and only has to enter the
        // object with the copy.
        object.m_decalID.setDefault();
        SetDecal(object, copy);
        // Every object takes copies of its own placement of the decal; what it lacked SetDecal has just made.
        if (transform != nullptr)
        {
            object.SetDecalTransform(transform->CreateCopy(target), 0);
        }
        if (table != nullptr)
        {
            object.SetDecalTextureCoordinatesTable(table->CreateCopy(target), 0);
        }
    }
};

namespace
{

// Its destructor has nothing to do, so objects destroyed at exit still reach it.
CMorvek3DObject::Appearance appearance;
// Defined after appearance, because objects in one file are initialised in order and the provider
// is given a reference to it.
const CMorvekProvider<CMorvekAppearanceInterface> kAppearance(appearance);

} // namespace

} // namespace Morvek
