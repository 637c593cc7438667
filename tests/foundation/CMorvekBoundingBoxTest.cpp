/*
 * Checks the three things a CMorvekBoundingBox holds side by side: its minimum and maximum, its
 * eight corners and its valid flag. They do not always move together, so the tests look at them
 * separately after including, transforming and resetting. The measures work on a box whose flag is
 * off, but Include takes in only boxes marked valid. Later tests cover resizing to an aspect ratio
 * and finding the plane normal, with flat, empty and degenerate input.
 */
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekMatrix.h"

#include "VertexChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Morvek
{
namespace
{

using Testing::ExpectNear;

// ListCorners appends, so the list has to start empty for i to be the corner's number; at() throws
// when i is out of range, which fails the test.
CMorvek3DVertex Corner(const CMorvekBoundingBox& box, size_t i)
{
    std::vector<CMorvek3DVertex> corners;
    box.ListCorners(corners);
    return corners.at(i);
}

TEST(CMorvekBoundingBox, DefaultIsEmpty)
{
    const CMorvekBoundingBox box;
    EXPECT_FALSE(box.IsValid());
    // An empty box has its minimum at the top of the range and its maximum at the bottom, so the
    // first box included replaces both.
    ExpectNear(box.Min(), 1.79769313e308, 1.79769313e308, 1.79769313e308, 0);
    ExpectNear(box.Max(), -1.79769313e308, -1.79769313e308, -1.79769313e308, 0);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Corner(box, i), CMorvek3DVertex(0, 0, 0));
    }
    // Maximum less minimum would be negative here, yet the length must be reported as zero.
    EXPECT_EQ(box.LongestDimensionLength(), 0.0);
}

TEST(CMorvekBoundingBox, CornersAndMeasures)
{
    const CMorvekBoundingBox box(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(1, 2, 3));
    EXPECT_FALSE(box.IsValid());
    // The bits of the index choose the side: 5 is 101 in binary, so x and z are at the maximum and
    // y at the minimum; 6 is 110, so y and z are.
    EXPECT_EQ(Corner(box, 5), CMorvek3DVertex(1, 0, 3));
    EXPECT_EQ(Corner(box, 6), CMorvek3DVertex(0, 2, 3));
    EXPECT_EQ(box.Center(), CMorvek3DVertex(0.5, 1, 1.5));
    EXPECT_EQ(box.LongestDimensionLength(), 3);
    // The radius is half the diagonal, whose square is 1 + 4 + 9 = 14.
    EXPECT_DOUBLE_EQ(box.Radius(), std::sqrt(14.0) / 2);
    EXPECT_TRUE(box.Contains(CMorvek3DVertex(1, 1, 3)));
    EXPECT_FALSE(box.Contains(CMorvek3DVertex(1, 1, 3.5)));
    std::vector<CMorvek3DVertex> corners(1);
    box.ListCorners(corners);
    EXPECT_EQ(corners.size(), 9u);
}

TEST(CMorvekBoundingBox, IncludeIgnoresInvalidBoxesAndKeepsItsFlag)
{
    CMorvekBoundingBox unit(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(1, 1, 1));
    CMorvekBoundingBox box;
    box.Include(unit);
    EXPECT_EQ(box.Min().X(), 1.79769313e308);
    unit.MarkAsValid(true);
    box.Include(unit);
    // Include widens the box without marking it valid; that stays with the caller.
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(box.Min(), CMorvek3DVertex(0, 0, 0));
    EXPECT_EQ(box.Max(), CMorvek3DVertex(1, 1, 1));
    EXPECT_EQ(Corner(box, 7), CMorvek3DVertex(1, 1, 1));

    // Clearing the flag also empties minimum and maximum, but the corners keep their last values.
    box.MarkAsValid(false);
    EXPECT_EQ(box.Min().X(), 1.79769313e308);
    EXPECT_EQ(Corner(box, 7), CMorvek3DVertex(1, 1, 1));

    // Comparisons with NaN are false, so the NaN in x must not replace the target's minimum, while
    // the maximum of the same box still counts.
    CMorvekBoundingBox with_nan(CMorvek3DVertex(std::nan(""), 0, 0), CMorvek3DVertex(2, 2, 2));
    with_nan.MarkAsValid(true);
    CMorvekBoundingBox target;
    target.Include(with_nan);
    EXPECT_EQ(target.Min().X(), 1.79769313e308);
    EXPECT_EQ(target.Max().X(), 2);

    // A valid box that is still empty widens nothing.
    CMorvekBoundingBox valid_empty;
    valid_empty.MarkAsValid(true);
    target.Include(valid_empty);
    EXPECT_EQ(target.Max().X(), 2);
}

