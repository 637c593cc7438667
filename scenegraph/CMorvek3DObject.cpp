/*
 * Implements a scene node that ties a mesh, a material, texture coordinates and a decal together
 * through six identifier references. For the geometry and the diffuse table, the reference here
 * and the entity's own record of its users are two halves of one link, so the setters change both
 * in one call. Material and decal calls are forwarded to the CMorvekAppearanceInterface
 * implementation; without one they change nothing and answer null or false. Copying has two
 * stages: CreateDirectCopy makes an object sharing everything through SynchronizeWith, and
 * CreateDirectResourcesCopy exchanges shared resources for copies. Destruction and hand-over both
 * go through LeaveWhatItUses.
 */
#include "scenegraph/CMorvek3DObject.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "scenegraph/CMorvekAppearanceInterface.h"

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvek3DObject, &CMorvek3DObject::Create> k3DObjectKind(ENTITY_3D_OBJECT,
                                                                                             "CMorvek3DObject");

// The replacement of a reference whose entity keeps no set of users: the old entity loses the reference first,
// so that it is deleted by traversal when nothing else holds it live.
void Replace(CMorvekID& field, const CMorvekEntity* entity)
{
    // The mark has to go through the field while it still names the old entity; after setDefault
    // it would no longer reach it. A null entity leaves the field at its default.
    field.MarkAsDeleted(true);
    field.setDefault();
    if (entity != nullptr)
    {
        field.AssignLive(entity);
    }
}

// The type name of plain objects, spelt out once for every object Create names. Never freed, as the names' shared
// prefixes.
const CMorvekString& TypeName()
{
    static const auto* name = new CMorvekString(L"3DGeom");
    return *name;
}

} // namespace

const CMorvekString& CMorvek3DObject::NamePrefix()
{
    static const CMorvekString& prefix = NumberedNamePrefix(TypeName());
    return prefix;
}

CMorvek3DObject::CMorvek3DObject() : CMorvekSceneNode(false) {}

CMorvek3DObject::CMorvek3DObject(const CMorvek3DObject& other) = default;

CMorvek3DObject& CMorvek3DObject::operator=(const CMorvek3DObject& other) = default;

CMorvek3DObject::~CMorvek3DObject()
{
    // Done in this destructor because the reference fields, which lead to the entities to leave,
    // are gone by the time the base class destructor runs.
    LeaveWhatItUses();
}

void CMorvek3DObject::HandOverTo(CMorvekEntity& replacement)
{
    LeaveWhatItUses();
    CMorvekSceneNode::HandOverTo(replacement);
}

// Each entity is found through the object's own references, so this must run while they still
// resolve; a reference that resolves to nothing is skipped. Without an appearance implementation
// the decal and material steps drop out, but the table and the geometry are still left. The
// geometry and table fields themselves are not cleared here, only the users' side of the link.
void CMorvek3DObject::LeaveWhatItUses()
{
    CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation();
    if (appearance != nullptr)
    {
        appearance->LeaveDecal(*this);
    }
    if (CMorvekTextureCoordinatesTable* table = TextureCoordinatesTable(TextureDiffuse))
    {
        table->Remove3DObjectFromObjectsReferencingThisTable(this);
    }
    if (appearance != nullptr)
    {
        appearance->LeaveMaterial(*this);
    }
    if (CMorvekGeometry* geometry = Geometry())
    {
        geometry->Remove3DObjectFromObjectsReferencingThisGeometry(this);
    }
}

CMorvek3DObject* CMorvek3DObject::Create(CMorvekDocument* document)
{
    auto* object = new CMorvek3DObject();
    // A refused object is deleted at once, so a caller gets either a stored object or null and
    // never has one to free. Its references are still null then, so the destructor finds no
    // geometry or table to leave.
    if (!object->Store(document, &NamePrefix()))
    {
        delete object;
        return nullptr;
    }
    return object;
}

bool CMorvek3DObject::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The order of this chain is the record's layout and has to match the rows of the table in
    // ReadFromArchive. The first failing write ends the chain, so nothing is written after it.
    return CMorvekSceneNode::WriteIntoArchive(archive) && m_geometryID.WriteIntoArchive(archive) &&
           m_materialID.WriteIntoArchive(archive) && m_textureCoordinatesTableID.WriteIntoArchive(archive) &&
           m_decalID.WriteIntoArchive(archive) && m_decalTransformID.WriteIntoArchive(archive) &&
           m_decalTextureCoordinatesTableID.WriteIntoArchive(archive);
}

