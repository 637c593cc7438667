/*
 * Keeps an image laid onto 3D objects, the list of objects that carry it, and where one of them,
 * the reference, stood when it was chosen. Attaching and detaching maintain the list, the
 * reference identifier and M together; the motion and bounding box methods only read them. Objects
 * are held by identifier and looked up at each use, so one that no longer resolves to a 3D object
 * is passed over. Create hands the decal to a document, and the two archive methods have to name
 * the fields in the same order.
 */
#include "appearance/CMorvekDecal.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "scenegraph/CMorvek3DObject.h"

#include <cmath>
#include <memory>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekDecal, &CMorvekDecal::Create> kDecalKind(ENTITY_DECAL, "CMorvekDecal");

} // namespace

namespace
{

// Positive and finite, so a decal whose ratio was never set passes the check BoundingBox makes
// before fitting.
constexpr double kDefaultAspectRatio = 4.0 / 3.0;

} // namespace

CMorvekDecal::CMorvekDecal() : m_aspectRatio(kDefaultAspectRatio), m_upVector(0, 0, 1), m_rightVector(1, 0, 0) {}

CMorvekDecal::CMorvekDecal(const CMorvekDecal& other) = default;

CMorvekDecal& CMorvekDecal::operator=(const CMorvekDecal& other) = default;

CMorvekDecal::~CMorvekDecal() = default;

CMorvekDecal* CMorvekDecal::Create(CMorvekDocument* document)
{
    // The unique_ptr deletes the decal when storing fails; release gives it up only once the
    // document has taken it.
    auto decal = std::unique_ptr<CMorvekDecal>(new CMorvekDecal());
    return decal->Store(document) ? decal.release() : nullptr;
}

CMorvekDecal* CMorvekDecal::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    // Going through Create gives the copy its own identity. The fields are then carried over one
    // by one, so a new field has to be added here by hand; the object list, M and the reference
    // are left out because no object carries the copy yet.
    CMorvekDecal* copy = Create(document);
    if (copy != nullptr)
    {
        copy->SetName(Name());
        copy->m_texture = m_texture;
        copy->m_maskTexture = m_maskTexture;
        copy->m_aspectRatio = m_aspectRatio;
        copy->m_localTransform = m_localTransform;
        copy->m_upVector = m_upVector;
        copy->m_rightVector = m_rightVector;
    }
    return copy;
}

CMorvekDataMembersManager* CMorvekDecal::MakeCopy()
{
    return CreateCopy(nullptr);
}

void CMorvekDecal::RestoreFromCopy(CMorvekDataMembersManager* copy)
{
    // The cast gives null for a null pointer as well as for another type, so both leave this decal
    // unchanged.
    if (const auto* decal = dynamic_cast<const CMorvekDecal*>(copy))
    {
        SetName(decal->Name());
        m_texture = decal->m_texture;
        m_maskTexture = decal->m_maskTexture;
    }
}

bool CMorvekDecal::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return m_texture.WriteIntoArchive(archive) && m_maskTexture.WriteIntoArchive(archive) &&
           m_objects.WriteIntoArchive(archive) && archive->WriteDouble(m_aspectRatio) &&
           m_localTransform.WriteIntoArchive(archive) && m_upVector.WriteIntoArchive(archive) &&
           m_rightVector.WriteIntoArchive(archive) && m_modificationMatrix.WriteIntoArchive(archive) &&
           m_referenceID.WriteIntoArchive(archive);
}

bool CMorvekDecal::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekDecal>(*this, archive);
    }
    return m_texture.ReadFromArchive(archive) && m_maskTexture.ReadFromArchive(archive) &&
           CMorvekRecordRead::ReadLink(archive, m_objects, k3DObjectKinds) && archive->ReadDouble(m_aspectRatio) &&
           m_localTransform.ReadFromArchive(archive) && m_upVector.ReadFromArchive(archive) &&
           m_rightVector.ReadFromArchive(archive) && m_modificationMatrix.ReadFromArchive(archive) &&
           CMorvekRecordRead::ReadLink(archive, m_referenceID);
}

const void* CMorvekDecal::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    // The base call is made for its side effect: it stores the entity's own member count, which
    // the next line reads. With 1 entity member and, say, 5 per texture, index 0 is the entity's,
    // 1 to 5 the texture's, 6 to 10 the mask's, and 11 gives null.
    CMorvekEntity::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, for_change);
    const int base_count = StoredMembersCount();
    const int n = CMorvekTexture::DefaultMembersCount();
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(base_count + 2 * n);
        return nullptr;
    }
    if (index < base_count)
    {
        return CMorvekEntity::DataMemberSearch(index, kind, name, for_change);
    }
    if (index < base_count + n)
    {
        return m_texture.DataMember(index - base_count, &kind, &name, for_change);
    }
    if (index < base_count + 2 * n)
    {
        const void* storage = m_maskTexture.DataMember(index - base_count - n, &kind, &name, for_change);
        name = L"Mask File";
        return storage;
    }
    return nullptr;
}

enumEntityType CMorvekDecal::EntityType() const
{
    return ENTITY_DECAL;
}

