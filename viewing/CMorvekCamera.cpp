/*
 * Places a camera in the scene tree, where eye, direction and up vector are not stored but derived
 * from the node's world matrix; the node itself keeps the target distance, the projection and the
 * depth of field. Queries build a CMorvekBasicCamera from these, and changes to that value reach
 * the node only when it is loaded back. Loading divides the parent's world matrix out and writes
 * the remainder into the node's local transform, which is created on demand. Archive reading
 * follows the file's version, the oldest layout going through CMorvekBasicCamera as well.
 */
#include "viewing/CMorvekCamera.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "viewing/CameraRecordValues.h"

#include <cmath>
#include <memory>

namespace Morvek
{

namespace
{

// Constructing this object at program start ties the entity kind to Create, so it has to stay at
// namespace scope.
const CMorvekEntityKinds::Registrar<CMorvekCamera, &CMorvekCamera::Create> kCameraKind(ENTITY_CAMERA, "CMorvekCamera");

using namespace CameraRecordValues;

// Half the edge of the small box that stands for the camera in its scene.
constexpr double kHalfBoxEdge = 0.001;
// A frame whose determinant is smaller than this has lost a dimension: its inverse is no inverse.
constexpr double kSmallestDeterminant = 1e-12;

// Whether the matrix can place a camera or be undone for it: finite, and far enough from singular.
bool IsPlaceable(const CMorvekMatrix& matrix)
{
    // Finiteness is tested first because an infinite determinant would pass the comparison below.
    for (int k = 0; k < 16; ++k)
    {
        if (!std::isfinite(matrix.M(k)))
        {
            return false;
        }
    }
    // The sign is ignored, so a mirrored frame is accepted. A uniform scale of 1e-3 has
    // determinant 1e-9 and passes; 1e-5 has 1e-15 and fails.
    return std::fabs(matrix.Xform().Determinant()) >= kSmallestDeterminant;
}

// What an edit of a length or stop leaves: never below 0.
double* NotNegative(double& value, bool for_change)
{
    if (for_change && value < 0.0)
    {
        value = 0.0;
    }
    return &value;
}

} // namespace

CMorvekCamera::CMorvekCamera()
    : CMorvekSceneNode(true), m_distance(kDefaultDistance), m_dofEnabled(false), m_dofDistance(kDefaultDOFDistance),
      m_dofFieldStop(kDefaultDOFFStop)
{
}

CMorvekCamera::CMorvekCamera(const CMorvekCamera& other) = default;

CMorvekCamera& CMorvekCamera::operator=(const CMorvekCamera& other) = default;

CMorvekCamera::~CMorvekCamera() = default;

CMorvekCamera* CMorvekCamera::Create(CMorvekDocument* document)
{
    // The smart pointer destroys the camera if Store refuses it; after success it gives up
    // ownership and the raw pointer is returned.
    auto made = std::unique_ptr<CMorvekCamera>(new CMorvekCamera());
    if (!made->Store(document))
    {
        return nullptr;
    }
    CMorvekCamera* camera = made.release();
    // A camera read from a file is placed by its record; the default camera of a document stays unplaced until
    // it is first moved.
    if (!CMorvekID::IsReadingMvkFile() && camera->ID().Index() != 0)
    {
        camera->LoadViewMatrix(CMorvekViewMatrix(), camera->m_distance);
    }
    // The newest camera becomes its document's active one, and that includes a copy made through
    // CreateDirectCopy.
    if (CMorvekDocument* holder = camera->ID().Document())
    {
        holder->SetActiveCamera(camera);
    }
    return camera;
}

bool CMorvekCamera::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The distance comes before the projection here, unlike in the CMorvekBasicCamera record, so
    // the two layouts are not interchangeable. ReadFromArchive must keep this same order.
    return CMorvekSceneNode::WriteIntoArchive(archive) && archive->WriteDouble(m_distance) &&
           m_projection.WriteIntoArchive(archive) &&
           // Depth of field, from version 10065.
           archive->WriteBool(m_dofEnabled) && archive->WriteDouble(m_dofDistance) &&
           archive->WriteDouble(m_dofFieldStop);
}

