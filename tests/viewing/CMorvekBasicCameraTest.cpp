/*
 * Checks the camera as a plain value: its defaults, copying, aiming, transforms and the
 * conversions between perspective and parallel. Many tests first store a valid projection matrix
 * and then look at whether an operation left it valid, since a change to the projection must make
 * it stale while moving or turning the camera must not. Most expected lengths come from one
 * relation, half window height = distance * tangent of half the field of view. A tolerance of 0
 * marks values that have to come through untouched.
 */
#include "viewing/CMorvekBasicCamera.h"

#include "CameraChecks.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekPtr.h"
#include "foundation/CMorvekTransform.h"
#include "support/FreshContainerTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Morvek
{
namespace
{

using Testing::ExpectNear;
using Testing::ExpectWindow;
using Testing::TanOfHalf;

// A perspective camera at (1, 2, 13) looking down -Z at (1, 2, 3), field of view 45.
CMorvekBasicCamera CameraAtDistance10()
{
    CMorvekBasicCamera camera;
    // The target comes first, then the eye. False leaves the up vector alone, so it stays at the
    // default (0, 1, 0).
    camera.SetLookAtAndPositionFromLookAtTarget(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(1, 2, 13), false);
    return camera;
}

// Other tests lean on these values, above all distance 1, field of view 45 and the view down -Z.
// The reference count is 0 because no holder has taken the camera.
TEST(CMorvekBasicCamera, Defaults)
{
    const CMorvekBasicCamera camera;
    ExpectNear(camera.LookAt(), 0, 0, 0, 0);
    ExpectNear(camera.Position(), 0, 0, 1, 0);
    ExpectNear(camera.CamDir(), 0, 0, -1, 0);
    ExpectNear(camera.CamUp(), 0, 1, 0, 0);
    EXPECT_EQ(camera.DistanceFromTarget(), 1);
    EXPECT_EQ(camera.CameraType(), CameraPerspective);
    EXPECT_EQ(camera.FOV(), 45);
    EXPECT_FALSE(camera.DOFIsEnabled());
    EXPECT_EQ(camera.DOF(), 5);
    EXPECT_EQ(camera.DOFFStop(), 1.4);
    EXPECT_EQ(camera.ReferenceCount(), 0);
}

// The rotation applies before the translation. It turns the default direction (0, 0, -1) into (-1,
// 0, 0), and the origin lands on (4, 5, 6). The target lies 7 along that direction, at x = 4 - 7 =
// -3.
TEST(CMorvekBasicCamera, ConstructionFromALocalToWorldMatrix)
{
    CMorvekProjectionMatrix projection;
    projection.SetCameraType(CameraParallel);
    projection.SetMatrix(CMorvekMatrix::CreateScalling(2, 2, 2));
    const CMorvekMatrix local_to_world =
        CMorvekMatrix::CreateTranslation(4, 5, 6) * CMorvekMatrix::CreateRotaionAroundY(std::numbers::pi / 2);
    const CMorvekBasicCamera camera(local_to_world, 7, &projection);
    ExpectNear(camera.Position(), 4, 5, 6);
    ExpectNear(camera.CamDir(), -1, 0, 0);
    ExpectNear(camera.CamUp(), 0, 1, 0);
    ExpectNear(camera.LookAt(), -3, 5, 6);
    EXPECT_EQ(camera.CameraType(), CameraParallel);
    EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
    EXPECT_EQ(camera.ProjectionMatrix().Matrix(), CMorvekMatrix::CreateScalling(2, 2, 2));

    // A null projection is allowed and gives the default perspective one, with no valid matrix.
    const CMorvekBasicCamera with_default(local_to_world, 7, nullptr);
    EXPECT_EQ(with_default.CameraType(), CameraPerspective);
    EXPECT_FALSE(with_default.ProjectionMatrix().IsMatrixValid());
    // The matrix the camera came from, since it was rigid.
    EXPECT_TRUE((with_default.ComputeLocalToWorld() * local_to_world.Inverse()).IsIdentity());
}

// The reference count belongs to the object and not to its value. Copying it along would leave the
// count out of step with the real holders, so that an object is freed too early or not at all.
TEST(CMorvekBasicCamera, CopiesKeepTheirOwnHolders)
{
    CMorvekPtr<CMorvekBasicCamera> held(new CMorvekBasicCamera);
    CMorvekPtr<CMorvekBasicCamera> other(new CMorvekBasicCamera);
    CMorvekPtr<CMorvekBasicCamera> second_holder = other;
    other->SetDOF(true, 2, 8);
    *held = *other;
    // Still 1 for its single holder, although the source of the assignment has 2.
    EXPECT_EQ(held->ReferenceCount(), 1);
    EXPECT_EQ(other->ReferenceCount(), 2);
    EXPECT_EQ(held->DOFFStop(), 8);
    const CMorvekBasicCamera copy(*other);
    // A copy made by the constructor starts unheld, whatever the count of its source.
    EXPECT_EQ(copy.ReferenceCount(), 0);
    EXPECT_TRUE(copy.DOFIsEnabled());
}

// The setters drop the matrix without comparing old and new values: setting the aspect ratio or
// the camera type to what it already is makes it stale as well.
TEST(CMorvekBasicCamera, ProjectionSettersMakeTheMatrixStale)
{
    CMorvekBasicCamera camera;
    CMorvekProjectionMatrix projection;
    projection.SetMatrix(CMorvekMatrix());
    const auto stale_after = [&](auto change)
    {
        // Restores a valid matrix before each change, so that one setter cannot hide behind the
        // effect of the one before.
        camera.SetProjectionMatrix(projection);
        EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
        change();
        return !camera.ProjectionMatrix().IsMatrixValid();
    };
    EXPECT_TRUE(stale_after([&] { camera.SetAspectRatio(camera.AspectRatio()); }));
    EXPECT_TRUE(stale_after([&] { camera.SetCameraType(CameraPerspective); }));
    EXPECT_TRUE(stale_after([&] { camera.SetParallelCameraWindow(CMorvekRect()); }));
    EXPECT_TRUE(stale_after([&] { camera.SetFOV(0.5); }));
    // The field of view is clamped to 1 to 179 degrees: 0.5 becomes 1 and 200 becomes 179.
    EXPECT_EQ(camera.FOV(), 1);
    camera.SetFOV(200);
    EXPECT_EQ(camera.FOV(), 179);
    // Aiming and moving leave it alone.
    camera.SetProjectionMatrix(projection);
    camera.SetPosition(1, 2, 3);
    camera.SetDir(1, 0, 0);
    camera.SetCamUp(0, 0, 1);
    camera.RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(0, 1, 0), CMorvek3DVertex(0, 0, 1));
    EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
}

// The up vector is tilted on purpose, so that the two values of the last argument give different
// results.
TEST(CMorvekBasicCamera, AimingAtATarget)
{
    CMorvekBasicCamera camera;
    camera.SetCamUp(0, 1, 1);
    camera.SetLookAtAndPositionFromLookAtTarget(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(0, 0, 10), false);
    EXPECT_EQ(camera.DistanceFromTarget(), 10);
    ExpectNear(camera.CamDir(), 0, 0, -1, 0);
    // Not made perpendicular to the new direction.
    ExpectNear(camera.CamUp(), 0, std::sqrt(0.5), std::sqrt(0.5));

    camera.SetLookAtAndPositionFromLookAtTarget(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(0, 0, 10), true);
    // True removes the part of the up vector along the direction: (0, 0.71, 0.71) loses its z and
    // is scaled back to (0, 1, 0).
    ExpectNear(camera.CamUp(), 0, 1, 0);

    // The direction is normalised, so its length of 2 does not stretch the distance: the target is
    // at z = 3 - 7 = -4.
    camera.SetLookAtAndPositionFromDir(CMorvek3DVertex(0, 0, -2), CMorvek3DVertex(1, 2, 3), 7);
    ExpectNear(camera.CamDir(), 0, 0, -1, 0);
    ExpectNear(camera.Position(), 1, 2, 3, 0);
    EXPECT_EQ(camera.DistanceFromTarget(), 7);
    ExpectNear(camera.LookAt(), 1, 2, -4, 0);
}

// The requested up vector is not perpendicular to the direction, their product being 1 + 1 - 1 =
// 1, so the method has to square it up. The eye moves around the target at an unchanged distance
// of 10.
TEST(CMorvekBasicCamera, OrbitKeepsTheLookAtTarget)
{
    CMorvekBasicCamera camera = CameraAtDistance10();
    camera.RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(-1, 1, -1), CMorvek3DVertex(-1, 1, 1));
    ExpectNear(camera.LookAt(), 1, 2, 3);
    const double third = 1 / std::sqrt(3.0);
    ExpectNear(camera.CamDir(), -third, third, -third);
    EXPECT_NEAR(camera.CamUp() * camera.CamDir(), 0, 1e-12);
    EXPECT_EQ(camera.DistanceFromTarget(), 10);
}