bool CMorvek3DObject::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvek3DObject>(*this, archive);
    }
    if (!CMorvekSceneNode::ReadFromArchive(archive))
    {
        return false;
    }
    // Pairs each field with the kind its identifier must name, in the order WriteIntoArchive wrote
    // them. If the first two rows were swapped here alone, the geometry's identifier would be read
    // into m_materialID, fail the kind check and come out null. The texture coordinates kind
    // appears twice because the diffuse and decal tables are the same kind of entity.
    const struct
    {
        CMorvekID* field;
        enumEntityType kind;
    } references[] = {
        {&m_geometryID, ENTITY_GEOMETRY},
        {&m_materialID, ENTITY_MATERIAL},
        {&m_textureCoordinatesTableID, ENTITY_TEXTURE_COORDINATES_TABLE},
        {&m_decalID, ENTITY_DECAL},
        {&m_decalTransformID, ENTITY_TRANSFORM},
        {&m_decalTextureCoordinatesTableID, ENTITY_TEXTURE_COORDINATES_TABLE},
    };
    for (const auto& reference : references)
    {
        if (!CMorvekRecordRead::ReadLink(archive, *reference.field, reference.kind, CMorvekRecordRead::Mark::kLive))
        {
            return false;
        }
    }
    return true;
}

enumEntityType CMorvek3DObject::EntityType() const
{
    return ENTITY_3D_OBJECT;
}

CMorvekString CMorvek3DObject::EntityTypeName() const
{
    return TypeName();
}

void CMorvek3DObject::MarkAsDeleted(bool deleted)
{
    // The flag is tested before the base class call changes it; tested afterwards, it would
    // already equal the argument and the references would never be marked.
    if (IsDeleted() == deleted)
    {
        return;
    }
    CMorvekSceneNode::MarkAsDeleted(deleted);
    for (CMorvekID* reference : {&m_geometryID, &m_materialID, &m_textureCoordinatesTableID, &m_decalID,
                                 &m_decalTransformID, &m_decalTextureCoordinatesTableID})
    {
        reference->MarkAsDeleted(deleted);
    }
}

void CMorvek3DObject::ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    if (!IsHidden() && !IsDeleted())
    {
        CMorvekSceneNode::ListBoundingBoxes(boxes, exclude_kinds);
    }
}

void CMorvek3DObject::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    // An excluded kind and a missing geometry take the same way out, and for an excluded kind the
    // geometry is not even resolved.
    const CMorvekGeometry* geometry = (exclude_kinds & ENTITY_3D_OBJECT) != 0 ? nullptr : Geometry();
    if (geometry == nullptr)
    {
        return;
    }
    const CMorvekBoundingBox& box = geometry->BoundingBox();
    // The comparison goes on to the next coordinate only when the earlier ones are equal, so a
    // flat box counts: (0, 0, 0) to (0, 4, 5) ties on x and passes on y, 0 < 4. Equal corners,
    // such as (1, 1, 1) twice, do not pass.
    if (box.Min() < box.Max())
    {
        boxes.push_back(box);
    }
}

void CMorvek3DObject::SynchronizeWith(const CMorvek3DObject* other)
{
    if (other == nullptr)
    {
        return;
    }
    SetGeometry(other->Geometry());
    SetMaterial(other->Material());
    SetName(other->Name());
    SetTextureCoordinatesTable(other->TextureCoordinatesTable(TextureDiffuse), TextureDiffuse);
    // The decal transform comes before the decal, so that SetDecal makes no transform of its own.
    SetDecalTransform(other->DecalTransform(nullptr), 0);
    // Also set ahead of the decal: where a transform is present, SetDecal keeps the transform and
    // the table it finds.
    SetDecalTextureCoordinatesTable(other->DecalTextureCoordinatesTable(nullptr), 0);
    SetDecal(other->Decal(0), 0);
}

CMorvekSceneNode* CMorvek3DObject::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvek3DObject* copy = Create(target);
    if (copy != nullptr)
    {
        // This also replaces the numbered name from Create with this object's name.
        // SynchronizeWith sets no parent, node transform or hidden flag, so the copy does not
        // receive them here.
        copy->SynchronizeWith(this);
    }
    return copy;
}

void CMorvek3DObject::CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds)
{
    CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation();
    if ((kinds & ENTITY_MATERIAL) != 0 && appearance != nullptr)
    {
        appearance->CopyMaterial(*this, target);
    }
    if ((kinds & ENTITY_GEOMETRY) != 0)
    {
        CMorvekGeometry* geometry = Geometry();
        // The map is shared by the objects of a pass: three objects on one geometry get one copy
        // between them and so remain instances of one mesh.
        CMorvekGeometry* copy = geometry != nullptr ? CopyOnce(geometriesMap, geometry, target) : nullptr;
        // When no copy could be made, the object stays on the geometry it has instead of losing
        // its mesh.
        if (copy != nullptr)
        {
            SetGeometry(copy);
        }
    }
    if ((kinds & ENTITY_DECAL) != 0 && appearance != nullptr)
    {
        appearance->CopyDecal(*this, target);
    }
}