bool CMorvekCamera::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekCamera>(*this, archive);
    }
    const unsigned version = CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    // Files this old hold no scene node part, so only the entity part is read before the vectors.
    if (version < kVersionWithRecords)
    {
        return CMorvekEntity::ReadFromArchive(archive) && ReadFromVectorLayout(archive);
    }
    if (!CMorvekSceneNode::ReadFromArchive(archive) || !archive->ReadDouble(m_distance) ||
        !m_projection.ReadFromArchive(archive))
    {
        return false;
    }
    // For older files the three depth-of-field members keep the values they had before the read.
    return version < kVersionWithDepthOfField ||
           (archive->ReadBool(m_dofEnabled) && archive->ReadDouble(m_dofDistance) &&
            archive->ReadDouble(m_dofFieldStop));
}

bool CMorvekCamera::ReadFromVectorLayout(CMorvekArchiveBase* archive)
{
    CMorvekBasicCamera read;
    if (!read.ReadFromVectorLayout(archive))
    {
        return false;
    }
    // The members change only after the whole layout has been read, so a failed read leaves them
    // alone.
    m_projection = read.ProjectionMatrix();
    m_distance = read.DistanceFromTarget();
    // Such files had no trees: the camera's own transform is its world matrix. Vectors that make no frame (an up
    // vector along the direction, an eye on its target) leave that transform at the identity.
    CMorvekDocument* document = ID().Document();
    CMorvekTransform* transform = document != nullptr ? CMorvekTransform::Create(document) : nullptr;
    if (transform != nullptr)
    {
        SetLocalTransform(transform);
        const CMorvekMatrix camera_to_world = read.ComputeLocalToWorld();
        if (IsPlaceable(camera_to_world))
        {
            transform->LoadMatrix(camera_to_world);
        }
    }
    return true;
}

enumEntityType CMorvekCamera::EntityType() const
{
    return ENTITY_CAMERA;
}

const void* CMorvekCamera::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    // The base class is asked for its count on each call because a count request to this class
    // overwrites the stored number with the full total.
    CMorvekSceneNode::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, for_change);
    const int base_count = StoredMembersCount();
    static const int projection_count = CMorvekProjectionMatrix().DataMembersCount();
    // Indices run through the base members, then the projection's, then the three here. With 5
    // base and 6 projection members, index 7 gives -4 and goes to the projection as 2, while index
    // 11 gives 0, the first own member.
    const int own_index = index - base_count - projection_count;
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(base_count + projection_count + 3);
        return nullptr;
    }
    if (index < base_count)
    {
        return CMorvekSceneNode::DataMemberSearch(index, kind, name, for_change);
    }
    if (own_index < 0)
    {
        return m_projection.DataMember(index - base_count, &kind, &name, for_change);
    }
    switch (own_index)
    {
    case 0:
        kind = DATA_MEMBER_BOOL;
        name = L"Enable DOF ( Depth of field )";
        return &m_dofEnabled;
    case 1:
        kind = DATA_MEMBER_LENGTH;
        name = L"DOF ( Depth of field )";
        return NotNegative(m_dofDistance, for_change);
    case 2:
        kind = DATA_MEMBER_DOUBLE;
        name = L"DOF field stop";
        return NotNegative(m_dofFieldStop, for_change);
    default:
        return nullptr;
    }
}

void CMorvekCamera::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    // A camera left out here adds nothing to the extent of its scene.
    if ((exclude_kinds & ENTITY_CAMERA) != 0 || IsNonRenderableGeometryHidden())
    {
        return;
    }
    // A box built from its corners is not valid by itself; the camera is real content of its scene.
    CMorvekBoundingBox box(CMorvek3DVertex(-kHalfBoxEdge, -kHalfBoxEdge, -kHalfBoxEdge),
                           CMorvek3DVertex(kHalfBoxEdge, kHalfBoxEdge, kHalfBoxEdge));
    box.MarkAsValid(true);
    boxes.push_back(box);
}

