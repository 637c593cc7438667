/*
 * Checks how transform nodes and section planes are named, typed, bounded, copied and read back
 * from an archive. Each test builds its scene in the fixture's document, and the copy test adds a
 * second document as the target. Generated names end in the index of the node's ID, so the
 * expected names are computed from the live node rather than written out.
 */
#include "scenegraph/CMorvekTransformNode.h"

#include "SceneGraphTest.h"
#include "foundation/CMorvekString.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

class CMorvekTransformNodeTest : public SceneGraphTest
{
};

TEST_F(CMorvekTransformNodeTest, IsMadeAnAssemblyAndNamedAfterIt)
{
    CMorvekTransformNode* node = CMorvekTransformNode::Create(m_document);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->EntityType(), ENTITY_TRANSFORM_NODE);
    EXPECT_TRUE(node->IsAssembly());
    EXPECT_FALSE(node->HasNonRenderableGeometry());
    const unsigned index = node->ID().Index();
    EXPECT_EQ(node->Name(), CMorvekString(L"Assembly~") + CMorvekString(static_cast<int>(index)));
    node->SetNodeTypePart();
    EXPECT_EQ(node->EntityTypeName(), CMorvekString(L"Part"));
}

TEST_F(CMorvekTransformNodeTest, ASectionPlaneIsAValidUnitSquare)
{
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
    ASSERT_NE(plane, nullptr);
    // The type name ends in a space, which the generated name keeps before its tilde.
    EXPECT_EQ(plane->EntityTypeName(), CMorvekString(L"Section Plane "));
    EXPECT_EQ(plane->Name(), CMorvekString(L"Section Plane ~") + CMorvekString(static_cast<int>(plane->ID().Index())));
    EXPECT_EQ(plane->NodeType(), CMorvekSceneNode::NODE_TYPE_TRANSFORM);
    std::vector<CMorvekBoundingBox> boxes;
    plane->ListBoundingBoxes(boxes, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].IsValid());
    ExpectNear(boxes[0].Min(), -0.5, 0, -0.5);
    ExpectNear(boxes[0].Max(), 0.5, 0, 0.5);
    // Without this, the box from the first call could still be in the list and hide what the
    // second call adds.
    boxes.clear();
    // Passing the plane's own entity type leaves its box out, whereas 0 above left nothing out.
    plane->ListBoundingBoxes(boxes, ENTITY_SECTION_PLANE);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(plane->BoundingBox(false, ENTITY_SECTION_PLANE).IsValid());
}

TEST_F(CMorvekTransformNodeTest, AUnionTakesInASquareListedAfterAnotherBox)
{
    CMorvekTransformNode* group = Node();
    // The squares have no thickness in y, yet both must count: x runs from 0 - 0.5 to 10 + 0.5.
    for (const double x : {0.0, 10.0})
    {
        CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
        plane->SetParent(group);
        Place(plane, CMorvekMatrix::CreateTranslation(x, 0, 0));
    }
    const CMorvekBoundingBox box = group->BoundingBox(false, 0);
    EXPECT_TRUE(box.IsValid());
    ExpectNear(box.Min(), -0.5, 0, -0.5);
    ExpectNear(box.Max(), 10.5, 0, 0.5);
}

TEST_F(CMorvekTransformNodeTest, CopiesKeepTheSourcesName)
{
    CMorvekTransformNode* node = Node();
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
    plane->SetParent(node);
    CMorvekDocument* target = CMorvekDocument::Create(true);
    CMorvekSceneNode* copy = node->CreateTreeCopy(target, nullptr, true);
    ASSERT_NE(copy, nullptr);
    // The name carries the source's index, so a name generated afresh from the copy's own ID could
    // differ.
    EXPECT_EQ(copy->Name(), node->Name());
    ASSERT_EQ(ChildrenOf(copy).size(), 1u);
    EXPECT_EQ(ChildrenOf(copy)[0]->EntityType(), ENTITY_SECTION_PLANE);
    EXPECT_EQ(ChildrenOf(copy)[0]->Name(), plane->Name());
}

TEST_F(CMorvekTransformNodeTest, ARecordGivesTheNodeTypeWhateverCreateMade)
{
    CMorvekTransformNode* part = Node();
    part->SetNodeTypePart();
    // Only the other node is switched to a part, so this one's final type has to come from the
    // record.
    CMorvekTransformNode* read = Node();
    Testing::TokenArchive archive(RecordFor(part, read));
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(read->IsPart());
}

} // namespace
} // namespace Morvek