CMorvekString CMorvekDecal::EntityTypeName() const
{
    return CMorvekString(L"Decal");
}

void CMorvekDecal::SetProjectionPlane(CMorvek3DVertex up, CMorvek3DVertex right)
{
    m_upVector = up;
    m_rightVector = right;
}

void CMorvekDecal::Add3DObjectToObjectsReferencingThisTable(CMorvek3DObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    // Tested before the insertion below, since afterwards the list is no longer empty. A reference
    // left over from an emptied list is replaced here.
    if (m_objects.IsEmpty())
    {
        m_referenceID = object->ID();
        m_modificationMatrix = object->LocalToWorldMatrix(true);
    }
    m_objects.Insert(object->ID());
}

void CMorvekDecal::Remove3DObjectFromObjectsReferencingThisDecal(CMorvek3DObject* object)
{
    // The removal runs before the reference test, so an ordinary object is detached and the method
    // ends here. It also keeps the loop below from choosing the departing object as its own
    // successor.
    if (object == nullptr || !m_objects.Remove(object->ID()) || object->ID() != m_referenceID)
    {
        return;
    }
    // The first remaining object that can be placed becomes the reference, with M rebased so that the
    // modification matrix stays what it was; without one the reference and M stay, as for the last object.
    for (const CMorvekID* id : m_objects.Entries())
    {
        if (const auto* successor = dynamic_cast<const CMorvek3DObject*>(id->Entity()))
        {
            // The motion so far is taken from the departing object, then M is solved so that the
            // successor shows the same motion. If M was a shift of 2 along x and the object is now
            // at 5, the motion is 3; a successor at 10 gets M = 7, and 7 to 10 is again 3.
            const CMorvekMatrix moved = InverseOfModificationMatrix() * object->LocalToWorldMatrix(true);
            m_modificationMatrix = successor->LocalToWorldMatrix(true) * moved.Inverse();
            m_referenceID = successor->ID();
            return;
        }
    }
}

void CMorvekDecal::List3DObjectsReferencingThisDecal(std::vector<CMorvek3DObject*>& objects) const
{
    for (const CMorvekID* id : m_objects.Entries())
    {
        if (auto* object = dynamic_cast<CMorvek3DObject*>(id->Entity()))
        {
            objects.push_back(object);
        }
    }
}

CMorvekMatrix CMorvekDecal::ComputeReference3DObjectModificationMatrix(bool conjugate) const
{
    const auto* reference = dynamic_cast<const CMorvek3DObject*>(m_referenceID.Entity());
    if (reference == nullptr)
    {
        return CMorvekMatrix();
    }
    const CMorvekMatrix moved = InverseOfModificationMatrix() * reference->LocalToWorldMatrix(true);
    // Multiplied out, the conjugate is W x M^-1: the same motion expressed in the reference
    // object's own frame instead of the world's.
    return conjugate ? m_modificationMatrix * moved * m_modificationMatrix.Inverse() : moved;
}

CMorvekBoundingBox CMorvekDecal::BoundingBox(bool apply_local_transform, bool fit_aspect_ratio) const
{
    // Undoes the reference object's motion. With M at x = 2, the reference now at 5 and another
    // object at 11, the boxes are shifted by -3, to 2 and 8, so their spacing stays. Without a
    // reference this is the identity and the boxes stay in world coordinates.
    const CMorvekMatrix back = ComputeReference3DObjectModificationMatrix(false).Inverse();
    CMorvekBoundingBox result;
    bool any_valid = false;
    for (const CMorvekID* id : m_objects.Entries())
    {
        auto* object = dynamic_cast<CMorvek3DObject*>(id->Entity());
        if (object == nullptr)
        {
            continue;
        }
        CMorvekBoundingBox box = object->BoundingBox(false, 0);
        if (!box.IsValid())
        {
            continue;
        }
        // Into the frame in which the reference object still sits at M.
        box.ModifyByTransform(object->LocalToWorldMatrix(true) * back);
        result.Include(box);
        any_valid = true;
    }
    // An empty result keeps its extremes: fitting or moving them would make infinities of them.
    result.MarkAsValid(any_valid);
    if (!any_valid)
    {
        return result;
    }
    // The setter and the archive store any ratio, so zero, negative, infinite and NaN values are
    // caught here and leave the box unfitted.
    if (fit_aspect_ratio && std::isfinite(m_aspectRatio) && m_aspectRatio > 0)
    {
        result.ModifyToHaveAspectRatio(m_aspectRatio, m_upVector, m_rightVector);
    }
    if (apply_local_transform)
    {
        result.ModifyByTransform(m_localTransform);
    }
    return result;
}

CMorvekMatrix CMorvekDecal::InverseOfModificationMatrix() const
{
    // Formed through the transposes, as the programs sharing these files form it, so that results agree to the
    // last bit.
    return m_modificationMatrix.Transpose().Inverse().Transpose();
}

// Hands out the live list, not a copy: changes made through the pointer do not update the
// reference or M.
CMorvekIDCollection* CMorvekDecal::UsersOfThis()
{
    return &m_objects;
}

} // namespace Morvek
