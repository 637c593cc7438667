// The fits and ready-made views of CMorvekBasicCamera.
#include "viewing/CMorvekBasicCamera.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekBoundingBox.h"
#include "scenegraph/CMorvekNodePath.h"
#include "scenegraph/CMorvekSceneNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Morvek
{

namespace
{

constexpr double kDefaultAspectRatio = 4.0 / 3.0;
constexpr double kDefaultFOV = 45.0;

// The extent in x and y, and the centre, of a set of projected points.
struct ProjectedHull
{
    double width;
    double height;
    CMorvek3DVertex centre;
};

// Widens two corners point by point. Both start at the first point, so the list must not be empty.
ProjectedHull HullOf(const std::vector<CMorvek3DVertex>& points)
{
    CMorvek3DVertex low = points.front();
    CMorvek3DVertex high = points.front();
    for (const CMorvek3DVertex& point : points)
    {
        low.SetXYZ(std::min(low.X(), point.X()), std::min(low.Y(), point.Y()), std::min(low.Z(), point.Z()));
        high.SetXYZ(std::max(high.X(), point.X()), std::max(high.Y(), point.Y()), std::max(high.Z(), point.Z()));
    }
    return {high.X() - low.X(), high.Y() - low.Y(), (high - low) * 0.5 + low};
}

CMorvekBoundingBox UnitBox()
{
    CMorvekBoundingBox box(CMorvek3DVertex(0.0, 0.0, 0.0), CMorvek3DVertex(1.0, 1.0, 1.0));
    box.MarkAsValid(true);
    return box;
}

bool IsFinite(const CMorvek3DVertex& point)
{
    return std::isfinite(point.X()) && std::isfinite(point.Y()) && std::isfinite(point.Z());
}

} // namespace

bool CMorvekBasicCamera::ZoomToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix)
{
    // Lexicographic order lets a flat box through: (0, 0, 0) to (1, 0, 0) passes because x alone
    // decides, while a single point fails.
    if (!(box.Min() < box.Max()))
    {
        return false;
    }
    switch (m_projection.CameraType())
    {
    case CameraParallel:
        ZoomParallelCameraToFit(box, matrix);
        return true;
    case CameraPerspective:
        // The projecting fit uses the stored matrix as it is; a stale one would measure with
        // earlier settings.
        if (m_projection.IsMatrixValid())
        {
            ZoomPerspectiveCameraToFit(box, matrix);
        }
        else
        {
            ZoomToApproximatlyFit(box, matrix);
        }
        return true;
    default:
        // A camera type from a file that neither projection knows.
        return false;
    }
}

bool CMorvekBasicCamera::ZoomToFit(const std::vector<CMorvekNodePath>& paths)
{
    return ZoomToFit(CMorvekNodePath::ComputeOverAllBoundingBox(paths), CMorvekMatrix());
}

bool CMorvekBasicCamera::ZoomToFit(const CMorvekNodePath& path)
{
    CMorvekSceneNode* node = path.SceneNode();
    if (node == nullptr)
    {
        return false;
    }
    return ZoomToFit(node->BoundingBox(false, 0), CMorvekSceneNode::ComputeNodePathFinalTransform(path.nodes));
}

bool CMorvekBasicCamera::ZoomToFit(CMorvekDocument* document, const CMorvekMatrix* matrix)
{
    if (document == nullptr)
    {
        return false;
    }
    return ZoomToFit(document->BoundingBox(0), matrix != nullptr ? *matrix : CMorvekMatrix());
}

void CMorvekBasicCamera::ZoomParallelCameraToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix)
{
    ZoomToApproximatlyFit(box, matrix);
}

void CMorvekBasicCamera::LookAtFrom(const CMorvek3DVertex& centre, double distance)
{
    // The look-at target is derived from eye, direction and distance, so eye and distance must
    // change together for it to land on centre. With centre (0, 0, 0), direction (0, 0, -1) and
    // distance 5 the eye goes to (0, 0, 5).
    m_distance = distance;
    m_view.SetPosition(centre - m_view.Direction() * distance);
}

