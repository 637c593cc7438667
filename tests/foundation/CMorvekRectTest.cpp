/*
 * Pins the rectangle's argument order of top, left, bottom, right, its aspect ratio and its
 * edge-by-edge arithmetic and comparison.
 */
#include "foundation/CMorvekRect.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

TEST(CMorvekRect, ConstructorTakesTopLeftBottomRight)
{
    const CMorvekRect rect(1, -2, -1, 2);
    EXPECT_EQ(rect.Left(), -2);
    EXPECT_EQ(rect.Right(), 2);
    EXPECT_EQ(rect.Top(), 1);
    EXPECT_EQ(rect.Bottom(), -1);
    // Width over height: (2 - -2) / (1 - -1) = 2.
    EXPECT_EQ(rect.AspectRatio(), 2);
    const CMorvekRect standard;
    EXPECT_EQ(standard, CMorvekRect(1, -1, -1, 1));
    // A height of 0, or a negative one as in the next line, answers 1 instead of a quotient.
    EXPECT_EQ(CMorvekRect(0, 0, 0, 5).AspectRatio(), 1);
    EXPECT_EQ(CMorvekRect(0, 0, 1, 5).AspectRatio(), 1);
}

TEST(CMorvekRect, EqualityIsTolerant)
{
    const CMorvekRect rect(1, -2, -1, 2);
    EXPECT_EQ(rect, CMorvekRect(1 + 1e-10, -2, -1, 2));
    EXPECT_NE(rect, CMorvekRect(1 + 1e-8, -2, -1, 2));
    EXPECT_EQ(rect + rect, CMorvekRect(2, -4, -2, 4));
    EXPECT_EQ(rect - rect, CMorvekRect(0, 0, 0, 0));
}

} // namespace
} // namespace Morvek
