/*
 * Checks a camera node whose world pose comes from a transform entity combined with its parent's
 * matrix. The fixed views, LoadViewMatrix, LoadBasicCamera and ZoomToFit place the camera in world
 * space, so many tests hang it under a tilted, scaled parent and read the result back in the
 * world. A placement that cannot be solved has to return false and leave the transform, distance
 * and projection as they were. The document's active camera is shared state: making a camera
 * changes it, so tests that compare it depend on the order in which cameras are created.
 */
#include "viewing/CMorvekCamera.h"

#include "CameraNodeTest.h"

#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace Morvek
{
namespace
{

using Testing::ExpectWindow;
using Testing::TanOfHalf;

// MarkAsValid is part of building a usable box here: the default-built CMorvekBoundingBox, which
// is not marked, serves the fit test as the empty box that ZoomToFit refuses.
CMorvekBoundingBox ValidBox(const CMorvek3DVertex& min, const CMorvek3DVertex& max)
{
    CMorvekBoundingBox box(min, max);
    box.MarkAsValid(true);
    return box;
}

// A frame with rotation, scale and translation, under which a camera's local transform differs from its world
// matrix.
CMorvekMatrix TiltedFrame()
{
    // The uniform scale of 2 separates world lengths from local ones: a target distance of 3 in
    // the world is 1.5 in the parent's units, so code that mixes the two spaces misses the
    // expected values.
    return CMorvekMatrix::CreateTranslation(3, -1, 2) * CMorvekMatrix::CreateRotaionAroundZ(0.7) *
           CMorvekMatrix::CreateRotaionAroundX(-0.3) * CMorvekMatrix::CreateScalling(2, 2, 2);
}

using CMorvekCameraTest = CameraNodeTest;

TEST_F(CMorvekCameraTest, CreateStandsTheCameraAtZOneLookingDownAndMakesItActive)
{
    CMorvekCamera* camera = CMorvekCamera::Create(m_document);
    ASSERT_NE(camera, nullptr);
    // Index 0 is already taken by the document's default camera, so the first created camera gets
    // index 1.
    EXPECT_EQ(camera->ID().Index(), 1u);
    EXPECT_EQ(camera->EntityType(), ENTITY_CAMERA);
    EXPECT_EQ(camera->Name(), CMorvekString(L"Transform~1"));
    EXPECT_TRUE(camera->HasNonRenderableGeometry());
    EXPECT_FALSE(camera->IsNonRenderableGeometryHidden());
    ASSERT_NE(camera->LocalTransform(), nullptr);
    ExpectNear(camera->LocalTransform()->Matrix(), CMorvekMatrix::CreateTranslation(0, 0, 1));
    // The pose is read twice, through the camera value and through the node itself, and both must
    // agree. The target follows from eye plus direction times distance: (0, 0, 1) + 1 * (0, 0, -1)
    // = (0, 0, 0).
    const CMorvekBasicCamera value = camera->ComputeBasicCamera();
    ExpectNear(value.Position(), 0, 0, 1);
    ExpectNear(value.CamDir(), 0, 0, -1);
    ExpectNear(value.CamUp(), 0, 1, 0);
    ExpectNear(value.LookAt(), 0, 0, 0);
    ExpectNear(camera->Position(), 0, 0, 1);
    ExpectNear(camera->LookAt(), 0, 0, 0);
    EXPECT_EQ(camera->DistanceFromTarget(), 1);
    EXPECT_EQ(camera->CameraType(), CameraPerspective);
    EXPECT_EQ(camera->FOV(), 45);
    EXPECT_FALSE(camera->DOFEnabled());
    EXPECT_EQ(camera->DOFDistance(), 5);
    EXPECT_EQ(camera->DOFFieldStop(), 1.4);
    EXPECT_EQ(m_document->ActiveCamera(), camera);

    // The kind is registered with its class, so a reader makes cameras from the number.
    const CMorvekEntityKind* kind = CMorvekEntityKinds::Find(ENTITY_CAMERA);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(std::string(kind->className), "CMorvekCamera");
    EXPECT_TRUE(kind->isOfKind(camera));
}

TEST_F(CMorvekCameraTest, TheDefaultCameraAndCamerasBeingReadHaveNoTransformYet)
{
    auto* fallback = dynamic_cast<CMorvekCamera*>(m_document->Cams(0));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->LocalTransform(), nullptr);
    EXPECT_EQ(m_document->ActiveCamera(), fallback);

    // Counting the transform table before and after shows that a camera made for reading adds no
    // transform, not merely that it has no reference to one. It becomes the active camera all the
    // same.
    const unsigned transforms = m_document->TableSize(ENTITY_TRANSFORM);
    CMorvekCamera* read = CameraForReading();
    EXPECT_EQ(read->LocalTransform(), nullptr);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), transforms);
    EXPECT_EQ(m_document->ActiveCamera(), read);
}