void CMorvekBasicCamera::ZoomToApproximatlyFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix)
{
    CMorvekBoundingBox world = box;
    world.ModifyByTransform(matrix);
    const CMorvek3DVertex extent = world.Max() - world.Min();
    const CMorvek3DVertex direction = m_view.Direction();
    const CMorvek3DVertex up = m_view.Up();
    CMorvekRect window = m_projection.ParallelCameraWindow();
    // Half the diagonal is the radius of the sphere around the box, so it serves whichever way the
    // camera looks. An extent of (2, 2, 1) gives 1.5, and a half-angle tangent of 1 then puts the
    // eye 1.5 from the centre.
    double half_height = extent.Length() * 0.5;
    if (m_projection.CameraType() == CameraParallel)
    {
        double aspect_ratio = window.AspectRatio();
        // A window from a file may be turned round or have no width; it cannot give the new one its shape.
        if (!(aspect_ratio > 0.0 && std::isfinite(aspect_ratio)))
        {
            aspect_ratio = 1.0;
        }
        CMorvek3DVertex side = direction ^ up;
        side.Normalize();
        // An extent of (4, 2, 6) seen along (0, 0, -1) with up (0, 1, 0) gives half height 1 and
        // half width 2. A ratio of 4/3 needs only 1.33 of width for that height, so the height
        // grows to 2 / (4/3) = 1.5 and the window becomes 4 by 3.
        half_height = std::fabs(extent * up) * 0.5;
        double half_width = std::fabs(extent * side) * 0.5;
        // The window keeps its shape and covers the box both ways.
        if (half_height * aspect_ratio > half_width)
        {
            half_width = half_height * aspect_ratio;
        }
        else
        {
            half_height = half_width / aspect_ratio;
        }
        window = CMorvekRect(half_height, -half_width, -half_height, half_width);
    }
    // A parallel view takes its scale from the window alone, yet its eye is placed by the same
    // rule: where a perspective view with the stored field of view would show half_height at the
    // centre.
    LookAtFrom(world.Center(), half_height / m_projection.HalfFOVTangent());
    // A perspective camera gets its own window back unchanged; the call still marks the projection
    // matrix stale.
    m_projection.SetParallelCameraWindow(window);
}