void CMorvek3DObject::SetGeometry(const CMorvekGeometry* geometry)
{
    // The old geometry is found through m_geometryID, so it has to be left before the reference is
    // reassigned below. Setting the same geometry again leaves its users and joins them once more.
    if (CMorvekGeometry* old = Geometry())
    {
        old->Remove3DObjectFromObjectsReferencingThisGeometry(this);
    }
    if (geometry != nullptr)
    {
        // The parameter is const, but joining changes the geometry's record of its users.
        const_cast<CMorvekGeometry*>(geometry)->Add3DObjectToObjectsReferencingThisGeometry(this);
    }
    m_geometryID.AssignLive(geometry);
}

CMorvekGeometry* CMorvek3DObject::Geometry() const
{
    return m_geometryID.EntityAs<CMorvekGeometry>(ENTITY_GEOMETRY);
}

void CMorvek3DObject::SetTextureCoordinatesTable(CMorvekTextureCoordinatesTable* table, enumTextureType type)
{
    if (type != TextureDiffuse)
    {
        return;
    }
    // Fetched first, since once the reference is reassigned the old table can no longer be reached
    // through it.
    CMorvekTextureCoordinatesTable* old = TextureCoordinatesTable(TextureDiffuse);
    m_textureCoordinatesTableID.MarkAsDeleted(true);
    m_textureCoordinatesTableID.AssignLive(table);
    // Leaving comes before joining so that setting the current table again ends with the object
    // listed; in the opposite order the removal would undo the joining.
    if (old != nullptr)
    {
        old->Remove3DObjectFromObjectsReferencingThisTable(this);
    }
    if (table != nullptr)
    {
        table->Add3DObjectToObjectsReferencingThisTable(this);
    }
}

CMorvekTextureCoordinatesTable* CMorvek3DObject::TextureCoordinatesTable(enumTextureType type) const
{
    if (type != TextureDiffuse)
    {
        return nullptr;
    }
    return m_textureCoordinatesTableID.EntityAs<CMorvekTextureCoordinatesTable>(ENTITY_TEXTURE_COORDINATES_TABLE);
}

void CMorvek3DObject::SetMaterial(CMorvekMaterial* material)
{
    if (CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation())
    {
        appearance->SetMaterial(*this, material);
    }
}

CMorvekMaterial* CMorvek3DObject::Material() const
{
    CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation();
    return appearance != nullptr ? appearance->Material(*this) : nullptr;
}

// The material must not be null: it is dereferenced as soon as an implementation is present.
// Without one the answer is false.
bool CMorvek3DObject::TakesCopyOf(const CMorvekMaterial* material, const CMorvekDocument* document)
{
    CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation();
    return appearance != nullptr && appearance->TakesCopyOf(*material, document);
}

void CMorvek3DObject::JoinMaterial(std::span<CMorvek3DObject* const> objects, CMorvekMaterial* material)
{
    if (CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation())
    {
        appearance->JoinMaterial(objects, material);
    }
}

void CMorvek3DObject::SetDecal(CMorvekDecal* decal, int)
{
    if (CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation())
    {
        appearance->SetDecal(*this, decal);
    }
}

CMorvekDecal* CMorvek3DObject::Decal(int) const
{
    CMorvekAppearanceInterface* appearance = CMorvekAppearanceInterface::Implementation();
    return appearance != nullptr ? appearance->Decal(*this) : nullptr;
}

int CMorvek3DObject::DecalSlot(CMorvekDecal*) const
{
    return 0;
}

void CMorvek3DObject::SetDecalTransform(CMorvekTransform* transform, int)
{
    // The transform keeps no set of users, so replacing the reference is the whole change.
    Replace(m_decalTransformID, transform);
}

CMorvekTransform* CMorvek3DObject::DecalTransform(CMorvekDecal*) const
{
    // The cast checks the class rather than the entity kind, so a class derived from
    // CMorvekTransform is accepted too. A null entity casts to null.
    return dynamic_cast<CMorvekTransform*>(m_decalTransformID.Entity());
}

void CMorvek3DObject::SetDecalTextureCoordinatesTable(CMorvekTextureCoordinatesTable* table, int)
{
    Replace(m_decalTextureCoordinatesTableID, table);
}

CMorvekTextureCoordinatesTable* CMorvek3DObject::DecalTextureCoordinatesTable(CMorvekDecal*) const
{
    return dynamic_cast<CMorvekTextureCoordinatesTable*>(m_decalTextureCoordinatesTableID.Entity());
}

CMorvekEntity* CMorvek3DObject::MaterialEntity() const
{
    // Checks the kind and returns the base type, so unlike Material it needs neither the material
    // class nor an appearance implementation.
    CMorvekEntity* entity = m_materialID.Entity();
    return entity != nullptr && entity->EntityType() == ENTITY_MATERIAL ? entity : nullptr;
}

} // namespace Morvek
