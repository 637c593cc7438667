/*
 * Applies one small change per table row to a new CMorvekColor and compares all four components,
 * then checks the ordering. The changes are lambdas without captures, so each row can keep its own
 * as a plain function pointer. The first row changes nothing and so fixes the default, opaque
 * black.
 */
#include "foundation/CMorvekColor.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

struct ColorCase
{
    const char* label;
    void (*apply)(CMorvekColor&);
    double r, g, b, a;
};

class CMorvekColorTable : public ::testing::TestWithParam<ColorCase>
{
};

TEST_P(CMorvekColorTable, GivesTheComponents)
{
    CMorvekColor color;
    GetParam().apply(color);
    EXPECT_DOUBLE_EQ(color.R(), GetParam().r);
    EXPECT_DOUBLE_EQ(color.G(), GetParam().g);
    EXPECT_DOUBLE_EQ(color.B(), GetParam().b);
    EXPECT_DOUBLE_EQ(color.A(), GetParam().a);
}

// SetRGBA(2, 1, 0, 5) divides red, green and blue by the largest of them, 2, and brings alpha down
// to 1 separately. Negative components are kept. SetRGBA256 divides by 255, so 51 gives 0.2.
// MultiplyBy applies no limit: 0.5 times 4 stays at 2.
INSTANTIATE_TEST_SUITE_P(Table, CMorvekColorTable,
                         ::testing::ValuesIn(std::vector<ColorCase>{
                             {"Default", [](CMorvekColor&) {}, 0, 0, 0, 1},
                             {"DividedByTheLargest", [](CMorvekColor& c) { c.SetRGBA(2, 1, 0, 5); }, 1, 0.5, 0, 1},
                             {"NegativesStay", [](CMorvekColor& c) { c.SetRGBA(0.5, -1, 0, 0.3); }, 0.5, -1, 0, 0.3},
                             {"From256", [](CMorvekColor& c) { c.SetRGBA256(255, 51, 0, 255); }, 1, 0.2, 0, 1},
                             {"Limits",
                              [](CMorvekColor& c)
                              {
                                  c.SetR(1.2);
                                  c.SetG(-0.1);
                                  c.SetB(0.5);
                                  c.SetA(1.0);
                                  // Red above the range ends at 0.9999 and not at one, negative
                                  // green becomes zero, and an alpha of exactly 1.0 is left alone.
                                  c.EnforceColorLimits();
                              },
                              0.9999, 0, 0.5, 1.0},
                             {"MultiplyLeavesAlpha",
                              [](CMorvekColor& c)
                              {
                                  c.SetRGBA(0.5, 0.5, 0.5, 0.5);
                                  c.MultiplyBy(4);
                              },
                              2, 2, 2, 0.5},
                             {"Clear",
                              [](CMorvekColor& c)
                              {
                                  c.SetRGBA(0.5, 0.5, 0.5, 0.5);
                                  c.Clear();
                              },
                              0, 0, 0, 1},
                         }),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CMorvekColor, OrdersLexicographically)
{
    // Red decides before green and blue are looked at, and alpha decides only between equal
    // colours. Equal colours must not be less than each other, as sorted containers require.
    EXPECT_TRUE(CMorvekColor(0.1, 0.9, 0.9, 1) < CMorvekColor(0.2, 0, 0, 1));
    EXPECT_TRUE(CMorvekColor(0.1, 0.1, 0.1, 0.5) < CMorvekColor(0.1, 0.1, 0.1, 0.6));
    EXPECT_FALSE(CMorvekColor() < CMorvekColor());
}

} // namespace
} // namespace Morvek
