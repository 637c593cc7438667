/*
 * Exercises a table of polygons through its public calls: appending, splitting quads, listing used
 * corner indices, overwriting, archiving, reserving and copying. The fixture makes an empty table
 * in a document before each test, and one helper turns a polygon's slots into a vector for
 * comparison. The archive tests write a table to tokens, rename the record to a second table and
 * read it there, so the writer's output feeds the reader. Two rules matter in several tests: a
 * polygon's address must survive later appends, and a polygon can have more slots than counted
 * corners.
 */
#include "geometry/CMorvekPolygonsTable.h"

#include "geometry/GeometryDocumentTest.h"
#include "operations/SceneFileRead.h"
#include "support/FailingArchive.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::U;

// Copies the slots, not just the counted corners: a polygon begun empty, given corner 9 and raised
// by 10 comes out as {19, 0, 0}.
std::vector<std::uint32_t> SlotsOf(const CMorvek3DPolygon* polygon)
{
    return {polygon->Corners().begin(), polygon->Corners().end()};
}

class CMorvekPolygonsTableTest : public GeometryDocumentTest
{
protected:
    void SetUp() override
    {
        // The base runs first because Create is handed the document it prepares.
        GeometryDocumentTest::SetUp();
        m_table = CMorvekPolygonsTable::Create(m_document);
    }

    CMorvekPolygonsTable* m_table = nullptr;
};

TEST_F(CMorvekPolygonsTableTest, IsStoredAfterTheDefaultAndAddsPolygonsInOrder)
{
    ASSERT_NE(m_table, nullptr);
    EXPECT_EQ(m_table->ID().Index(), 1u);
    EXPECT_EQ(m_table->EntityType(), ENTITY_POLYGONS_TABLE);
    const int corners[] = {4, 5, 6, 7, 8};
    EXPECT_EQ(m_table->AddPolygon(0, 1, 2, false, 0, 0), 0);
    EXPECT_EQ(m_table->AddPolygon(corners, 5, true, 1, 2), 1);
    // This overload returns the polygon instead of its index, so the caller can fill it corner by
    // corner. It lands at index 2.
    CMorvek3DPolygon* filled = m_table->AddPolygon(false, 0, 0);
    filled->AddCorner(9);
    // Appending keeps earlier polygons where they are.
    for (int k = 0; k < 100; ++k)
    {
        m_table->AddPolygon(0, 1, 2, false, 0, 0);
    }
    // The pointer was taken before 100 more appends, so equality means the table grew without
    // moving this polygon.
    EXPECT_EQ(m_table->At(2), filled);
    EXPECT_EQ(SlotsOf((*m_table)[1]), (std::vector<std::uint32_t>{4, 5, 6, 7, 8}));
    // The size is 103 and the last valid index 102, so both lookups are one past the end and must
    // yield null.
    EXPECT_EQ(m_table->At(m_table->Size()), nullptr);
    EXPECT_EQ((*m_table)[static_cast<int>(m_table->Size())], nullptr);
    // Sets the flag first; otherwise the check after Reset would pass on a table that had never
    // been triangulated.
    m_table->Trangulate();
    m_table->Reset();
    EXPECT_EQ(m_table->Size(), 0u);
    EXPECT_FALSE(m_table->IsTriangulated());
}

