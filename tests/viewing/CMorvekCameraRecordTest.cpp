// The camera node's record on both sides of 10011 and 10065, its property table, its copies and its box.
#include "viewing/CMorvekCamera.h"

#include "CameraNodeTest.h"
#include "operations/SceneFileRead.h"

#include "foundation/CMorvekString.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::ExpectWindow;
using Testing::S;
using Testing::U;

class CMorvekCameraRecordTest : public CameraNodeTest
{
protected:
    // A camera under a transformed parent whose every own field differs from the defaults.
    CMorvekCamera* SampleCamera() const
    {
        CMorvekSceneNode* parent = Node();
        Place(parent, CMorvekMatrix::CreateTranslation(1, 2, 3));
        CMorvekCamera* camera = Camera(parent);
        camera->SetCameraType(CameraParallel);
        // Top, left, bottom, right.
        camera->SetParallelCameraWindow(CMorvekRect(2, -3, -2, 3));
        camera->SetAspectRatio(1.5);
        camera->SetFOV(30);
        camera->SetDOF(true, 7.5, 2.8);
        EXPECT_TRUE(camera->LoadViewMatrix(camera->ViewMatrix(), 12));
        return camera;
    }

    static ArchiveTokens Record(CMorvekCamera* camera)
    {
        return Testing::WrittenTokens([camera](CMorvekArchiveBase* archive)
                                      { return camera->WriteIntoArchive(archive); });
    }

    // Reads into the camera, whose slot alone takes a record naming it.
    static Testing::RecordOperation ReaderOf(CMorvekCamera* camera)
    {
        return [camera](CMorvekArchiveBase* archive) { return camera->ReadFromArchive(archive); };
    }

    // A camera record of the layout before trees, naming the camera that reads it: the entity record of such files
    // (identifier, deleted flag, name), then the fields given.
    static ArchiveTokens VectorLayoutRecord(CMorvekCamera* read, const ArchiveTokens& fields)
    {
        ArchiveTokens tokens = Testing::WrittenTokens([read](CMorvekArchiveBase* archive)
                                                      { return read->ID().WriteIntoArchive(archive); });
        Append(tokens, {B(false), S(L"Old camera")});
        Append(tokens, fields);
        return tokens;
    }

    // The record read whole into a camera made as the reader makes one, which takes one new transform for it.
    void ReadWhole(CMorvekCamera* read, const ArchiveTokens& tokens) const
    {
        const unsigned transforms = m_document->TableSize(ENTITY_TRANSFORM);
        Testing::TokenArchive archive(tokens);
        EXPECT_TRUE(read->ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
        EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), transforms + 1);
    }
};

TEST_F(CMorvekCameraRecordTest, WritesTheNodeThenDistanceThenProjectionThenDepthOfField)
{
    CMorvekCamera* camera = SampleCamera();
    ArchiveTokens expected = Testing::WrittenTokens([camera](CMorvekArchiveBase* archive)
                                                    { return camera->CMorvekSceneNode::WriteIntoArchive(archive); });
    expected.push_back(D(12));
    Append(expected, Testing::WrittenTokens([camera](CMorvekArchiveBase* archive)
                                            { return camera->ProjectionMatrix().WriteIntoArchive(archive); }));
    Append(expected, {B(true), D(7.5), D(2.8)});
    const ArchiveTokens tokens = Record(camera);
    EXPECT_EQ(tokens, expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([camera](CMorvekArchiveBase* archive)
                                                { return camera->WriteIntoArchive(archive); }));

    // Read back as the reader of another camera finds it, it writes the same record, naming its own slot, and
    // stands where the camera stood.
    CMorvekCamera* read = CameraForReading();
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    const ArchiveTokens for_read = Testing::RecordNaming(tokens, *camera, *read);
    Testing::TokenArchive archive(for_read);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(Record(read), for_read);
    ExpectNear(read->LocalToWorldMatrix(true), camera->LocalToWorldMatrix(true));
    EXPECT_EQ(read->CameraType(), CameraParallel);
    ExpectWindow(read->ParallelCameraWindow(), -3, 3, 2, -2, 0);
    EXPECT_EQ(read->FOV(), 30);
    EXPECT_TRUE(read->DOFEnabled());
    EXPECT_EQ(read->DOFFieldStop(), 2.8);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(ReaderOf(read), for_read));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(ReaderOf(read), for_read));
}