// Film size over twice the tangent of half the field of view. At 90 degrees the tangent is 1, so
// 36 gives 18.
TEST(CMorvekBasicCamera, FocalLength)
{
    CMorvekBasicCamera camera;
    EXPECT_DOUBLE_EQ(camera.ComputeFocalLength(36), 36 / (2 * TanOfHalf(45)));
    camera.SetFOV(90);
    EXPECT_DOUBLE_EQ(camera.ComputeFocalLength(36), 18);
}

// Runs each transform test for both camera types, because only a parallel camera has a window that
// must scale along.
class CMorvekBasicCameraTransform : public ::testing::TestWithParam<enumCameraType>
{
};

// Position, target distance, focus distance and f-stop all double, while the direction and up
// vector remain unit vectors.
TEST_P(CMorvekBasicCameraTransform, UniformScaleDoublesEveryLength)
{
    CMorvekBasicCamera camera = CameraAtDistance10();
    camera.SetCameraType(GetParam());
    camera.SetParallelCameraWindow(CMorvekRect(1, -2, -1, 2));
    camera.SetDOF(true, 5, 1.4);
    // The matrix is stored after the setters above, since the type and window setters would make
    // it stale again.
    CMorvekProjectionMatrix valid = camera.ProjectionMatrix();
    valid.SetMatrix(CMorvekMatrix());
    camera.SetProjectionMatrix(valid);

    camera.ModifyByTransform(CMorvekMatrix::CreateScalling(2, 2, 2));
    ExpectNear(camera.Position(), 2, 4, 26);
    ExpectNear(camera.CamDir(), 0, 0, -1);
    ExpectNear(camera.CamUp(), 0, 1, 0);
    EXPECT_NEAR(camera.DistanceFromTarget(), 20, 1e-12);
    EXPECT_NEAR(camera.DOF(), 10, 1e-12);
    EXPECT_NEAR(camera.DOFFStop(), 2.8, 1e-12);
    if (GetParam() == CameraParallel)
    {
        // The window doubles with the scene, so a matrix made for the old window no longer fits.
        ExpectWindow(camera.ParallelCameraWindow(), -4, 4, 2, -2);
        EXPECT_FALSE(camera.ProjectionMatrix().IsMatrixValid());
    }
    else
    {
        // In perspective the angle of view does not depend on scale, so the window and the matrix
        // are both kept.
        ExpectWindow(camera.ParallelCameraWindow(), -2, 2, 1, -1, 0);
        EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
    }
}