TEST_F(CMorvekCameraTest, ACameraWithoutTransformGetsOneWhenFirstMoved)
{
    auto* fallback = dynamic_cast<CMorvekCamera*>(m_document->Cams(0));
    ASSERT_NE(fallback, nullptr);
    // At the origin of the world, looking down -Z at (0, 0, -1).
    ExpectNear(fallback->LookAt(), 0, 0, -1);
    const unsigned transforms = m_document->TableSize(ENTITY_TRANSFORM);
    // Showing a view has to store a new pose, so this call must first make the missing transform.
    // The count below allows exactly one new entry, and it must belong to the camera's own
    // document.
    ASSERT_TRUE(fallback->ShowFrontView());
    ASSERT_NE(fallback->LocalTransform(), nullptr);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), transforms + 1);
    EXPECT_EQ(fallback->LocalTransform()->ID().Document(), m_document);
    // The orbit keeps the target and moves the eye: target (0, 0, -1) minus the front direction
    // (0, 1, 0) times the distance 1 gives (0, -1, -1).
    ExpectNear(fallback->Position(), 0, -1, -1);
    ExpectNear(fallback->LookAt(), 0, 0, -1);
    EXPECT_EQ(m_document->ActiveCamera(), fallback);

    // A reference that names no transform counts as none.
    CMorvekCamera* camera = Camera();
    // Destroying the transform leaves the camera itself alive, with its reference now resolving to
    // null. Its eye drops from (0, 0, 1) to the world origin, which is why the target kept by the
    // top view below is (0, 0, -1) and not (0, 0, 0).
    CMorvekEntity::Destroy(camera->LocalTransform());
    ASSERT_EQ(camera->LocalTransform(), nullptr);
    ASSERT_TRUE(camera->ShowTopView());
    ASSERT_NE(camera->LocalTransform(), nullptr);
    ExpectNear(camera->LookAt(), 0, 0, -1);
}

TEST_F(CMorvekCameraTest, TheActiveCamera)
{
    CMorvekCamera* first = Camera();
    CMorvekCamera* second = Camera();
    // Creating a camera makes it active, so the later of the two wins without a call to
    // SetActiveCamera.
    EXPECT_EQ(m_document->ActiveCamera(), second);
    m_document->SetActiveCamera(first);
    EXPECT_EQ(m_document->ActiveCamera(), first);
    // Cleared, or its camera destroyed (which nulls every identifier naming it), it falls back to the default
    // camera; a document with an empty camera table has none.
    m_document->SetActiveCamera(nullptr);
    EXPECT_EQ(m_document->ActiveCamera(), m_document->Cams(0));
    // The second camera is made active again before it is destroyed; otherwise the fallback would
    // still be the effect of the null set above and the destruction would prove nothing.
    m_document->SetActiveCamera(second);
    CMorvekEntity::Destroy(second);
    EXPECT_EQ(m_document->ActiveCamera(), m_document->Cams(0));
    EXPECT_EQ(CMorvekDocument::Create(false)->ActiveCamera(), nullptr);
}

// One row of the fixed view table. The vectors need not have unit length, and up need not be
// perpendicular to the direction, because the test normalizes and corrects them before comparing.
struct FixedView
{
    const char* name;
    // A pointer to member, so that one test body can call whichever view method the row names.
    bool (CMorvekCamera::*show)();
    CMorvek3DVertex direction;
    CMorvek3DVertex up;
};

class CMorvekCameraFixedViewTest : public CameraNodeTest, public ::testing::WithParamInterface<FixedView>
{
};