TEST_F(CMorvekPolygonsTableTest, TrangulateSplitsQuadsOnceWithTheirFlags)
{
    const int quad[] = {0, 1, 2, 3};
    m_table->AddPolygon(quad, 4, true, 3, 4);
    m_table->AddPolygon(4, 5, 6, false, 0, 0);
    m_table->Trangulate();
    // Two polygons plus the one split off. The quad keeps its four slots at index 0 and the added
    // triangle goes to the end, so the triangle at index 1 does not shift.
    ASSERT_EQ(m_table->Size(), 3u);
    EXPECT_EQ(SlotsOf(m_table->At(0)), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    const CMorvek3DPolygon* added = m_table->At(2);
    EXPECT_EQ(SlotsOf(added), (std::vector<std::uint32_t>{0, 3, 2}));
    EXPECT_TRUE(added->IsDoubleFace());
    EXPECT_EQ(added->FrontMaterialSlot(), 3);
    EXPECT_EQ(added->BackMaterialSlot(), 4);
    // The quad still has four slots, so only the flag set by the first call keeps this one from
    // appending another triangle.
    m_table->Trangulate();
    EXPECT_EQ(m_table->Size(), 3u);
}

TEST_F(CMorvekPolygonsTableTest, UsedIndexesAndModifyPolygonAt)
{
    const int quad[] = {3, 5, 9, 1};
    m_table->AddPolygon(5, 1, 1, false, 0, 0);
    m_table->AddPolygon(quad, 4, false, 0, 0);
    // The stale 42 shows that the output vector is replaced, not extended. The answer is sorted
    // and lists 1 and 5 once, though both polygons use them.
    std::vector<std::size_t> used{42};
    m_table->UsedIndexes(used);
    EXPECT_EQ(used, (std::vector<std::size_t>{1, 3, 5, 9}));
    // Scattered indices give the same answer.
    CMorvekPolygonsTable* scattered = CMorvekPolygonsTable::Create(m_document);
    scattered->AddPolygon(5, 1, 1, false, 0, 0);
    // The slot holds -2 as an unsigned 32-bit number, 4294967294, so it sorts last instead of
    // first.
    scattered->AddPolygon(-2, 3, 5, false, 0, 0);
    scattered->UsedIndexes(used);
    EXPECT_EQ(used, (std::vector<std::size_t>{1, 3, 5, 0xfffffffeu}));

    CMorvek3DPolygon four(quad, 4, false, 0, 0);
    // A four-corner source leaves this triangle unchanged; copying its leading slots would have
    // given {3, 5, 9}.
    m_table->ModifyPolygonAt(0, &four);
    EXPECT_EQ(SlotsOf(m_table->At(0)), (std::vector<std::uint32_t>{5, 1, 1}));
    const int two[] = {7, 8};
    CMorvek3DPolygon short_source(two, 2, false, 0, 0);
    // The first three slots are written: 7 and 8 from the source, and 0 for the corner it lacks.
    // The quad's fourth slot keeps 1.
    m_table->ModifyPolygonAt(1, &short_source);
    EXPECT_EQ(SlotsOf(m_table->At(1)), (std::vector<std::uint32_t>{7, 8, 0, 1}));
    EXPECT_EQ(m_table->At(1)->CornerCount(), 4u);
    // A short target is written only in the slots it has.
    const int one[] = {2};
    m_table->AddPolygon(one, 1, false, 0, 0);
    m_table->ModifyPolygonAt(2, &short_source);
    EXPECT_EQ(SlotsOf(m_table->At(2)), std::vector<std::uint32_t>{7});
    // The table has three polygons, so index 9 is out of range; the test only needs the call to
    // return.
    m_table->ModifyPolygonAt(9, &short_source);
}

// Small tables are marked in words on the stack, dense large ones in words on the heap: the last index of the first
// kind, the first past it, a word end crossed by one polygon and an index repeated across polygons.
TEST_F(CMorvekPolygonsTableTest, UsedIndexesAcrossTheMarkingsBounds)
{
    // The loop adds 1400 triangles over corners 0 to 4199 in ascending order, so this vector is
    // already the sorted answer.
    std::vector<std::size_t> dense;
    for (std::uint32_t corner = 0; corner < 4200; corner += 3)
    {
        m_table->AddPolygon(int(corner), int(corner + 1), int(corner + 2), false, 0, 0);
        dense.insert(dense.end(), {corner, corner + 1, corner + 2});
    }
    m_table->AddPolygon(4199, 0, 4096, false, 0, 0);
    std::vector<std::size_t> used{7};
    m_table->UsedIndexes(used);
    EXPECT_EQ(used, dense);

    const struct
    {
        int a, b, c;
        std::vector<std::size_t> used;
    } cases[] = {{4095, 0, 64, {0, 64, 4095}}, {63, 4096, 64, {63, 64, 4096}}, {5, 5, 5, {5}}};
    // The same output vector goes from case to case, so an answer that was not cleared would show
    // up in the next one.
    for (const auto& polygon : cases)
    {
        CMorvekPolygonsTable* table = CMorvekPolygonsTable::Create(m_document);
        table->AddPolygon(polygon.a, polygon.b, polygon.c, false, 0, 0);
        table->UsedIndexes(used);
        EXPECT_EQ(used, polygon.used) << polygon.a << " " << polygon.b << " " << polygon.c;
    }
}

TEST_F(CMorvekPolygonsTableTest, RecordRoundTripsAndReplacesThePolygons)
{
    m_table->AddPolygon(0, 1, 2, true, -1, 2);
    // Splits nothing, as the only polygon is a triangle, but sets the flag that ends the record.
    m_table->Trangulate();
    ArchiveTokens expected = EntityRecord(m_table);
    // Polygon count, then the polygon: double-face flag, front slot -1 as 0xffffffff, back slot 2,
    // corner count 3 and corners 0, 1, 2. The table's triangulated flag comes last.
    Append(expected, {U(1), B(true), U(0xffffffffu), U(2), U(3), U(0), U(1), U(2), B(true)});
    const ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return m_table->WriteIntoArchive(a); });
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return m_table->WriteIntoArchive(a); }));
    // Read as the reader of another table finds it, naming that table's slot.
    CMorvekPolygonsTable* reread = CMorvekPolygonsTable::Create(m_document);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall([&](CMorvekArchiveBase* a) { return reread->ReadFromArchive(a); },
                                                Testing::RecordNaming(written, *m_table, *reread)));

    CMorvekPolygonsTable* target = CMorvekPolygonsTable::Create(m_document);
    // Gives the target something to lose: if reading appended, its size would be 2.
    target->AddPolygon(7, 8, 9, false, 0, 0);
    Testing::TokenArchive archive(Testing::RecordNaming(written, *m_table, *target));
    ASSERT_TRUE(target->ReadFromArchive(&archive));
    // The polygon read takes the place of the one the table held.
    ASSERT_EQ(target->Size(), 1u);
    EXPECT_EQ(SlotsOf(target->At(0)), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(target->At(0)->FrontMaterialSlot(), -1);
    // The flag is read: a read table is not split again.
    EXPECT_TRUE(target->IsTriangulated());
}

