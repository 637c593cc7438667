/*
 * Checks how a polygon stores its corners and material slots, how it is written and read, and how
 * it tells its facing. Parameterized cases add and pop corners and compare the slots with the
 * count in use, since an empty polygon already has three zero slots. Records are compared token by
 * token, then replayed whole, cut short or with hostile counts. The facing tests build small
 * vertex and normal tables in a document and turn the normal around.
 */
#include "geometry/CMorvek3DPolygon.h"

#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/GeometryDocumentTest.h"
#include "support/FailingArchive.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::U;

// The polygon a corner case begins with; MakeStart builds it.
enum class Start
{
    Empty,
    Triangle,
    Quad,
    ShortArray,
};

// One run of AddCorner and PopLastCorner calls with the state it must end in. The slots and the
// count are given separately because they can differ: two corners added to an empty polygon give
// slots {7, 8, 0} and a count of 2.
struct CornerCase
{
    const char* name;
    Start start;
    int added;  // corners added with AddCorner (values 7, 8, ...)
    int popped; // then PopLastCorner calls
    std::vector<std::uint32_t> slots;
    unsigned count;
};

CMorvek3DPolygon MakeStart(Start start)
{
    static const int kCorners[] = {1, 2, 3, 4};
    switch (start)
    {
    case Start::Triangle:
        return CMorvek3DPolygon(1, 2, 3, false, 0, 0);
    case Start::Quad:
        return CMorvek3DPolygon(kCorners, 4, false, 0, 0);
    // Passing 2 takes the first two of the four corners, which gives a polygon with two slots
    // instead of the usual three.
    case Start::ShortArray:
        return CMorvek3DPolygon(kCorners, 2, false, 0, 0);
    case Start::Empty:
        break;
    }
    return CMorvek3DPolygon();
}

// A pop above three slots drops the last one. At three slots it zeroes the last slot instead and
// leaves a count of 3, whatever the count was before: the triangle {1, 2, 3} becomes {1, 2, 0},
// and an empty polygon ends with three zero corners.
const CornerCase kCornerCases[] = {
    {"EmptyHasThreeZeroSlots", Start::Empty, 0, 0, {0, 0, 0}, 0},
    {"TwoCornersFillPremadeSlots", Start::Empty, 2, 0, {7, 8, 0}, 2},
    {"FourthCornerAppends", Start::Empty, 4, 0, {7, 8, 9, 10}, 4},
    {"TriangleGrows", Start::Triangle, 1, 0, {1, 2, 3, 7}, 4},
    {"QuadLosesItsLast", Start::Quad, 0, 1, {1, 2, 3}, 3},
    {"TriangleKeepsThreeCorners", Start::Triangle, 0, 1, {1, 2, 0}, 3},
    {"PopOnEmptyGivesThreeCorners", Start::Empty, 0, 1, {0, 0, 0}, 3},
    {"PopOnCountTwo", Start::Empty, 2, 1, {7, 8, 0}, 3},
    // Fewer slots than three: corners are appended, never written past the slots.
    {"ShortArrayGrows", Start::ShortArray, 1, 0, {1, 2, 7}, 3},
    // Past four corners the slots leave the polygon for the heap, and come back as they shrink.
    {"PentagonGrows", Start::Quad, 3, 0, {1, 2, 3, 4, 7, 8, 9}, 7},
    {"PentagonShrinksToATriangle", Start::Quad, 1, 2, {1, 2, 3}, 3},
};

class CMorvek3DPolygonCorners : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P(CMorvek3DPolygonCorners, EndsWithTheExpectedSlotsAndCount)
{
    const CornerCase& c = GetParam();
    CMorvek3DPolygon polygon = MakeStart(c.start);
    for (int k = 0; k < c.added; ++k)
    {
        polygon.AddCorner(7 + k);
    }
    for (int k = 0; k < c.popped; ++k)
    {
        polygon.PopLastCorner();
    }
    EXPECT_EQ(std::vector<std::uint32_t>(polygon.Corners().begin(), polygon.Corners().end()), c.slots);
    EXPECT_EQ(polygon.CornerCount(), c.count);
    // NumberOfCorners reports the slots and CornerCount the corners in use, so an empty polygon
    // answers 3 to the one and 0 to the other.
    EXPECT_EQ(polygon.NumberOfCorners(), static_cast<int>(c.slots.size()));
}

