/*
 * Combines a view (eye, direction, up), a projection (type, field of view, aspect ratio, parallel
 * window) and the distance from the eye to the target, plus depth of field values. Most setters
 * forward to the view or the projection. The target is derived from the view and the distance,
 * which is why operations that move the camera also have to look after the distance. Transforms
 * carry the lengths along with the eye, and the two conversions trade a parallel window against a
 * field of view and distance so that the picture keeps its height at the target.
 */
#include "viewing/CMorvekBasicCamera.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekTransform.h"
#include "viewing/CameraRecordValues.h"

#include <cmath>
#include <numbers>

namespace Morvek
{

namespace
{

using namespace CameraRecordValues;

// Distances and window heights at or below this count as none.
constexpr double kShortest = 1e-9;

// The projection gives its field of view in degrees, while std::tan takes radians: 90 becomes
// about 1.571.
double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

CMorvekBasicCamera::CMorvekBasicCamera()
    : m_distance(kDefaultDistance), m_dofEnabled(false), m_dofDistance(kDefaultDOFDistance),
      m_dofFStop(kDefaultDOFFStop)
{
}

// Delegating first sets the defaults, so the depth of field values, and the projection when the
// pointer is null, start out as in a default camera.
CMorvekBasicCamera::CMorvekBasicCamera(const CMorvekMatrix& local_to_world, double distance,
                                       const CMorvekProjectionMatrix* projection)
    : CMorvekBasicCamera()
{
    m_distance = distance;
    m_view.SetFromLocalToWorld(local_to_world);
    if (projection != nullptr)
    {
        m_projection = *projection;
    }
}

CMorvekBasicCamera::CMorvekBasicCamera(const CMorvekBasicCamera& other) = default;

CMorvekBasicCamera& CMorvekBasicCamera::operator=(const CMorvekBasicCamera& other) = default;

CMorvekBasicCamera::~CMorvekBasicCamera() = default;

bool CMorvekBasicCamera::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return m_view.WriteIntoArchive(archive) && m_projection.WriteIntoArchive(archive) &&
           archive->WriteDouble(m_distance) &&
           // Depth of field, from version 10065.
           archive->WriteBool(m_dofEnabled) && archive->WriteDouble(m_dofDistance) && archive->WriteDouble(m_dofFStop);
}

bool CMorvekBasicCamera::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const uint32_t version = CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    if (version < kVersionWithRecords)
    {
        return ReadFromVectorLayout(archive);
    }
    if (!m_view.ReadFromArchive(archive) || !m_projection.ReadFromArchive(archive) || !archive->ReadDouble(m_distance))
    {
        return false;
    }
    // The depth of field members are not touched for such a file: they keep what the camera held
    // before the read.
    if (version < kVersionWithDepthOfField)
    {
        return true;
    }
    return archive->ReadBool(m_dofEnabled) && archive->ReadDouble(m_dofDistance) && archive->ReadDouble(m_dofFStop);
}

// Reads the older layout, which stores eye and target as points, and converts it to a direction
// and a distance. Everything goes into locals first, so a failed read leaves the camera unchanged.
bool CMorvekBasicCamera::ReadFromVectorLayout(CMorvekArchiveBase* archive)
{
    CMorvek3DVertex up;
    CMorvek3DVertex eye;
    CMorvek3DVertex target;
    CMorvekRect window;
    double aspect_ratio = 0.0;
    double fov = 0.0;
    uint32_t type = 0;
    if (!up.ReadFromArchive(archive) || !eye.ReadFromArchive(archive) || !target.ReadFromArchive(archive) ||
        !window.ReadFromArchive(archive) || !archive->ReadDouble(aspect_ratio) || !archive->ReadDouble(fov) ||
        !archive->ReadUnsigned(type))
    {
        return false;
    }
    m_view.SetUp(up);
    m_view.SetPosition(eye);
    // With the eye at (0, 0, 10) and the target at the origin, the direction passed on is (0, 0,
    // -10) and the distance becomes 10.
    m_view.SetDirection(target - eye);
    m_distance = eye.Distance(target);
    m_projection.SetParallelCameraWindow(window);
    m_projection.SetAspectRatio(aspect_ratio);
    m_projection.SetFOV(fov);
    m_projection.SetCameraType(static_cast<enumCameraType>(type));
    return true;
}

CMorvek3DVertex CMorvekBasicCamera::LookAt() const
{
    // Since the target is computed on demand, code that moves the eye but wants the same target
    // has to update the direction and m_distance as well.
    return m_view.TargetAt(m_distance);
}