CMorvekSceneNode* CMorvekCamera::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    // Create may already have placed the copy at the default view and set its distance, so the
    // values are assigned afterwards. The local transform is not copied here. A new stored member
    // has to be added to this list as well.
    CMorvekCamera* copy = Create(target);
    if (copy != nullptr)
    {
        copy->m_distance = m_distance;
        copy->m_projection = m_projection;
        copy->m_dofEnabled = m_dofEnabled;
        copy->m_dofDistance = m_dofDistance;
        copy->m_dofFieldStop = m_dofFieldStop;
        copy->SetName(Name());
    }
    return copy;
}

void CMorvekCamera::CreateDirectResourcesCopy(CMorvekDocument*, unsigned int) {}

CMorvekViewMatrix CMorvekCamera::ViewMatrix() const
{
    CMorvekViewMatrix view;
    view.SetFromLocalToWorld(LocalToWorldMatrix(true));
    return view;
}

CMorvekBasicCamera CMorvekCamera::ComputeBasicCamera() const
{
    // m_distance goes in as stored; a scale in the world matrix does not change it.
    CMorvekBasicCamera camera(LocalToWorldMatrix(true), m_distance, &m_projection);
    camera.SetDOF(m_dofEnabled, m_dofDistance, m_dofFieldStop);
    return camera;
}

CMorvek3DVertex CMorvekCamera::CamDir() const
{
    return ComputeBasicCamera().CamDir();
}

CMorvek3DVertex CMorvekCamera::CamUp() const
{
    return ComputeBasicCamera().CamUp();
}

CMorvek3DVertex CMorvekCamera::Position() const
{
    // The eye is the origin of the camera's own frame, so carrying that one point into the world
    // is enough.
    CMorvek3DVertex origin(0.0, 0.0, 0.0);
    origin.ModifyByTransform(LocalToWorldMatrix(true));
    return origin;
}

CMorvek3DVertex CMorvekCamera::LookAt() const
{
    return ComputeBasicCamera().LookAt();
}

CMorvekTransform* CMorvekCamera::OwnLocalTransform()
{
    if (CMorvekTransform* transform = LocalTransform())
    {
        return transform;
    }
    CMorvekDocument* document = ID().Document();
    CMorvekTransform* transform = document != nullptr ? CMorvekTransform::Create(document) : nullptr;
    if (transform == nullptr)
    {
        return nullptr;
    }
    SetLocalTransform(transform);
    // Asks the node again instead of returning the new pointer, so the caller gets the transform
    // the node really holds.
    return LocalTransform();
}

// The checks come before the writes, so a refused matrix leaves the placement and distance as they
// were. With a parent moved by (10, 0, 0) and a view whose eye is at (12, 0, 0), the local matrix
// moves by (2, 0, 0).
bool CMorvekCamera::LoadViewMatrix(const CMorvekViewMatrix& view, double distance)
{
    const CMorvekMatrix camera_to_world = view.ComputeLocalToWorld();
    const CMorvekMatrix parent_to_world = LocalToWorldMatrix(false);
    if (!IsPlaceable(camera_to_world) || !IsPlaceable(parent_to_world))
    {
        return false;
    }
    // So that the world matrix, parent_to_world * local, is the view's.
    const CMorvekMatrix local = parent_to_world.Inverse() * camera_to_world;
    // Two usable matrices can still give an unusable one: a parent scaled by 1e5 turns a camera
    // frame of determinant 1 into a local one of 1e-15.
    if (!IsPlaceable(local))
    {
        return false;
    }
    CMorvekTransform* transform = OwnLocalTransform();
    if (transform == nullptr)
    {
        return false;
    }
    transform->LoadMatrix(local);
    m_distance = distance;
    return true;
}

bool CMorvekCamera::LoadBasicCamera(const CMorvekBasicCamera& camera, bool with_projection)
{
    // Placement comes first because it can fail; the projection and depth of field are then still
    // untouched.
    if (!LoadViewMatrix(camera.ViewMatrix(), camera.DistanceFromTarget()))
    {
        return false;
    }
    if (with_projection)
    {
        m_projection = camera.ProjectionMatrix();
    }
    // Depth of field is taken over even when the node keeps its own projection.
    SetDOF(camera.DOFIsEnabled(), camera.DOF(), camera.DOFFStop());
    return true;
}

} // namespace Morvek
