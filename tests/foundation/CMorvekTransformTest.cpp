/*
 * Takes one transform through construction, copying, inversion, products and archive round trips.
 * The fixture creates a document and a transform in it before each test, and most tests change
 * that transform and compare its matrices, its reference count or the tokens it writes. The record
 * tests get the start of a record from RecordHead, append the number of users and their references
 * themselves, and then compare the list with what is written or replay it through a TokenArchive.
 * Each read happens while a SceneFileRead and a ScopedLastReadVersion are alive, and the version
 * set there decides which record layout is expected.
 */
#include "foundation/CMorvekTransform.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekString.h"
#include "operations/SceneFileRead.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::S;
using Testing::U;

// Flattens the matrix through its linear index, one double token per element, so a matrix takes 16
// tokens of a record and a record with both matrices has 32 of them.
void AppendMatrix(ArchiveTokens& tokens, const CMorvekMatrix& matrix)
{
    for (int k = 0; k < 16; ++k)
    {
        tokens.push_back(D(matrix.M(k)));
    }
}

class CMorvekTransformTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        m_transform = CMorvekTransform::Create(m_document);
        // Records naming the test document read back naming it, as in a file read whole.
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(m_document->UUID(), m_document->UUID());
    }

    // The record of a transform at index 1 of the test document up to its user count; files before 10022 carry
    // the name after the deleted flag.
    ArchiveTokens RecordHead(const CMorvekMatrix& matrix, const CMorvekMatrix* uniformization, uint32_t count,
                             bool old_entity_record = false) const
    {
        ArchiveTokens tokens{U(1), S(m_document->UUID().ToText()), U(ENTITY_TRANSFORM), B(false)};
        if (old_entity_record)
        {
            tokens.push_back(S(L"Transform~1"));
        }
        else
        {
            // The newer layout begins with the name and one more flag, which pushes the four
            // tokens above to places 2 to 5. The document UUID is then token 3, the place that the
            // read test overwrites by index.
            tokens.insert(tokens.begin(), {S(L"Transform~1"), B(false)});
        }
        AppendMatrix(tokens, matrix);
        // Null leaves the second matrix out of the record altogether instead of writing an
        // identity, which is the layout of files before 10009.
        if (uniformization != nullptr)
        {
            AppendMatrix(tokens, *uniformization);
        }
        // The count travels as an unsigned token, so callers pass a negative count as its two's
        // complement: -1 is 0xffffffff.
        tokens.push_back(U(count));
        return tokens;
    }

    CMorvekDocument* m_document = nullptr;
    CMorvekTransform* m_transform = nullptr;
};

TEST_F(CMorvekTransformTest, NewTransformIsTheIdentity)
{
    EXPECT_TRUE(m_transform->IsIdentity());
    EXPECT_TRUE(m_transform->UniformizationMatrix().IsIdentity());
    EXPECT_EQ(m_transform->ReferenceCount(), 0);
    EXPECT_EQ(m_transform->EntityType(), ENTITY_TRANSFORM);
    EXPECT_EQ(m_transform->EntityTypeName(), CMorvekString(L"Transform"));
    m_transform->IncrementReferenceCount();
    m_transform->IncrementReferenceCount();
    m_transform->DecrementReferenceCount();
    EXPECT_EQ(m_transform->ReferenceCount(), 1);
}

TEST_F(CMorvekTransformTest, CopyLandsInTheScratchDocumentWithNameAndMatrixOnly)
{
    m_transform->SetName(L"Placement");
    m_transform->Translation(1, 2, 3);
    m_transform->SetUniformizationMatrix(CMorvekMatrix::CreateScalling(2, 2, 2));
    m_transform->IncrementReferenceCount();
    // Given null, the copy is made in the container's temp document. The last check of the test
    // makes sure that the active document is still the test's own afterwards.
    CMorvekTransform* copy = m_transform->CreateCopy(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), Container()->TheTempDocument());
    EXPECT_EQ(copy->Name(), CMorvekString(L"Placement"));
    EXPECT_EQ(copy->Matrix(), m_transform->Matrix());
    // The source has a uniformization matrix scaling by 2 and a count of 1, so these two checks
    // fail if the copy takes over either of them.
    EXPECT_TRUE(copy->UniformizationMatrix().IsIdentity());
    EXPECT_EQ(copy->ReferenceCount(), 0);
    EXPECT_EQ(Container()->ActiveDocument(), m_document);
}