void CMorvekBasicCamera::SetCameraType(enumCameraType type)
{
    m_projection.SetCameraType(type);
}

void CMorvekBasicCamera::SetAspectRatio(double aspect_ratio)
{
    m_projection.SetAspectRatio(aspect_ratio);
}

void CMorvekBasicCamera::SetParallelCameraWindow(const CMorvekRect& window)
{
    m_projection.SetParallelCameraWindow(window);
}

void CMorvekBasicCamera::SetFOV(double degrees)
{
    m_projection.SetFOV(degrees);
}

void CMorvekBasicCamera::SetProjectionMatrix(const CMorvekProjectionMatrix& projection)
{
    m_projection = projection;
}

void CMorvekBasicCamera::SetDOF(bool enabled, double distance, double f_stop)
{
    // The distance and f-stop are stored even when enabled is false, and ModifyByTransform scales
    // them in either case.
    m_dofEnabled = enabled;
    m_dofDistance = distance;
    m_dofFStop = f_stop;
}

CMorvekMatrix CMorvekBasicCamera::ComputeLocalToWorld() const
{
    return m_view.ComputeLocalToWorld();
}

double CMorvekBasicCamera::ComputeFocalLength(double film_size) const
{
    return m_projection.FocalLength(film_size);
}

void CMorvekBasicCamera::SetDir(const CMorvek3DVertex& direction)
{
    m_view.SetDirection(direction);
}

void CMorvekBasicCamera::SetDir(double x, double y, double z)
{
    m_view.SetDirection(CMorvek3DVertex(x, y, z));
}

void CMorvekBasicCamera::SetCamUp(const CMorvek3DVertex& up)
{
    m_view.SetUp(up);
}

void CMorvekBasicCamera::SetCamUp(double x, double y, double z)
{
    m_view.SetUp(CMorvek3DVertex(x, y, z));
}

void CMorvekBasicCamera::SetPosition(const CMorvek3DVertex& position)
{
    m_view.SetPosition(position);
}

void CMorvekBasicCamera::SetPosition(double x, double y, double z)
{
    m_view.SetPosition(CMorvek3DVertex(x, y, z));
}

void CMorvekBasicCamera::SetLookAtAndPositionFromLookAtTarget(const CMorvek3DVertex& target,
                                                              const CMorvek3DVertex& position, bool recompute_up)
{
    // The distance is measured from the same two points the view is built from, so that LookAt
    // agrees with the target given. The current up vector goes in as the starting one.
    m_distance = position.Distance(target);
    m_view.SetFromLookAtTarget(position, m_view.Up(), target, recompute_up);
}

void CMorvekBasicCamera::SetLookAtAndPositionFromDir(const CMorvek3DVertex& direction, const CMorvek3DVertex& position,
                                                     double distance)
{
    m_view.SetDirection(direction);
    m_view.SetPosition(position);
    // No target is given here, so the distance is taken as it is and determines where LookAt
    // falls.
    m_distance = distance;
}

void CMorvekBasicCamera::RotateAroundLookAtTargetToSetCameraDirectionsTo(const CMorvek3DVertex& direction,
                                                                         const CMorvek3DVertex& up)
{
    // The view needs m_distance to locate the target it turns about; the distance itself is not
    // changed here.
    m_view.RotateAroundTargetToDirections(direction, up, m_distance);
}

