/*
 * Checks how the library's one shared B-spline evaluator is swapped and restored. SetInstance
 * installs an evaluator and getInstance hands it out; null brings back the library's own, which
 * leaves the output vectors as they were. The choice outlives a test, so the fixture resets it
 * after each one.
 */
#include "geometry/CMorvekBSplineEvaluater.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

// An evaluator of the library's caller: it records its calls.
class CountingEvaluater : public CMorvekBSplineEvaluater
{
public:
    // Touches neither the curve nor the last three vectors, so a test may pass a null curve and
    // one vector for all three.
    void Evaluate(CMorvekBSpline*, std::vector<CMorvek3DVertex>& points, std::vector<CMorvek3DVertex>&,
                  std::vector<CMorvek3DVertex>&, std::vector<CMorvek3DVertex>&, int sample_count, bool) override
    {
        ++calls;
        points.assign(static_cast<std::size_t>(sample_count), CMorvek3DVertex(1, 2, 3));
    }

    int calls = 0;
};

class CMorvekBSplineEvaluaterTest : public ::testing::Test
{
protected:
    void TearDown() override { CMorvekBSplineEvaluater::SetInstance(nullptr); }
};

TEST_F(CMorvekBSplineEvaluaterTest, TheLibraryDefaultFillsNothing)
{
    CMorvekBSplineEvaluater* evaluater = CMorvekBSplineEvaluater::getInstance();
    ASSERT_NE(evaluater, nullptr);
    EXPECT_EQ(CMorvekBSplineEvaluater::getInstance(), evaluater);
    // Two elements beforehand, so a default that cleared the vector or sized it to the 60 samples
    // would show.
    std::vector<CMorvek3DVertex> points(2);
    std::vector<CMorvek3DVertex> derivatives;
    std::vector<CMorvek3DVertex> centers;
    std::vector<CMorvek3DVertex> normals;
    evaluater->Evaluate(nullptr, points, derivatives, centers, normals, 60, true);
    EXPECT_EQ(points.size(), 2u);
    EXPECT_TRUE(derivatives.empty());
}

TEST_F(CMorvekBSplineEvaluaterTest, AnInstalledEvaluatorServesUntilNullBringsTheDefaultBack)
{
    CMorvekBSplineEvaluater* library_default = CMorvekBSplineEvaluater::getInstance();
    // A local object: the evaluator slot may point at it but must not delete it.
    CountingEvaluater mine;
    CMorvekBSplineEvaluater::SetInstance(&mine);
    EXPECT_EQ(CMorvekBSplineEvaluater::getInstance(), &mine);
    std::vector<CMorvek3DVertex> points;
    std::vector<CMorvek3DVertex> others;
    CMorvekBSplineEvaluater::getInstance()->Evaluate(nullptr, points, others, others, others, 30, true);
    EXPECT_EQ(mine.calls, 1);
    EXPECT_EQ(points.size(), 30u);

    // Going back to the default, however often, is the same object each time: nothing is made or leaked.
    for (int k = 0; k < 3; ++k)
    {
        CMorvekBSplineEvaluater::SetInstance(nullptr);
        EXPECT_EQ(CMorvekBSplineEvaluater::getInstance(), library_default);
    }
}

} // namespace
} // namespace Morvek