// Applied in full, this transform would move x from 1 to about 1.000000001. The comparison with
// tolerance 0 shows that it is skipped altogether and not merely small.
TEST_P(CMorvekBasicCameraTransform, NearIdentityChangesNothing)
{
    CMorvekBasicCamera camera = CameraAtDistance10();
    camera.SetCameraType(GetParam());
    CMorvekProjectionMatrix valid = camera.ProjectionMatrix();
    valid.SetMatrix(CMorvekMatrix());
    camera.SetProjectionMatrix(valid);
    camera.ModifyByTransform(CMorvekMatrix::CreateTranslation(5e-10, 0, 0) *
                             CMorvekMatrix::CreateScalling(1 + 5e-10, 1, 1));
    ExpectNear(camera.Position(), 1, 2, 13, 0);
    EXPECT_EQ(camera.DistanceFromTarget(), 10);
    EXPECT_TRUE(camera.ProjectionMatrix().IsMatrixValid());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, CMorvekBasicCameraTransform, ::testing::Values(CameraPerspective, CameraParallel));

// The rotation comes first and takes (1, 2, 13) to (1, -13, 2), then the translation lowers z to
// -1. The focus distance is carried through even with depth of field switched off.
TEST(CMorvekBasicCamera, RigidMotionKeepsLengths)
{
    CMorvekBasicCamera camera = CameraAtDistance10();
    camera.SetDOF(false, 3, 1.4);
    camera.ModifyByTransform(CMorvekMatrix::CreateTranslation(0, 0, -3) *
                             CMorvekMatrix::CreateRotaionAroundX(std::numbers::pi / 2));
    ExpectNear(camera.Position(), 1, -13, -1);
    ExpectNear(camera.CamDir(), 0, 1, 0);
    ExpectNear(camera.CamUp(), 0, 0, 1);
    EXPECT_NEAR(camera.DistanceFromTarget(), 10, 1e-12);
    EXPECT_NEAR(camera.DOF(), 3, 1e-12);
    EXPECT_NEAR(camera.DOFFStop(), 1.4, 1e-12);
}

