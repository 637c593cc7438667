/*
 * Pins down the element tables for vertices and texture coordinates, each in a double and a float
 * form. The double form keeps the objects it is given, while the float form stores converted
 * values and hands elements out through one scratch object per kind. The tests follow elements
 * through appending, changing, copying and removal, then through an archive and back. A pointer
 * from a float table therefore holds its values only until the next read of that kind, from
 * whichever table.
 */
#include "geometry/CMorvekBasicTable.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekBasicTextureCoordinatesTable.h"
#include "geometry/CMorvekBasicVerticesTable.h"
#include "support/FailingArchive.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::D;
using Testing::U;

// Compares exactly, without a tolerance, because the tables must give back the very value stored.
// The null check leaves only this helper, so the calling test goes on after it fails.
void ExpectVertex(const CMorvek3DVertex* vertex, double x, double y, double z)
{
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->X(), x);
    EXPECT_EQ(vertex->Y(), y);
    EXPECT_EQ(vertex->Z(), z);
}

// A vertex that counts the live instances, to see who frees what.
class CountedVertex : public CMorvek3DVertex
{
public:
    // Only this constructor counts up, while the destructor counts down for every instance. The
    // counter is thus right only while no CountedVertex is made by copying another.
    CountedVertex(double x, double y, double z) : CMorvek3DVertex(x, y, z) { ++live; }
    ~CountedVertex() override { --live; }
    static inline int live = 0;
};

TEST(CMorvekBasicTable, DoubleStorageAppendsRemovesAndGivesOneSharedDefaultPastTheEnd)
{
    CMorvekBasicVerticesTable storage;
    EXPECT_EQ(storage.PushBack(new CMorvek3DVertex(1, 2, 3)), 0u);
    // A null element still takes a slot and reads back as (0, 0, 0).
    EXPECT_EQ(storage.PushBack(nullptr), 1u);
    ExpectVertex(storage.At(1), 0, 0, 0);
    // Kept so that later reads can be compared by address: index 99 must give this same object,
    // not merely equal values.
    const CMorvek3DVertex* past = storage.At(storage.Size());
    ExpectVertex(past, 0, 0, 0);
    EXPECT_EQ(storage.At(99), past);
    storage.ModifyAt(0, CMorvek3DVertex(4, 5, 6));
    // Past the end is ignored, and the shared default stays (0, 0, 0).
    storage.ModifyAt(7, CMorvek3DVertex(9, 9, 9));
    ExpectVertex(storage.At(0), 4, 5, 6);
    ExpectVertex(past, 0, 0, 0);
    storage.RemoveLast();
    storage.RemoveLast();
    // The third removal meets an empty table and must do nothing; an unsigned size that went below
    // zero would wrap to a huge number.
    storage.RemoveLast();
    EXPECT_EQ(storage.Size(), 0u);
}

TEST(CMorvekBasicTable, DoubleStorageOwnsWhatItIsGivenAndCopiesDeeply)
{
    {
        CMorvekBasicVerticesTable storage;
        storage.PushBack(new CountedVertex(1, 2, 3));
        EXPECT_EQ(CountedVertex::live, 1);
        CMorvekBasicVerticesTable copy(storage);
        copy.ModifyAt(0, CMorvek3DVertex(7, 7, 7));
        ExpectVertex(storage.At(0), 1, 2, 3);
        std::unique_ptr<CMorvekBasicVerticesTable> other(storage.CreateCopy());
        *other = copy;
        ExpectVertex(other->At(0), 7, 7, 7);
        // The copy and the copy's copy still hold an element here. The counter falling to 0 shows
        // that removal deletes the original at once and that neither of them shares its pointer.
        storage.RemoveLast();
        EXPECT_EQ(CountedVertex::live, 0);
    }
    EXPECT_EQ(CountedVertex::live, 0);
}

