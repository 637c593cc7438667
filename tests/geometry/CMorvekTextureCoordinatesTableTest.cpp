/*
 * Exercises a table of texture coordinates that keeps its values in a replaceable storage of
 * single or double precision. The fixture creates a single-precision table in a document before
 * each test. The transform tests swap in a storage that counts rewrites, so they check both the
 * resulting values and the path through ModifyAt. The archive tests rename a record to another
 * table and read it there, including a record that is cut short and one with a null user. The rest
 * covers copying, bounding boxes and growing the table for copied vertices.
 */
#include "geometry/CMorvekTextureCoordinatesTable.h"

#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/GeometryDocumentTest.h"
#include "operations/SceneFileRead.h"
#include "support/FailingArchive.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::D;
using Testing::U;

using Pairs = std::vector<std::pair<double, double>>;

// Flattens the table into plain pairs so that a test can compare size, order and values in one
// step.
Pairs ValuesOf(const CMorvekTextureCoordinatesTable* table)
{
    Pairs values;
    for (std::uint64_t i = 0; i < table->Size(); ++i)
    {
        const CMorvekTextureCoordinate uv = *table->At(i);
        values.emplace_back(uv.U(), uv.V());
    }
    return values;
}

// A double-precision storage that counts the elements rewritten.
class CountingStorage : public CMorvekBasicTextureCoordinatesTable
{
public:
    // Counts the call and then lets the base store the value, so results can be checked along with
    // the count. PushBack does not pass through here: the case that expects 0 rewrites still
    // appends two elements.
    void ModifyAt(std::uint64_t index, CMorvekTextureCoordinate value) override
    {
        ++modified;
        CMorvekBasicTextureCoordinatesTable::ModifyAt(index, value);
    }
    int modified = 0;
};

class CMorvekTextureCoordinatesTableTest : public GeometryDocumentTest
{
protected:
    void SetUp() override
    {
        GeometryDocumentTest::SetUp();
        // The flag true selects single-precision storage, so test values such as 0.25 and 0.75 are
        // ones a float holds exactly.
        m_table = CMorvekTextureCoordinatesTable::Create(m_document, true);
    }

    CMorvekTextureCoordinatesTable* m_table = nullptr;
};

TEST_F(CMorvekTextureCoordinatesTableTest, CreatedSinglePrecisionOrDoubleAfterTheDefault)
{
    ASSERT_NE(m_table, nullptr);
    EXPECT_EQ(m_table->ID().Index(), 1u);
    EXPECT_EQ(m_table->Name(), CMorvekString(L"UnKnown~1"));
    EXPECT_NE(dynamic_cast<CMorvekBasicFloatTextureCoordinatesTable*>(m_table->BasicTable()), nullptr);
    // Creation also has to work without a document; false gives a storage that is not the
    // single-precision one.
    CMorvekTextureCoordinatesTable* plain = CMorvekTextureCoordinatesTable::Create(nullptr, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<CMorvekBasicFloatTextureCoordinatesTable*>(plain->BasicTable()), nullptr);
    EXPECT_EQ(plain->PushBack(0.5, 0.25), 0u);
    EXPECT_EQ((*plain)[0]->V(), 0.25);
    // One past the end reads as zero coordinates, not as null, so the result can be dereferenced.
    EXPECT_EQ(plain->At(1)->U(), 0.0);
    // Index 3 lies beyond the single element and must not grow the table: with four elements, two
    // removals would leave two. The second RemoveLast runs on an empty table.
    plain->ModifyAt(3, 1, 1);
    plain->RemoveLast();
    plain->RemoveLast();
    EXPECT_EQ(plain->Size(), 0u);
}

struct TransformCase
{
    // Becomes part of the generated test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    void (*apply)(CMorvekTextureCoordinatesTable&);
    // Number of ModifyAt calls the transform must make on a table of two elements.
    int modified;
    Pairs expected;
};