// GoogleTest builds the test names from these strings, so they must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(CMorvek3DPolygon, CMorvek3DPolygonCorners, ::testing::ValuesIn(kCornerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Corners popped and added across the four inline slots: the polygon moves between its own bytes and the heap
// (a material slot past 12 bits keeps it on the heap throughout), and at every step the count must equal the slots
// and the record must carry exactly them.
class CMorvek3DPolygonPopAndGrow : public ::testing::TestWithParam<std::tuple<int, int>>
{
protected:
    // Compares the polygon with the expected corners, then its record with the expected tokens,
    // and last a new polygon read from that record. The polygon must be single-faced with back
    // slot 0, as these two are fixed in the expected record.
    static void ExpectHoldsAndRoundTrips(const CMorvek3DPolygon& polygon, const std::vector<std::uint32_t>& corners,
                                         int front)
    {
        EXPECT_EQ(std::vector<std::uint32_t>(polygon.Corners().begin(), polygon.Corners().end()), corners);
        EXPECT_EQ(polygon.CornerCount(), corners.size());
        // The record order is the double-face flag, the front slot, the back slot, the corner
        // count and then the corners.
        ArchiveTokens expected{B(false), U(static_cast<std::uint32_t>(front)), U(0),
                               U(static_cast<std::uint32_t>(corners.size()))};
        for (const std::uint32_t corner : corners)
        {
            expected.push_back(U(corner));
        }
        const ArchiveTokens written =
            Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return polygon.WriteIntoArchive(a); });
        EXPECT_EQ(written, expected);
        Testing::TokenArchive archive(written);
        CMorvek3DPolygon read;
        ASSERT_TRUE(read.ReadFromArchive(&archive));
        EXPECT_EQ(std::vector<std::uint32_t>(read.Corners().begin(), read.Corners().end()), corners);
        EXPECT_EQ(read.CornerCount(), corners.size());
        EXPECT_EQ(read.FrontMaterialSlot(), front);
    }
};

// With five corners the polygon starts as 10 to 14, is popped down to 10, 11, 12 and grows again
// with 23 and 24. The new values differ from the popped ones, so a stale slot that came back would
// be noticed.
TEST_P(CMorvek3DPolygonPopAndGrow, CountEqualsTheSlotsAndTheRecordWritesThem)
{
    const auto [corner_count, front] = GetParam();
    CMorvek3DPolygon polygon(false, front, 0);
    std::vector<std::uint32_t> corners;
    for (int k = 0; k < corner_count; ++k)
    {
        polygon.AddCorner(10 + k);
        corners.push_back(static_cast<std::uint32_t>(10 + k));
    }
    ExpectHoldsAndRoundTrips(polygon, corners, front);
    // Popping stops at three corners, because a further pop would zero a slot and keep the count,
    // and the two would no longer match the expected list.
    while (corners.size() > 3)
    {
        SCOPED_TRACE(::testing::Message() << "popped to " << corners.size() - 1);
        polygon.PopLastCorner();
        corners.pop_back();
        ExpectHoldsAndRoundTrips(polygon, corners, front);
    }
    for (int k = 3; k < corner_count; ++k)
    {
        SCOPED_TRACE(::testing::Message() << "grown to " << k + 1);
        polygon.AddCorner(20 + k);
        corners.push_back(static_cast<std::uint32_t>(20 + k));
        ExpectHoldsAndRoundTrips(polygon, corners, front);
    }
}

// Range leaves out its end, so the corner counts run from 3 to 9, each with a narrow and a wide
// front slot.
INSTANTIATE_TEST_SUITE_P(CMorvek3DPolygon, CMorvek3DPolygonPopAndGrow,
                         ::testing::Combine(::testing::Range(3, 10), ::testing::Values(0, 100000)),
                         [](const auto& info)
                         {
                             return std::to_string(std::get<0>(info.param)) + "Corners" +
                                    (std::get<1>(info.param) == 0 ? "Inline" : "WideMaterialSlot");
                         });

TEST(CMorvek3DPolygon, ShortAndNegativeArraysAndSlotAccess)
{
    const int corners[] = {5, 6};
    // A negative count gives no slots at all, not the three zero slots of a default polygon, so
    // the corner added below becomes slot 0.
    CMorvek3DPolygon negative(corners, -1, false, 0, 0);
    EXPECT_EQ(negative.NumberOfCorners(), 0);
    EXPECT_EQ(negative.CornerCount(), 0u);
    negative.AddCorner(4);
    EXPECT_EQ(negative.VertexIndex(0), 4u);
    CMorvek3DPolygon two(corners, 2, true, 1, 2);
    EXPECT_EQ(two.VertexIndex(1), 6u);
    // Past the last slot VertexIndex answers 0 while At answers null, so At can tell a missing
    // slot from one that holds 0.
    EXPECT_EQ(two.VertexIndex(2), 0u);
    EXPECT_EQ(two.At(2), nullptr);
    *two.At(0) = 9;
    EXPECT_EQ(two.VertexIndex(0), 9u);
}

