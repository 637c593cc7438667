/*
 * Checks how a camera is placed so that a box fills its view, with expected numbers worked out by
 * hand from the box size and field of view. Without a valid projection matrix, ZoomToFit takes the
 * distance from the half diagonal or the parallel window. Once WithProjectionMatrix has stored a
 * matrix, the fit measures the projected box instead, which ProjectThrough repeats independently.
 * The last tests cover the two factory views, which start from a box alone and fall back to a unit
 * box.
 */
#include "viewing/CMorvekBasicCamera.h"

#include "CameraChecks.h"

#include "foundation/CMorvekBoundingBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ExpectNear;
using Testing::ExpectWindow;
using Testing::TanOfHalf;

// Sets the valid flag even when min and max are turned round, so that a test can pass a box whose
// flag and corners disagree.
CMorvekBoundingBox Box(CMorvek3DVertex min, CMorvek3DVertex max)
{
    CMorvekBoundingBox box(min, max);
    box.MarkAsValid(true);
    return box;
}

// Works on a copy of the camera and returns it. The projection is changed through a copy too and
// must be set back. The stored matrix then counts as valid, which is what selects the exact fit in
// ZoomToFit.
CMorvekBasicCamera WithProjectionMatrix(CMorvekBasicCamera camera, const CMorvekMatrix& matrix)
{
    CMorvekProjectionMatrix projection = camera.ProjectionMatrix();
    projection.SetMatrix(matrix);
    camera.SetProjectionMatrix(projection);
    return camera;
}

// The x and y extents and centre of the box's corners projected through the camera's view and the matrix.
struct ScreenHull
{
    double width;
    double height;
    double centre_x;
    double centre_y;
};

ScreenHull ProjectThrough(const CMorvekBasicCamera& camera, const CMorvekMatrix& projection,
                          const CMorvekBoundingBox& box)
{
    std::vector<CMorvek3DVertex> corners;
    box.ListCorners(corners);
    // The right-hand factor applies first: world to view, then the projection.
    const CMorvekMatrix to_screen = projection * camera.ViewMatrix().ComputeWorldToView();
    // The starting limits lie far outside any projected corner, so the first corner replaces all
    // four.
    double low_x = 1e300, high_x = -1e300, low_y = 1e300, high_y = -1e300;
    for (CMorvek3DVertex& corner : corners)
    {
        corner.ModifyByTransform(to_screen);
        low_x = std::min(low_x, corner.X());
        high_x = std::max(high_x, corner.X());
        low_y = std::min(low_y, corner.Y());
        high_y = std::max(high_y, corner.Y());
    }
    return {high_x - low_x, high_y - low_y, (high_x + low_x) / 2, (high_y + low_y) / 2};
}