// The cases start from (1, 0) and (0, 1). A quarter turn maps (u, v) to (-v, u), giving (0, 1) and
// (-1, 0). Scaling by one skips the rewrite, whereas rotating by zero still rewrites both
// elements.
const TransformCase kTransformCases[] = {
    {"ScaleByOneTouchesNothing", [](CMorvekTextureCoordinatesTable& t) { t.Scale(1.0, 1.0); }, 0, {{1, 0}, {0, 1}}},
    {"ScaleDoublesV", [](CMorvekTextureCoordinatesTable& t) { t.Scale(1.0, 2.0); }, 2, {{1, 0}, {0, 2}}},
    {"QuarterTurn", [](CMorvekTextureCoordinatesTable& t) { t.Rotate(std::numbers::pi / 2); }, 2, {{0, 1}, {-1, 0}}},
    {"RotateByZeroRewrites", [](CMorvekTextureCoordinatesTable& t) { t.Rotate(0.0); }, 2, {{1, 0}, {0, 1}}},
    {"Offset", [](CMorvekTextureCoordinatesTable& t) { t.Offset(0.5, 0.0); }, 2, {{1.5, 0}, {0.5, 1}}},
};

class CMorvekTextureCoordinatesTransforms : public CMorvekTextureCoordinatesTableTest,
                                            public ::testing::WithParamInterface<TransformCase>
{
};

TEST_P(CMorvekTextureCoordinatesTransforms, RewriteEveryElementThroughModifyAt)
{
    const TransformCase& c = GetParam();
    CountingStorage storage;
    // Installed before the elements are added, so that they land in the counting storage and not
    // in the one the table was created with.
    m_table->SetBasicTable(&storage);
    m_table->PushBack(1, 0);
    m_table->PushBack(0, 1);
    c.apply(*m_table);
    EXPECT_EQ(storage.modified, c.modified);
    const Pairs values = ValuesOf(m_table);
    ASSERT_EQ(values.size(), c.expected.size());
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // A tolerance is needed because the cosine of the floating-point pi / 2 is not exactly
        // zero.
        EXPECT_NEAR(values[i].first, c.expected[i].first, 1e-12);
        EXPECT_NEAR(values[i].second, c.expected[i].second, 1e-12);
    }
    // The storage is a local of this test, so the table must let go of it before it is destroyed.
    m_table->SetBasicTable(nullptr);
}

INSTANTIATE_TEST_SUITE_P(CMorvekTextureCoordinatesTable, CMorvekTextureCoordinatesTransforms,
                         ::testing::ValuesIn(kTransformCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMorvekTextureCoordinatesTableTest, RecordRoundTripsAndReplacesTheCoordinates)
{
    m_table->PushBack(0.25, 0.75);
    ArchiveTokens expected = EntityRecord(m_table);
    // Element count, U and V as doubles even though the storage is single precision, then the
    // number of users, here none.
    Append(expected, {U(1), D(0.25), D(0.75), U(0)});
    const ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return m_table->WriteIntoArchive(a); });
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return m_table->WriteIntoArchive(a); }));
    // Read as the readers of other tables find it, naming their slots.
    CMorvekTextureCoordinatesTable* reread = CMorvekTextureCoordinatesTable::Create(m_document, true);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall([&](CMorvekArchiveBase* a) { return reread->ReadFromArchive(a); },
                                                Testing::RecordNaming(written, *m_table, *reread)));

    // The target is created with false, so a record from a single-precision table is read into a
    // storage of the other kind.
    CMorvekTextureCoordinatesTable* target = CMorvekTextureCoordinatesTable::Create(m_document, false);
    target->PushBack(9, 9);
    Testing::TokenArchive archive(Testing::RecordNaming(written, *m_table, *target));
    ASSERT_TRUE(target->ReadFromArchive(&archive));
    // The coordinates read take the place of those the table held.
    EXPECT_EQ(ValuesOf(target), (Pairs{{0.25, 0.75}}));
}