TEST(CMorvek3DPolygon, WideMaterialSlotsAndLongPolygonsKeepEverythingThroughCopiesAndMoves)
{
    const int corners[] = {1, 2, 3, 4, 5, 6};
    CMorvek3DPolygon wide(1, 2, 3, true, 100000, -40000);
    CMorvek3DPolygon hexagon(corners, 6, false, 7, 8);
    // One polygon is on the heap for its material slots, the other for its six corners, so both
    // reasons go through the copies and moves.
    for (CMorvek3DPolygon* polygon : {&wide, &hexagon})
    {
        const CMorvek3DPolygon copy(*polygon);
        CMorvek3DPolygon assigned;
        assigned = copy;
        CMorvek3DPolygon moved(std::move(*polygon));
        // The copy serves as the reference, since the source has been moved from by now.
        const CMorvek3DPolygon* const results[] = {&copy, &assigned, &moved};
        for (const CMorvek3DPolygon* result : results)
        {
            EXPECT_EQ(std::vector<std::uint32_t>(result->Corners().begin(), result->Corners().end()),
                      std::vector<std::uint32_t>(copy.Corners().begin(), copy.Corners().end()));
            EXPECT_EQ(result->CornerCount(), copy.CornerCount());
            EXPECT_EQ(result->FrontMaterialSlot(), copy.FrontMaterialSlot());
            EXPECT_EQ(result->BackMaterialSlot(), copy.BackMaterialSlot());
            EXPECT_EQ(result->IsDoubleFace(), copy.IsDoubleFace());
        }
        // The moved-from polygon is an empty one.
        EXPECT_EQ(polygon->NumberOfCorners(), 3);
        // An empty polygon has its three zero slots but no corner in use.
        EXPECT_EQ(polygon->CornerCount(), 0u);
        *polygon = std::move(moved);
        EXPECT_EQ(polygon->CornerCount(), copy.CornerCount());
    }
    // The loop compared against a copy; these literals tie the result to the values the polygons
    // were made with, after a move out and back.
    EXPECT_EQ(wide.FrontMaterialSlot(), 100000);
    EXPECT_EQ(wide.BackMaterialSlot(), -40000);
    EXPECT_EQ(hexagon.VertexIndex(5), 6u);
    // Slots that fit again leave the corners as they were.
    wide.SetFrontMaterialSlot(-2048);
    // The range that fits runs from -2048 to 2047, and both ends are tried here.
    wide.SetBackMaterialSlot(2047);
    EXPECT_EQ(wide.FrontMaterialSlot(), -2048);
    EXPECT_EQ(wide.BackMaterialSlot(), 2047);
    EXPECT_EQ(std::vector<std::uint32_t>(wide.Corners().begin(), wide.Corners().end()),
              (std::vector<std::uint32_t>{1, 2, 3}));
    // 2048 is one past the range that fits, so the storage changes again. The corner pointer is
    // asked for after this, as one taken earlier could point at the former place.
    wide.SetFrontMaterialSlot(2048);
    *wide.At(1) = 9;
    EXPECT_EQ(wide.VertexIndex(1), 9u);
    EXPECT_EQ(wide.FrontMaterialSlot(), 2048);
}

