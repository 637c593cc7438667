/*
 * Checks inverse, determinant, transpose and rotations of a 4x4 matrix, partly against worked
 * values and partly against rules such as a matrix times its inverse being the identity. Elements
 * are addressed as m[row][column]. For a singular matrix Inverse still has to return finite
 * numbers, and it reports the failure through an optional flag.
 */
#include "foundation/CMorvekXform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Morvek
{
namespace
{

// Value k goes to row k / 4 and column k % 4, so value 5 lands in m[1][1]. The list may hold at
// most sixteen values.
CMorvekXform FromRows(std::initializer_list<double> values)
{
    CMorvekXform x;
    int k = 0;
    for (const double value : values)
    {
        x.m[k / 4][k % 4] = value;
        ++k;
    }
    return x;
}

void ExpectNearIdentity(const CMorvekXform& x, double tolerance)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(x.m[r][c], r == c ? 1.0 : 0.0, tolerance) << r << "," << c;
        }
    }
}

TEST(CMorvekXform, InverseOfRandomAffineMatrices)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (int i = 0; i < 100; ++i)
    {
        CMorvekXform x;
        // Only the top three rows are filled; the bottom row stays as the constructor left it,
        // which keeps the matrix affine.
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 4; ++c)
            {
                x.m[r][c] = value(generator);
            }
        }
        bool invertible = false;
        const CMorvekXform inverse = x.Inverse(&invertible);
        ASSERT_TRUE(invertible);
        // Random matrices can be badly conditioned; scale the tolerance by the inverse's size.
        double largest = 1.0;
        for (const auto& row : inverse.m)
        {
            for (const double v : row)
            {
                largest = std::max(largest, std::fabs(v));
            }
        }
        // With a largest element of 50 the tolerance is 5e-12, and it never falls below 1e-13
        // because the maximum starts at 1. Both orders of the product are checked.
        ExpectNearIdentity(x * inverse, 1e-13 * largest);
        ExpectNearIdentity(inverse * x, 1e-13 * largest);
    }
}

struct SingularCase
{
    const char* label;
    CMorvekXform matrix;
};

class CMorvekXformSingular : public ::testing::TestWithParam<SingularCase>
{
};

TEST_P(CMorvekXformSingular, InverseIsFinite)
{
    // Starts as true so that the test also fails if Inverse leaves the flag unwritten.
    bool invertible = true;
    const CMorvekXform inverse = GetParam().matrix.Inverse(&invertible);
    EXPECT_FALSE(invertible);
    for (const auto& row : inverse.m)
    {
        for (const double v : row)
        {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
    EXPECT_EQ(GetParam().matrix.Determinant(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Table, CMorvekXformSingular,
                         ::testing::ValuesIn(std::vector<SingularCase>{
                             {"Zero", FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
                             {"FlatScale", FromRows({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
                             {"EqualRows", FromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1})},
                             {"ZeroBottomRow", FromRows({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0})},
                         }),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CMorvekXform, SingularInverseKeepsTheInvertiblePart)
{
    // The diagonal 2, 0, 1, 1 inverts to 0.5, 0, 1, 1: the axis without extent gives 0 instead of
    // a division by zero. The flag is left out here.
    const CMorvekXform inverse = FromRows({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Inverse();
    EXPECT_EQ(inverse.m[0][0], 0.5);
    EXPECT_EQ(inverse.m[1][1], 0.0);
    EXPECT_EQ(inverse.m[2][2], 1.0);
    EXPECT_EQ(inverse.m[3][3], 1.0);
}

TEST(CMorvekXform, DeterminantAndTranspose)
{
    const CMorvekXform x = FromRows({0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
    // The product 2 * 3 * 4 = 24 turns negative because the first two rows are swapped.
    EXPECT_DOUBLE_EQ(x.Determinant(), -24.0);
    EXPECT_EQ(x.Transpose().m[0][1], 3.0);
    EXPECT_EQ(x.Transpose().Transpose().m[0][1], 2.0);
}

TEST(CMorvekXform, RotationsAreProperAndMinimal)
{
    // The axis has length 5, yet the result is the plain turn by 0.3 around Z, so its length does
    // not matter. An axis of length zero has no direction and gives the exact identity.
    const CMorvekXform z = CMorvekXform::Rotation(0.3, {0, 0, 5});
    EXPECT_NEAR(z.m[0][0], std::cos(0.3), 1e-15);
    EXPECT_NEAR(z.m[0][1], -std::sin(0.3), 1e-15);
    EXPECT_NEAR(z.m[1][0], std::sin(0.3), 1e-15);
    EXPECT_TRUE(CMorvekXform::Rotation(1.0, {0, 0, 0}).IsIdentity(0.0));

    // The pairs are perpendicular, oblique, parallel and opposite. The opposite one is special
    // because no single axis follows from its two directions.
    const struct
    {
        CMorvekPoint3 from;
        CMorvekPoint3 to;
    } pairs[] = {{{1, 0, 0}, {0, 2, 0}}, {{1, 2, 3}, {-3, 1, 0.5}}, {{1, 1, 0}, {2, 2, 0}}, {{1, 2, 3}, {-1, -2, -3}}};
    for (const auto& pair : pairs)
    {
        const CMorvekXform r = CMorvekXform::Rotation(pair.from, pair.to);
        double w = 0.0;
        // A rotation keeps lengths, so both vectors are brought to length 1 before comparing: (0,
        // 2, 0) is expected as (0, 1, 0).
        const CMorvekPoint3 turned = r.MultiplyPoint(pair.from * (1.0 / pair.from.Length()), w);
        const CMorvekPoint3 expected = pair.to * (1.0 / pair.to.Length());
        EXPECT_NEAR((turned - expected).Length(), 0.0, 1e-14);
        // Negating all coordinates would also carry (1, 2, 3) to its opposite, but with
        // determinant -1. Together with the next check this admits proper rotations only.
        EXPECT_NEAR(r.Determinant(), 1.0, 1e-14);
        ExpectNearIdentity(r * r.Transpose(), 1e-14);
    }
    EXPECT_TRUE(CMorvekXform::Rotation(CMorvekPoint3{0, 0, 0}, CMorvekPoint3{1, 0, 0}).IsIdentity(0.0));
}

} // namespace
} // namespace Morvek