TEST_F(CMorvekTextureCoordinatesTableTest, ReadingDropsNullUsersAndFailsOnAShortElement)
{
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    ArchiveTokens tokens = EntityRecord(m_table);
    // Announces two elements but supplies only three numbers, so the second has a U and no V. The
    // read fails, keeps (1, 2) and does not add the half-read element.
    Append(tokens, {U(2), D(1), D(2), D(3)});
    CMorvekTextureCoordinatesTable* target = CMorvekTextureCoordinatesTable::Create(m_document, true);
    Testing::TokenArchive archive(Testing::RecordNaming(tokens, *m_table, *target));
    EXPECT_FALSE(target->ReadFromArchive(&archive));
    EXPECT_EQ(ValuesOf(target), (Pairs{{1, 2}}));

    // A users record with one null identifier: read, but not kept, so nothing is written back.
    ArchiveTokens with_user = EntityRecord(m_table);
    // No coordinates, one user, then the three tokens of that user's identifier.
    Append(with_user, {U(0), U(1), U(0), Testing::S(m_document->UUID().ToText()), U(ENTITY_3D_OBJECT)});
    CMorvekTextureCoordinatesTable* other = CMorvekTextureCoordinatesTable::Create(m_document, true);
    Testing::TokenArchive user_archive(Testing::RecordNaming(with_user, *m_table, *other));
    ASSERT_TRUE(other->ReadFromArchive(&user_archive));
    EXPECT_EQ(other->ReferenceCount(), 0u);
    const ArchiveTokens rewritten =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return other->WriteIntoArchive(a); });
    // The last token is the user count, which is 0 because the null user was dropped.
    EXPECT_EQ(rewritten.back(), U(0));
}

TEST_F(CMorvekTextureCoordinatesTableTest, CreateCopyGoesToTheScratchDocumentWithStoragesOfItsOwn)
{
    m_table->SetName(CMorvekString(L"Decal"));
    m_table->PushBack(0.5, 0.5);
    CMorvekTextureCoordinatesTable* copy = m_table->CreateCopy(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), Container()->TheTempDocument());
    EXPECT_EQ(copy->Name(), CMorvekString(L"Decal"));
    // The storage is a separate object of the same precision, so changing the copy leaves the
    // source at (0.5, 0.5).
    EXPECT_NE(copy->BasicTable(), m_table->BasicTable());
    EXPECT_NE(dynamic_cast<CMorvekBasicFloatTextureCoordinatesTable*>(copy->BasicTable()), nullptr);
    copy->ModifyAt(0, 1, 1);
    EXPECT_EQ(ValuesOf(m_table), (Pairs{{0.5, 0.5}}));
    EXPECT_EQ(copy->ReferenceCount(), 0u);
    // The hidden default storage came along as an empty copy.
    copy->SetBasicTable(nullptr);
    EXPECT_EQ(copy->Size(), 0u);
}

TEST_F(CMorvekTextureCoordinatesTableTest, BoundingBoxLiesInThePlaneZOne)
{
    m_table->PushBack(0.25, 0.5);
    m_table->PushBack(0.75, 0.125);
    const CMorvekBoundingBox all = m_table->BoundingBox(nullptr);
    // The limits are taken per axis and may come from different elements: the smallest U is from
    // the first, the smallest V from the second.
    EXPECT_EQ(all.Min(), CMorvek3DVertex(0.25, 0.125, 1));
    EXPECT_EQ(all.Max(), CMorvek3DVertex(0.75, 0.5, 1));
    // Only the listed elements count, and index 7, past the two present, is skipped. One element
    // remains, so both corners of the box coincide.
    std::vector<std::size_t> first_only{0, 7};
    const CMorvekBoundingBox first = m_table->BoundingBox(&first_only);
    EXPECT_EQ(first.Min(), CMorvek3DVertex(0.25, 0.5, 1));
    EXPECT_EQ(first.Max(), CMorvek3DVertex(0.25, 0.5, 1));
}

TEST_F(CMorvekTextureCoordinatesTableTest, ExtendingForVertexCopiesCopiesTheSourcesCoordinates)
{
    m_table->PushBack(0.25, 0.5);
    m_table->PushBack(0.75, 0.125);
    // Four vertices, of which the table lacked two, then copies of vertices 1 and 0.
    const std::uint32_t sources[] = {1, 0};
    // Padding to four with (0, 0) has to come first, so that the copies land at indices 4 and 5,
    // right behind the original vertices. They follow the order of the sources: element 1, then
    // element 0.
    m_table->ExtendForVertexCopies(4, sources);
    EXPECT_EQ(ValuesOf(m_table), (Pairs{{0.25, 0.5}, {0.75, 0.125}, {0, 0}, {0, 0}, {0.75, 0.125}, {0.25, 0.5}}));
}

} // namespace
} // namespace Morvek
