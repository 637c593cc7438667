#include "viewing/CMorvekViewMatrix.h"

#include "CameraChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Morvek
{
namespace
{

using Testing::ExpectNear;

void ExpectIdentity(const CMorvekMatrix& m, double tolerance)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_NEAR(m.M(row, column), row == column ? 1.0 : 0.0, tolerance) << row << ", " << column;
        }
    }
}

// A view is usable when its up vector is a unit vector perpendicular to its direction: then its world-to-view
// matrix is a rigid motion.
void ExpectUsable(const CMorvekViewMatrix& view)
{
    EXPECT_NEAR(view.Up().Length(), 1, 1e-12);
    EXPECT_NEAR(view.Up() * view.Direction(), 0, 1e-12);
    EXPECT_NEAR(view.ComputeWorldToView().Xform().Determinant(), 1, 1e-12);
}

TEST(CMorvekViewMatrix, DefaultWorldToView)
{
    const CMorvekViewMatrix view;
    ExpectNear(view.Up(), 0, 1, 0, 0);
    ExpectNear(view.Position(), 0, 0, 1, 0);
    ExpectNear(view.Direction(), 0, 0, -1, 0);
    EXPECT_EQ(view.ComputeWorldToView(), CMorvekMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1));
    ExpectNear(view.TargetAt(3), 0, 0, -2, 0);
}

TEST(CMorvekViewMatrix, SettersNormalizeOnlyUpAndDirection)
{
    CMorvekViewMatrix view;
    view.SetUp(CMorvek3DVertex(0, 3, 4));
    view.SetDirection(CMorvek3DVertex(0, 0, 0));
    view.SetPosition(CMorvek3DVertex(5, 6, 7));
    ExpectNear(view.Up(), 0, 0.6, 0.8);
    // The fallback of a vector too short to normalize, which is deliberately not of unit length.
    ExpectNear(view.Direction(), 0, 0.85, 0, 0);
    ExpectNear(view.Position(), 5, 6, 7, 0);
    EXPECT_TRUE(view.Up().IsActionStarter());
}

TEST(CMorvekViewMatrix, LocalToWorldInvertsWorldToView)
{
    CMorvekViewMatrix view;
    view.SetFromLookAtTarget(CMorvek3DVertex(3, -2, 5), CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(-1, 4, 0.5), true);
    ExpectIdentity(view.ComputeLocalToWorld() * view.ComputeWorldToView(), 1e-9);
    // The camera sits at its position, looking down its local -Z.
    CMorvek3DVertex eye(0, 0, 0);
    eye.ModifyByTransform(view.ComputeLocalToWorld());
    ExpectNear(eye, 3, -2, 5, 1e-12);
}

TEST(CMorvekViewMatrix, SetFromLocalToWorldUndoesScale)
{
    const CMorvekMatrix local_to_world = CMorvekMatrix::CreateTranslation(1, 2, 3) *
                                         CMorvekMatrix::CreateRotaionAroundX(std::numbers::pi / 2) *
                                         CMorvekMatrix::CreateScalling(3, 3, 3);
    CMorvekViewMatrix view;
    view.SetFromLocalToWorld(local_to_world);
    // The local Y axis turns onto +Z, the local -Z onto +Y.
    ExpectNear(view.Up(), 0, 0, 1);
    ExpectNear(view.Direction(), 0, 1, 0);
    ExpectNear(view.Position(), 1, 2, 3);
}

TEST(CMorvekViewMatrix, LookAtTargetKeepsTheUpVectorAsGiven)
{
    CMorvekViewMatrix view;
    view.SetFromLookAtTarget(CMorvek3DVertex(0, 0, 10), CMorvek3DVertex(0, 2, 0), CMorvek3DVertex(0, 0, 0), false);
    ExpectNear(view.Up(), 0, 2, 0, 0);
    ExpectNear(view.Direction(), 0, 0, -1, 0);
    const CMorvekMatrix world_to_view = view.ComputeWorldToView();
    EXPECT_EQ(world_to_view.M(1, 1), 2);
    EXPECT_EQ(world_to_view.M(0, 0), 2);
}