TEST_F(CMorvekCameraRecordTest, BeforeDepthOfFieldTheCameraKeepsItsOwn)
{
    CMorvekCamera* sample = SampleCamera();
    CMorvekCamera* read = CameraForReading();
    const ArchiveTokens current = Testing::RecordNaming(Record(sample), *sample, *read);
    // The same record without the depth-of-field fields.
    const ArchiveTokens tokens(current.begin(), current.end() - 3);
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    const Testing::ScopedLastReadVersion reading(10064);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(read->DistanceFromTarget(), 12);
    EXPECT_EQ(read->FOV(), 30);
    EXPECT_FALSE(read->DOFEnabled());
    EXPECT_EQ(read->DOFDistance(), 5);
    EXPECT_EQ(read->DOFFieldStop(), 1.4);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(ReaderOf(read), tokens));
}

TEST_F(CMorvekCameraRecordTest, BeforeTreesTheVectorsPlaceTheCameraByANewTransform)
{
    CMorvekCamera* read = CameraForReading();
    // Up (0, 2, 0), eye (4, 0, 10), target (4, 0, 0), window, aspect ratio, a field of view of 200, parallel.
    const ArchiveTokens tokens = VectorLayoutRecord(
        read, {D(0), D(2), D(0), D(4), D(0), D(10), D(4), D(0), D(0), D(-3), D(3), D(2), D(-2), D(1.5), D(200), U(1)});
    const Testing::ScopedLastReadVersion reading(10010);
    ReadWhole(read, tokens);
    ASSERT_NE(read->LocalTransform(), nullptr);
    const CMorvekBasicCamera value = read->ComputeBasicCamera();
    ExpectNear(value.Position(), 4, 0, 10);
    ExpectNear(value.CamDir(), 0, 0, -1);
    ExpectNear(value.CamUp(), 0, 1, 0);
    ExpectNear(value.LookAt(), 4, 0, 0);
    EXPECT_EQ(read->DistanceFromTarget(), 10);
    EXPECT_EQ(read->CameraType(), CameraParallel);
    ExpectWindow(read->ParallelCameraWindow(), -3, 3, 2, -2, 0);
    EXPECT_EQ(read->AspectRatio(), 1.5);
    EXPECT_EQ(read->FOV(), 179);
    EXPECT_FALSE(read->DOFEnabled());
    EXPECT_EQ(read->Name(), CMorvekString(L"Old camera"));
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(ReaderOf(read), tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(ReaderOf(read), tokens));
}

// Vectors of the old layout that make no frame: up, eye point and look-at target, in the record's order.
struct FramelessVectors
{
    const char* name;
    CMorvek3DVertex up;
    CMorvek3DVertex eye;
    CMorvek3DVertex target;

    friend void PrintTo(const FramelessVectors& vectors, std::ostream* out) { *out << vectors.name; }
};

class CMorvekCameraFramelessRecordTest : public CMorvekCameraRecordTest,
                                         public ::testing::WithParamInterface<FramelessVectors>
{
};