TEST_F(CMorvekTransformTest, InverseAndTransposeAreNewScratchTransforms)
{
    m_transform->Translation(1, 2, 3);
    const CMorvekMatrix before = m_transform->Matrix();
    CMorvekTransform* inverse = m_transform->Inverse();
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->ID().Document(), Container()->TheTempDocument());
    // The translation sits in column 3, and undoing a shift by (1, 2, 3) is a shift by (-1, -2,
    // -3).
    EXPECT_DOUBLE_EQ(inverse->Matrix().M(0, 3), -1);
    EXPECT_DOUBLE_EQ(inverse->Matrix().M(1, 3), -2);
    EXPECT_DOUBLE_EQ(inverse->Matrix().M(2, 3), -3);
    CMorvekTransform* transpose = m_transform->Transpose();
    ASSERT_NE(transpose, nullptr);
    // Transposing moves the translation from column 3 to row 3, so the 1 from M(0, 3) is found at
    // M(3, 0). The check after it shows that neither call altered the source.
    EXPECT_DOUBLE_EQ(transpose->Matrix().M(3, 0), 1);
    EXPECT_EQ(m_transform->Matrix(), before);
}

TEST_F(CMorvekTransformTest, ProductsApplyInTheirOrderAndSkipTheIdentity)
{
    CMorvekTransform* rotation = CMorvekTransform::Create(m_document);
    // A turn around Z and a shift along X do not commute, so the two products below differ and a
    // swapped order is noticed.
    rotation->LoadMatrix(CMorvekMatrix::CreateRotaionAroundZ(1.0));
    CMorvekTransform* translation = CMorvekTransform::Create(m_document);
    translation->Translation(1, 0, 0);

    m_transform->LoadMatrix(rotation->Matrix());
    // MultiplyBy puts its argument on the right of the product, MultiplyFromLeftBy on the left.
    // The rotation is loaded again in between so that each product starts from the same matrix.
    m_transform->MultiplyBy(translation);
    EXPECT_EQ(m_transform->Matrix(), rotation->Matrix() * translation->Matrix());
    m_transform->LoadMatrix(rotation->Matrix());
    m_transform->MultiplyFromLeftBy(translation);
    EXPECT_EQ(m_transform->Matrix(), translation->Matrix() * rotation->Matrix());

    CMorvekTransform* nearly_identity = CMorvekTransform::Create(m_document);
    // An offset of 1e-10 is small enough to count as the identity in a product. Such a factor,
    // like a null one, leaves the matrix as it was, and the call still returns the transform
    // itself.
    nearly_identity->M(0, 3) = 1e-10;
    const CMorvekMatrix before = m_transform->Matrix();
    EXPECT_EQ(m_transform->MultiplyBy(nearly_identity), m_transform);
    EXPECT_EQ(m_transform->MultiplyFromLeftBy(nullptr), m_transform);
    EXPECT_EQ(m_transform->Matrix(), before);
}

TEST_F(CMorvekTransformTest, ResetToIdentityResetsBothMatrices)
{
    m_transform->Translation(1, 2, 3);
    m_transform->SetUniformizationMatrix(CMorvekMatrix::CreateScalling(2, 2, 2));
    // Loading an identity replaces the main matrix only; the uniformization matrix keeps its
    // scaling by 2. The transform is then moved again so that ResetToIdentity has both matrices to
    // reset.
    m_transform->LoadMatrix(CMorvekMatrix());
    EXPECT_FALSE(m_transform->UniformizationMatrix().IsIdentity());
    m_transform->Translation(1, 2, 3);
    m_transform->ResetToIdentity();
    EXPECT_TRUE(m_transform->IsIdentity());
    EXPECT_TRUE(m_transform->UniformizationMatrix().IsIdentity());
}

