#include "scenegraph/CMorvekNodeVisitor.h"

#include "SceneGraphTest.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekVerticeiseAndPolygonsCounter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Morvek
{
namespace
{

// Records every visit with its matrix and parent; answers false at one node.
class RecordingVisitor : public CMorvekNodeVisitor
{
public:
    struct Visit
    {
        CMorvekSceneNode* node;
        CMorvekMatrix matrix;
        CMorvekSceneNode* parent;
    };

    bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override
    {
        visits.push_back(Visit{node, accumulated, parent});
        return node != stopAt;
    }

    std::vector<CMorvekSceneNode*> Nodes() const
    {
        std::vector<CMorvekSceneNode*> nodes;
        for (const Visit& visit : visits)
        {
            nodes.push_back(visit.node);
        }
        return nodes;
    }

    std::vector<Visit> visits;
    CMorvekSceneNode* stopAt = nullptr;
};

class CMorvekNodeVisitorTest : public SceneGraphTest
{
};

TEST_F(CMorvekNodeVisitorTest, WalksChildrenThenTheDefinitionWithThePlacementsMatrix)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekTransformNode* first_root = Node(nullptr, definition);
    CMorvekTransformNode* second_root = Node(nullptr, definition);
    Place(second_root, CMorvekMatrix::CreateTranslation(0, 0, 1));
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetDefinitionDocument(definition);
    const CMorvekMatrix placement = CMorvekMatrix::CreateRotaionAroundY(0.25);
    Place(instance, placement);
    CMorvekTransformNode* child = Node(instance);
    CMorvekTransformNode* grandchild = Node(child);
    CMorvekTransformNode* second_child = Node(instance);
    Place(child, CMorvekMatrix::CreateTranslation(1, 0, 0));

    RecordingVisitor visitor;
    visitor.Traverse(instance, CMorvekMatrix(), nullptr);
    ASSERT_EQ(visitor.Nodes(), Nodes({instance, child, grandchild, second_child, first_root, second_root}));
    EXPECT_EQ(visitor.visits[0].parent, nullptr);
    ExpectNear(visitor.visits[0].matrix, placement);
    EXPECT_EQ(visitor.visits[2].parent, child);
    ExpectNear(visitor.visits[2].matrix, placement * CMorvekMatrix::CreateTranslation(1, 0, 0));
    EXPECT_EQ(visitor.visits[4].parent, instance);
    ExpectNear(visitor.visits[4].matrix, placement);
    EXPECT_EQ(visitor.visits[5].parent, instance);
    ExpectNear(visitor.visits[5].matrix, placement * CMorvekMatrix::CreateTranslation(0, 0, 1));

    RecordingVisitor stopped;
    stopped.stopAt = instance;
    stopped.Traverse(instance, CMorvekMatrix(), nullptr);
    EXPECT_EQ(stopped.Nodes(), Nodes({instance}));

    RecordingVisitor by_document;
    CMorvekMatrix identity;
    by_document.Traverse(definition, identity, child);
    EXPECT_EQ(by_document.Nodes(), Nodes({first_root, second_root}));
    EXPECT_EQ(by_document.visits[0].parent, child);
}

TEST_F(CMorvekNodeVisitorTest, AnInstancedDocumentIsWalkedOncePerPlacement)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekTransformNode* inner = Node(nullptr, definition);
    CMorvekTransformNode* root = Node();
    for (int k = 0; k < 3; ++k)
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetDefinitionDocument(definition);
        instance->SetParent(root);
    }
    RecordingVisitor visitor;
    visitor.Traverse(root, CMorvekMatrix(), nullptr);
    const std::vector<CMorvekSceneNode*> visited = visitor.Nodes();
    EXPECT_EQ(std::count(visited.begin(), visited.end(), inner), 3);
    EXPECT_EQ(visited.size(), 7u);
}