TEST_F(CMorvekPolygonsTableTest, AFailureKeepsThePolygonsReadBefore)
{
    m_table->AddPolygon(0, 1, 2, false, 0, 0);
    m_table->AddPolygon(3, 4, 5, false, 0, 0);
    Testing::TokenArchive archive;
    ASSERT_TRUE(m_table->WriteIntoArchive(&archive));
    CMorvekPolygonsTable* target = CMorvekPolygonsTable::Create(m_document);
    Testing::TokenArchive replay(Testing::RecordNaming(archive.Tokens(), *m_table, *target));
    // The second polygon's last corner is read just before the flag.
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Counting from one, the last token is the flag and the one before it is corner 5, which is
    // where the read has to break off.
    Testing::FailingArchive failing(replay, archive.Tokens().size() - 1);
    EXPECT_FALSE(target->ReadFromArchive(&failing));
    ASSERT_EQ(target->Size(), 2u);
    EXPECT_EQ(SlotsOf(target->At(0)), (std::vector<std::uint32_t>{0, 1, 2}));
    // The unfinished polygon stays in the table with the two corners read so far.
    EXPECT_EQ(target->At(1)->CornerCount(), 2u);
}

// A reservation spans several blocks at once; appending into it and past it keeps every polygon in place, and a
// block of copies raises only the counted corners.
TEST_F(CMorvekPolygonsTableTest, ReservedAndAppendedPolygonsStayInPlace)
{
    const int corners[] = {4, 5, 6, 7, 8};
    m_table->AddPolygon(0, 1, 2, false, 0, 0);
    m_table->Reserve(600);
    // A smaller request after a larger one must not disturb the polygon already stored.
    m_table->Reserve(10);
    m_table->AddPolygon(corners, 5, true, 3000, 2);
    CMorvek3DPolygon* partial = m_table->AddPolygon(false, 0, 0);
    partial->AddCorner(9);
    std::vector<CMorvek3DPolygon> block(3);
    block[0] = *m_table->At(0);
    block[1] = *m_table->At(1);
    block[2] = *partial;
    std::vector<const CMorvek3DPolygon*> placed;
    for (int k = 0; k < 300; ++k)
    {
        m_table->PushBackPolygons(block, 10);
        // Remembers the five-corner polygon of the block just added; its address is compared after
        // the loop, once later appends have had the chance to move it.
        placed.push_back(m_table->At(m_table->Size() - 2));
    }
    ASSERT_EQ(m_table->Size(), 903u);
    EXPECT_EQ(m_table->At(2), partial);
    for (std::uint32_t k = 0; k < 300; ++k)
    {
        // Blocks follow the three single polygons: k = 299 gives 900, whose partial polygon is
        // 902, the last of 903.
        const std::uint32_t first = 3 + 3 * k;
        EXPECT_EQ(m_table->At(first + 1), placed[k]);
        EXPECT_EQ(SlotsOf(m_table->At(first)), (std::vector<std::uint32_t>{10, 11, 12}));
        EXPECT_EQ(SlotsOf(m_table->At(first + 1)), (std::vector<std::uint32_t>{14, 15, 16, 17, 18}));
        EXPECT_EQ(m_table->At(first + 1)->FrontMaterialSlot(), 3000);
        EXPECT_EQ(SlotsOf(m_table->At(first + 2)), (std::vector<std::uint32_t>{19, 0, 0}));
    }
    const CMorvekPolygonsTable copy(*m_table);
    ASSERT_EQ(copy.Size(), m_table->Size());
    EXPECT_EQ(SlotsOf(copy.At(902)), (std::vector<std::uint32_t>{19, 0, 0}));
    m_table->Reset();
    // After Reset, numbering must start at 0 again and the slots must hold nothing of the earlier
    // polygons.
    m_table->Reserve(3);
    EXPECT_EQ(m_table->AddPolygon(1, 2, 3, false, 0, 0), 0);
    EXPECT_EQ(SlotsOf(m_table->At(0)), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(CMorvekPolygonsTableTest, CopiesAreDeep)
{
    m_table->AddPolygon(0, 1, 2, false, 0, 0);
    m_table->Trangulate();
    CMorvekPolygonsTable copy(*m_table);
    ASSERT_EQ(copy.Size(), 1u);
    EXPECT_NE(copy.At(0), m_table->At(0));
    EXPECT_TRUE(copy.IsTriangulated());
    *copy.At(0)->At(0) = 9;
    EXPECT_EQ(m_table->At(0)->VertexIndex(0), 0u);
    // Assigns over a copy whose first corner is now 9; reading 0 again shows that its contents
    // were replaced.
    copy = *m_table;
    EXPECT_EQ(copy.At(0)->VertexIndex(0), 0u);
}

} // namespace
} // namespace Morvek