struct OrbitCase
{
    CMorvek3DVertex direction;
    CMorvek3DVertex up;
};

class CMorvekViewMatrixOrbit : public ::testing::TestWithParam<OrbitCase>
{
};

TEST_P(CMorvekViewMatrixOrbit, KeepsTheTargetFixed)
{
    CMorvekViewMatrix view;
    view.SetFromLookAtTarget(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(0, 0, 1), CMorvek3DVertex(4, 6, 3), true);
    const CMorvek3DVertex target = view.TargetAt(5);
    view.RotateAroundTargetToDirections(GetParam().direction, GetParam().up, 5);
    ExpectNear(view.TargetAt(5), target.X(), target.Y(), target.Z(), 1e-12);
    CMorvek3DVertex direction = GetParam().direction;
    direction.Normalize();
    ExpectNear(view.Direction(), direction.X(), direction.Y(), direction.Z());
    ExpectUsable(view);
}

// The last two give an up vector along the direction.
INSTANTIATE_TEST_SUITE_P(Table, CMorvekViewMatrixOrbit,
                         ::testing::Values(OrbitCase{{0, 0, -1}, {0, 1, 0}}, OrbitCase{{-1, 1, -1}, {-1, 1, 1}},
                                           OrbitCase{{0, 3, 0}, {0, 0, 7}}, OrbitCase{{0, 0, 1}, {0, 0, 2}},
                                           OrbitCase{{1, 0, 0}, {-1, 0, 0}}));

struct RecomputeCase
{
    const char* name;
    CMorvek3DVertex direction;
    CMorvek3DVertex up;
    CMorvek3DVertex previous_direction;
    CMorvek3DVertex expected_up;
};

class CMorvekViewMatrixRecomputeUp : public ::testing::TestWithParam<RecomputeCase>
{
};

TEST_P(CMorvekViewMatrixRecomputeUp, GivesAUnitUpAcrossTheDirection)
{
    const RecomputeCase& c = GetParam();
    CMorvekViewMatrix view;
    view.SetFromLookAtTarget(CMorvek3DVertex(0, 0, 0), c.up, c.direction, false);
    view.RecomputeUp(c.previous_direction);
    ExpectNear(view.Up(), c.expected_up.X(), c.expected_up.Y(), c.expected_up.Z());
    ExpectUsable(view);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CMorvekViewMatrixRecomputeUp,
    ::testing::Values(RecomputeCase{"Tilted", {0, 0, -1}, {0, 1, 1}, {0, 0, -1}, {0, 1, 0}},
                      // Up along the direction: the side vector comes from the previous direction.
                      RecomputeCase{"Along", {0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}},
                      // Up against the direction is treated alike, and so is an up vector of another length.
                      RecomputeCase{"Against", {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -1}},
                      RecomputeCase{"LongAgainst", {0, -1, 0}, {0, 5, 0}, {0, 0, -1}, {0, 0, -1}},
                      // When the previous direction is along the up vector too, an axis across the direction serves.
                      RecomputeCase{"AllAlong", {0, -1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}},
                      RecomputeCase{"NoUp", {0, 0, -1}, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<RecomputeCase>& info) { return std::string(info.param.name); });

TEST(CMorvekViewMatrix, CopiesAreIndependent)
{
    CMorvekViewMatrix view;
    const CMorvekViewMatrix copy(view);
    view.SetPosition(CMorvek3DVertex(9, 9, 9));
    CMorvekViewMatrix assigned;
    assigned = view;
    ExpectNear(copy.Position(), 0, 0, 1, 0);
    ExpectNear(assigned.Position(), 9, 9, 9, 0);
}

} // namespace
} // namespace Morvek
