/*
 * Checks the arithmetic, normalizing, transforms, plane measurements, property access and copy
 * rules of CMorvek3DVertex. Normalizing and point transforms run from tables whose rows hold an
 * input and the coordinates expected afterwards; the other tests build their vertices in place.
 * Results that may carry rounding are mostly compared through ExpectNear, while EXPECT_EQ relies
 * on the vertex's own equality, which has no tolerance. Each test makes its own objects, so their
 * order does not matter.
 */
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"

#include "VertexChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Morvek
{
namespace
{

using Testing::ExpectNear;

struct NormalizeCase
{
    const char* label;
    double x, y, z;
    double ex, ey, ez;
};

class CMorvek3DVertexNormalize : public ::testing::TestWithParam<NormalizeCase>
{
};

TEST_P(CMorvek3DVertexNormalize, GivesTheUnitVectorOrTheFallback)
{
    const NormalizeCase& c = GetParam();
    CMorvek3DVertex v(c.x, c.y, c.z);
    v.Normalize();
    ExpectNear(v, c.ex, c.ey, c.ez);
}

// A vector without a usable length becomes (0, 0.85, 0), which is itself not of unit length. (3,
// 0, 4) has length 5 and gives (0.6, 0, 0.8). A length of 1e-12 must still be scaled up to one,
// while 1e-100 takes the fallback. The square of 1e300 does not fit a double, so the last row
// fails if the components are squared as they are.
INSTANTIATE_TEST_SUITE_P(Table, CMorvek3DVertexNormalize,
                         ::testing::ValuesIn(std::vector<NormalizeCase>{
                             {"Zero", 0, 0, 0, 0, 0.85, 0},
                             {"ThreeFourFive", 3, 0, 4, 0.6, 0, 0.8},
                             {"ShortButRescalable", 1e-12, 0, 0, 1, 0, 0},
                             {"TooShortForTenRescales", 1e-100, 0, 0, 0, 0.85, 0},
                             {"HugeWithoutOverflow", 1e300, 1e300, 0, M_SQRT1_2, M_SQRT1_2, 0},
                         }),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CMorvek3DVertex, IsNormalizedHasStrictBounds)
{
    EXPECT_TRUE(CMorvek3DVertex(1, 0, 0).IsNormalized());
    // The squared lengths here are 2e-9 above and below one, so the lengths themselves are only
    // about 1e-9 off, and both must already be refused.
    EXPECT_FALSE(CMorvek3DVertex(std::sqrt(1.000000002), 0, 0).IsNormalized());
    EXPECT_FALSE(CMorvek3DVertex(std::sqrt(0.999999998), 0, 0).IsNormalized());
    // 3 * (1 / 5) is not 0.6 exactly: normalizing multiplies by the reciprocal.
    CMorvek3DVertex v(3, 0, 4);
    v.Normalize();
    // The rounding left by Normalize has to stay inside those narrow bounds, or a freshly
    // normalized vector would not count as normalized.
    EXPECT_TRUE(v.IsNormalized());
}

struct TransformCase
{
    const char* label;
    CMorvekMatrix matrix;
    double x, y, z;
    double ex, ey, ez;
};

class CMorvek3DVertexTransform : public ::testing::TestWithParam<TransformCase>
{
};

TEST_P(CMorvek3DVertexTransform, TransformsAsAPoint)
{
    const TransformCase& c = GetParam();
    CMorvek3DVertex v(c.x, c.y, c.z);
    v.ModifyByTransform(c.matrix);
    // The tolerance cannot be zero: the cosine of M_PI / 2 comes out near 6e-17, so the quarter
    // turn does not reach x = 0 exactly.
    ExpectNear(v, c.ex, c.ey, c.ez, 1e-15);
}

// The default matrix is the identity, so x, y and z pass through unchanged and only the computed w
// depends on the arguments.
CMorvekMatrix LastRow(double a, double b, double c, double d)
{
    CMorvekMatrix m;
    m.M(3, 0) = a;
    m.M(3, 1) = b;
    m.M(3, 2) = c;
    m.M(3, 3) = d;
    return m;
}

// With w = -2 the point (2, -4, 6) becomes (1, -2, 3): it is divided by the size of w and not by
// its sign. A w of zero means no division at all. The quarter turn takes the x axis to the y axis.
INSTANTIATE_TEST_SUITE_P(Table, CMorvek3DVertexTransform,
                         ::testing::ValuesIn(std::vector<TransformCase>{
                             {"NegativeWHalvesKeepingSigns", LastRow(0, 0, 0, -2), 2, -4, 6, 1, -2, 3},
                             {"ZeroWCountsAsOne", LastRow(0, 0, 0, 0), 2, -4, 6, 2, -4, 6},
                             {"Translation", CMorvekMatrix::CreateTranslation(1, 2, 3), 1, 1, 1, 2, 3, 4},
                             {"QuarterTurnAboutZ", CMorvekMatrix::CreateRotaionAroundZ(M_PI / 2), 1, 0, 0, 0, 1, 0},
                         }),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CMorvek3DVertex, NearIdentityLeavesThePointBitIdentical)
{
    CMorvekMatrix near;
    // Adding 1e-10 to 0.1 would give a different double, so the exact comparison below holds only
    // if such a matrix is treated as the identity.
    near.M(0, 3) = 1e-10;
    CMorvek3DVertex v(0.1, 0.2, 0.3);
    v.ModifyByTransform(near);
    EXPECT_EQ(v, CMorvek3DVertex(0.1, 0.2, 0.3));
}

// A direction has no position, so the translation by (5, 6, 7) changes nothing. (1, 1, 0) is
// stretched to (2, 1, 0) and divided by its length, the root of 5. The zero vector ends as the
// fallback of Normalize.
TEST(CMorvek3DVertex, TransformAsVectorDropsTranslationAndNormalizes)
{
    CMorvek3DVertex v(0, 1, 0);
    v.ModifyByTransformAsVector(CMorvekMatrix::CreateTranslation(5, 6, 7));
    ExpectNear(v, 0, 1, 0);
    CMorvek3DVertex w(1, 1, 0);
    w.ModifyByTransformAsVector(CMorvekMatrix::CreateScalling(2, 1, 1));
    ExpectNear(w, 2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0);
    CMorvek3DVertex zero;
    zero.ModifyByTransformAsVector(CMorvekMatrix::CreateScalling(2, 2, 2));
    ExpectNear(zero, 0, 0.85, 0);
}

TEST(CMorvek3DVertex, ArithmeticAndOrder)
{
    const CMorvek3DVertex a(1, 2, 3);
    const CMorvek3DVertex b(4, 5, 6);
    EXPECT_EQ(a + b, CMorvek3DVertex(5, 7, 9));
    EXPECT_EQ(b - a, CMorvek3DVertex(3, 3, 3));
    // Between two vertices * is the dot product, 4 + 10 + 18 = 32, and ^ is the cross product,
    // whose first component is 2 * 6 - 3 * 5 = -3.
    EXPECT_EQ(a * b, 32.0);
    EXPECT_EQ(a ^ b, CMorvek3DVertex(-3, 6, -3));
    EXPECT_EQ(a * 2.0, CMorvek3DVertex(2, 4, 6));
    ExpectNear(b / 2.0, 2, 2.5, 3);
    EXPECT_EQ(a.Distance(b), std::sqrt(27.0));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(CMorvek3DVertex(1, 2, 4) > a);
    EXPECT_TRUE(a <= a);
    // One step of the last bit in z is enough to make two vertices unequal.
    EXPECT_FALSE(CMorvek3DVertex(1, 2, std::nextafter(3.0, 4.0)) == a);
    const CMorvek3DVertex moved = a * CMorvekMatrix::CreateTranslation(1, 0, 0);
    EXPECT_EQ(moved, CMorvek3DVertex(2, 2, 3));
}

TEST(CMorvek3DVertex, PlaneOperations)
{
    CMorvek3DVertex p(1, 2, 5);
    // The first argument is a point of the plane and the second its normal, which need not have
    // unit length: 5 - 1 gives 4 although the normal is 2 long. The sign follows the normal, so
    // the point moved to z = 6 lies at -5 from the plane whose normal points down.
    EXPECT_DOUBLE_EQ(p.ComputeDistanceToPlane(CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(0, 0, 2), CMorvekMatrix()),
                     4.0);
    // The point is transformed before it is measured.
    EXPECT_DOUBLE_EQ(p.ComputeDistanceToPlane(CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(0, 0, -1),
                                              CMorvekMatrix::CreateTranslation(0, 0, 1)),
                     -5.0);
    p.ProjectPointToPlane(CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(0, 0, 3));
    ExpectNear(p, 1, 2, 1);
    // A zero normal defines no plane.
    p.ProjectPointToPlane(CMorvek3DVertex(), CMorvek3DVertex());
    ExpectNear(p, 1, 2, 1);
    EXPECT_EQ(p.ComputeDistanceToPlane(CMorvek3DVertex(), CMorvek3DVertex(), CMorvekMatrix()), 0.0);
}

TEST(CMorvek3DVertex, PropertiesAreXYZ)
{
    CMorvek3DVertex v(1, 2, 3);
    EXPECT_EQ(v.DataMembersCount(), 3);
    // The kind starts with a wrong value, so the check further down shows that DataMember really
    // sets it.
    CMorvekDataMembersManager::enumDataMemberType kind = CMorvekDataMembersManager::DATA_MEMBER_STRING;
    CMorvekString name;
    const auto* y = static_cast<const double*>(v.DataMember(1, &kind, &name, false));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(*y, 2.0);
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_DOUBLE);
    EXPECT_TRUE(name == L"Y");
    EXPECT_EQ(v.DataMember(3, nullptr, nullptr, false), nullptr);
    v.DataMemberValueChanged(2.5, 1);
    EXPECT_EQ(v, CMorvek3DVertex(1, 2.5, 3));
}

TEST(CMorvek3DVertex, CopyTakesTheFlagAssignmentOnlyCoordinates)
{
    CMorvek3DVertex source(1, 2, 3);
    EXPECT_TRUE(source.IsActionStarter());
    // The flag is on by default. Copy construction takes over the cleared flag, whereas the
    // assigned target keeps its own; the two still compare equal, so equality leaves the flag out.
    source.MarkAsActionStarter(false);
    const CMorvek3DVertex copy(source);
    EXPECT_FALSE(copy.IsActionStarter());
    CMorvek3DVertex target;
    target = source;
    EXPECT_TRUE(target.IsActionStarter());
    EXPECT_EQ(target, source);
    EXPECT_TRUE(target.Name() == L"error");
}

} // namespace
} // namespace Morvek