TEST(CMorvekBasicTable, FloatVertexStorageConvertsAndDeletesWhatItIsGiven)
{
    CMorvekBasicFloatVerticesTable storage;
    EXPECT_EQ(storage.PushBack(new CountedVertex(0.1, 0.2, 0.3)), 0u);
    // The object is already gone when PushBack returns, since only its three values are kept, as
    // floats.
    EXPECT_EQ(CountedVertex::live, 0);
    // 0.1 has no exact float form, so what comes back is the nearest float widened to double, not
    // the 0.1 passed in.
    ExpectVertex(storage.At(0), double(0.1f), double(0.2f), double(0.3f));
    // 1e300 is beyond the float range of about 3.4e38, so it turns into an infinity of the same
    // sign; NaN stays NaN.
    storage.PushBack(new CMorvek3DVertex(1e300, -1e300, std::numeric_limits<double>::quiet_NaN()));
    const CMorvek3DVertex* big = storage.At(1);
    EXPECT_EQ(big->X(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(big->Y(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(big->Z()));
    storage.ModifyAt(1, CMorvek3DVertex(4, 5, 6));
    // With two elements index 2 is the first one past the end, so this change is ignored and
    // nothing is appended.
    storage.ModifyAt(2, CMorvek3DVertex(9, 9, 9));
    EXPECT_EQ(storage.Size(), 2u);
    ExpectVertex(storage.At(1), 4, 5, 6);
}

TEST(CMorvekBasicTable, PastTheEndDefaultsOfAllFourStorages)
{
    CMorvekBasicVerticesTable vertices;
    CMorvekBasicFloatVerticesTable float_vertices;
    CMorvekBasicTextureCoordinatesTable coordinates;
    CMorvekBasicFloatTextureCoordinatesTable float_coordinates;
    ExpectVertex(vertices.At(0), 0, 0, 0);
    // The float vertex table's default is (0, 1, 0), unlike the (0, 0, 0) of the double one, so
    // the two are not interchangeable for reads past the end.
    ExpectVertex(float_vertices.At(0), 0, 1, 0);
    for (const CMorvekTextureCoordinate* uv : {coordinates.At(0), float_coordinates.At(0)})
    {
        EXPECT_EQ(uv->U(), 0.0);
        EXPECT_EQ(uv->V(), 0.0);
    }
}

TEST(CMorvekBasicTable, FloatStoragesShareOneScratchElementPerKind)
{
    CMorvekBasicFloatVerticesTable first;
    CMorvekBasicFloatVerticesTable second;
    first.PushBack(new CMorvek3DVertex(1, 1, 1));
    second.PushBack(new CMorvek3DVertex(2, 2, 2));
    const CMorvek3DVertex* a = first.At(0);
    const CMorvek3DVertex* b = second.At(0);
    // Both reads return the same scratch object. The second one overwrote it, so the pointer taken
    // from the first table now shows (2, 2, 2).
    EXPECT_EQ(a, b);
    ExpectVertex(a, 2, 2, 2);

    CMorvekBasicFloatTextureCoordinatesTable uv_first;
    CMorvekBasicFloatTextureCoordinatesTable uv_second;
    uv_first.PushBack(new CMorvekTextureCoordinate(1, 1));
    uv_second.PushBack(new CMorvekTextureCoordinate(2, 2));
    EXPECT_EQ(uv_first.At(0), uv_second.At(0));
}

TEST(CMorvekBasicTable, FloatCopiesAreIndependentAndTheDoubleCopyOfAFloatStorageIsEmpty)
{
    CMorvekBasicFloatVerticesTable storage;
    storage.PushBack(new CMorvek3DVertex(1, 2, 3));
    std::unique_ptr<CMorvekBasicVerticesTable> copy(storage.CreateCopy());
    // The copy comes back through a pointer to the double table, yet must still be a float table,
    // or its values would be lost as in the sliced copy below.
    ASSERT_NE(dynamic_cast<CMorvekBasicFloatVerticesTable*>(copy.get()), nullptr);
    copy->ModifyAt(0, CMorvek3DVertex(5, 5, 5));
    ExpectVertex(storage.At(0), 1, 2, 3);
    // The double-precision copy reads the element list, which a single-precision storage leaves empty.
    const CMorvekBasicVerticesTable& as_double = storage;
    CMorvekBasicVerticesTable sliced(as_double);
    EXPECT_EQ(sliced.Size(), 0u);

    CMorvekBasicFloatTextureCoordinatesTable coordinates;
    coordinates.PushBack(new CMorvekTextureCoordinate(0.5, 0.25));
    std::unique_ptr<CMorvekBasicTextureCoordinatesTable> uv_copy(coordinates.CreateCopy());
    uv_copy->ModifyAt(0, CMorvekTextureCoordinate(1, 1));
    EXPECT_EQ(coordinates.At(0)->U(), 0.5);
    EXPECT_EQ(uv_copy->At(0)->U(), 1.0);
}

TEST(CMorvekBasicTable, RecordIsTheCountThenTheValuesAsDoubles)
{
    CMorvekBasicFloatVerticesTable storage;
    storage.PushBack(new CMorvek3DVertex(0.1, 2, 3));
    // The stored float is written widened to double, so the record carries the rounded 0.1 and not
    // the original one.
    const ArchiveTokens expected{U(1), D(double(0.1f)), D(2), D(3)};
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return storage.WriteIntoArchive(a); }), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return storage.WriteIntoArchive(a); }));

    CMorvekBasicTextureCoordinatesTable coordinates;
    coordinates.PushBack(new CMorvekTextureCoordinate(0.5, 0.25));
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return coordinates.WriteIntoArchive(a); }),
              (ArchiveTokens{U(1), D(0.5), D(0.25)}));

    CMorvekBasicFloatTextureCoordinatesTable float_coordinates;
    // 0.25 is exact in float and survives unchanged; only the 0.1 shows the rounding.
    float_coordinates.PushBack(new CMorvekTextureCoordinate(0.1, 0.25));
    const ArchiveTokens uv_expected{U(1), D(double(0.1f)), D(0.25)};
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return float_coordinates.WriteIntoArchive(a); }),
              uv_expected);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(
        [](CMorvekArchiveBase* a) { return CMorvekBasicFloatTextureCoordinatesTable().ReadFromArchive(a); },
        uv_expected));
    Testing::TokenArchive uv_archive(uv_expected);
    CMorvekBasicFloatTextureCoordinatesTable uv_read;
    ASSERT_TRUE(uv_read.ReadFromArchive(&uv_archive));
    EXPECT_EQ(uv_read.At(0)->U(), double(0.1f));
    EXPECT_EQ(uv_read.At(0)->V(), 0.25);
}