TEST_F(CMorvekTransformTest, UniformizationMatricesNearTheIdentityKeepEveryBit)
{
    // Within the identity test's tolerance, and equal to the identity but for the sign of a zero.
    CMorvekMatrix near;
    near.M(0, 3) = 1e-12;
    CMorvekMatrix negative_zero;
    negative_zero.M(1, 0) = -0.0;
    m_transform->SetUniformizationMatrix(near);
    // Compared exactly, since a tolerant comparison would also accept a matrix that had been
    // snapped to the identity.
    EXPECT_EQ(m_transform->UniformizationMatrix().M(0, 3), 1e-12);
    m_transform->SetTransformData({CMorvekMatrix(), negative_zero});
    // -0.0 compares equal to 0.0, so only the sign bit shows whether the element was stored or
    // replaced by that of a plain identity.
    EXPECT_TRUE(std::signbit(m_transform->TransformData().uniformizationMatrix.M(1, 0)));
    // Unlike CreateCopy, the copy constructor takes the uniformization matrix along, here down to
    // the sign of its zero.
    const CMorvekTransform copy(*m_transform);
    EXPECT_TRUE(std::signbit(copy.UniformizationMatrix().M(1, 0)));
}

TEST_F(CMorvekTransformTest, MovesPointsAndBoxes)
{
    m_transform->Translation(1, 2, 3);
    CMorvek3DVertex point(1, 1, 1);
    point.ModifyByTransform(m_transform);
    // The cast gives the null argument the type of a transform pointer for overload resolution.
    // Null leaves the point alone, so Z stays at 1 + 3 = 4.
    point.ModifyByTransform(static_cast<CMorvekTransform*>(nullptr));
    EXPECT_DOUBLE_EQ(point.Z(), 4);

    std::vector<CMorvekBoundingBox> boxes(3, CMorvekBoundingBox(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(1, 1, 1)));
    // The last argument is the index of the first box to move: 1 moves boxes 1 and 2 and leaves
    // box 0. A start of 7 lies past the three boxes and moves nothing, nor does a null transform,
    // so the upper Z values end as 1, 4 and 4.
    CMorvekBoundingBox::ModifyByTransform(boxes, m_transform, 1);
    CMorvekBoundingBox::ModifyByTransform(boxes, m_transform, 7);
    CMorvekBoundingBox::ModifyByTransform(boxes, nullptr, 0);
    EXPECT_DOUBLE_EQ(boxes[0].Max().Z(), 1);
    EXPECT_DOUBLE_EQ(boxes[1].Max().Z(), 4);
    EXPECT_DOUBLE_EQ(boxes[2].Max().Z(), 4);
    boxes[0].ModifyByTransform(m_transform);
    EXPECT_DOUBLE_EQ(boxes[0].Min().X(), 1);
}

TEST_F(CMorvekTransformTest, WritesItsRecord)
{
    m_transform->Translation(1, 2, 3);
    const CMorvekMatrix uniformization = CMorvekMatrix::CreateScalling(2, 3, 4);
    m_transform->SetUniformizationMatrix(uniformization);
    // The count may fall below zero: one step down from 0 gives -1, which the record holds as
    // 0xffffffff. The number of users written after it is a separate value and stays 0.
    m_transform->DecrementReferenceCount();
    ArchiveTokens expected = RecordHead(m_transform->Matrix(), &uniformization, 0xffffffffu);
    expected.push_back(U(0));
    const auto write = [this](CMorvekArchiveBase* archive) { return m_transform->WriteIntoArchive(archive); };
    EXPECT_EQ(Testing::WrittenTokens(write), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));
}

