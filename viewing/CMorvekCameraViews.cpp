// The operations of CMorvekCamera that move it through a camera value: conversions, orbits, fixed views, fits.
#include "viewing/CMorvekCamera.h"

#include <type_traits>

namespace Morvek
{

namespace
{

// Runs change on the camera's value and loads the result back, unless change answers false (a change that
// answers nothing always counts).
template <class Change> bool ChangeThroughValue(CMorvekCamera& camera, bool with_projection, Change change)
{
    // The change works on a copy, so one that gives up half way leaves the camera untouched;
    // LoadBasicCamera is the only step that writes to it.
    CMorvekBasicCamera value = camera.ComputeBasicCamera();
    // The branch is chosen at compile time from the return type of change: a void result cannot
    // stand in a condition, so the conversions and orbits take the first branch and the fits,
    // which answer bool, the second.
    if constexpr (std::is_void_v<decltype(change(value))>)
    {
        change(value);
    }
    else if (!change(value))
    {
        return false;
    }
    return camera.LoadBasicCamera(value, with_projection);
}

// Hides the camera while a fit computes its box, so that the camera and its subtree are not part of it, and
// leaves the hidden flag as it found it on every way out.
class HiddenWhileFitting
{
public:
    // The flag is read in the initializer list, before the body calls Hide; read any later, it
    // would say hidden for every camera.
    explicit HiddenWhileFitting(CMorvekSceneNode& camera) : m_camera(camera), m_wasHidden(camera.IsHidden())
    {
        camera.Hide();
    }
    ~HiddenWhileFitting()
    {
        if (!m_wasHidden)
        {
            m_camera.UnHide();
        }
    }
    // A copy would have a destructor of its own and could show the camera again while the fit is
    // still running.
    HiddenWhileFitting(const HiddenWhileFitting&) = delete;
    HiddenWhileFitting& operator=(const HiddenWhileFitting&) = delete;

private:
    CMorvekSceneNode& m_camera;
    bool m_wasHidden;
};

} // namespace

bool CMorvekCamera::ReComputeParallelWindowFromPerspectiveValues()
{
    return ChangeThroughValue(*this, true,
                              [](CMorvekBasicCamera& value) { value.ReComputeParallelWindowFromPerspectiveValues(); });
}

bool CMorvekCamera::ConvertPerspectiveToParallel()
{
    // Only the type already asked for is turned away. A type read from a file may be neither of
    // the two, and a camera holding one passes the test in both conversions.
    if (CameraType() == CameraParallel)
    {
        return false;
    }
    return ChangeThroughValue(*this, true, [](CMorvekBasicCamera& value) { value.ConvertPerspectiveToParallel(); });
}

bool CMorvekCamera::ConvertParallelToPerspective(double fov)
{
    if (CameraType() == CameraPerspective)
    {
        return false;
    }
    return ChangeThroughValue(*this, true,
                              [fov](CMorvekBasicCamera& value) { value.ConvertParallelToPerspective(fov); });
}

bool CMorvekCamera::RotateAroundLookAtTargetToSetCameraDirectionsTo(const CMorvek3DVertex& direction,
                                                                    const CMorvek3DVertex& up)
{
    // An orbit alters only the view, so the projection is not loaded back.
    return ChangeThroughValue(*this, false,
                              [&](CMorvekBasicCamera& value)
                              { value.RotateAroundLookAtTargetToSetCameraDirectionsTo(direction, up); });
}

bool CMorvekCamera::ShowTopView()
{
    // Up has to be Y here because the direction lies along Z. With the target at (0, 0, 0) and
    // distance 5, the eye moves to (0, 0, 5).
    return RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(0, 0, -1), CMorvek3DVertex(0, 1, 0));
}

bool CMorvekCamera::ShowBottomView()
{
    return RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(0, 1, 0));
}

bool CMorvekCamera::ShowLeftView()
{
    return RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(1, 0, 0), CMorvek3DVertex(0, 0, 1));
}

bool CMorvekCamera::ShowRightView()
{
    return RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(-1, 0, 0), CMorvek3DVertex(0, 0, 1));
}

bool CMorvekCamera::ShowFrontView()
{
    return RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(0, 1, 0), CMorvek3DVertex(0, 0, 1));
}

bool CMorvekCamera::ShowBackView()
{
    return RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(0, -1, 0), CMorvek3DVertex(0, 0, 1));
}

bool CMorvekCamera::ShowIsometricView()
{
    // The two vectors are neither unit length nor perpendicular (their dot product is 1). Taking
    // the part along the direction out of up leaves (-2/3, 2/3, 4/3), so the final up points along
    // (-1, 1, 2).
    return RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(-1, 1, -1), CMorvek3DVertex(-1, 1, 1));
}

bool CMorvekCamera::ZoomToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix)
{
    return ChangeThroughValue(*this, true, [&](CMorvekBasicCamera& value) { return value.ZoomToFit(box, matrix); });
}

bool CMorvekCamera::ZoomToFit(const std::vector<CMorvekNodePath>& paths)
{
    // The guard is destroyed only after the return expression has been evaluated, so the camera
    // stays hidden through both the fit and the load.
    const HiddenWhileFitting hidden(*this);
    return ChangeThroughValue(*this, true, [&](CMorvekBasicCamera& value) { return value.ZoomToFit(paths); });
}

bool CMorvekCamera::ZoomToFit(const CMorvekNodePath& path)
{
    const HiddenWhileFitting hidden(*this);
    return ChangeThroughValue(*this, true, [&](CMorvekBasicCamera& value) { return value.ZoomToFit(path); });
}

bool CMorvekCamera::ZoomToFit(CMorvekDocument* document, const CMorvekMatrix* matrix)
{
    const HiddenWhileFitting hidden(*this);
    return ChangeThroughValue(*this, true,
                              [&](CMorvekBasicCamera& value) { return value.ZoomToFit(document, matrix); });
}

} // namespace Morvek
