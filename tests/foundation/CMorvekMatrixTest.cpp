/*
 * Pins down the conventions and edge cases of a 4x4 matrix: storage by rows, translation in the
 * last column, and products in which the right factor acts first. Hand-built matrices with known
 * results go through the operations, and results are compared either exactly or within a small
 * tolerance. Decomposition runs over a table of cases, with separate tests for shear and for
 * failure. The archive test writes a matrix, replays its tokens and breaks the reading off
 * partway.
 */
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekBoundingBox.h"
#include "support/FailingArchive.h"
#include "support/TokenArchive.h"

#include "VertexChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Morvek
{
namespace
{

using Testing::D;
using Testing::FailingArchive;
using Testing::TokenArchive;

using Testing::ExpectNear;

// EXPECT rather than ASSERT lets the loop go on, so one run reports each element that differs.
void ExpectNearMatrix(const CMorvekMatrix& actual, const CMorvekMatrix& expected, double tolerance)
{
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_NEAR(actual.M(k), expected.M(k), tolerance) << "element " << k;
    }
}

// Changes one element of the identity, which is what a default matrix holds. The flat index runs
// along the rows, so k = 3 is the x translation.
CMorvekMatrix WithElement(int k, double value)
{
    CMorvekMatrix m;
    m.M(k) = value;
    return m;
}

TEST(CMorvekMatrix, IdentityRules)
{
    EXPECT_TRUE(CMorvekMatrix().IsIdentity());
    // A deviation of exactly 1e-9 still counts as the identity, while 2e-9 does not. NaN must fail
    // as well, although it compares false with any bound.
    EXPECT_TRUE(WithElement(1, 1e-9).IsIdentity());
    EXPECT_FALSE(WithElement(1, 2e-9).IsIdentity());
    EXPECT_FALSE(WithElement(1, std::nan("")).IsIdentity());

    // Only the right factor is tested for the identity.
    const CMorvekMatrix a = CMorvekMatrix::CreateRotaionAroundX(0.7) * CMorvekMatrix::CreateTranslation(1, 2, 3);
    const CMorvekMatrix near = WithElement(2, 5e-10);
    // The product returns the left factor unchanged. A real multiplication would turn element (0,
    // 2) from 0 into 5e-10 and break the exact comparison.
    EXPECT_EQ(a * near, a);
    CMorvekMatrix b = a;
    b *= near;
    EXPECT_EQ(b, a);
    const CMorvekMatrix near_translation = WithElement(3, 5e-10);
    // With the small deviation on the left the product is computed: the x translation becomes 1 +
    // 5e-10, which a double can tell from 1.
    EXPECT_NE(near_translation * a, a);

    const CMorvekMatrix nan = WithElement(0, std::nan(""));
    EXPECT_NE(nan, nan);
}

TEST(CMorvekMatrix, NormalizeByM33)
{
    CMorvekMatrix two = CMorvekMatrix::CreateTranslation(2, 4, 6);
    two.M(3, 3) = 2;
    two.Normalize();
    // All sixteen elements are divided by M(3, 3), so the translation (2, 4, 6) becomes (1, 2, 3)
    // and the unit diagonal 0.5.
    EXPECT_EQ(two, CMorvekMatrix(0.5, 0, 0, 1, 0, 0.5, 0, 2, 0, 0, 0.5, 3, 0, 0, 0, 1));
    CMorvekMatrix zero = CMorvekMatrix::CreateScalling(1, 2, 3);
    zero.M(3, 3) = 0;
    zero.Normalize();
    // A zero M(3, 3) acts as a divisor of 1e-9, so the scales 1 and 3 grow to 1e9 and 3e9 instead
    // of becoming infinite.
    EXPECT_EQ(zero.M(0, 0), 1e9);
    EXPECT_EQ(zero.M(2, 2), 3e9);
    CMorvekMatrix one = CMorvekMatrix::CreateScalling(1, 2, 3);
    one.Normalize();
    EXPECT_EQ(one, CMorvekMatrix::CreateScalling(1, 2, 3));
}

TEST(CMorvekMatrix, ShapeTests)
{
    EXPECT_TRUE(CMorvekMatrix::CreateScalling(-1, 1, 1).HasMirror());
    EXPECT_FALSE(CMorvekMatrix::CreateRotaionAroundY(2).HasMirror());
    EXPECT_TRUE(CMorvekMatrix::CreateScalling(1, 1, 1.1).HasNonUniformScale());
    // Squared lengths are compared: 1.0004 gives about 1.0008, which is within the tolerance,
    // whereas 1.1 above gives 1.21.
    EXPECT_FALSE(CMorvekMatrix::CreateScalling(1, 1, 1.0004).HasNonUniformScale());
    // Squared lengths 1, 1.0009 and 0.9991: y and z differ by 0.0018, but only x is compared with each.
    EXPECT_FALSE(CMorvekMatrix::CreateScalling(1, std::sqrt(1.0009), std::sqrt(0.9991)).HasNonUniformScale());
}

TEST(CMorvekMatrix, ConventionsAndLoading)
{
    CMorvek3DVertex x(1, 0, 0);
    x.ModifyByTransform(CMorvekMatrix::CreateRotaionAroundZ(M_PI / 2));
    ExpectNear(x, 0, 1, 0);

    // A * B applies B first.
    const CMorvekMatrix r = CMorvekMatrix::CreateRotaionAroundZ(M_PI / 2);
    const CMorvekMatrix t = CMorvekMatrix::CreateTranslation(1, 0, 0);
    // The point stands on the left, yet the right factor acts first. Here the origin is turned in
    // place and then moved to (1, 0, 0); in the other order it is moved first and then turned to
    // (0, 1, 0).
    ExpectNear(CMorvek3DVertex(0, 0, 0) * (t * r), 1, 0, 0);
    ExpectNear(CMorvek3DVertex(0, 0, 0) * (r * t), 0, 1, 0);

    CMorvekMatrix replaced = r;
    // Translation overwrites the whole matrix: the rotation is lost here, and the second call
    // gives (4, 5, 6), not the sum (5, 7, 9).
    replaced.Translation(1, 2, 3);
    EXPECT_EQ(replaced, CMorvekMatrix::CreateTranslation(1, 2, 3));
    replaced.Translation(CMorvek3DVertex(4, 5, 6));
    EXPECT_EQ(replaced, CMorvekMatrix::CreateTranslation(4, 5, 6));

    double values[16];
    for (int k = 0; k < 16; ++k)
    {
        values[k] = k;
    }
    CMorvekMatrix rows;
    rows.Load(values);
    CMorvekMatrix columns;
    columns.LoadTranspose(values);
    EXPECT_EQ(rows.M(0, 1), 1);
    EXPECT_EQ(columns.M(1, 0), 1);
    EXPECT_EQ(rows.Transpose(), columns);
    EXPECT_EQ(rows.Transpose().Transpose(), rows);
    // Also shows that Transpose returned new matrices and left this one as loaded.
    EXPECT_EQ(rows, CMorvekMatrix(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

TEST(CMorvekMatrix, InverseOfProductsAndSingularInput)
{
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    for (int i = 0; i < 50; ++i)
    {
        // The scale acts first, then the rotation, then the translation. The upper 3x3 determinant
        // is 2 * 0.5 * 3 = 3 whatever the angles, and the axis has a fixed y of 1, so each product
        // is invertible and no axis is zero.
        const CMorvekMatrix m = CMorvekMatrix::CreateTranslation(angle(generator), angle(generator), 1) *
                                CMorvekMatrix::DefineByRotation(angle(generator), angle(generator), 1, 0.5) *
                                CMorvekMatrix::CreateScalling(2, 0.5, 3);
        ExpectNearMatrix(m * m.Inverse(), CMorvekMatrix(), 1e-12);
        EXPECT_EQ(m.LeftInverse(), m.Inverse());
    }
    // A zero scale leaves no true inverse. The test asks only for finite elements and fixes no
    // particular result.
    const CMorvekMatrix singular = CMorvekMatrix::CreateScalling(1, 0, 1).Inverse();
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_TRUE(std::isfinite(singular.M(k)));
    }
}

TEST(CMorvekMatrix, RotationFactories)
{
    // Axis lengths of 2 and 3 give the same rotations as unit axes, so the length is normalized
    // away; an axis of zero length gives the identity.
    ExpectNearMatrix(CMorvekMatrix::DefineByRotation(0.4, 2, 0, 0), CMorvekMatrix::CreateRotaionAroundX(0.4), 1e-15);
    ExpectNearMatrix(CMorvekMatrix::DefineByRotation(0.4, 0, 3, 0), CMorvekMatrix::CreateRotaionAroundY(0.4), 1e-15);
    ExpectNearMatrix(CMorvekMatrix::DefineByRotation(0.4, 0, 0, 1), CMorvekMatrix::CreateRotaionAroundZ(0.4), 1e-15);
    EXPECT_TRUE(CMorvekMatrix::DefineByRotation(0.4, 0, 0, 0).IsIdentity());

    const CMorvekMatrix general = CMorvekMatrix::CreateRotation(CMorvek3DVertex(1, 0, 0), CMorvek3DVertex(0, 0, 3));
    ExpectNear(CMorvek3DVertex(1, 0, 0) * general, 0, 0, 1);
    EXPECT_TRUE(CMorvekMatrix::CreateRotation(CMorvek3DVertex(1, 1, 0), CMorvek3DVertex(2, 2, 0)).IsIdentity());
    // Opposite directions have a zero cross product, just like parallel ones, but need a half turn
    // instead of the identity. The mirror check rules out a result that merely flips the axis.
    const CMorvekMatrix opposite = CMorvekMatrix::CreateRotation(CMorvek3DVertex(0, 1, 0), CMorvek3DVertex(0, -1, 0));
    ExpectNear(CMorvek3DVertex(0, 1, 0) * opposite, 0, -1, 0);
    EXPECT_FALSE(opposite.HasMirror());
    EXPECT_TRUE(CMorvekMatrix::CreateRotation(CMorvek3DVertex(), CMorvek3DVertex(1, 0, 0)).IsIdentity());

    // The first letter names the row and the second the column: XY adds twice y to x.
    EXPECT_EQ(CMorvekMatrix::CreateShearingXY(2).M(0, 1), 2);
    EXPECT_EQ(CMorvekMatrix::CreateShearingXZ(2).M(0, 2), 2);
    EXPECT_EQ(CMorvekMatrix::CreateShearingYX(2).M(1, 0), 2);
    EXPECT_EQ(CMorvekMatrix::CreateShearingYZ(2).M(1, 2), 2);
    EXPECT_EQ(CMorvekMatrix::CreateShearingZX(2).M(2, 0), 2);
    EXPECT_EQ(CMorvekMatrix::CreateShearingZY(2).M(2, 1), 2);
}

struct DecomposeCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    CMorvekMatrix matrix;
    double scale[3];
    double rotation[3];
    // Measured before the scale is applied: a matrix that scales by 0.001 and moves x by 1 has 1 /
    // 0.001 = 1000 here.
    double translation[3];
    // The table expects 1 for a matrix with a translation and 0 for one without.
    double w;
};

class CMorvekMatrixDecompose : public ::testing::TestWithParam<DecomposeCase>
{
};

TEST_P(CMorvekMatrixDecompose, FindsTheParts)
{
    const DecomposeCase& c = GetParam();
    CMorvek3DVertex scale, shear, rotation, translation;
    // Neither expected value is -1, so a w that was never written would fail.
    double w = -1;
    CMorvekMatrix matrix = c.matrix;
    ASSERT_TRUE(matrix.DecomposeMatrix(&scale, &shear, &rotation, &translation, &w));
    ExpectNear(scale, c.scale[0], c.scale[1], c.scale[2]);
    ExpectNear(shear, 0, 0, 0);
    ExpectNear(rotation, c.rotation[0], c.rotation[1], c.rotation[2]);
    ExpectNear(translation, c.translation[0], c.translation[1], c.translation[2], 1e-9);
    EXPECT_NEAR(w, c.w, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CMorvekMatrixDecompose,
    ::testing::ValuesIn(std::vector<DecomposeCase>{
        {"Translation", CMorvekMatrix::CreateTranslation(1, 2, 3), {1, 1, 1}, {0, 0, 0}, {1, 2, 3}, 1},
        {"Identity", CMorvekMatrix(), {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 0},
        {"Scale", CMorvekMatrix::CreateScalling(2, 3, 4), {2, 3, 4}, {0, 0, 0}, {0, 0, 0}, 0},
        {"RotationX", CMorvekMatrix::CreateRotaionAroundX(0.5), {1, 1, 1}, {0.5, 0, 0}, {0, 0, 0}, 0},
        {"RotationY", CMorvekMatrix::CreateRotaionAroundY(0.5), {1, 1, 1}, {0, 0.5, 0}, {0, 0, 0}, 0},
        {"RotationZ", CMorvekMatrix::CreateRotaionAroundZ(0.5), {1, 1, 1}, {0, 0, 0.5}, {0, 0, 0}, 0},
        // A unit scale has a determinant of 1e-9: the translation must still be divided out.
        {"MillimetreScale",
         CMorvekMatrix(0.001, 0, 0, 1, 0, 0.001, 0, 2, 0, 0, 0.001, 3, 0, 0, 0, 1),
         {0.001, 0.001, 0.001},
         {0, 0, 0},
         {1000, 2000, 3000},
         1},
        // Rounding pushes the sine beyond 1 without the clamp.
        {"QuarterTurnAboutY", CMorvekMatrix::CreateRotaionAroundY(M_PI / 2), {1, 1, 1}, {0, M_PI / 2, 0}, {0, 0, 0}, 0},
    }),
    [](const auto& info) { return std::string(info.param.label); });

// The expected numbers follow from making the rows orthogonal in turn. For XY the first row (1,
// 0.5, 0) has length sqrt(1.25); taking its share out of (0, 1, 0) leaves (-0.4, 0.8, 0), of
// length 1 / sqrt(1.25). The overlap of about 0.447, divided by that second length of about 0.894,
// gives back the shear 0.5.
TEST(CMorvekMatrix, DecomposeDividesEachShearByItsScale)
{
    const struct
    {
        CMorvekMatrix matrix;
        // In the order XY, XZ, YZ.
        double shear[3];
        double scale[3];
    } cases[] = {
        {CMorvekMatrix::CreateShearingXY(0.5), {0.5, 0, 0}, {std::sqrt(1.25), 1 / std::sqrt(1.25), 1}},
        {CMorvekMatrix::CreateShearingXZ(0.5), {0, 0.5, 0}, {std::sqrt(1.25), 1, 1 / std::sqrt(1.25)}},
        {CMorvekMatrix::CreateShearingYZ(0.5), {0, 0, 0.5}, {1, std::sqrt(1.25), 1 / std::sqrt(1.25)}},
        // A mirror negates the three scales.
        {CMorvekMatrix::CreateScalling(-2, 3, 4), {0, 0, 0}, {-2, -3, -4}},
    };
    for (const auto& c : cases)
    {
        CMorvek3DVertex scale, shear, rotation, translation;
        double w = -1;
        CMorvekMatrix matrix = c.matrix;
        ASSERT_TRUE(matrix.DecomposeMatrix(&scale, &shear, &rotation, &translation, &w));
        ExpectNear(shear, c.shear[0], c.shear[1], c.shear[2]);
        ExpectNear(scale, c.scale[0], c.scale[1], c.scale[2]);
    }
}

TEST(CMorvekMatrix, DecomposeFailsWithoutTouchingTheOutputs)
{
    // The nines are markers: they must survive all three failing calls, so they are checked once
    // at the end.
    CMorvek3DVertex scale(9, 9, 9), shear, rotation, translation;
    double w = 9;
    CMorvekMatrix zero_m33 = CMorvekMatrix::CreateScalling(1, 2, 3);
    zero_m33.M(3, 3) = 0;
    EXPECT_FALSE(zero_m33.DecomposeMatrix(&scale, &shear, &rotation, &translation, &w));
    CMorvekMatrix flat = CMorvekMatrix::CreateScalling(1, 0, 3);
    EXPECT_FALSE(flat.DecomposeMatrix(&scale, &shear, &rotation, &translation, &w));
    // The identity can be decomposed, so the null shear output alone makes this call fail.
    CMorvekMatrix fine;
    EXPECT_FALSE(fine.DecomposeMatrix(&scale, nullptr, &rotation, &translation, &w));
    EXPECT_EQ(scale, CMorvek3DVertex(9, 9, 9));
    EXPECT_EQ(w, 9);
}

TEST(CMorvekMatrix, CoordinatesTransform)
{
    const CMorvek3DVertex o(0, 0, 0), x(1, 0, 0), z(0, 0, 1);
    ExpectNearMatrix(CMorvekMatrix::CreateCoordinatesTransform(o, x, z, o, x, z, true), CMorvekMatrix(), 1e-15);

    const CMorvek3DVertex target_origin(1, 2, 3), target_x(0, 1, 0), target_z(1, 0, 0);
    const CMorvek3DVertex source_origin(-1, 0, 5);
    const CMorvekMatrix m =
        CMorvekMatrix::CreateCoordinatesTransform(target_origin, target_x, target_z, source_origin, x, z, true);
    ExpectNear(source_origin * m, 1, 2, 3);
    // As a vector it takes only the rotation. Moved as a point, (1, 0, 0) would land on (-4, 4,
    // 3).
    CMorvek3DVertex direction(1, 0, 0);
    direction.ModifyByTransformAsVector(m);
    ExpectNear(direction, 0, 1, 0);

    // X equal to Z: the permutation replaces Z by (x.z, x.x, x.y) = (0, 1, 0) before Y is formed.
    const CMorvekMatrix permuted =
        CMorvekMatrix::CreateCoordinatesTransform(o, x, CMorvek3DVertex(0, 1, 0), o, x, x, true);
    // After the permutation the source axes equal the target axes, which leaves the identity.
    ExpectNearMatrix(permuted, CMorvekMatrix(), 1e-15);
}

TEST(CMorvekMatrix, BuildTransformMatrixFitsTheBox)
{
    CMorvekMatrix m = CMorvekMatrix::CreateScalling(5, 5, 5);
    CMorvek3DVertex point(1, 1, 1);
    // Two corners alone do not make a box valid; until MarkAsValid(true) is called the fit yields
    // the identity, replacing the scale of 5.
    CMorvekBoundingBox invalid(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(2, 4, 2));
    m.BuildTransformMatrix(&invalid, 2, point);
    EXPECT_TRUE(m.IsIdentity());

    CMorvekBoundingBox box(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(2, 4, 2));
    box.MarkAsValid(true);
    // The largest extent sets the scale: 2 / 4 = 0.5.
    m.BuildTransformMatrix(&box, 2, point);
    // s = 0.5; the centre (1, 2, 1) lands on s * point.
    ExpectNear(CMorvek3DVertex(1, 2, 1) * m, 0.5, 0.5, 0.5);

    CMorvekBoundingBox point_box(CMorvek3DVertex(1, 1, 1), CMorvek3DVertex(1, 1, 1));
    point_box.MarkAsValid(true);
    m.BuildTransformMatrix(&point_box, 1, point);
    // A box without extent is treated as 1e-9 wide, hence 1 / 1e-9; the tolerance covers rounding
    // at that size.
    EXPECT_NEAR(m.M(0, 0), 1e9, 1e-3);
}

TEST(CMorvekMatrix, ReadFailingAtTheSeventhDoubleKeepsTheRest)
{
    CMorvekMatrix source(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    TokenArchive written;
    ASSERT_TRUE(source.WriteIntoArchive(&written));
    TokenArchive replay(written.Tokens());
    FailingArchive failing(replay, 7);
    CMorvekMatrix target;
    EXPECT_FALSE(target.ReadFromArchive(&failing));
    // Elements are stored as they arrive and not rolled back: 1 to 6 are in place, while element 6
    // keeps the identity's 0 instead of the source's 7.
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(target.M(k), k + 1);
    }
    for (int k = 6; k < 16; ++k)
    {
        EXPECT_EQ(target.M(k), CMorvekMatrix().M(k)) << k;
    }
}

} // namespace
} // namespace Morvek