TEST_P(CMorvekCameraFixedViewTest, OrbitsAboutTheLookAtTarget)
{
    const FixedView& view = GetParam();
    // Under a tilted parent at a distance of 3, so that the orbit is done in the world.
    CMorvekSceneNode* parent = Node();
    Place(parent, TiltedFrame());
    CMorvekCamera* camera = Camera(parent);
    camera->SetDOF(true, 2, 8);
    // Reloading the camera's own view keeps the eye and direction but sets the distance to 3,
    // which moves the target. The target must therefore be read after this call.
    ASSERT_TRUE(camera->LoadViewMatrix(camera->ViewMatrix(), 3));
    const CMorvek3DVertex target = camera->LookAt();
    ASSERT_TRUE((camera->*view.show)());
    const CMorvekBasicCamera value = camera->ComputeBasicCamera();
    CMorvek3DVertex direction = view.direction;
    direction.Normalize();
    // The up vector is made perpendicular to the direction, in the plane of both.
    CMorvek3DVertex up = view.up - direction * (view.up * direction);
    up.Normalize();
    ExpectNear(value.CamDir(), direction.X(), direction.Y(), direction.Z(), 1e-9);
    ExpectNear(value.CamUp(), up.X(), up.Y(), up.Z(), 1e-9);
    ExpectNear(value.LookAt(), target.X(), target.Y(), target.Z(), 1e-9);
    EXPECT_NEAR(value.CamUp() * value.CamDir(), 0, 1e-12);
    // Compared exactly, unlike the vectors above: the orbit must carry the distance over
    // unchanged, and the depth of field settings with it.
    EXPECT_EQ(camera->DistanceFromTarget(), 3);
    EXPECT_TRUE(camera->DOFEnabled());
    EXPECT_EQ(camera->DOFFieldStop(), 8);
}

// The last argument turns the row's name into the test name suffix, so names have to be unique and
// made of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Views, CMorvekCameraFixedViewTest,
    ::testing::Values(FixedView{"Top", &CMorvekCamera::ShowTopView, {0, 0, -1}, {0, 1, 0}},
                      FixedView{"Bottom", &CMorvekCamera::ShowBottomView, {0, 0, 1}, {0, 1, 0}},
                      FixedView{"Left", &CMorvekCamera::ShowLeftView, {1, 0, 0}, {0, 0, 1}},
                      FixedView{"Right", &CMorvekCamera::ShowRightView, {-1, 0, 0}, {0, 0, 1}},
                      FixedView{"Front", &CMorvekCamera::ShowFrontView, {0, 1, 0}, {0, 0, 1}},
                      FixedView{"Back", &CMorvekCamera::ShowBackView, {0, -1, 0}, {0, 0, 1}},
                      FixedView{"Isometric", &CMorvekCamera::ShowIsometricView, {-1, 1, -1}, {-1, 1, 1}}),
    [](const ::testing::TestParamInfo<FixedView>& info) { return std::string(info.param.name); });

// The second view starts from the pose left by the first, so an error in the target would add up.
// With the target at the origin and a distance of 1, the front view puts the eye at (0, -1, 0).
TEST_F(CMorvekCameraTest, TopThenFrontKeepsTheTarget)
{
    CMorvekCamera* camera = Camera();
    ASSERT_TRUE(camera->ShowTopView());
    ExpectNear(camera->LookAt(), 0, 0, 0);
    ExpectNear(camera->CamDir(), 0, 0, -1);
    ASSERT_TRUE(camera->ShowFrontView());
    ExpectNear(camera->Position(), 0, -1, 0);
    ExpectNear(camera->CamDir(), 0, 1, 0);
    ExpectNear(camera->CamUp(), 0, 0, 1);
    ExpectNear(camera->LookAt(), 0, 0, 0);
}