TEST(CMorvekBasicTable, ReadingAppendsAndKeepsWhatWasReadBeforeAFailure)
{
    // A count of 2 followed by six values, three for each vertex.
    const ArchiveTokens tokens{U(2), D(1), D(2), D(3), D(4), D(5), D(6)};
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(
        [](CMorvekArchiveBase* a) { return CMorvekBasicFloatVerticesTable().ReadFromArchive(a); }, tokens));

    CMorvekBasicVerticesTable storage;
    storage.PushBack(new CMorvek3DVertex(9, 9, 9));
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(storage.ReadFromArchive(&archive));
    ASSERT_EQ(storage.Size(), 3u);
    ExpectVertex(storage.At(0), 9, 9, 9);
    // Reading appended behind the (9, 9, 9) already there, so the second vertex of the record
    // lands at index 2.
    ExpectVertex(storage.At(2), 4, 5, 6);

    // A failure inside the second element keeps the first.
    Testing::TokenArchive inner(tokens);
    // The count and the first vertex take four reads and the second vertex takes the fifth to the
    // seventh, so 6 falls inside the second.
    Testing::FailingArchive failing(inner, 6);
    CMorvekBasicFloatVerticesTable partial;
    EXPECT_FALSE(partial.ReadFromArchive(&failing));
    ASSERT_EQ(partial.Size(), 1u);
    ExpectVertex(partial.At(0), 1, 2, 3);
}

TEST(CMorvekBasicTable, AHugeCountFromAFileSizesNothing)
{
    // The count claims 4294967280 vertices but values for just one follow. The reader must append
    // as values arrive: it keeps that one and fails on the next, instead of reserving memory for
    // the claimed number.
    Testing::TokenArchive archive(ArchiveTokens{U(0xfffffff0u), D(1), D(2), D(3)});
    CMorvekBasicFloatVerticesTable storage;
    EXPECT_FALSE(storage.ReadFromArchive(&archive));
    EXPECT_EQ(storage.Size(), 1u);
}

TEST(CMorvekBasicTable, FloatRoundTripGivesTheSameFloats)
{
    CMorvekBasicFloatVerticesTable source;
    source.PushBack(new CMorvek3DVertex(0.1, -0.7, 1e-30));
    Testing::TokenArchive archive;
    ASSERT_TRUE(source.WriteIntoArchive(&archive));
    Testing::TokenArchive replay(archive.Tokens());
    CMorvekBasicFloatVerticesTable target;
    ASSERT_TRUE(target.ReadFromArchive(&replay));
    // Copied by value on purpose: both tables return the shared scratch vertex, so a pointer kept
    // here would be overwritten by target.At(0) and the check would compare that vertex with
    // itself.
    const CMorvek3DVertex expected = *source.At(0);
    ExpectVertex(target.At(0), expected.X(), expected.Y(), expected.Z());
}

} // namespace
} // namespace Morvek
