// Cameras as files hold them: every value is stored as read, however odd, and nothing computed from such a camera
// afterwards turns non-finite, turns the camera round or divides by zero.
#include "viewing/CMorvekBasicCamera.h"

#include "CameraChecks.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekBoundingBox.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Morvek::Testing
{
namespace
{

// One row of the table: a change made to the default record, and the name that gtest appends to
// the test's name. Names must be unique and hold only letters, digits and underscores.
struct FileCamera
{
    const char* name;
    std::function<void(CameraRecord&)> change;
};

class FileCameras : public ::testing::TestWithParam<FileCamera>
{
protected:
    // The version stays in place for the whole test, since the tokens include the depth of field
    // and only a reader of 10065 or later takes it. The change can be applied here because gtest
    // makes the parameter available before it builds the fixture.
    FileCameras() : m_version(CMorvekDocumentsContainer::kCurrentVersion) { GetParam().change(m_record); }

    CMorvekBasicCamera Read() const
    {
        TokenArchive archive(m_record.CameraTokens());
        CMorvekBasicCamera camera;
        EXPECT_TRUE(camera.ReadFromArchive(&archive));
        return camera;
    }

    // The matrices are checked besides the vectors because finite vectors can still give a
    // non-finite matrix, for instance when a side vector of length zero is divided by its length.
    // The trace names the step that a failure follows.
    static void ExpectFinite(const CMorvekBasicCamera& camera, const std::string& after)
    {
        SCOPED_TRACE(after);
        EXPECT_TRUE(IsFinite(camera.Position()));
        EXPECT_TRUE(IsFinite(camera.CamDir()));
        EXPECT_TRUE(IsFinite(camera.CamUp()));
        EXPECT_TRUE(std::isfinite(camera.DistanceFromTarget()));
        EXPECT_TRUE(IsFinite(camera.ParallelCameraWindow()));
        EXPECT_TRUE(IsFinite(camera.ViewMatrix().ComputeWorldToView()));
        EXPECT_TRUE(IsFinite(camera.ComputeLocalToWorld()));
    }

    // Tells the two camera types from values such as the 7 of TypeSeven, which reading keeps.
    static bool IsKnownType(const CMorvekBasicCamera& camera)
    {
        return camera.CameraType() == CameraPerspective || camera.CameraType() == CameraParallel;
    }

    // A cube of side 2 about (0, 1, -1), so a fit has to move the target off the origin.
    static CMorvekBoundingBox Box()
    {
        CMorvekBoundingBox box(CMorvek3DVertex(-1, 0, -2), CMorvek3DVertex(1, 2, 0));
        box.MarkAsValid(true);
        return box;
    }

    ScopedLastReadVersion m_version;
    CameraRecord m_record;
};

TEST_P(FileCameras, AreStoredAsRead)
{
    CMorvekBasicCamera camera = Read();
    // The comparison is exact, so a reader or writer that clamps, normalizes or replaces an odd
    // value fails here: a field of view of 200 must come back as 200.
    EXPECT_EQ(WrittenTokens([&](CMorvekArchiveBase* archive) { return camera.WriteIntoArchive(archive); }),
              m_record.CameraTokens());
}

TEST_P(FileCameras, GiveFiniteViewsFitsAndConversions)
{
    const CMorvekBasicCamera camera = Read();
    ExpectFinite(camera, "reading");
    // A focal length divides by the tangent of half the field of view. That tangent is 0 at 0
    // degrees and about -5.67 at 200, so the plain formula would give infinity or a negative
    // length for some rows.
    EXPECT_TRUE(std::isfinite(camera.ComputeFocalLength(36)));
    EXPECT_GT(camera.ComputeFocalLength(36), 0);

    // The fit is tried without and with a valid projection matrix. Each pass starts from its own
    // copy, so the first fit can't repair the camera for the second.
    for (const bool exact : {false, true})
    {
        CMorvekBasicCamera fitted = camera;
        if (exact)
        {
            // Changing a copy of the camera's projection keeps the odd window and field of view
            // from the file beside the valid matrix.
            CMorvekProjectionMatrix projection = fitted.ProjectionMatrix();
            projection.SetMatrix(PerspectiveTransform(45, 4.0 / 3.0, 0.1, 100));
            fitted.SetProjectionMatrix(projection);
        }
        fitted.ZoomToFit(Box(), CMorvekMatrix());
        ExpectFinite(fitted, exact ? "the exact fit" : "the approximate fit");
        // For a camera of unknown type only finite values are required, not a distance in front of
        // the box.
        if (IsKnownType(camera))
        {
            // The eye stands before the box, looking at its centre.
            EXPECT_GT(fitted.DistanceFromTarget(), 0);
        }
    }

    // The second conversion works on the result of the first, so a bad window made from an odd
    // field of view would carry over into the perspective camera.
    CMorvekBasicCamera converted = camera;
    converted.ConvertPerspectiveToParallel();
    ExpectFinite(converted, "the conversion to parallel");
    converted.ConvertParallelToPerspective(45);
    ExpectFinite(converted, "the conversion back");

    CMorvekBasicCamera windowed = camera;
    windowed.ReComputeParallelWindowFromPerspectiveValues();
    ExpectFinite(windowed, "the window from the perspective values");

    // The orbit turns about a target found from the distance. With the default eye (0, 0, 1)
    // looking down -Z, a distance of -5 puts it behind the eye at (0, 0, 6), and a distance of 0
    // puts it at the eye itself.
    CMorvekBasicCamera orbited = camera;
    orbited.RotateAroundLookAtTargetToSetCameraDirectionsTo(CMorvek3DVertex(0, 1, 0), CMorvek3DVertex(0, 0, 1));
    ExpectFinite(orbited, "the orbit");

    // The unequal scale stretches the default up vector to length 3 and the default direction to
    // length 4, so neither stays a unit vector by itself.
    CMorvekBasicCamera moved = camera;
    moved.ModifyByTransform(CMorvekMatrix::CreateScalling(2, 3, 4));
    ExpectFinite(moved, "the transform");
}

// Every row starts from the default record and spoils one aspect of it. The rows named Parallel
// also set the type to 1, because a parallel camera takes its extent from the window.
INSTANTIATE_TEST_SUITE_P(
    Table, FileCameras,
    ::testing::Values(FileCamera{"FOV200", [](CameraRecord& r) { r.fov = 200; }},
                      FileCamera{"FOV180", [](CameraRecord& r) { r.fov = 180; }},
                      FileCamera{"FOV0", [](CameraRecord& r) { r.fov = 0; }},
                      FileCamera{"FOVNegative", [](CameraRecord& r) { r.fov = -30; }},
                      FileCamera{"ParallelFOV200",
                                 [](CameraRecord& r)
                                 {
                                     r.type = 1;
                                     // A parallel camera still carries a field of view, and the
                                     // focal length is asked of it too.
                                     r.fov = 200;
                                 }},
                      FileCamera{"UpZero", [](CameraRecord& r) { SetVector(r.up, 0, 0, 0); }},
                      FileCamera{"UpLong", [](CameraRecord& r) { SetVector(r.up, 0, 5, 0); }},
                      FileCamera{"UpAlongDirection", [](CameraRecord& r) { SetVector(r.up, 0, 0, -3); }},
                      FileCamera{"UpAgainstDirection", [](CameraRecord& r) { SetVector(r.up, 0, 0, 2); }},
                      FileCamera{"ParallelUpZero",
                                 [](CameraRecord& r)
                                 {
                                     r.type = 1;
                                     SetVector(r.up, 0, 0, 0);
                                 }},
                      FileCamera{"DirectionZero", [](CameraRecord& r) { SetVector(r.direction, 0, 0, 0); }},
                      FileCamera{"TypeSeven", [](CameraRecord& r) { r.type = 7; }},
                      FileCamera{"ParallelWindowFlat",
                                 [](CameraRecord& r)
                                 {
                                     r.type = 1;
                                     // Top equals bottom, so width over height would be 2 / 0.
                                     SetWindow(r, -1, 1, 0, 0);
                                 }},
                      FileCamera{"ParallelWindowTurnedRound",
                                 [](CameraRecord& r)
                                 {
                                     r.type = 1;
                                     // Left and right are exchanged, which makes the width -2.
                                     SetWindow(r, 1, -1, 1, -1);
                                 }},
                      FileCamera{"ParallelWindowWithoutWidth",
                                 [](CameraRecord& r)
                                 {
                                     r.type = 1;
                                     // Here the width is 0 and the height 2: the ratio is a finite
                                     // 0, but dividing by it later is not.
                                     SetWindow(r, 0, 0, 1, -1);
                                 }},
                      FileCamera{"DistanceZero", [](CameraRecord& r) { r.distance = 0; }},
                      FileCamera{"DistanceNegative", [](CameraRecord& r) { r.distance = -5; }}),
    [](const ::testing::TestParamInfo<FileCamera>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Morvek::Testing