void CMorvekBasicCamera::ModifyByTransform(const CMorvekMatrix& matrix)
{
    if (matrix.IsIdentity())
    {
        return;
    }
    // The old direction and eye are copied before the view is changed, because the lambda below
    // refers to them and still runs after the setters.
    const CMorvek3DVertex old_direction = m_view.Direction();
    const CMorvek3DVertex old_eye = m_view.Position();
    const CMorvek3DVertex eye = old_eye * matrix;
    // A length along the old direction, measured again after the move.
    const auto carried = [&](double length) { return ((old_eye + old_direction * length) * matrix).Distance(eye); };

    CMorvek3DVertex direction = old_direction;
    direction.ModifyByTransformAsVector(matrix);
    CMorvek3DVertex up = m_view.Up();
    up.ModifyByTransformAsVector(matrix);
    m_view.SetPosition(eye);
    m_view.SetDirection(direction);
    m_view.SetUp(up);
    // Both ends of the length are moved, so a translation cancels out and just the stretch along
    // the view direction counts. With a unit direction along z and a scale of (1, 1, 3), a
    // distance of 5 becomes 15; looking along x it stays 5.
    m_distance = carried(m_distance);
    m_dofDistance = carried(m_dofDistance);
    // The f-stop is kept in step with the lengths: a uniform scale by k multiplies it by k.
    m_dofFStop = carried(m_dofFStop);
    // A perspective camera's window needs no scaling, since ConvertPerspectiveToParallel computes
    // it anew.
    if (m_projection.CameraType() == CameraParallel)
    {
        // The window gets a single factor, measured on a unit vector with equal parts of x, y and
        // z, so its proportions survive. A uniform scale by 2 gives 2; a scale of (2, 1, 1) gives
        // the square root of 6/3, about 1.414.
        const double diagonal = 1.0 / std::sqrt(3.0);
        const double scale = ((old_eye + CMorvek3DVertex(diagonal, diagonal, diagonal)) * matrix).Distance(eye);
        const CMorvekRect window = m_projection.ParallelCameraWindow();
        m_projection.SetParallelCameraWindow(
            CMorvekRect(window.Top() * scale, window.Left() * scale, window.Bottom() * scale, window.Right() * scale));
    }
}

void CMorvekBasicCamera::ModifyByTransform(CMorvekTransform* transform)
{
    // A null transform counts as the identity and leaves the camera as it is.
    if (transform == nullptr || transform->IsIdentity())
    {
        return;
    }
    ModifyByTransform(transform->Matrix());
}

void CMorvekBasicCamera::ReComputeParallelWindowFromPerspectiveValues()
{
    // Written as a negated comparison so that NaN is caught too, along with zero and negative
    // distances. The replacement is stored, so it also moves the target.
    if (!(m_distance > kShortest))
    {
        m_distance = 1.0;
    }
    // The window is the slice of the view pyramid at the target. A field of view of 90, a distance
    // of 10 and an aspect ratio of 2 give half sizes of 10 and 20. The absolute value keeps top
    // above bottom should the tangent be negative.
    const double half_height = std::fabs(std::tan(Radians(m_projection.FOV()) * 0.5) * m_distance);
    const double half_width = half_height * m_projection.AspectRatio();
    m_projection.SetParallelCameraWindow(CMorvekRect(half_height, -half_width, -half_height, half_width));
}

void CMorvekBasicCamera::ConvertPerspectiveToParallel()
{
    if (m_projection.CameraType() == CameraParallel)
    {
        return;
    }
    // The window is derived from the perspective values before the type is switched. The early
    // return above protects the window of a camera that is already parallel.
    ReComputeParallelWindowFromPerspectiveValues();
    m_projection.SetCameraType(CameraParallel);
}

void CMorvekBasicCamera::ConvertParallelToPerspective(double fov)
{
    // A camera already in perspective keeps its own field of view; the argument is ignored.
    if (m_projection.CameraType() == CameraPerspective)
    {
        return;
    }
    const CMorvekRect window = m_projection.ParallelCameraWindow();
    const CMorvek3DVertex eye = m_view.Position();
    const CMorvek3DVertex direction = m_view.Direction();
    // The point nearest the eye on the plane through the target across the direction: the target itself for a
    // unit direction.
    CMorvek3DVertex normal = direction;
    normal.Normalize();
    // The inner product is the distance along the unit normal from the eye to the target's plane.
    // From an eye at (0, 0, 10) looking along (0, 0, -1) with distance 10, the centre is the
    // origin.
    const CMorvek3DVertex centre = eye + normal * (normal * (LookAt() - eye));

    m_projection.SetFOV(fov);
    const double height = window.Top() - window.Bottom();
    // The reverse of ReComputeParallelWindowFromPerspectiveValues: a window 20 high and a field of
    // view of 90 give a distance of 10. The angle is read back from the projection so that the
    // distance fits the value it holds.
    const double distance = height * 0.5 / std::tan(Radians(m_projection.FOV()) * 0.5);
    // A window without height, or an angle whose tangent is zero, gives no usable distance. The
    // eye and m_distance then stay, while the field of view, aspect ratio and type are still set.
    if (height > kShortest && std::isfinite(distance))
    {
        // Backs the eye away from the centre against the view direction, so that the former
        // window's height fills the view there.
        m_view.SetPosition(centre - direction * distance);
        m_distance = distance;
    }
    m_projection.SetAspectRatio(window.AspectRatio());
    m_projection.SetCameraType(CameraPerspective);
}

} // namespace Morvek
