/*
 * Checks paths through the scene graph: how they compare, which box they cover and which nodes and
 * entities they stand for. A path is a list of nodes from the top down, and its last node decides
 * comparison and selection, while the nodes before it still place its box. Definition documents
 * come in because two paths can reach one node through different instances.
 */
#include "scenegraph/CMorvekNodePath.h"

#include "SceneGraphTest.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSectionPlane.h"

#include <gtest/gtest.h>

#include <set>

namespace Morvek
{
namespace
{

class CMorvekNodePathTest : public SceneGraphTest
{
};

TEST_F(CMorvekNodePathTest, PathsCompareByTheNodeTheyLeadTo)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(definition);
    CMorvekTransformNode* root = Node();
    std::vector<CMorvekNodePath> paths;
    for (const double x : {10.0, 20.0})
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetParent(root);
        instance->SetDefinitionDocument(definition);
        // The plane's own box reaches 0.5 either way along x and z, so placements at 10 and 20
        // give minima of 9.5 and 19.5.
        Place(instance, CMorvekMatrix::CreateTranslation(x, 0, 0));
        paths.emplace_back(Nodes({root, instance, plane}));
    }
    EXPECT_TRUE(paths[0] == paths[1]);
    EXPECT_FALSE(paths[0] != paths[1]);
    EXPECT_FALSE(paths[0] < paths[1] || paths[1] < paths[0]);
    EXPECT_TRUE(paths[0] <= paths[1] && paths[0] >= paths[1]);
    EXPECT_EQ(paths[0].SceneNode(), plane);
    ExpectNear(paths[0].BoundingBox().Min(), 9.5, 0, -0.5);
    ExpectNear(paths[1].BoundingBox().Min(), 19.5, 0, -0.5);
    // A set keeps one of the two, although their boxes differ: a container ordered by path loses
    // the second placement of a node.
    EXPECT_EQ(std::set<CMorvekNodePath>(paths.begin(), paths.end()).size(), 1u);

    const CMorvekNodePath empty;
    EXPECT_EQ(empty.SceneNode(), nullptr);
    EXPECT_TRUE(empty == CMorvekNodePath());
    EXPECT_TRUE(empty < paths[0] && paths[0] > empty && empty <= paths[0]);
    EXPECT_FALSE(empty.BoundingBox().IsValid());
    EXPECT_TRUE(paths[0].Includes(root));
    EXPECT_FALSE(paths[0].Includes(nullptr));
    // Null counts as included only where the path itself holds a null node.
    EXPECT_TRUE(CMorvekNodePath(Nodes({root, nullptr})).Includes(nullptr));
}

TEST_F(CMorvekNodePathTest, TheOverallBoxTakesValidBoxesOnly)
{
    CMorvekTransformNode* hidden = Node();
    Place(hidden, CMorvekMatrix::CreateTranslation(-100, -100, -100));
    CMorvekSectionPlane* hidden_plane = CMorvekSectionPlane::Create(m_document);
    hidden_plane->SetParent(hidden);
    // Hidden, the plane gives its path no valid box. If it were counted, the overall minimum would
    // lie near -100 instead of at 4.5.
    hidden_plane->Hide();
    CMorvekSectionPlane* shown = CMorvekSectionPlane::Create(m_document);
    Place(shown, CMorvekMatrix::CreateTranslation(5, 0, 0));
    const std::vector<CMorvekNodePath> paths = {CMorvekNodePath(Nodes({hidden})), CMorvekNodePath(Nodes({shown}))};
    EXPECT_FALSE(paths[0].BoundingBox().IsValid());
    const CMorvekBoundingBox overall = CMorvekNodePath::ComputeOverAllBoundingBox(paths);
    EXPECT_TRUE(overall.IsValid());
    ExpectNear(overall.Min(), 4.5, 0, -0.5);
    ExpectNear(overall.Max(), 5.5, 0, 0.5);
    EXPECT_FALSE(CMorvekNodePath::ComputeOverAllBoundingBox({}).IsValid());
    EXPECT_FALSE(CMorvekNodePath::ComputeOverAllBoundingBox({paths[0]}).IsValid());
}

TEST_F(CMorvekNodePathTest, ListsWhatIsSelected)
{
    CMorvekTransformNode* a = Node();
    CMorvekTransformNode* b = Node(a);
    CMorvekSectionPlane* c = CMorvekSectionPlane::Create(m_document);
    c->SetParent(b);
    const std::vector<CMorvekNodePath> paths = {CMorvekNodePath(Nodes({a, b})), CMorvekNodePath(Nodes({a, b, c})),
                                                CMorvekNodePath()};
    // With the first flag set, each path gives its last node and then those above it from the top:
    // b, a for the first and c, a, b for the second. Repeats are kept, and the empty path adds
    // nothing.
    EXPECT_EQ(CMorvekNodePath::ListAllSelectedSceneNodes(paths, true, false), Nodes({b, a, c, a, b}));
    EXPECT_EQ(CMorvekNodePath::ListAllSelectedSceneNodes(paths, false, false), Nodes({b, c}));
    EXPECT_EQ(CMorvekNodePath::ListAllSelectedSceneTrees({paths[0]}, false), Nodes({b, c}));

    std::vector<CMorvekEntity*> entities;
    paths[0].ListAllReferencedEntities(entities, ENTITY_SECTION_PLANE);
    EXPECT_EQ(entities, (std::vector<CMorvekEntity*>{c}));
    entities.clear();
    paths[1].ListAllReferencedEntities(entities, ENTITY_SECTION_PLANE);
    EXPECT_EQ(entities, (std::vector<CMorvekEntity*>{c}));
    entities.clear();
    paths[0].ListAllReferencedEntities(entities, ENTITY_TRANSFORM_NODE);
    // The search starts at the path's last node and goes down, so a, which lies above b, is not
    // found.
    EXPECT_EQ(entities, (std::vector<CMorvekEntity*>{b}));
}

} // namespace
} // namespace Morvek