// Needs a valid projection matrix and leaves it untouched. Each pass scales the distance by the
// share of the view that the projected corners fill, then measures the sideways offset from that
// new distance. The view and m_distance are written only once a result is accepted or the fallback
// is taken.
void CMorvekBasicCamera::ZoomPerspectiveCameraToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix)
{
    const double tangent = m_projection.HalfFOVTangent();
    CMorvekBoundingBox world = box;
    world.ModifyByTransform(matrix);
    const CMorvek3DVertex centre = world.Center();
    const double diagonal = (world.Max() - world.Min()).Length();
    const CMorvek3DVertex direction = m_view.Direction();
    const CMorvek3DVertex up = m_view.Up();
    CMorvek3DVertex side = direction ^ up;
    side.Normalize();
    // Projection, view and eye of the starting camera serve both passes.
    const CMorvekMatrix projection = m_projection.Matrix();
    const CMorvekMatrix world_to_view = m_view.ComputeWorldToView();
    const CMorvek3DVertex eye = m_view.Position();
    // The scene moved as moving the eye to trial_eye would move it.
    const auto scene_shift = [&](const CMorvek3DVertex& trial_eye) {
        return CMorvekMatrix::CreateTranslation(eye.X() - trial_eye.X(), eye.Y() - trial_eye.Y(),
                                                eye.Z() - trial_eye.Z());
    };

    std::vector<CMorvek3DVertex> corners;
    box.ListCorners(corners);
    std::vector<CMorvek3DVertex> projected(corners.size());
    // Starts outside the sphere around the box, the extra half diagonal keeping the near side
    // ahead of the eye. A diagonal of 2 with a tangent of 1 gives 2.
    double distance = diagonal * 0.5 / tangent + diagonal * 0.5;
    CMorvek3DVertex fitted_eye;
    // Only the distance carries over into the second pass; the sideways shift is worked out again
    // from the line through the centre.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Each step divides by its own w, as the corners pass through one matrix at a time.
        const CMorvekMatrix shift = scene_shift(centre - direction * distance);
        for (size_t i = 0; i < corners.size(); ++i)
        {
            projected[i] = corners[i];
            projected[i].ModifyByTransform(matrix);
            projected[i].ModifyByTransform(shift);
            projected[i].ModifyByTransform(world_to_view);
            projected[i].ModifyByTransform(projection);
        }
        const ProjectedHull extent = HullOf(projected);
        // A projected extent of 2 is a full view.
        distance *= std::max(extent.width, extent.height) * 0.5;

        const CMorvek3DVertex trial_eye = centre - direction * distance;
        const CMorvekMatrix to_screen = projection * world_to_view * scene_shift(trial_eye) * matrix;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            projected[i] = corners[i];
            projected[i].ModifyByTransform(to_screen);
        }
        const CMorvek3DVertex screen_centre = HullOf(projected).centre;
        // Shifted sideways so that the box's projected centre comes to the middle of the view.
        fitted_eye = trial_eye + side * (m_projection.AspectRatio() * distance * tangent * screen_centre.X()) +
                     up * (distance * tangent * screen_centre.Y());
        // Negated so that a NaN distance fails too, and tested in each pass so that no such value
        // feeds the next one.
        if (!(distance > 0.0 && std::isfinite(distance) && IsFinite(fitted_eye)))
        {
            // The matrix maps the box to nothing measurable (behind the eye, or to one point): the approximate
            // placement stands in, and the projection stays as it is.
            LookAtFrom(centre, diagonal * 0.5 / tangent);
            return;
        }
    }
    // The direction has not changed, so the look-at target shifts sideways with the eye and need
    // not be the box's centre.
    m_view.SetPosition(fitted_eye);
    m_distance = distance;
}

CMorvekBasicCamera CMorvekBasicCamera::CreatePerspectiveView(const CMorvekBoundingBox& box)
{
    // Either choice yields a temporary, a copy in the case of box, which the reference keeps alive
    // to the end of the function.
    const CMorvekBoundingBox& shown = !box.IsValid() || box.Max() < box.Min() ? UnitBox() : box;
    const double size = shown.LongestDimensionLength();
    const CMorvek3DVertex centre = shown.Center();
    CMorvekBasicCamera camera;
    // For a box of size 2 centred on the origin the eye is at (0, -8, 0), looking along (0, 1, 0)
    // from distance 8.
    camera.SetLookAtAndPositionFromLookAtTarget(centre, centre - CMorvek3DVertex(0.0, 4.0 * size, 0.0), true);
    camera.SetCameraType(CameraPerspective);
    camera.SetFOV(kDefaultFOV);
    camera.SetAspectRatio(kDefaultAspectRatio);
    return camera;
}

CMorvekBasicCamera CMorvekBasicCamera::CreateBestView(const CMorvekBoundingBox& box)
{
    const CMorvekBoundingBox& shown = box.IsValid() ? box : UnitBox();
    const double size = shown.LongestDimensionLength();
    const CMorvek3DVertex centre = shown.Center();
    CMorvekBasicCamera camera;
    // The up vector is left alone here because the next call sets it, already perpendicular to the
    // -Z direction.
    camera.SetLookAtAndPositionFromLookAtTarget(centre, centre + CMorvek3DVertex(0.0, 0.0, 2.0 * size), false);
    camera.SetCamUp(0.0, 1.0, 0.0);
    camera.SetCameraType(CameraParallel);
    camera.SetAspectRatio(kDefaultAspectRatio);
    const double half_width = kDefaultAspectRatio * size;
    camera.SetParallelCameraWindow(CMorvekRect(size, -half_width, -size, half_width));
    return camera;
}

} // namespace Morvek