TEST(CMorvekBasicCameraFitting, PerspectiveApproximateFit)
{
    CMorvekBasicCamera camera;
    EXPECT_TRUE(camera.ZoomToFit(Box({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix()));
    EXPECT_NEAR(camera.DistanceFromTarget(), 4.1815405503520555, 1e-12);
    ExpectNear(camera.Position(), 0, 0, 4.1815405503520555);
    ExpectNear(camera.LookAt(), 0, 0, 0);
    EXPECT_FALSE(camera.ProjectionMatrix().IsMatrixValid());
    // The matrix maps the box into the world first.
    camera.ZoomToFit(Box({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix::CreateTranslation(10, 0, 0));
    ExpectNear(camera.LookAt(), 10, 0, 0);
}

// The window given is 8/3 by 2, a shape of 4/3. A box 4 wide and 2 high needs the full width of 4,
// and 4 / (4/3) gives a height of 3.
TEST(CMorvekBasicCameraFitting, ParallelFitSetsAWindowOfTheSameShape)
{
    CMorvekBasicCamera camera;
    camera.SetCameraType(CameraParallel);
    camera.SetParallelCameraWindow(CMorvekRect(1, -4.0 / 3.0, -1, 4.0 / 3.0));
    camera.ZoomToFit(Box({0, 0, 0}, {4, 2, 0}), CMorvekMatrix());
    ExpectWindow(camera.ParallelCameraWindow(), -2, 2, 1.5, -1.5);
    // The distance follows the new window and not the diagonal: half height 1.5 / tan(22.5
    // degrees) = 3.6213.
    EXPECT_NEAR(camera.DistanceFromTarget(), 3.621320343559643, 1e-12);
    ExpectNear(camera.Position(), 2, 1, 3.621320343559643);
    EXPECT_FALSE(camera.ProjectionMatrix().IsMatrixValid());

    // A tall box widens the window's height instead.
    camera.ZoomToFit(Box({0, 0, 0}, {1, 6, 0}), CMorvekMatrix());
    // The height of 6 decides here, and the width becomes 6 * 4/3 = 8.
    ExpectWindow(camera.ParallelCameraWindow(), -4, 4, 3, -3);
}

// Top and bottom are both 0, so width over height would divide by zero. With aspect 1 the box
// width of 4 gives a window of 4 by 4.
TEST(CMorvekBasicCameraFitting, ParallelFitOfAWindowWithoutHeightUsesAspectOne)
{
    CMorvekBasicCamera camera;
    camera.SetCameraType(CameraParallel);
    camera.SetParallelCameraWindow(CMorvekRect(0, -3, 0, 3));
    camera.ZoomToFit(Box({0, 0, 0}, {4, 2, 0}), CMorvekMatrix());
    ExpectWindow(camera.ParallelCameraWindow(), -2, 2, 2, -2);
}

// SetFOV would clamp 0 to 1, so the value has to come in through a projection read from a record.
// With tangent 1 the distance is the half diagonal itself, sqrt(3), and the stored 0 is kept.
TEST(CMorvekBasicCameraFitting, FieldOfViewOfZeroFromAFileMeansTangentOne)
{
    Testing::CameraRecord record;
    record.fov = 0;
    CMorvekBasicCamera camera;
    camera.SetProjectionMatrix(Testing::ReadProjection(record));
    camera.ZoomToFit(Box({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix());
    EXPECT_NEAR(camera.DistanceFromTarget(), std::sqrt(3.0), 1e-12);
    EXPECT_EQ(camera.FOV(), 0);
}

struct EmptyCase
{
    const char* name;
    CMorvekBoundingBox box;
    // Both the expected return value of ZoomToFit and whether the camera may move.
    bool fits;
};

class CMorvekBasicCameraEmptyBox : public ::testing::TestWithParam<EmptyCase>
{
};

// Corners compare by x first, with later axes deciding only on a tie. Equal corners are not below
// each other, so a single point is refused as well.
TEST_P(CMorvekBasicCameraEmptyBox, FitsOnlyWhenTheMinimumIsLexicographicallyBelowTheMaximum)
{
    CMorvekBasicCamera camera;
    EXPECT_EQ(camera.ZoomToFit(GetParam().box, CMorvekMatrix()), GetParam().fits);
    // A new camera has distance 1, so a distance still at 1 shows that a refused box left the
    // camera where it was.
    EXPECT_EQ(camera.DistanceFromTarget() != 1, GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Table, CMorvekBasicCameraEmptyBox,
                         ::testing::Values(EmptyCase{"Empty", CMorvekBoundingBox(), false},
                                           EmptyCase{"OnePoint", Box({1, 2, 3}, {1, 2, 3}), false},
                                           EmptyCase{"TurnedRound", Box({1, 0, 0}, {0, 5, 5}), false},
                                           // The valid flag is not consulted, and only x decides here.
                                           EmptyCase{"LexicographicallyBelow", CMorvekBoundingBox({0, 5, 5}, {1, 0, 0}),
                                                     true}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

// Type 7 is neither perspective nor parallel. The fit refuses it, and the number read from the
// record survives unchanged.
TEST(CMorvekBasicCameraFitting, AnUnknownCameraTypeIsLeftAlone)
{
    Testing::CameraRecord record;
    record.type = 7;
    CMorvekBasicCamera camera;
    camera.SetProjectionMatrix(Testing::ReadProjection(record));
    EXPECT_FALSE(camera.ZoomToFit(Box({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix()));
    EXPECT_EQ(camera.DistanceFromTarget(), 1);
    EXPECT_EQ(static_cast<uint32_t>(camera.CameraType()), 7u);
}

// Starts from an oblique direction and an off-centre box, so that neither symmetry nor a default
// direction can hide an error in the centring.
TEST(CMorvekBasicCameraFitting, ExactFitFillsTheProjectedView)
{
    const CMorvekMatrix projection = Testing::PerspectiveTransform(45, 4.0 / 3.0, 0.1, 1000);
    const CMorvekBoundingBox box = Box({2, 1, -1}, {5, 3, 0.5});
    CMorvekBasicCamera camera;
    // The direction must be set before the fit, which moves the eye but does not turn the camera.
    camera.RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(-1, -2, -1), CMorvek3DVertex(0, 0, 1));
    camera = WithProjectionMatrix(camera, projection);
    const CMorvek3DVertex direction = camera.CamDir();
    const CMorvek3DVertex up = camera.CamUp();

    camera.ZoomToFit(box, CMorvekMatrix());
    const ScreenHull hull = ProjectThrough(camera, projection, box);
    // Two passes come close to a full view of extent 2 about the middle, not exactly onto it.
    EXPECT_NEAR(std::max(hull.width, hull.height), 2, 0.05);
    EXPECT_NEAR(hull.centre_x, 0, 0.05);
    EXPECT_NEAR(hull.centre_y, 0, 0.05);
    EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
    // Tolerance 0: the fit may not even renormalise the direction or the up vector.
    ExpectNear(camera.CamDir(), direction.X(), direction.Y(), direction.Z(), 0);
    ExpectNear(camera.CamUp(), up.X(), up.Y(), up.Z(), 0);
}

// The starting distance is the approximate distance plus the half diagonal, 4.1815 + 1.7321 =
// 5.9136. The measured extent already equals a full view of 2, so the scaling leaves that distance
// as it is.
TEST(CMorvekBasicCameraFitting, ExactFitWithTheIdentityKeepsTheStartingDistance)
{
    CMorvekBasicCamera camera = WithProjectionMatrix(CMorvekBasicCamera(), CMorvekMatrix());
    camera.ZoomToFit(Box({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix());
    // The view-space extent of the box is 2 in x and y, a full view under the identity.
    const double half_diagonal = std::sqrt(3.0);
    const double start = half_diagonal / TanOfHalf(45) + half_diagonal;
    EXPECT_NEAR(camera.DistanceFromTarget(), start, 1e-12);
    ExpectNear(camera.Position(), 0, 0, start);
    EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
}

// With a measured extent of 0, the result is the approximate distance of 4.1815, without the extra
// half diagonal that the exact fit starts from.
TEST(CMorvekBasicCameraFitting, ExactFitThatMeasuresNothingPlacesTheEyeAsTheApproximateFit)
{
    // Every point projects onto the origin: no extent to scale by.
    const CMorvekMatrix collapse(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    CMorvekBasicCamera camera = WithProjectionMatrix(CMorvekBasicCamera(), collapse);
    camera.ZoomToFit(Box({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix());
    EXPECT_NEAR(camera.DistanceFromTarget(), 4.1815405503520555, 1e-12);
    ExpectNear(camera.Position(), 0, 0, 4.1815405503520555);
    // The fallback keeps the given matrix too, unlike an approximate fit that begins without one.
    EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
    EXPECT_EQ(camera.ProjectionMatrix().Matrix(), collapse);
}

// The second box carries the valid flag but is turned round on all three axes, and is replaced by
// the unit box like the empty one.
TEST(CMorvekBasicCameraFitting, PerspectiveViewOfAnInvalidBoxShowsTheUnitBox)
{
    for (const CMorvekBoundingBox& box : {CMorvekBoundingBox(), Box({1, 1, 1}, {0, 0, 0})})
    {
        const CMorvekBasicCamera camera = CMorvekBasicCamera::CreatePerspectiveView(box);
        // The eye stands back from the centre along -Y by 4 times the largest extent: 0.5 - 4 * 1
        // = -3.5.
        ExpectNear(camera.Position(), 0.5, -3.5, 0.5);
        ExpectNear(camera.LookAt(), 0.5, 0.5, 0.5);
        EXPECT_EQ(camera.DistanceFromTarget(), 4);
        ExpectNear(camera.CamDir(), 0, 1, 0);
        ExpectNear(camera.CamUp(), 0, 0, 1);
        EXPECT_EQ(camera.CameraType(), CameraPerspective);
        EXPECT_EQ(camera.FOV(), 45);
        EXPECT_EQ(camera.AspectRatio(), 4.0 / 3.0);
        EXPECT_FALSE(camera.ProjectionMatrix().IsMatrixValid());
    }
    const CMorvekBasicCamera wide = CMorvekBasicCamera::CreatePerspectiveView(Box({0, 0, 0}, {6, 1, 2}));
    // The largest extent is 6, so the distance is 24 and y is 0.5 - 24 = -23.5.
    ExpectNear(wide.Position(), 3, -23.5, 1);
}

// Looks down -Z from twice the largest extent: 2 * 2 = 4 from the centre at z 0.5. The window is 4
// high, also twice that extent, and 4/3 as wide.
TEST(CMorvekBasicCameraFitting, BestView)
{
    const CMorvekBasicCamera camera = CMorvekBasicCamera::CreateBestView(Box({0, 0, 0}, {2, 1, 1}));
    ExpectNear(camera.Position(), 1, 0.5, 4.5);
    EXPECT_EQ(camera.DistanceFromTarget(), 4);
    ExpectNear(camera.CamDir(), 0, 0, -1);
    ExpectNear(camera.CamUp(), 0, 1, 0);
    ExpectWindow(camera.ParallelCameraWindow(), -8.0 / 3.0, 8.0 / 3.0, 2, -2);
    EXPECT_EQ(camera.CameraType(), CameraParallel);
    EXPECT_EQ(camera.FOV(), 45);
    EXPECT_FALSE(camera.ProjectionMatrix().IsMatrixValid());

    // The unit box stands in again: centre 0.5 plus a distance of 2 * 1 gives z 2.5.
    ExpectNear(CMorvekBasicCamera::CreateBestView(CMorvekBoundingBox()).Position(), 0.5, 0.5, 2.5);
    // A valid box turned round on one axis is used as it is, with no extent.
    const CMorvekBasicCamera flat = CMorvekBasicCamera::CreateBestView(Box({0, 2, 0}, {2, 0, 2}));
    // Zero size gives zero distance, so the eye falls on the centre and the window collapses to a
    // point.
    ExpectNear(flat.Position(), 1, 1, 1);
    ExpectWindow(flat.ParallelCameraWindow(), 0, 0, 0, 0);
}

} // namespace
} // namespace Morvek
