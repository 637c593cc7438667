/*
 * Checks a projection that stores camera type, window, aspect ratio and field of view beside a
 * matrix with a validity flag. SetMatrix makes the matrix valid, and changing a parameter makes it
 * stale, so tests set a matrix first and then watch the flag. Setters and change lookups clamp the
 * field of view, while reading from an archive keeps the number as it stands. HalfFOVTangent
 * therefore has to cope with stored values outside the range.
 */
#include "viewing/CMorvekProjectionMatrix.h"

#include "CameraChecks.h"

#include <gtest/gtest.h>

#include <limits>

namespace Morvek
{
namespace
{

using Testing::TanOfHalf;

// Goes through an archive because SetFOV would clamp the number: 250 read this way stays 250,
// where the setter would store 179.
CMorvekProjectionMatrix ReadWithFOV(double fov)
{
    Testing::CameraRecord record;
    record.fov = fov;
    return Testing::ReadProjection(record);
}

// Differs from a default-built matrix, so a lost or reset matrix cannot pass for this one.
CMorvekMatrix SampleMatrix()
{
    return CMorvekMatrix::CreateTranslation(1, 2, 3) * CMorvekMatrix::CreateScalling(2, 3, 4);
}

TEST(CMorvekProjectionMatrix, Defaults)
{
    const CMorvekProjectionMatrix projection;
    EXPECT_EQ(projection.CameraType(), CameraPerspective);
    Testing::ExpectWindow(projection.ParallelCameraWindow(), -1, 1, 1, -1, 0);
    EXPECT_EQ(projection.AspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(projection.FOV(), 45);
    EXPECT_FALSE(projection.IsMatrixValid());
    EXPECT_EQ(projection.Matrix(), CMorvekMatrix());
    // Checked at compile time: a change in the enum's width stops the build.
    static_assert(sizeof(enumCameraType) == 4);
}

struct FOVCase
{
    double given;
    double stored;
};

class CMorvekProjectionMatrixFOV : public ::testing::TestWithParam<FOVCase>
{
};

TEST_P(CMorvekProjectionMatrixFOV, SetFOVKeepsTheRangeAndMakesTheMatrixStale)
{
    CMorvekProjectionMatrix projection;
    // The matrix is made valid first, since a new projection starts out stale and the last check
    // would otherwise pass without SetFOV doing anything.
    projection.SetMatrix(SampleMatrix());
    projection.SetFOV(GetParam().given);
    EXPECT_EQ(projection.FOV(), GetParam().stored);
    EXPECT_FALSE(projection.IsMatrixValid());
}

// Values within 1e-9 beyond a bound are kept as given.
INSTANTIATE_TEST_SUITE_P(Table, CMorvekProjectionMatrixFOV,
                         ::testing::Values(FOVCase{0.5, 1}, FOVCase{179.5, 179}, FOVCase{0.9999999995, 0.9999999995},
                                           FOVCase{179.0000000005, 179.0000000005}, FOVCase{200, 179}, FOVCase{-3, 1},
                                           FOVCase{60, 60}));

TEST(CMorvekProjectionMatrix, EverySetterMakesTheMatrixStale)
{
    CMorvekProjectionMatrix projection;
    // Makes the matrix valid again before each change, so one setter's effect cannot hide
    // another's failure. Several changes below store the value already held, which must still make
    // the matrix stale.
    const auto stale_after = [&](auto change)
    {
        projection.SetMatrix(SampleMatrix());
        change();
        return !projection.IsMatrixValid();
    };
    EXPECT_TRUE(stale_after([&] { projection.SetCameraType(CameraPerspective); }));
    EXPECT_TRUE(stale_after([&] { projection.SetAspectRatio(projection.AspectRatio()); }));
    EXPECT_TRUE(stale_after([&] { projection.SetParallelCameraWindow(CMorvekRect()); }));
    EXPECT_TRUE(stale_after([&] { projection.SetFOV(45); }));
    EXPECT_TRUE(stale_after([&] { projection.InvalidateMatrix(); }));
}

TEST(CMorvekProjectionMatrix, CopiesCarryTheMatrixAndItsValidity)
{
    CMorvekProjectionMatrix projection;
    projection.SetMatrix(SampleMatrix());
    projection.SetCameraType(CameraParallel);
    // Needed after SetCameraType, which made the matrix stale; without it the copies would carry
    // an invalid one.
    projection.SetMatrix(SampleMatrix());
    const CMorvekProjectionMatrix copy(projection);
    CMorvekProjectionMatrix assigned;
    assigned = projection;
    // Overwriting the source afterwards shows that the copies hold their own matrix.
    projection.SetMatrix(CMorvekMatrix());
    for (const CMorvekProjectionMatrix* target :
         std::initializer_list<const CMorvekProjectionMatrix*>{&copy, &assigned})
    {
        EXPECT_TRUE(target->IsMatrixValid());
        EXPECT_EQ(target->Matrix(), SampleMatrix());
        EXPECT_EQ(target->CameraType(), CameraParallel);
    }
}

TEST(CMorvekProjectionMatrix, TheFieldOfViewIsTheOneProperty)
{
    CMorvekProjectionMatrix projection;
    EXPECT_EQ(projection.DataMembersCount(), 1);
    // Starts as a different kind, so the double expected below must have been written by the
    // lookup.
    CMorvekDataMembersManager::enumDataMemberType kind = CMorvekDataMembersManager::DATA_MEMBER_STRING;
    CMorvekString label;
    const auto* fov = static_cast<const double*>(projection.DataMember(0, &kind, &label, false));
    ASSERT_NE(fov, nullptr);
    EXPECT_EQ(*fov, 45);
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_DOUBLE);
    EXPECT_EQ(label, CMorvekString(L"Field Of View [ 1 - 179 ]"));
    // Indexes on either side of the single property give null, and the output pointers may be
    // null.
    EXPECT_EQ(projection.DataMember(1, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(projection.DataMember(-1, nullptr, nullptr, false), nullptr);
}

TEST(CMorvekProjectionMatrix, OnlyAChangeLookupClampsAndMakesTheMatrixStale)
{
    CMorvekProjectionMatrix projection = ReadWithFOV(250);
    projection.SetMatrix(SampleMatrix());
    projection.DataMember(0, nullptr, nullptr, false);
    EXPECT_EQ(projection.FOV(), 250);
    EXPECT_TRUE(projection.IsMatrixValid());
    // The last argument announces a change: 250 becomes 179 and the matrix goes stale, although no
    // new value has been written yet.
    projection.DataMember(0, nullptr, nullptr, true);
    EXPECT_EQ(projection.FOV(), 179);
    EXPECT_FALSE(projection.IsMatrixValid());

    // The value comes first and the index second; 0.25 is raised to the lower bound of 1.
    projection.DataMemberValueChanged(0.25, 0);
    EXPECT_EQ(projection.FOV(), 1);
}

struct TangentCase
{
    double fov;
    double tangent;
};

class CMorvekProjectionMatrixTangent : public ::testing::TestWithParam<TangentCase>
{
};

TEST_P(CMorvekProjectionMatrixTangent, HalfFOVTangentIsFinitePositiveForAnyStoredValue)
{
    const CMorvekProjectionMatrix projection = ReadWithFOV(GetParam().fov);
    EXPECT_DOUBLE_EQ(projection.HalfFOVTangent(), GetParam().tangent);
    // The clamping happens inside the calculation, so asking for the tangent must not alter the
    // stored angle.
    EXPECT_EQ(projection.FOV(), GetParam().fov);
}

// Zero and negative angles give a tangent of 1, as 90 degrees would, and not the tangent for the
// lower bound. Positive ones are clamped: 0.5 counts as 1, while 180, whose half angle has no
// finite tangent, counts as 179.
INSTANTIATE_TEST_SUITE_P(Table, CMorvekProjectionMatrixTangent,
                         ::testing::Values(TangentCase{45, TanOfHalf(45)}, TangentCase{0, 1}, TangentCase{-30, 1},
                                           TangentCase{0.5, TanOfHalf(1)}, TangentCase{200, TanOfHalf(179)},
                                           TangentCase{180, TanOfHalf(179)},
                                           TangentCase{std::numeric_limits<double>::infinity(), TanOfHalf(179)}));

// Kept out of the table because the shared test compares the stored angle with the given one, and
// not a number never equals itself.
TEST(CMorvekProjectionMatrix, TangentOfNotANumberIsOne)
{
    EXPECT_EQ(ReadWithFOV(std::numeric_limits<double>::quiet_NaN()).HalfFOVTangent(), 1);
}

} // namespace
} // namespace Morvek