// Walks follow chains with guesses from the document's tables of what comes next: a chain whose table order runs
// against it guesses wrong throughout, and a visitor that makes nodes moves the table's elements mid-walk. Neither
// may change what is walked nor the matrices.
TEST_F(CMorvekNodeVisitorTest, ChainsAreWalkedWhateverTheirTableOrderWhileTheVisitMakesNodes)
{
    class MakingVisitor : public RecordingVisitor
    {
    public:
        explicit MakingVisitor(CMorvekDocument* document) : m_document(document) {}
        bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override
        {
            CMorvekTransformNode::Create(m_document);
            return RecordingVisitor::Apply(node, accumulated, parent);
        }

    private:
        CMorvekDocument* m_document;
    };
    constexpr int kDepth = 300;
    for (const bool top_down : {true, false})
    {
        SCOPED_TRACE(top_down ? "made top down" : "made bottom up");
        std::vector<CMorvekSceneNode*> made;
        for (int k = 0; k < kDepth; ++k)
        {
            made.push_back(Node());
            Place(made.back(), CMorvekMatrix::CreateTranslation(k, 0, 0));
        }
        if (!top_down)
        {
            std::reverse(made.begin(), made.end());
        }
        for (std::size_t k = 1; k < made.size(); ++k)
        {
            made[k]->SetParent(made[k - 1]);
        }
        MakingVisitor visitor(m_document);
        visitor.Traverse(made.front(), CMorvekMatrix(), nullptr);
        EXPECT_EQ(visitor.Nodes(), made);
        const double x = (kDepth - 1) * kDepth / 2.0;
        ExpectNear(visitor.visits.back().matrix, CMorvekMatrix::CreateTranslation(x, 0, 0));
        ExpectNear(made.back()->LocalToWorldMatrix(true), CMorvekMatrix::CreateTranslation(x, 0, 0));
        EXPECT_EQ(made.back()->NodePathToRoot(true).nodes, made);
    }
}

TEST_F(CMorvekNodeVisitorTest, SeparatesSharedTransformsButTheLast)
{
    CMorvekTransformNode* root = Node();
    std::vector<CMorvekTransformNode*> sharers;
    for (int k = 0; k < 3; ++k)
    {
        sharers.push_back(Node(root));
    }
    CMorvekTransform* shared = Place(sharers[0], CMorvekMatrix::CreateTranslation(1, 2, 3));
    sharers[1]->SetLocalTransform(shared);
    sharers[2]->SetLocalTransform(shared);
    Place(root, CMorvekMatrix());
    std::vector<CMorvekSceneNode*> changed;
    std::vector<CMorvekTransform*> left;
    root->SeperateInstances(changed, left);
    EXPECT_EQ(changed, Nodes({sharers[0], sharers[1]}));
    EXPECT_EQ(left, (std::vector<CMorvekTransform*>{shared, shared}));
    EXPECT_EQ(sharers[2]->LocalTransform(), shared);
    EXPECT_EQ(shared->ReferenceCount(), 1);
    for (CMorvekTransformNode* sharer : sharers)
    {
        EXPECT_EQ(sharer->LocalTransform()->Matrix(), shared->Matrix());
    }
    changed.clear();
    left.clear();
    root->SeperateInstances(changed, left);
    EXPECT_TRUE(changed.empty() && left.empty());
}

TEST_F(CMorvekNodeVisitorTest, CountingLeavesDeletedSubtreesOut)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* deleted = Node(root);
    Node(deleted);
    deleted->MarkAsDeleted(true);
    long vertices = -1;
    long polygons = -1;
    root->VerticesAndPolygonsCount(vertices, polygons);
    EXPECT_EQ(vertices, 0);
    EXPECT_EQ(polygons, 0);

    struct Counting : CMorvekVerticeiseAndPolygonsCounter
    {
        bool Apply(CMorvekSceneNode* node, CMorvekMatrix& matrix, CMorvekSceneNode* parent) override
        {
            const bool descend = CMorvekVerticeiseAndPolygonsCounter::Apply(node, matrix, parent);
            reached += descend ? 1 : 0;
            return descend;
        }
        int reached = 0;
    } counting;
    counting.Traverse(root, CMorvekMatrix(), nullptr);
    EXPECT_EQ(counting.reached, 1);
}

} // namespace
} // namespace Morvek