TEST_F(CMorvekTransformTest, ReadsItsRecordAndKeepsTheLiveNodeIdentifiers)
{
    const CMorvekMatrix identity;
    const CMorvekMatrix translation = CMorvekMatrix::CreateTranslation(5, 6, 7);
    const std::wstring node_document = L"0123abcd-4567-89ef-0123-456789abcdef";
    // 0xfffffffe is the stored form of -2, the count expected after the read.
    ArchiveTokens tokens = RecordHead(translation, &identity, 0xfffffffeu);
    tokens.push_back(U(3));
    // The references are out of order and include index 0, so that writing them back shows both
    // the sorting and the dropping of the null one.
    for (uint32_t index : {9u, 0u, 4u})
    {
        tokens.insert(tokens.end(), {U(index), S(node_document), U(ENTITY_TRANSFORM_NODE)});
    }

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    const Testing::ScopedLastReadVersion version(10068);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(m_transform->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(m_transform->Matrix(), translation);
    EXPECT_EQ(m_transform->ReferenceCount(), -2);

    // Written back: the null reference is gone, the others are in identifier order with the renewed UUID.
    const std::wstring renewed = Container()->ReplacedUUID(CMorvekUUID(CMorvekString(node_document.c_str()))).ToText();
    ArchiveTokens expected = RecordHead(translation, &identity, 0xfffffffeu);
    expected[3] = S(m_transform->ID().DocumentUUID().ToText());
    expected.push_back(U(2));
    for (uint32_t index : {4u, 9u})
    {
        expected.insert(expected.end(), {U(index), S(renewed), U(ENTITY_TRANSFORM_NODE)});
    }
    EXPECT_EQ(Testing::WrittenTokens([this](CMorvekArchiveBase* out) { return m_transform->WriteIntoArchive(out); }),
              expected);

    // The record names the slot of the test transform, which alone takes it.
    const auto read = [this](CMorvekArchiveBase* in) { return m_transform->ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read, tokens));
}

TEST_F(CMorvekTransformTest, UserCountsReadAtTheEndsOfTheirRangeSaturate)
{
    const CMorvekMatrix identity;
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    const Testing::ScopedLastReadVersion version(10068);
    // As signed values these are 2147483647 and -2147483648. One step further outwards would
    // overflow an int, so the count has to stay where it is.
    for (const uint32_t stored : {0x7fffffffu, 0x80000000u})
    {
        ArchiveTokens tokens = RecordHead(identity, &identity, stored);
        tokens.push_back(U(0));
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(m_transform->ReadFromArchive(&archive));
        const int read = m_transform->ReferenceCount();
        if (read > 0)
        {
            m_transform->IncrementReferenceCount();
        }
        else
        {
            m_transform->DecrementReferenceCount();
        }
        EXPECT_EQ(m_transform->ReferenceCount(), read);
    }
    // The loop ended on the lowest int, and a step up from there still counts, giving -2147483647.
    // Saturation blocks only the outward step.
    m_transform->IncrementReferenceCount();
    EXPECT_EQ(m_transform->ReferenceCount(), std::numeric_limits<int>::min() + 1);
}

TEST_F(CMorvekTransformTest, FilesBefore10009HaveNoUniformizationMatrix)
{
    const CMorvekMatrix translation = CMorvekMatrix::CreateTranslation(5, 6, 7);
    // Version 10008 comes before both layout changes, so the name follows the deleted flag and
    // there is a single matrix.
    ArchiveTokens tokens = RecordHead(translation, nullptr, 1, true);
    tokens.push_back(U(0));
    // Set before the read to show that a record without this matrix leaves the present one
    // standing instead of resetting it to the identity.
    m_transform->SetUniformizationMatrix(CMorvekMatrix::CreateScalling(2, 2, 2));
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    const Testing::ScopedLastReadVersion version(10008);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(m_transform->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(m_transform->Matrix(), translation);
    EXPECT_EQ(m_transform->UniformizationMatrix(), CMorvekMatrix::CreateScalling(2, 2, 2));
    EXPECT_EQ(m_transform->ReferenceCount(), 1);
}

} // namespace
} // namespace Morvek
