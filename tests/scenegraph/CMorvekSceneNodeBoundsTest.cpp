/*
 * Builds small scene trees and checks two measurements on them: bounding boxes, and the lowest
 * signed distance from a plane to a point of the tree. Boxes are gathered from children, and for a
 * document instance from its definition's roots too; a node's own transform is applied only on
 * request. The plane search starts from a node and a matrix or from a list of paths, and gives a
 * distance, a nearest point and a count of points sharing that distance. Callers must test the
 * distance first, because the point and count can be written even when nothing was found.
 */
#include "scenegraph/CMorvekSceneNode.h"

#include "SceneGraphTest.h"
#include "geometry/GeometryBuilder.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekNodePath.h"
#include "scenegraph/CMorvekSectionPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace Morvek
{
namespace
{

// Slightly below the largest double and compared exactly, so std::numeric_limits<double>::max()
// would not match it.
constexpr double kNothingFound = 1.79769313e308;

class CMorvekSceneNodeBoundsTest : public SceneGraphTest
{
protected:
    // The plane's box is a unit square in its own XZ plane, centred on its origin: a placement at
    // x = 10 gives x from 9.5 to 10.5, y = 0 and z from -0.5 to 0.5.
    CMorvekSectionPlane* Plane(CMorvekSceneNode* parent, const CMorvekMatrix& placement) const
    {
        CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
        plane->SetParent(parent);
        Place(plane, placement);
        return plane;
    }

    // An origin node at the point, as the end of a path through a placed group.
    CMorvekNodePath PathToPoint(UnstoredNode& point, double x, double y, double z) const
    {
        // The group carries the whole translation and the point has none, so the expected position
        // comes out only if the search multiplies the transforms along the path.
        CMorvekTransformNode* group = Node();
        Place(group, CMorvekMatrix::CreateTranslation(x, y, z));
        return CMorvekNodePath(Nodes({group, &point}));
    }
};

TEST_F(CMorvekSceneNodeBoundsTest, BoxesAreInTheNodesFrameAndSkipHiddenAndDeletedChildren)
{
    CMorvekTransformNode* parent = Node();
    Place(parent, CMorvekMatrix::CreateTranslation(0, 100, 0));
    Plane(parent, CMorvekMatrix::CreateTranslation(10, 0, 0));
    // The hidden and the deleted plane both lie inside the rotated square's hull, so including
    // them would leave the union unchanged; only the count of two boxes reveals it.
    Plane(parent, CMorvekMatrix())->Hide();
    Plane(parent, CMorvekMatrix())->MarkAsDeleted(true);
    CMorvekTransformNode* group = Node(parent);
    Place(group, CMorvekMatrix::CreateRotaionAroundY(std::acos(-1.0) / 4));
    Plane(group, CMorvekMatrix());

    std::vector<CMorvekBoundingBox> boxes;
    parent->ListBoundingBoxes(boxes, 0);
    ASSERT_EQ(boxes.size(), 2u);
    ExpectNear(boxes[0].Min(), 9.5, 0, -0.5);
    ExpectNear(boxes[0].Max(), 10.5, 0, 0.5);
    // The rotated square's hull.
    const double half_diagonal = std::sqrt(0.5);
    // A 45 degree turn puts the corners (±0.5, ±0.5) on the axes, at a distance of sqrt(0.5),
    // about 0.707.
    ExpectNear(boxes[1].Min(), -half_diagonal, 0, -half_diagonal);
    ExpectNear(boxes[1].Max(), half_diagonal, 0, half_diagonal);

    // The union takes its low x from the rotated square and its high x, 10.5, from the shifted
    // plane. With false the parent's own offset of 100 stays out; with true it moves y from 0 to
    // 100.
    const CMorvekBoundingBox own = parent->BoundingBox(false, 0);
    EXPECT_TRUE(own.IsValid());
    ExpectNear(own.Min(), -half_diagonal, 0, -half_diagonal);
    ExpectNear(own.Max(), 10.5, 0, half_diagonal);
    const CMorvekBoundingBox in_parent = parent->BoundingBox(true, 0);
    ExpectNear(in_parent.Min(), -half_diagonal, 100, -half_diagonal);
    EXPECT_FALSE(Node()->BoundingBox(false, 0).IsValid());
}

TEST_F(CMorvekSceneNodeBoundsTest, AnInstanceListsItsDefinitionsBoxesUnlessExcluded)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekSectionPlane* inner = CMorvekSectionPlane::Create(definition);
    CMorvekTransform* inner_placement = CMorvekTransform::Create(definition);
    // The offset belongs to the definition's root, so its box spans z from 2.5 to 3.5 in the
    // instance's frame.
    inner_placement->Translation(0, 0, 3);
    inner->SetLocalTransform(inner_placement);
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetDefinitionDocument(definition);
    Place(instance, CMorvekMatrix::CreateTranslation(50, 0, 0));
    Plane(instance, CMorvekMatrix::CreateTranslation(-5, 0, 0));

    std::vector<CMorvekBoundingBox> boxes;
    instance->ListBoundingBoxes(boxes, 0);
    ASSERT_EQ(boxes.size(), 2u);
    // The instance's own children come before the definition's boxes. The instance's offset of 50
    // appears in neither.
    ExpectNear(boxes[0].Min(), -5.5, 0, -0.5);
    // The definition's roots are moved by their own transforms; the instance's transform is its parent's business.
    ExpectNear(boxes[1].Min(), -0.5, 0, 2.5);
    boxes.clear();
    // The second argument is a mask of kinds to leave out. Excluding instances drops the
    // definition's boxes but keeps the box of the plane parented to the instance.
    instance->ListBoundingBoxes(boxes, ENTITY_DOCUMENT_INSTANCE);
    EXPECT_EQ(boxes.size(), 1u);
    instance->Hide();
    boxes.clear();
    instance->ListBoundingBoxes(boxes, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CMorvekSceneNodeBoundsTest, FindsTheLowestOriginAlongThePlaneNormal)
{
    UnstoredNode point;
    Place(&point, CMorvekMatrix::CreateTranslation(1, 2, 3));
    const CMorvek3DVertex plane_point(0, 0, 0);
    CMorvek3DVertex nearest;
    int count = 0;
    EXPECT_DOUBLE_EQ(
        point.ComputeDistanceToPlane(plane_point, CMorvek3DVertex(0, 1, 0), CMorvekMatrix(), &nearest, &count), 2);
    ExpectNear(nearest, 1, 2, 3);
    EXPECT_EQ(count, 1);
    // The matrix is applied on top of the node's own transform, so y = 2 + 10 = 12, and the
    // reversed normal makes the distance -12. The nearest point is reported in that outer frame.
    EXPECT_DOUBLE_EQ(point.ComputeDistanceToPlane(plane_point, CMorvek3DVertex(0, -1, 0),
                                                  CMorvekMatrix::CreateTranslation(0, 10, 0), &nearest, &count),
                     -12);
    ExpectNear(nearest, 1, 12, 3);

    point.Hide();
    // Marker values show that a hidden node returns before touching its outputs, whereas the
    // visible but empty node below overwrites them with the zero point and a count of 1.
    nearest.SetXYZ(7, 7, 7);
    count = 9;
    EXPECT_EQ(point.ComputeDistanceToPlane(plane_point, CMorvek3DVertex(0, 1, 0), CMorvekMatrix(), &nearest, &count),
              kNothingFound);
    ExpectNear(nearest, 7, 7, 7);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(Node()->ComputeDistanceToPlane(plane_point, CMorvek3DVertex(0, 1, 0), CMorvekMatrix(), &nearest, &count),
              kNothingFound);
    ExpectNear(nearest, 0, 0, 0);
    EXPECT_EQ(count, 1);
}

TEST_F(CMorvekSceneNodeBoundsTest, PathsAtExactlyEqualDistancesAreAveraged)
{
    UnstoredNode left;
    UnstoredNode right;
    UnstoredNode higher;
    UnstoredNode hidden;
    UnstoredNode fixed;
    hidden.Hide();
    fixed.Fix();
    const std::vector<CMorvekNodePath> paths = {PathToPoint(left, -1, 2, 0),
                                                PathToPoint(right, 3, 2, 4),
                                                PathToPoint(higher, 0, std::nextafter(2.0, 3.0), 0),
                                                PathToPoint(hidden, 0, -50, 0),
                                                PathToPoint(fixed, 0, -60, 0),
                                                CMorvekNodePath()};
    CMorvek3DVertex nearest;
    int count = 0;
    const CMorvek3DVertex plane_point(0, 0, 0);
    const CMorvek3DVertex up(0, 1, 0);
    // The hidden path at -50 never counts, and the fixed one at -60 is skipped because the last
    // argument is true. Left and right tie at 2, so the nearest point is ((-1 + 3) / 2, 2, (0 + 4)
    // / 2) = (1, 2, 2).
    EXPECT_DOUBLE_EQ(CMorvekSceneNode::ComputeDistanceToPlane(paths, plane_point, up, &nearest, &count, true), 2);
    ExpectNear(nearest, 1, 2, 2);
    EXPECT_EQ(count, 2);
    // With fixed nodes allowed, -60 is lower than the tied 2 and replaces it, so the count is 1
    // and not 3.
    EXPECT_DOUBLE_EQ(CMorvekSceneNode::ComputeDistanceToPlane(paths, plane_point, up, &nearest, &count, false), -60);
    EXPECT_EQ(count, 1);
    // A fixed node higher up its path does not count as fixed.
    CMorvekTransformNode* fixed_group = Node();
    fixed_group->Fix();
    // Only the last node of a path is checked for being fixed. Neither node has an offset, so left
    // is measured at the origin.
    const std::vector<CMorvekNodePath> through_fixed = {CMorvekNodePath(Nodes({fixed_group, &left}))};
    EXPECT_DOUBLE_EQ(CMorvekSceneNode::ComputeDistanceToPlane(through_fixed, plane_point, up, &nearest, &count, true),
                     0);
    const std::vector<CMorvekNodePath> only_hidden = {PathToPoint(hidden, 0, 0, 0)};
    EXPECT_EQ(CMorvekSceneNode::ComputeDistanceToPlane(only_hidden, plane_point, up, &nearest, &count, false),
              kNothingFound);
    EXPECT_EQ(count, 1);
}

// A child subtree, an instanced document's root or a path that finds nothing has no point to average in: it
// neither moves the nearest point nor adds to the count, however many there are, and the answer stays that of
// nothing found. Below such subtrees a point is still found.
TEST_F(CMorvekSceneNodeBoundsTest, SearchesThatFindNothingAddNoCount)
{
    CMorvekTransformNode* parent = Node();
    Node(parent);
    CMorvekTransformNode* deepest = Node(Node(parent));
    // A section plane has a bounding box but offers no point to this search, so the parent has
    // three children that find nothing.
    Plane(parent, CMorvekMatrix());
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    Node(nullptr, definition);
    Node(Node(nullptr, definition), definition);
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetDefinitionDocument(definition);
    Node(instance);
    CMorvekTransformNode* lone = Node();
    const std::vector<CMorvekNodePath> paths = {CMorvekNodePath(Nodes({parent})), CMorvekNodePath(Nodes({instance})),
                                                CMorvekNodePath(Nodes({lone, Node(lone)}))};
    const CMorvek3DVertex origin(0, 0, 0);
    const CMorvek3DVertex up(0, 1, 0);
    struct Search
    {
        const char* what;
        std::function<double(CMorvek3DVertex&, int&)> run;
    };
    // The lambdas capture by reference and run later, so the same searches also see the object
    // that is added to the tree further down.
    const Search searches[] = {
        {"children", [&](CMorvek3DVertex& nearest, int& count)
         { return parent->ComputeDistanceToPlane(origin, up, CMorvekMatrix(), &nearest, &count); }},
        {"instanced roots", [&](CMorvek3DVertex& nearest, int& count)
         { return instance->ComputeDistanceToPlane(origin, up, CMorvekMatrix(), &nearest, &count); }},
        {"paths", [&](CMorvek3DVertex& nearest, int& count)
         { return CMorvekSceneNode::ComputeDistanceToPlane(paths, origin, up, &nearest, &count, false); }},
    };
    for (const Search& search : searches)
    {
        SCOPED_TRACE(search.what);
        CMorvek3DVertex nearest(7, 7, 7);
        int count = 9;
        // Subtrees that find nothing all return this same value, so treating them as a tie would
        // add up their counts. The result must stay at 1 however many there are.
        EXPECT_EQ(search.run(nearest, count), kNothingFound);
        ExpectNear(nearest, 0, 0, 0);
        EXPECT_EQ(count, 1);
    }

    // An object deep below the empty subtrees, whose lowest edge is the nearest for the node and the paths.
    CMorvek3DObject* object = CMorvek3DObject::Create(m_document);
    // Two corners of the triangle lie at y = -3, with x = 1 and x = 2, which gives a mean of (1.5,
    // -3, 0) and a count of 2.
    object->SetGeometry(Testing::BuildGeometry(m_document, {{1, -3, 0}, {2, -3, 0}, {1, -2, 0}}, {{0, 1, 2}}));
    object->SetParent(deepest);
    // The instance search is left out because the object hangs below parent, which the instance
    // does not reach.
    for (const Search& search : {searches[0], searches[2]})
    {
        SCOPED_TRACE(search.what);
        CMorvek3DVertex nearest;
        int count = 0;
        EXPECT_EQ(search.run(nearest, count), -3);
        ExpectNear(nearest, 1.5, -3, 0);
        EXPECT_EQ(count, 2);
    }
}

TEST_F(CMorvekSceneNodeBoundsTest, NothingVisibleHasVerticesBeforeThereAreObjects)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    Node(nullptr, definition);
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetDefinitionDocument(definition);
    // Gives the instance an empty child as well as an empty definition, so both routes are walked
    // without finding a vertex.
    Node(instance);
    EXPECT_FALSE(instance->HasVisibleVerticies());
    EXPECT_FALSE(m_document->HasVisibleVerticies());
}

} // namespace
} // namespace Morvek
