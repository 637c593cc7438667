// The records of the projection, the view and the basic camera through the token archive: their exact layout, round
// trips, writers and readers that stop at whichever call fails, and the camera's layouts on both sides of 10011
// and 10065.
#include "viewing/CMorvekBasicCamera.h"
#include "viewing/CMorvekProjectionMatrix.h"
#include "viewing/CMorvekViewMatrix.h"

#include "CameraChecks.h"

#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Morvek::Testing
{
namespace
{

constexpr uint32_t kCurrent = 10068;

// A record whose every field differs from the defaults.
CameraRecord SampleRecord()
{
    // The vectors are plain arrays and can't be assigned whole, hence the copies. Up and direction
    // are unit vectors at right angles, so a camera read from this record has a regular view.
    CameraRecord record;
    const double up[3] = {0, 0, 1};
    const double position[3] = {1, -2, 3};
    const double direction[3] = {0, 1, 0};
    std::copy(up, up + 3, record.up);
    std::copy(position, position + 3, record.position);
    std::copy(direction, direction + 3, record.direction);
    const double window[4] = {-3, 3, 2, -2};
    std::copy(window, window + 4, record.window);
    record.aspect_ratio = 1.5;
    record.fov = 30;
    record.type = 1;
    record.distance = 12;
    record.dof_enabled = true;
    record.dof_distance = 7.5;
    record.f_stop = 2.8;
    return record;
}

// The closure owns a copy of the object, so a checker can run the operation many times after the
// caller's temporary is gone. It is mutable because the captured copy would otherwise be const
// when WriteIntoArchive is called on it.
template <class T> RecordOperation WriteOf(T object)
{
    return [object](CMorvekArchiveBase* archive) mutable { return object.WriteIntoArchive(archive); };
}

// Each run reads into a newly built object, so nothing that an earlier, failed run had stored can
// carry over into the next.
template <class T> RecordOperation ReadFresh()
{
    return [](CMorvekArchiveBase* archive)
    {
        T object;
        return object.ReadFromArchive(archive);
    };
}

// Reads one record and also requires that no token is left over, which catches a reader that takes
// fewer fields than the record holds. The checks are EXPECTs because a function that returns a
// value can't use gtest's ASSERT macros.
template <class T> T ReadFrom(const ArchiveTokens& tokens)
{
    TokenArchive archive(tokens);
    T object;
    EXPECT_TRUE(object.ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    return object;
}

// Runs the round trip and the failure checks on one record. For a type whose layout depends on the
// file version, the caller must first put in place a version that matches the tokens.
template <class T> void ExpectRecordChecks(const ArchiveTokens& tokens)
{
    // What is read is written back unchanged.
    EXPECT_EQ(WrittenTokens(WriteOf(ReadFrom<T>(tokens))), tokens);
    EXPECT_TRUE(WriterStopsAtEveryCall(WriteOf(ReadFrom<T>(tokens))));
    EXPECT_TRUE(ReaderStopsAtEveryCall(ReadFresh<T>(), tokens));
    EXPECT_TRUE(ReaderRejectsEveryTruncation(ReadFresh<T>(), tokens));
}

TEST(CameraRecords, ProjectionLayout)
{
    EXPECT_EQ(WrittenTokens(WriteOf(CMorvekProjectionMatrix())),
              (ArchiveTokens{D(-1), D(1), D(1), D(-1), D(4.0 / 3.0), D(45), U(0)}));
    ExpectRecordChecks<CMorvekProjectionMatrix>(SampleRecord().ProjectionTokens());
}

TEST(CameraRecords, ProjectionReadStoresTheFieldOfViewAsItIsAndLeavesTheValidityAlone)
{
    CameraRecord record;
    record.fov = 200;
    // Both starting states are needed: with the invalid one alone, a reader that cleared the
    // validity would pass, and with the valid one alone, a reader that set it would.
    for (const bool valid : {false, true})
    {
        CMorvekProjectionMatrix projection;
        if (valid)
        {
            projection.SetMatrix(CMorvekMatrix::CreateScalling(2, 2, 2));
        }
        TokenArchive archive(record.ProjectionTokens());
        ASSERT_TRUE(projection.ReadFromArchive(&archive));
        // The vector layout of older files brings the same 200 down to 179; this record keeps it.
        EXPECT_EQ(projection.FOV(), 200);
        EXPECT_EQ(projection.IsMatrixValid(), valid);
    }
}

TEST(CameraRecords, ViewLayout)
{
    EXPECT_EQ(WrittenTokens(WriteOf(CMorvekViewMatrix())),
              (ArchiveTokens{D(0), D(1), D(0), D(0), D(0), D(1), D(0), D(0), D(-1)}));
    CameraRecord unnormalized = SampleRecord();
    // An up vector of length 5 tells reading from setting: SetUp would make it (0, 0, 1), while
    // the reader must keep (0, 0, 5) and the writer must give that back.
    unnormalized.up[2] = 5;
    const CMorvekViewMatrix view = ReadFrom<CMorvekViewMatrix>(unnormalized.ViewTokens());
    ExpectNear(view.Up(), 0, 0, 5, 0);
    ExpectRecordChecks<CMorvekViewMatrix>(unnormalized.ViewTokens());
}

TEST(CameraRecords, BasicCameraLayoutFromVersion10065)
{
    ScopedLastReadVersion version(kCurrent);
    CMorvekBasicCamera camera;
    // All three values differ from the defaults (off, 5, 1.4), so a field that is skipped or
    // written in the wrong place shows in the comparison.
    camera.SetDOF(true, 7.5, 2.8);
    const ArchiveTokens written = WrittenTokens(WriteOf(camera));
    CameraRecord expected;
    expected.dof_enabled = true;
    expected.dof_distance = 7.5;
    expected.f_stop = 2.8;
    EXPECT_EQ(written, expected.CameraTokens());

    ExpectRecordChecks<CMorvekBasicCamera>(SampleRecord().CameraTokens());
    // 10065 is the first version whose record holds the depth of field. Reading there fixes the
    // boundary from above, and 10064 in the next test fixes it from below.
    ScopedLastReadVersion first(10065);
    const CMorvekBasicCamera read = ReadFrom<CMorvekBasicCamera>(SampleRecord().CameraTokens());
    ExpectNear(read.Position(), 1, -2, 3, 0);
    ExpectNear(read.CamUp(), 0, 0, 1, 0);
    ExpectNear(read.CamDir(), 0, 1, 0, 0);
    EXPECT_EQ(read.DistanceFromTarget(), 12);
    EXPECT_EQ(read.CameraType(), CameraParallel);
    EXPECT_EQ(read.FOV(), 30);
    EXPECT_TRUE(read.DOFIsEnabled());
    EXPECT_EQ(read.DOF(), 7.5);
    EXPECT_EQ(read.DOFFStop(), 2.8);
}

TEST(CameraRecords, BasicCameraBefore10065KeepsItsDepthOfField)
{
    const ArchiveTokens tokens = SampleRecord().CameraTokens(false);
    // The first and the last version of the layout that ends with the distance.
    for (const uint32_t version : {10011u, 10064u})
    {
        ScopedLastReadVersion scoped(version);
        TokenArchive archive(tokens);
        CMorvekBasicCamera camera;
        // These values are neither the defaults nor those of the sample record (7.5 and 2.8), so
        // finding them after the read shows that the reader left the fields alone.
        camera.SetDOF(true, 3, 9);
        ASSERT_TRUE(camera.ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
        EXPECT_EQ(camera.DistanceFromTarget(), 12);
        EXPECT_TRUE(camera.DOFIsEnabled());
        EXPECT_EQ(camera.DOF(), 3);
        EXPECT_EQ(camera.DOFFStop(), 9);
        EXPECT_TRUE(ReaderStopsAtEveryCall(ReadFresh<CMorvekBasicCamera>(), tokens));
        EXPECT_TRUE(ReaderRejectsEveryTruncation(ReadFresh<CMorvekBasicCamera>(), tokens));
    }
}

// The vector layout of files before 10011: up, eye, target, window, aspect ratio, field of view, type.
ArchiveTokens VectorLayout(uint32_t type, double fov)
{
    // The eye (4, 0, 10) and the target (4, 0, 0) differ by (0, 0, -10), which the reader must
    // split into the direction (0, 0, -1) and the distance 10. The up vector has length 2, so that
    // normalizing it shows.
    return {D(0), D(2), D(0), D(4), D(0), D(10), D(4), D(0), D(0), D(-3), D(3), D(2), D(-2), D(1.5), D(fov), U(type)};
}

TEST(CameraRecords, BasicCameraBefore10011ReadsTheVectorLayout)
{
    for (const uint32_t version : {0u, 10010u})
    {
        ScopedLastReadVersion scoped(version);
        const ArchiveTokens tokens = VectorLayout(1, 200);
        CMorvekBasicCamera camera;
        CMorvekProjectionMatrix valid;
        // The projection starts out valid, so that the later check for an invalid matrix proves
        // that this reader clears it, unlike the projection's own reader.
        valid.SetMatrix(CMorvekMatrix());
        camera.SetProjectionMatrix(valid);
        camera.SetDOF(true, 3, 9);
        TokenArchive archive(tokens);
        ASSERT_TRUE(camera.ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
        ExpectNear(camera.CamUp(), 0, 1, 0, 0);
        ExpectNear(camera.Position(), 4, 0, 10, 0);
        ExpectNear(camera.CamDir(), 0, 0, -1, 0);
        EXPECT_EQ(camera.DistanceFromTarget(), 10);
        ExpectNear(camera.LookAt(), 4, 0, 0, 0);
        ExpectWindow(camera.ParallelCameraWindow(), -3, 3, 2, -2, 0);
        EXPECT_EQ(camera.AspectRatio(), 1.5);
        // This layout limits the field of view while reading: 200 is stored as 179.
        EXPECT_EQ(camera.FOV(), 179);
        EXPECT_EQ(camera.CameraType(), CameraParallel);
        EXPECT_FALSE(camera.ProjectionMatrix().IsMatrixValid());
        EXPECT_TRUE(camera.DOFIsEnabled());
        EXPECT_EQ(camera.DOF(), 3);
        EXPECT_TRUE(ReaderStopsAtEveryCall(ReadFresh<CMorvekBasicCamera>(), tokens));
        EXPECT_TRUE(ReaderRejectsEveryTruncation(ReadFresh<CMorvekBasicCamera>(), tokens));
    }
}

TEST(CameraRecords, VectorLayoutStoresNothingUnlessAllIsRead)
{
    ScopedLastReadVersion scoped(10010);
    const ArchiveTokens tokens = VectorLayout(1, 30);
    // Only the last token, the camera type, is missing. The reader therefore fails after every
    // other value has been read, the latest point at which it could have stored some of them.
    const ArchiveTokens cut(tokens.begin(), tokens.end() - 1);
    TokenArchive archive(cut);
    CMorvekBasicCamera camera;
    EXPECT_FALSE(camera.ReadFromArchive(&archive));
    const CMorvekBasicCamera untouched;
    // Comparing the written records compares every stored field at once, without a tolerance.
    EXPECT_EQ(WrittenTokens(WriteOf(camera)), WrittenTokens(WriteOf(untouched)));
}

} // namespace
} // namespace Morvek::Testing
