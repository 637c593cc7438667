/*
 * Checks how a point with a direction reacts to a matrix, and how two such pairs compare. Each
 * table case starts from the point (1, 0, 0), applies one matrix and compares both parts with the
 * expected ones. A last test covers equality, assignment and the default value.
 */
#include "foundation/CMorvekNormal.h"
#include "foundation/CMorvekMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Morvek
{
namespace
{

struct NormalTransformCase
{
    const char* label;
    CMorvekMatrix matrix;
    CMorvek3DVertex direction;
    CMorvek3DVertex expected_point;
    CMorvek3DVertex expected_direction;
};

class CMorvekNormalTransform : public ::testing::TestWithParam<NormalTransformCase>
{
};

TEST_P(CMorvekNormalTransform, MovesThePointAndTurnsTheDirection)
{
    const NormalTransformCase& c = GetParam();
    CMorvekNormal normal(CMorvek3DVertex(1, 0, 0), c.direction);
    normal.ModifyByTransform(c.matrix);
    EXPECT_NEAR(normal.Point().Distance(c.expected_point), 0.0, 1e-15);
    EXPECT_NEAR(normal.Direction().Distance(c.expected_direction), 0.0, 1e-15);
}

// The direction is carried like an ordinary vector and then normalized: scaling x by 2 turns (1,
// 1, 0) into (2, 1, 0) / sqrt(5). An inverse transpose would give (1, 2, 0) / sqrt(5) instead. A
// zero direction cannot be normalized and becomes (0, 0.85, 0), which is not of unit length.
INSTANTIATE_TEST_SUITE_P(Table, CMorvekNormalTransform,
                         ::testing::ValuesIn(std::vector<NormalTransformCase>{
                             {"TranslationMovesOnlyThePoint", CMorvekMatrix::CreateTranslation(5, 0, 0),
                              CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(6, 0, 0), CMorvek3DVertex(0, 0, 1)},
                             {"IdentityStillNormalizes", CMorvekMatrix(), CMorvek3DVertex(0, 0, 2),
                              CMorvek3DVertex(1, 0, 0), CMorvek3DVertex(0, 0, 1)},
                             {"ScalingTurns", CMorvekMatrix::CreateScalling(2, 1, 1), CMorvek3DVertex(1, 1, 0),
                              CMorvek3DVertex(2, 0, 0), CMorvek3DVertex(2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0)},
                             {"ZeroDirectionFallsBack", CMorvekMatrix(), CMorvek3DVertex(0, 0, 0),
                              CMorvek3DVertex(1, 0, 0), CMorvek3DVertex(0, 0.85, 0)},
                         }),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CMorvekNormal, ExactEqualityAndAssignment)
{
    const CMorvekNormal a(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(0, 0, 1));
    // The z differs from 1 by the smallest possible step, so equality that allowed any tolerance
    // would fail here.
    const CMorvekNormal b(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(0, 0, std::nextafter(1.0, 2.0)));
    EXPECT_FALSE(a == b);
    CMorvekNormal c;
    c = b;
    EXPECT_TRUE(c == b);
    EXPECT_TRUE(CMorvekNormal() == CMorvekNormal(CMorvek3DVertex(), CMorvek3DVertex(0, 0, 1)));
}

} // namespace
} // namespace Morvek