TEST(CMorvek3DPolygon, RecordRoundTripsCountsAndNegativeSlots)
{
    CMorvek3DPolygon polygon(true, -1, -2);
    polygon.AddCorner(4);
    polygon.AddCorner(5);
    // Negative slots are written as their 32-bit two's complement pattern, so -1 becomes
    // 0xffffffff. The count is 2, and the third, unused slot stays out of the record.
    const ArchiveTokens expected{B(true), U(0xffffffffu), U(0xfffffffeu), U(2), U(4), U(5)};
    const ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return polygon.WriteIntoArchive(a); });
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return polygon.WriteIntoArchive(a); }));
    // A new polygon for every run keeps what a failed read left behind out of the next one.
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(
        [](CMorvekArchiveBase* a) { return CMorvek3DPolygon().ReadFromArchive(a); }, written));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(
        [](CMorvekArchiveBase* a) { return CMorvek3DPolygon().ReadFromArchive(a); }, written));

    Testing::TokenArchive archive(written);
    // Starts out holding other corners, so the read has to replace them: the third slot must come
    // back as 0 and not as the old 1.
    CMorvek3DPolygon read(1, 1, 1, false, 0, 0);
    ASSERT_TRUE(read.ReadFromArchive(&archive));
    EXPECT_TRUE(read.IsDoubleFace());
    EXPECT_EQ(read.FrontMaterialSlot(), -1);
    EXPECT_EQ(read.BackMaterialSlot(), -2);
    EXPECT_EQ(read.CornerCount(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(read.Corners().begin(), read.Corners().end()),
              (std::vector<std::uint32_t>{4, 5, 0}));

    // Material slots of any 32-bit value and corners past four come back as written.
    const ArchiveTokens long_record{B(false), U(0x80000000u), U(40000), U(5), U(1), U(2), U(3), U(4), U(5)};
    Testing::TokenArchive long_archive(long_record);
    // The same polygon is read into again, and goes from three slots to five.
    ASSERT_TRUE(read.ReadFromArchive(&long_archive));
    EXPECT_EQ(read.FrontMaterialSlot(), std::numeric_limits<int>::min());
    EXPECT_EQ(read.NumberOfCorners(), 5);
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return read.WriteIntoArchive(a); }), long_record);

    // A count of 0 must take the polygon from five slots back to the three zero slots of an empty
    // one.
    Testing::TokenArchive empty(ArchiveTokens{B(false), U(0), U(0), U(0)});
    ASSERT_TRUE(read.ReadFromArchive(&empty));
    EXPECT_EQ(read.NumberOfCorners(), 3);
    EXPECT_EQ(read.CornerCount(), 0u);
}

TEST(CMorvek3DPolygon, HostileCornerCountsAreRefusedOrFollowTheData)
{
    CMorvek3DPolygon polygon;
    Testing::TokenArchive huge(ArchiveTokens{B(false), U(0), U(0), U(0xfffffff0u), U(1)});
    // 0xfffffff0 has its top bit set and would be -16 as a signed count.
    EXPECT_FALSE(polygon.ReadFromArchive(&huge));
    // Below 2^31 the count is taken, but only the corners delivered take room.
    Testing::TokenArchive short_data(ArchiveTokens{B(false), U(0), U(0), U(0x7ffffff0u), U(1), U(2)});
    // The read fails once the two corners delivered are used up. The polygon keeps them with a
    // count of 2, so its slots and count still agree.
    EXPECT_FALSE(polygon.ReadFromArchive(&short_data));
    EXPECT_EQ(polygon.NumberOfCorners(), 3);
    EXPECT_EQ(polygon.CornerCount(), 2u);
}

// Holds a right triangle in the plane z = 0 whose corners 0, 1, 2 run counterclockwise seen from
// +z. Its winding normal is (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
class CMorvek3DPolygonFacing : public GeometryDocumentTest
{
protected:
    void SetUp() override
    {
        GeometryDocumentTest::SetUp();
        m_vertices = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(m_document);
        m_normals = CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(m_document);
        m_vertices->PushBack(0, 0, 0);
        m_vertices->PushBack(1, 0, 0);
        m_vertices->PushBack(0, 1, 0);
        m_normals->PushBack(0, 0, 1);
        m_normals->PushBack(0, 0, -1);
    }

    CMorvekVerticiesTable* m_vertices = nullptr;
    CMorvekVerticiesNormalsTable* m_normals = nullptr;
};

// The tables are single precision, whose At hands out one shared scratch vertex: a face read without copying
// each value would always answer true.
TEST_F(CMorvek3DPolygonFacing, ComparesTheWindingWithTheFirstCornersNormal)
{
    // Corner 0 has the normal (0, 0, 1), which agrees with the winding. Normal 1 points the other
    // way and must not change the answer.
    EXPECT_TRUE(CMorvek3DPolygon(0, 1, 2, false, 0, 0).IsForwordFace(m_vertices, m_normals));
    m_normals->ModifyAt(0, CMorvek3DVertex(0, 0, -1));
    EXPECT_FALSE(CMorvek3DPolygon(0, 1, 2, false, 0, 0).IsForwordFace(m_vertices, m_normals));
    // Normal 0 still points down, so these last answers come from the fallback: without a usable
    // winding, a vertex table or a third corner, a face counts as forward. Here the repeated
    // corner 0 makes one edge zero, and with it the cross product.
    EXPECT_TRUE(CMorvek3DPolygon(0, 0, 2, false, 0, 0).IsForwordFace(m_vertices, m_normals));
    EXPECT_TRUE(CMorvek3DPolygon(0, 1, 2, false, 0, 0).IsForwordFace(nullptr, m_normals));
    const int two[] = {0, 1};
    EXPECT_TRUE(CMorvek3DPolygon(two, 2, false, 0, 0).IsForwordFace(m_vertices, m_normals));
}

} // namespace
} // namespace Morvek