// The camera still gets a transform of its own, at the identity, rather than a matrix with no inverse or no value,
// and what is computed from it afterwards stays finite.
TEST_P(CMorvekCameraFramelessRecordTest, BeforeTreesLeaveTheNewTransformAtTheIdentity)
{
    const FramelessVectors& vectors = GetParam();
    ArchiveTokens fields;
    for (const CMorvek3DVertex* vector : {&vectors.up, &vectors.eye, &vectors.target})
    {
        Append(fields, {D(vector->X()), D(vector->Y()), D(vector->Z())});
    }
    Append(fields, {D(-1), D(1), D(1), D(-1), D(1.5), D(45), U(0)});
    const Testing::ScopedLastReadVersion reading(10010);
    CMorvekCamera* read = CameraForReading();
    ReadWhole(read, VectorLayoutRecord(read, fields));
    ASSERT_NE(read->LocalTransform(), nullptr);
    ExpectNear(read->LocalTransform()->Matrix(), CMorvekMatrix(), 0);
    EXPECT_TRUE(Testing::IsFinite(read->LocalToWorldMatrix(true)));
    EXPECT_TRUE(Testing::IsFinite(read->Position()));
    EXPECT_EQ(read->AspectRatio(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, CMorvekCameraFramelessRecordTest,
    ::testing::Values(FramelessVectors{"UpAlongTheDirection", {0, 0, 5}, {0, 0, 10}, {0, 0, 0}},
                      FramelessVectors{"UpAgainstTheDirection", {0, 0, -1}, {0, 0, 10}, {0, 0, 0}},
                      FramelessVectors{"EyeOnTheTarget", {0, 1, 0}, {2, 2, 2}, {2, 2, 2}},
                      FramelessVectors{"EyeNotANumber", {0, 1, 0}, {NAN, 0, 10}, {0, 0, 0}},
                      FramelessVectors{"TargetInfinitelyFar", {0, 1, 0}, {0, 0, 10}, {0, 0, -INFINITY}}),
    [](const ::testing::TestParamInfo<FramelessVectors>& info) { return std::string(info.param.name); });

TEST_F(CMorvekCameraRecordTest, PropertyTable)
{
    CMorvekCamera* camera = Camera();
    EXPECT_EQ(camera->DataMembersCount(), 6);
    const std::vector<std::pair<std::wstring, CMorvekDataMembersManager::enumDataMemberType>> expected = {
        {L"Field Of View [ 1 - 179 ]", CMorvekDataMembersManager::DATA_MEMBER_DOUBLE},
        {L"Enable DOF ( Depth of field )", CMorvekDataMembersManager::DATA_MEMBER_BOOL},
        {L"DOF ( Depth of field )", CMorvekDataMembersManager::DATA_MEMBER_LENGTH},
        {L"DOF field stop", CMorvekDataMembersManager::DATA_MEMBER_DOUBLE},
    };
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        CMorvekDataMembersManager::enumDataMemberType kind{};
        CMorvekString name;
        const int index = static_cast<int>(k) + 2;
        ASSERT_NE(camera->DataMember(index, &kind, &name, false), nullptr) << index;
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(name)), expected[k].first);
        EXPECT_EQ(kind, expected[k].second) << index;
    }
    EXPECT_EQ(camera->DataMember(6, nullptr, nullptr, false), nullptr);

    // Edits bring the field of view into range and lengths and stops up to 0.
    camera->DataMemberValueChanged(-3.0, 5);
    EXPECT_EQ(camera->DOFFieldStop(), 0);
    camera->DataMemberValueChanged(-1.0, 4);
    EXPECT_EQ(camera->DOFDistance(), 0);
    camera->DataMemberValueChanged(200.0, 2);
    EXPECT_EQ(camera->FOV(), 179);
    camera->DataMemberValueChanged(true, 3);
    EXPECT_TRUE(camera->DOFEnabled());
}

TEST_F(CMorvekCameraRecordTest, ACopyIsANewActiveCameraOfItsDocument)
{
    CMorvekCamera* camera = SampleCamera();
    camera->SetName(L"Overview");
    CMorvekDocument* target = CMorvekDocument::Create(true);
    auto* copy = dynamic_cast<CMorvekCamera*>(camera->CreateTreeCopy(target, nullptr, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), target);
    EXPECT_EQ(target->ActiveCamera(), copy);
    EXPECT_EQ(copy->Name(), CMorvekString(L"Overview"));
    EXPECT_EQ(copy->DistanceFromTarget(), 12);
    EXPECT_EQ(copy->CameraType(), CameraParallel);
    EXPECT_EQ(copy->FOV(), 30);
    EXPECT_TRUE(copy->DOFEnabled());
    EXPECT_EQ(copy->DOFDistance(), 7.5);
    EXPECT_EQ(copy->DOFFieldStop(), 2.8);
}

TEST_F(CMorvekCameraRecordTest, TheCameraIsATinyBoxOfItsSceneButNotOfItsOwnFit)
{
    CMorvekSceneNode* root = Node();
    CMorvekCamera* camera = Camera(root);
    Place(camera, CMorvekMatrix::CreateTranslation(5, 5, 5));
    const CMorvekBoundingBox box = root->BoundingBox(false, 0);
    EXPECT_TRUE(box.IsValid());
    ExpectNear(box.Min(), 4.999, 4.999, 4.999);
    ExpectNear(box.Max(), 5.001, 5.001, 5.001);
    EXPECT_FALSE(root->BoundingBox(false, ENTITY_CAMERA).IsValid());

    CMorvekBoundingBox with_camera;
    with_camera.Include(camera);
    ExpectNear(with_camera.Min(), 5, 5, 5);

    // With a plane beside it, the fit is the plane's alone, and the hidden flag stays as it was either way.
    Plane(root, CMorvek3DVertex(0, 0, 0));
    for (const bool hidden : {false, true})
    {
        if (hidden)
        {
            camera->Hide();
        }
        else
        {
            camera->UnHide();
        }
        ASSERT_TRUE(camera->ZoomToFit(std::vector<CMorvekNodePath>{CMorvekNodePath({root})}));
        EXPECT_EQ(camera->IsHidden(), hidden);
        ExpectNear(camera->LookAt(), 0, 0, 0, 1e-9);
        ASSERT_TRUE(camera->ZoomToFit(m_document, nullptr));
        EXPECT_EQ(camera->IsHidden(), hidden);
        ExpectNear(camera->LookAt(), 0, 0, 0, 1e-9);
    }
}

} // namespace
} // namespace Morvek