TEST_F(CMorvekCameraTest, LoadViewMatrixMakesTheWorldMatrixTheViewsAndMovesWhatSharesTheTransform)
{
    CMorvekSceneNode* parent = Node();
    Place(parent, TiltedFrame());
    CMorvekCamera* camera = Camera(parent);
    // A second node of another place that shares the camera's transform.
    CMorvekSceneNode* sharing = Node();
    sharing->SetLocalTransform(camera->LocalTransform());

    CMorvekViewMatrix view;
    view.SetFromLookAtTarget(CMorvek3DVertex(4, 5, 6), CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(1, -1, 0), true);
    ASSERT_TRUE(camera->LoadViewMatrix(view, 7));
    // The view is given in the world, so the local transform must absorb the inverse of the
    // parent's matrix. Comparing world matrices checks that the two multiply back to the requested
    // view.
    ExpectNear(camera->LocalToWorldMatrix(true), view.ComputeLocalToWorld(), 1e-9);
    EXPECT_EQ(camera->DistanceFromTarget(), 7);
    ExpectNear(camera->Position(), 4, 5, 6, 1e-9);
    // The target comes from the distance passed in, 7 units from the eye along the view direction,
    // and not from the point used to build the view.
    ExpectNear(camera->LookAt(), 4 + 7 * view.Direction().X(), 5 + 7 * view.Direction().Y(),
               6 + 7 * view.Direction().Z(), 1e-9);
    // The sharing node has no tilted parent, so its world matrix is the camera's local matrix
    // itself and not the camera's world matrix. The tolerance of 0 demands the same numbers,
    // recomputed after the change.
    ExpectNear(sharing->LocalToWorldMatrix(true), camera->LocalTransform()->Matrix(), 0);
    EXPECT_EQ(sharing->LocalTransform(), camera->LocalTransform());
}

// One placement that must be refused, either because the parent's matrix cannot be used or because
// the view is malformed.
struct Refusal
{
    const char* name;
    // The parent's matrix and the view loaded.
    CMorvekMatrix frame;
    // A function rather than a stored view, so the archive read and its EXPECT_TRUE run inside the
    // test and not while the parameter table is being built.
    std::function<CMorvekViewMatrix()> view;
};

// Reads the view from a record's tokens, which lets a case hold vectors as they would arrive from
// a file. The read itself must succeed; the refusal is expected later, when the view is loaded.
CMorvekViewMatrix ViewOf(const Testing::CameraRecord& record)
{
    Testing::TokenArchive archive(record.ViewTokens());
    CMorvekViewMatrix view;
    EXPECT_TRUE(view.ReadFromArchive(&archive));
    return view;
}

class CMorvekCameraRefusalTest : public CameraNodeTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(CMorvekCameraRefusalTest, LoadViewMatrixChangesNothing)
{
    const Refusal& refusal = GetParam();
    CMorvekSceneNode* parent = Node();
    Place(parent, refusal.frame);
    CMorvekCamera* camera = Camera(parent);
    const CMorvekMatrix before = camera->LocalTransform()->Matrix();
    // The distance 9 differs from the current 1, so a load that stored the distance before finding
    // the view unusable would be caught below.
    EXPECT_FALSE(camera->LoadViewMatrix(refusal.view(), 9));
    ExpectNear(camera->LocalTransform()->Matrix(), before, 0);
    EXPECT_EQ(camera->DistanceFromTarget(), 1);

    // Nor does a camera value of that view change the projection or the depth of field.
    const CMorvekViewMatrix view = refusal.view();
    CMorvekBasicCamera value;
    value.SetDir(view.Direction());
    value.SetCamUp(view.Up());
    value.SetPosition(view.Position());
    // These values differ from the camera's defaults, depth of field off and a field of view of
    // 45, so a partial load would show.
    value.SetDOF(true, 1, 1);
    value.SetFOV(10);
    EXPECT_FALSE(camera->LoadBasicCamera(value, true));
    EXPECT_EQ(camera->FOV(), 45);
    EXPECT_FALSE(camera->DOFEnabled());
    ExpectNear(camera->LocalTransform()->Matrix(), before, 0);

    // A camera without transform gets none from a refused placement.
    camera->SetLocalTransform(nullptr);
    // Counted after the reference is cleared, so a transform made for the refused placement and
    // then left in the table would be noticed.
    const unsigned transforms = m_document->TableSize(ENTITY_TRANSFORM);
    EXPECT_FALSE(camera->LoadViewMatrix(refusal.view(), 9));
    EXPECT_EQ(camera->LocalTransform(), nullptr);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), transforms);
}

