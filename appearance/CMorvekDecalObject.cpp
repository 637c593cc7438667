/*
 * Maintains a 3D object carrying five marks, four corners and a centre, each with a point, a
 * normal, a set flag and a helper that shows it in the scene. Both setters lead to Place, which
 * converts to the object's frame, stores the values, creates or moves the helper and may tell the
 * event watcher. A read rebuilds the node's helper list, so the marks first let go of their
 * helpers, then pick them up by position and are placed again. The fresh flag links the two paths:
 * it decides the last flag Place gives each helper.
 */
#include "appearance/CMorvekDecalObject.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekColor.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "scenegraph/CMorvekEventWatcher.h"
#include "scenegraph/CMorvekHelper3DPoint.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Morvek
{

namespace
{

// The document's default decal object, and every one a reader fills: made empty, then stored.
CMorvekDecalObject* MakeDecalObject(CMorvekDocument* document)
{
    // Owned by this function until Store succeeds, hence the explicit delete on failure;
    // afterwards the document owns it.
    auto* object = new CMorvekDecalObject();
    if (!object->Store(document))
    {
        delete object;
        return nullptr;
    }
    return object;
}

const CMorvekEntityKinds::Registrar<CMorvekDecalObject, &MakeDecalObject> kDecalObjectKind(ENTITY_DECAL_OBJECT,
                                                                                           "CMorvekDecalObject");

// Files up to this version hold no set flags, corner points or corner normals.
constexpr std::uint32_t kLastVersionWithoutCorners = 10067;
// Corners take marks 0 to 3 and the centre follows at kCentre, 4. Loops up to this count leave the
// centre out; those up to and including kCentre take it in.
constexpr int kCornerCount = 4;

const CMorvekColor kCornerColor(1, 1, 1, 1);
const CMorvekColor kCentreColor(1, 0, 0, 1);

} // namespace

// The object starts fresh. A read that goes through to placing the marks clears the flag, and
// copying takes over the other object's.
CMorvekDecalObject::CMorvekDecalObject()
    : m_values{1.0, 1.0, 1.0}, m_margin(1.0), m_extent(0.0), m_lastValue(1.0), m_option(false), m_fresh(true)
{
    m_marks[kCentre].normal = CMorvek3DVertex(0, 0, 1);
}

// The base part has to be copied first: CopyFieldsFrom looks up helpers in the list that this
// builds.
CMorvekDecalObject::CMorvekDecalObject(const CMorvekDecalObject& other) : CMorvek3DObject(other)
{
    CopyFieldsFrom(other);
}

CMorvekDecalObject& CMorvekDecalObject::operator=(const CMorvekDecalObject& other)
{
    if (this != &other)
    {
        CMorvek3DObject::operator=(other);
        CopyFieldsFrom(other);
    }
    return *this;
}

CMorvekDecalObject::~CMorvekDecalObject() = default;

void CMorvekDecalObject::CopyFieldsFrom(const CMorvekDecalObject& other)
{
    for (std::size_t k = 0; k < m_marks.size(); ++k)
    {
        const Mark& source = other.m_marks[k];
        Mark& mark = m_marks[k];
        mark.point = source.point;
        mark.normal = source.normal;
        mark.set = source.set;
        // The scene node's copy gave this object a helper at every position of other's list.
        mark.helper = source.helper ? Helper(source.helper->Index()) : nullptr;
    }
    m_rightVector = other.m_rightVector;
    m_upVector = other.m_upVector;
    m_values = other.m_values;
    m_margin = other.m_margin;
    m_referencedIDs = other.m_referencedIDs;
    m_extent = other.m_extent;
    m_lastValue = other.m_lastValue;
    m_option = other.m_option;
    m_fresh = other.m_fresh;
}

std::array<CMorvek3DVertex*, 8> CMorvekDecalObject::CornerVertices()
{
    std::array<CMorvek3DVertex*, 8> vertices{};
    for (int k = 0; k < kCornerCount; ++k)
    {
        // Corner 2, for example, has its point at position 2 and its normal at 6. The pointers
        // lead into m_marks, so the same array serves both writing and reading.
        vertices[k] = &m_marks[k].point;
        vertices[kCornerCount + k] = &m_marks[k].normal;
    }
    return vertices;
}

void CMorvekDecalObject::ReleaseMarks()
{
    for (Mark& mark : m_marks)
    {
        // Drops only the counted reference; point, normal and set flag stay.
        mark.helper = nullptr;
    }
}

bool CMorvekDecalObject::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    Mark& centre = m_marks[kCentre];
    if (!CMorvek3DObject::WriteIntoArchive(archive) || !centre.point.WriteIntoArchive(archive) ||
        !centre.normal.WriteIntoArchive(archive) || !m_rightVector.WriteIntoArchive(archive) ||
        !m_upVector.WriteIntoArchive(archive))
    {
        return false;
    }
    for (const double value : m_values)
    {
        if (!archive->WriteDouble(value))
        {
            return false;
        }
    }
    // Has to match the loop below, which skips the same null identifiers: of three with one null,
    // the count written is 2, followed by two identifiers. A reader relies on it to find where the
    // extent begins.
    const auto count = static_cast<std::uint32_t>(std::count_if(m_referencedIDs.begin(), m_referencedIDs.end(),
                                                                [](const CMorvekID& id) { return !id.IsDefault(); }));
    if (!archive->WriteDouble(m_margin) || !archive->WriteUnsigned(count))
    {
        return false;
    }
    for (const CMorvekID& id : m_referencedIDs)
    {
        if (!id.IsDefault() && !id.WriteIntoArchive(archive))
        {
            return false;
        }
    }
    if (!archive->WriteDouble(m_extent) || !archive->WriteDouble(m_lastValue) || !archive->WriteBool(m_option) ||
        !archive->WriteBool(centre.set))
    {
        return false;
    }
    for (CMorvek3DVertex* vertex : CornerVertices())
    {
        if (!vertex->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    for (int k = 0; k < kCornerCount; ++k)
    {
        if (!archive->WriteBool(m_marks[k].set))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekDecalObject::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekDecalObject>(*this, archive);
    }
    // The scene-node part replaces the helper list: no mark may keep a helper of the old one.
    ReleaseMarks();
    Mark& centre = m_marks[kCentre];
    if (!CMorvek3DObject::ReadFromArchive(archive) || !centre.point.ReadFromArchive(archive) ||
        !centre.normal.ReadFromArchive(archive) || !m_rightVector.ReadFromArchive(archive) ||
        !m_upVector.ReadFromArchive(archive))
    {
        return false;
    }
    for (double& value : m_values)
    {
        if (!archive->ReadDouble(value))
        {
            return false;
        }
    }
    // The count of the references comes from the file: the list grows with what is actually read.
    const auto list_references = [this]
    {
        // Gathered anew at each call, because push_back may move the vector's elements and leave
        // earlier pointers dangling.
        std::vector<const CMorvekID*> references;
        for (const CMorvekID& id : m_referencedIDs)
        {
            references.push_back(&id);
        }
        return references;
    };
    if (!archive->ReadDouble(m_margin) ||
        !CMorvekRecordRead::ReadLinkList(archive, list_references,
                                         [this](CMorvekID& id) { m_referencedIDs.push_back(std::move(id)); }))
    {
        return false;
    }
    if (!archive->ReadDouble(m_extent) || !archive->ReadDouble(m_lastValue) || !archive->ReadBool(m_option))
    {
        return false;
    }
    // The comparison is strict: a file of version 10067 skips this block and one of 10068 reads
    // it. When skipped, corner points and normals keep the values they had, which are zeros in a
    // newly made object.
    if (CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive() >
        kLastVersionWithoutCorners)
    {
        // The set flags read here last only when the read ends at the put-back return below;
        // otherwise Place turns each of them to true.
        if (!archive->ReadBool(centre.set))
        {
            return false;
        }
        for (CMorvek3DVertex* vertex : CornerVertices())
        {
            if (!vertex->ReadFromArchive(archive))
            {
                return false;
            }
        }
        for (int k = 0; k < kCornerCount; ++k)
        {
            if (!archive->ReadBool(m_marks[k].set))
            {
                return false;
            }
        }
    }
    // Has to follow the scene-node part, which rebuilt the list. The bound includes kCentre, so
    // helper 4 goes to the centre.
    for (int k = 0; k <= kCentre; ++k)
    {
        m_marks[k].helper = Helper(k);
    }
    if (CMorvekRecordRead::PutsBack())
    {
        // The object's own record, put back after a refused read, gives the object as it was, fresh or placed: the
        // refused read stopped before anything below.
        return true;
    }
    // Cleared before the marks are placed, so that Place gives their helpers a last flag of true.
    m_fresh = false;
    for (int k = 0; k < kCornerCount; ++k)
    {
        // The stored values are already in the object's frame, so no matrix is applied, and the
        // watcher is not told while reading. Point and normal are passed by value, so Place can
        // safely write back into the same mark.
        SetCornerPoint(m_marks[k].point, m_marks[k].normal, k, false, true);
    }
    SetCenterPoint(centre.point, centre.normal, false, true);
    return true;
}

enumEntityType CMorvekDecalObject::EntityType() const
{
    return ENTITY_DECAL_OBJECT;
}

CMorvekString CMorvekDecalObject::EntityTypeName() const
{
    return CMorvekString(L"Decal");
}

void CMorvekDecalObject::SetCornerPoint(CMorvek3DVertex point, CMorvek3DVertex normal, int index, bool notify,
                                        bool in_local_space)
{
    // Also keeps index 4 from reaching the centre, which has its own setter and colour.
    if (index < 0 || index >= kCornerCount)
    {
        return;
    }
    Place(index, point, normal, kCornerColor, notify, in_local_space);
}

void CMorvekDecalObject::SetCenterPoint(CMorvek3DVertex point, CMorvek3DVertex normal, bool notify, bool in_local_space)
{
    Place(kCentre, point, normal, kCentreColor, notify, in_local_space);
}

void CMorvekDecalObject::Place(int index, CMorvek3DVertex point, CMorvek3DVertex normal, const CMorvekColor& color,
                               bool notify, bool in_local_space)
{
    if (!in_local_space)
    {
        // For an object shifted by (10, 0, 0), the world point (12, 0, 0) becomes (2, 0, 0), while
        // the normal, as a direction, is not shifted.
        const CMorvekMatrix toLocal = LocalToWorldMatrix(true).Inverse();
        point.ModifyByTransform(toLocal);
        normal.ModifyByTransformAsVector(toLocal);
    }
    Mark& mark = m_marks[static_cast<std::size_t>(index)];
    mark.point = point;
    mark.normal = normal;
    if (!mark.helper)
    {
        // The node keeps its own copy of the shape, so the helper's copy is the one moved below.
        mark.helper = AddNewHelper(CMorvekPtr<CMorvekBasicHelper>(
            new CMorvekHelper3DPoint(CMorvek3DVertex(0, 0, 0), 5.0, CMorvekMatrix(), kCornerColor, true)));
    }
    // Tested again because adding may yield no helper; the point, normal and set flag are kept all
    // the same.
    if (mark.helper)
    {
        // After a read, the helper at this position may have another shape. It is then neither
        // moved nor coloured, but still gets the last flag.
        if (auto* shape = dynamic_cast<CMorvekHelper3DPoint*>(mark.helper->BasicHelper()))
        {
            shape->SetPosition(point);
            shape->SetColor(color);
        }
        mark.helper->SetLastFlag(!m_fresh);
    }
    mark.set = true;
    // Comes last, so the watcher sees the mark complete; without a watcher instance the call is
    // skipped.
    if (notify && CMorvekEventWatcher::Instance != nullptr)
    {
        CMorvekEventWatcher::Instance->DecalObjectUpdated(this);
    }
}

const CMorvekDecalObject::Mark* CMorvekDecalObject::MarkAt(int index) const
{
    if (index < -1 || index >= kCornerCount)
    {
        return nullptr;
    }
    // Index -1 becomes position 4. Passing 4 itself was refused above, so the centre is reached
    // only through -1.
    return &m_marks[static_cast<std::size_t>(index < 0 ? kCentre : index)];
}

CMorvek3DVertex CMorvekDecalObject::CornerPoint(int index) const
{
    const Mark* mark = MarkAt(index);
    // A corner never placed also gives its stored point, (0, 0, 0) at first, so only IsCornerSet
    // tells it from one placed at the origin.
    return mark != nullptr ? mark->point : CMorvek3DVertex(0, 0, 0);
}

CMorvek3DVertex CMorvekDecalObject::CornerNormal(int index) const
{
    const Mark* mark = MarkAt(index);
    return mark != nullptr ? mark->normal : CMorvek3DVertex(0, 0, 0);
}

bool CMorvekDecalObject::IsCornerSet(int index) const
{
    const Mark* mark = MarkAt(index);
    return mark != nullptr && mark->set;
}

double CMorvekDecalObject::Extent() const
{
    return m_extent;
}

void CMorvekDecalObject::SetExtent(double extent)
{
    m_extent = extent;
}

void CMorvekDecalObject::SetProjectionPlane(CMorvek3DVertex up, CMorvek3DVertex right)
{
    m_upVector = up;
    m_rightVector = right;
}

void CMorvekDecalObject::SetMargin(double margin)
{
    m_margin = margin;
}

void CMorvekDecalObject::AddReferencedID(const CMorvekID& id)
{
    // No lookup is made, and a null identifier is accepted: it stays in the list until a write
    // leaves it out of the record.
    m_referencedIDs.push_back(id);
}

} // namespace Morvek