TEST(CMorvekBoundingBox, TransformKeepsOrientedCorners)
{
    CMorvekBoundingBox box(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(2, 1, 1));
    box.ModifyByTransform(CMorvekMatrix::CreateRotaionAroundZ(M_PI / 2));
    ExpectNear(box.Min(), -1, 0, 0);
    ExpectNear(box.Max(), 0, 2, 1);
    // Corner 1 was (2, 0, 0) and is carried along to (0, 2, 0). Had the corners been rebuilt from
    // the new minimum and maximum, it would be (0, 0, 0).
    ExpectNear(Corner(box, 1), 0, 2, 0);

    // The corners of an empty box are all zero, so even the identity turns its minimum and maximum
    // into the origin.
    CMorvekBoundingBox empty;
    empty.ModifyByTransform(CMorvekMatrix());
    EXPECT_EQ(empty.Min(), CMorvek3DVertex(0, 0, 0));
    EXPECT_EQ(empty.Max(), CMorvek3DVertex(0, 0, 0));
    EXPECT_FALSE(empty.IsValid());
}

TEST(CMorvekBoundingBox, AspectRatio)
{
    const CMorvek3DVertex direction(0, 0, 1), width(1, 0, 0);
    CMorvekBoundingBox box(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(4, 2, 1));
    // The direction is z and the width runs along x, so the height is along y and the ratio is 4 /
    // 2 = 2.
    EXPECT_DOUBLE_EQ(box.AspectRatio(direction, width), 2);

    CMorvekBoundingBox narrower = box;
    // The box is only cut down, from the maximum side: ratio 1 reduces the width from 4 to 2, and
    // ratio 4 reduces the height from 2 to 4 / 4 = 1.
    narrower.ModifyToHaveAspectRatio(1, direction, width);
    ExpectNear(narrower.Min(), 0, 0, 0);
    ExpectNear(narrower.Max(), 2, 2, 1);
    CMorvekBoundingBox lower = box;
    lower.ModifyToHaveAspectRatio(4, direction, width);
    ExpectNear(lower.Max(), 4, 1, 1);

    // A flat box has no measurable ratio: it must stay as it is, not turn into NaN.
    CMorvekBoundingBox flat(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(4, 0, 1));
    flat.ModifyToHaveAspectRatio(2, direction, width);
    EXPECT_EQ(flat.Max(), CMorvek3DVertex(4, 0, 1));
    // So does a degenerate frame and a ratio that is no positive number.
    CMorvekBoundingBox same = box;
    same.ModifyToHaveAspectRatio(2, width, width);
    same.ModifyToHaveAspectRatio(0, direction, width);
    same.ModifyToHaveAspectRatio(std::nan(""), direction, width);
    EXPECT_EQ(same.Max(), CMorvek3DVertex(4, 2, 1));
}

TEST(CMorvekBoundingBox, PlaneNormal)
{
    const CMorvekBoundingBox flat(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(4, 2, 0));
    CMorvek3DVertex normal, main_direction;
    flat.PlaneNormal(&normal, &main_direction);
    // The normal lies along the shortest side and the main direction along the longest.
    ExpectNear(normal, 0, 0, 1);
    ExpectNear(main_direction, 1, 0, 0);
    flat.PlaneNormal(nullptr, nullptr);

    // The directions come from the turned corners: the main direction follows the turn by 30
    // degrees, which an axis-aligned minimum and maximum could not show.
    CMorvekBoundingBox turned(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(4, 2, 1));
    turned.ModifyByTransform(CMorvekMatrix::CreateRotaionAroundZ(M_PI / 6));
    turned.PlaneNormal(&normal, &main_direction);
    ExpectNear(normal, 0, 0, 1);
    ExpectNear(main_direction, std::cos(M_PI / 6), std::sin(M_PI / 6), 0);

    const CMorvekBoundingBox point(CMorvek3DVertex(1, 1, 1), CMorvek3DVertex(1, 1, 1));
    point.PlaneNormal(&normal, &main_direction);
    // A single point has no sides to compare, so the normal is the same fallback that normalizing
    // a zero vector gives.
    ExpectNear(normal, 0, 0.85, 0);
}

} // namespace
} // namespace Morvek