// Starts from a default record and applies one change, so each case spells out just the field that
// makes its view unusable.
Testing::CameraRecord RecordWith(const std::function<void(Testing::CameraRecord&)>& change)
{
    Testing::CameraRecord record;
    change(record);
    return record;
}

// The scale (1, 0, 1) has determinant 0 and no inverse. The scale of 1e-5 on three axes has
// determinant 1e-15, not zero but still refused as too close to it. The remaining cases use an
// identity parent, leaving the view as the sole cause of refusal.
INSTANTIATE_TEST_SUITE_P(
    Placements, CMorvekCameraRefusalTest,
    ::testing::Values(
        Refusal{"SingularParent", CMorvekMatrix::CreateScalling(1, 0, 1), [] { return CMorvekViewMatrix(); }},
        Refusal{"NearlySingularParent", CMorvekMatrix::CreateScalling(1e-5, 1e-5, 1e-5),
                [] { return CMorvekViewMatrix(); }},
        Refusal{"ParentNotFinite", CMorvekMatrix::CreateTranslation(NAN, 0, 0), [] { return CMorvekViewMatrix(); }},
        // Views as a file may hold them.
        Refusal{"UpAlongTheDirection", CMorvekMatrix(),
                []
                { return ViewOf(RecordWith([](Testing::CameraRecord& r) { Testing::SetVector(r.up, 0, 0, -2); })); }},
        Refusal{"NoDirection", CMorvekMatrix(),
                [] { return ViewOf(RecordWith([](Testing::CameraRecord& r) { r.direction[2] = 0; })); }},
        Refusal{"EyeNotFinite", CMorvekMatrix(),
                [] { return ViewOf(RecordWith([](Testing::CameraRecord& r) { r.position[0] = INFINITY; })); }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CMorvekCameraTest, FitsUnderItsParentAndKeepsAValidProjectionMatrix)
{
    CMorvekSceneNode* parent = Node();
    Place(parent, TiltedFrame());
    CMorvekCamera* camera = Camera(parent);
    ASSERT_TRUE(camera->ShowTopView());
    EXPECT_TRUE(camera->ZoomToFit(ValidBox({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix::CreateTranslation(10, 0, 0)));
    // The box from -1 to 1 has a half diagonal of sqrt(3), and sqrt(3) / tan(22.5 degrees) =
    // 4.18154. The box matrix moves the centre to (10, 0, 0), so looking straight down puts the
    // eye at that height above it.
    EXPECT_NEAR(camera->DistanceFromTarget(), 4.1815405503520555, 1e-12);
    ExpectNear(camera->Position(), 10, 0, 4.1815405503520555, 1e-9);
    ExpectNear(camera->LookAt(), 10, 0, 0, 1e-9);

    // The exact fit keeps the caller's projection matrix valid.
    CMorvekProjectionMatrix projection = camera->ProjectionMatrix();
    projection.SetMatrix(Testing::PerspectiveTransform(45, 4.0 / 3.0, 0.1, 100));
    camera->SetProjectionMatrix(projection);
    EXPECT_TRUE(camera->ZoomToFit(ValidBox({-1, -1, -1}, {1, 1, 1}), CMorvekMatrix()));
    // Projection setters make the matrix stale, so a fit that went through one of them would fail
    // here.
    EXPECT_TRUE(camera->ProjectionMatrix().IsMatrixValid());
    ExpectNear(camera->CamDir(), 0, 0, -1, 1e-9);

    // An empty box, or a camera type neither projection knows, changes nothing.
    const CMorvekMatrix placed = camera->LocalTransform()->Matrix();
    EXPECT_FALSE(camera->ZoomToFit(CMorvekBoundingBox(), CMorvekMatrix()));
    // The setter takes the number as it is; it is the fit that must refuse it, before it moves the
    // camera.
    camera->SetCameraType(static_cast<enumCameraType>(7));
    EXPECT_FALSE(camera->ZoomToFit(ValidBox({0, 0, 0}, {5, 5, 5}), CMorvekMatrix()));
    ExpectNear(camera->LocalTransform()->Matrix(), placed, 0);
}

TEST_F(CMorvekCameraTest, ConversionsRunOnTheCamerasValue)
{
    CMorvekCamera* camera = Camera();
    ASSERT_TRUE(camera->LoadViewMatrix(camera->ViewMatrix(), 10));
    // The camera is still a perspective one, so this conversion does not apply, and the refused
    // angle of 30 must not reach the field of view.
    ASSERT_FALSE(camera->ConvertParallelToPerspective(30));
    EXPECT_EQ(camera->FOV(), 45);

    ASSERT_TRUE(camera->ConvertPerspectiveToParallel());
    EXPECT_EQ(camera->CameraType(), CameraParallel);
    // Half the height of the view at the target: tan(22.5 degrees) * 10 = 4.1421. The aspect ratio
    // of 4 / 3 widens it to 5.5228.
    const double half_height = TanOfHalf(45) * 10;
    ExpectWindow(camera->ParallelCameraWindow(), -half_height * 4 / 3, half_height * 4 / 3, half_height, -half_height);
    EXPECT_FALSE(camera->ConvertPerspectiveToParallel());

    ASSERT_TRUE(camera->ConvertParallelToPerspective(90));
    EXPECT_EQ(camera->CameraType(), CameraPerspective);
    EXPECT_EQ(camera->FOV(), 90);
    // The new distance keeps the window height at the target: 4.1421 / tan(45 degrees) = 4.1421.
    // The target stays at (0, 0, -9), 10 below the first eye height of 1, so it is the eye that
    // moves.
    EXPECT_NEAR(camera->DistanceFromTarget(), 10 * TanOfHalf(45) / TanOfHalf(90), 1e-12);
    ExpectNear(camera->LookAt(), 0, 0, -9, 1e-12);

    // A distance of 0 becomes 1 for the window.
    camera->SetFOV(45);
    camera->SetAspectRatio(4.0 / 3.0);
    ASSERT_TRUE(camera->LoadViewMatrix(camera->ViewMatrix(), 0));
    ASSERT_TRUE(camera->ReComputeParallelWindowFromPerspectiveValues());
    EXPECT_EQ(camera->DistanceFromTarget(), 1);
    ExpectWindow(camera->ParallelCameraWindow(), -0.5522847498307933, 0.5522847498307933, 0.41421356237309503,
                 -0.41421356237309503);
}

// A distance that cannot scale a window, not a number among them, is taken as 1 by the camera value and by the
// camera node alike.
class CMorvekCameraUnusableDistanceTest : public CameraNodeTest, public ::testing::WithParamInterface<double>
{
};

// Runs the same distance through a plain camera value and a camera node, which must end with equal
// windows. LoadViewMatrix accepts the distance; the checks look at it after the window has been
// recomputed.
TEST_P(CMorvekCameraUnusableDistanceTest, GivesTheWindowOfDistanceOne)
{
    const double distance = GetParam();
    const double half_height = TanOfHalf(45);
    CMorvekBasicCamera value;
    value.SetDistanceToTarget(distance);
    value.ReComputeParallelWindowFromPerspectiveValues();
    EXPECT_EQ(value.DistanceFromTarget(), 1);
    ExpectWindow(value.ParallelCameraWindow(), -half_height * 4 / 3, half_height * 4 / 3, half_height, -half_height);

    CMorvekCamera* camera = Camera();
    ASSERT_TRUE(camera->LoadViewMatrix(camera->ViewMatrix(), distance));
    ASSERT_TRUE(camera->ReComputeParallelWindowFromPerspectiveValues());
    EXPECT_EQ(camera->DistanceFromTarget(), 1);
    ExpectWindow(camera->ParallelCameraWindow(), -half_height * 4 / 3, half_height * 4 / 3, half_height, -half_height);
    // With the eye still at (0, 0, 1), a distance of 1 brings the target to the origin, so the
    // replaced distance also reaches LookAt.
    ExpectNear(camera->LookAt(), 0, 0, 0);
}

// Covers zero, a positive value too small to use, negatives and not a number. The last compares
// false with everything, so a plain "less than the limit" test would let it through.
INSTANTIATE_TEST_SUITE_P(Distances, CMorvekCameraUnusableDistanceTest,
                         ::testing::Values(0.0, 1e-9, -2.0, std::numeric_limits<double>::quiet_NaN(),
                                           -std::numeric_limits<double>::infinity()));

} // namespace
} // namespace Morvek