// A transform entity is created in a document, so these tests need a container with an active one.
class CMorvekBasicCameraTransformEntity : public FreshContainerTest
{
};

TEST_F(CMorvekBasicCameraTransformEntity, TakesTheTransformsMatrix)
{
    CMorvekTransform* transform = CMorvekTransform::Create(Container()->ActiveDocument());
    ASSERT_NE(transform, nullptr);
    CMorvekBasicCamera camera;
    // The cast picks the overload that takes a transform, since a bare nullptr has no type to
    // choose by. Null is accepted and changes nothing.
    camera.ModifyByTransform(static_cast<CMorvekTransform*>(nullptr));
    camera.ModifyByTransform(transform);
    // Covers both calls above: the null pointer and a newly created transform, which is still the
    // identity.
    ExpectNear(camera.Position(), 0, 0, 1, 0);
    transform->Translation(1, 2, 3);
    camera.ModifyByTransform(transform);
    ExpectNear(camera.Position(), 1, 2, 4, 0);
}

// A distance of 0 would give an empty window, so 1 is used in its place. The half height is then 1
// * tan(22.5 degrees) = 0.4142, and the half width 4/3 of that, 0.5523.
TEST(CMorvekBasicCamera, ParallelWindowFromPerspectiveValues)
{
    CMorvekBasicCamera camera;
    camera.SetDistanceToTarget(0);
    CMorvekProjectionMatrix valid = camera.ProjectionMatrix();
    valid.SetMatrix(CMorvekMatrix());
    camera.SetProjectionMatrix(valid);
    camera.ReComputeParallelWindowFromPerspectiveValues();
    EXPECT_EQ(camera.DistanceFromTarget(), 1);
    ExpectWindow(camera.ParallelCameraWindow(), -0.5522847498307933, 0.5522847498307933, 0.41421356237309503,
                 -0.41421356237309503);
    // Only the window is recomputed; the camera does not become parallel.
    EXPECT_EQ(camera.CameraType(), CameraPerspective);
    EXPECT_FALSE(camera.ProjectionMatrix().IsMatrixValid());
}

// The window and the angle of 30 are chosen to differ from what a conversion would give, so a
// conversion that ran by mistake would show.
TEST(CMorvekBasicCamera, ConversionsToTheKindAlreadyHeldChangeNothing)
{
    CMorvekBasicCamera parallel;
    parallel.SetCameraType(CameraParallel);
    parallel.SetParallelCameraWindow(CMorvekRect(3, -4, -3, 4));
    parallel.ConvertPerspectiveToParallel();
    ExpectWindow(parallel.ParallelCameraWindow(), -4, 4, 3, -3, 0);

    CMorvekBasicCamera perspective;
    perspective.ConvertParallelToPerspective(30);
    EXPECT_EQ(perspective.FOV(), 45);
    ExpectNear(perspective.Position(), 0, 0, 1, 0);
}

// Going to parallel stores the distance as a window height, 10 * 0.4142 = 4.142 for the half.
// Coming back solves the same relation for the distance, so the chosen angle decides where the eye
// ends up.
TEST(CMorvekBasicCamera, ConversionRoundTrips)
{
    CMorvekBasicCamera camera = CameraAtDistance10();
    camera.ConvertPerspectiveToParallel();
    EXPECT_EQ(camera.CameraType(), CameraParallel);
    const double half_height = 10 * TanOfHalf(45);
    ExpectWindow(camera.ParallelCameraWindow(), -half_height * 4 / 3, half_height * 4 / 3, half_height, -half_height);

    CMorvekBasicCamera same = camera;
    same.ConvertParallelToPerspective(45);
    EXPECT_EQ(same.CameraType(), CameraPerspective);
    EXPECT_NEAR(same.DistanceFromTarget(), 10, 1e-12);
    ExpectNear(same.Position(), 1, 2, 13);
    EXPECT_NEAR(same.AspectRatio(), 4.0 / 3.0, 1e-12);

    CMorvekBasicCamera wider = camera;
    wider.ConvertParallelToPerspective(90);
    // The tangent of 45 degrees is 1, so the distance equals the half height. The target stays and
    // the eye moves in.
    EXPECT_NEAR(wider.DistanceFromTarget(), 4.142135623730951, 1e-12);
    ExpectNear(wider.LookAt(), 1, 2, 3);
    EXPECT_EQ(wider.FOV(), 90);

    CMorvekBasicCamera narrowest = camera;
    narrowest.ConvertParallelToPerspective(0);
    // The angle is clamped to 1 before the distance is worked out. With 0 itself the tangent would
    // be 0 and the division would have no finite result.
    EXPECT_EQ(narrowest.FOV(), 1);
    EXPECT_NEAR(narrowest.DistanceFromTarget(), half_height / TanOfHalf(1), 1e-9);
}

// A window without height gives no distance to solve for and no width-to-height ratio. The eye and
// distance are therefore kept, the aspect ratio becomes 1, and the type and angle still change.
TEST(CMorvekBasicCamera, ParallelToPerspectiveWithoutAWindowKeepsTheEye)
{
    CMorvekBasicCamera camera = CameraAtDistance10();
    camera.SetCameraType(CameraParallel);
    camera.SetParallelCameraWindow(CMorvekRect(0, -1, 0, 1));
    camera.ConvertParallelToPerspective(60);
    ExpectNear(camera.Position(), 1, 2, 13, 0);
    EXPECT_EQ(camera.DistanceFromTarget(), 10);
    EXPECT_EQ(camera.FOV(), 60);
    EXPECT_EQ(camera.AspectRatio(), 1);
    EXPECT_EQ(camera.CameraType(), CameraPerspective);
}

} // namespace
} // namespace Morvek
