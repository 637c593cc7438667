// Scenes come from files, which store children lists and parent references apart: a list may loop, name a node
// twice or name a node of another document, parent chains may loop, documents may place each other. Every walk
// must end on them, and none may recurse once per level of a deep chain.
#include "SceneGraphTest.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekHelper3DPoint.h"
#include "scenegraph/CMorvekNodeVisitor.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/DocumentScene.h"
#include "support/CountingVisitor.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::CountingVisitor;
using Testing::D;
using Testing::U;

class HostileScenesTest : public SceneGraphTest
{
protected:
    // Every walk from the node and over its document, each of which must end.
    void WalkEverything(CMorvekSceneNode* start, CMorvekSceneNode* inner) const
    {
        WalkFromNodes(start, inner);
        WalkDocument(start->ID().Document());
    }

    // Every walk from the node (and up from inner).
    void WalkFromNodes(CMorvekSceneNode* start, CMorvekSceneNode* inner) const
    {
        CountingVisitor visitor;
        visitor.Traverse(start, CMorvekMatrix(), nullptr);
        EXPECT_GT(visitor.visits, 0u);
        std::vector<CMorvekBoundingBox> boxes;
        start->ListBoundingBoxes(boxes, 0);
        EXPECT_FALSE(boxes.empty());
        EXPECT_TRUE(start->BoundingBox(true, 0).IsValid());
        start->ComputeDistanceToPlane(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(0, 1, 0), CMorvekMatrix(), nullptr,
                                      nullptr);
        start->HasVisibleVerticies();
        std::set<CMorvekEntity*> entities;
        start->ListAllReferencedEntities(entities, 0xffffffffu);
        std::vector<CMorvekSceneNode*> nodes;
        start->ListAllReferencedSceneNodes(nodes);
        start->ListAllChildrenTrees();
        long vertices = 0;
        long polygons = 0;
        start->VerticesAndPolygonsCount(vertices, polygons);
        std::vector<CMorvekSceneNode*> changed;
        std::vector<CMorvekTransform*> left;
        start->SeperateInstances(changed, left);
        inner->NodePathToRoot(true);
        inner->LocalToWorldMatrix(true);
        inner->CalculateTransform();
        inner->CalculateTransformIncluding(CMorvekMatrix());
        EXPECT_FALSE(inner->IsChildOf(Node(nullptr, CMorvekDocument::Create(true)), false));
        EXPECT_NE(start->CreateTreeCopy(CMorvekDocument::Create(true), nullptr, true), nullptr);
        EXPECT_TRUE(start->CreateReferencedResourcesCopy(nullptr, ENTITY_TRANSFORM, true));
    }

    // Every walk over the document's scene.
    static void WalkDocument(CMorvekDocument* document)
    {
        std::vector<CMorvekSceneNode*> nodes;
        std::set<CMorvekEntity*> entities;
        document->ListAllSceneNodes(nodes, true);
        document->BoundingBox(0);
        document->HasVisibleVerticies();
        document->ListAllReferencedEntities(entities, 0xffffffffu);
        document->CreateTreeCopy(true);
        document->CreateReferencedResourcesCopy(document, ENTITY_TRANSFORM, true);
        document->MarkAsDeleted(true);
        document->MarkAsDeleted(false);
        CountingVisitor visitor;
        CMorvekMatrix identity;
        visitor.Traverse(document, identity, nullptr);
    }

    // The root with the children x (with y, with a section plane) and an instance placing another document, whose
    // root lists an instance placing this one; x and y name each other as parent and list each other, themselves,
    // the root and a node of the other document, which lists the root back.
    struct Loops
    {
        CMorvekTransformNode* root;
        CMorvekTransformNode* x;
        CMorvekTransformNode* y;
        CMorvekDocumentInstance* here;
        CMorvekDocumentInstance* there;
    };
    Loops MakeLoops() const
    {
        CMorvekDocument* other = CMorvekDocument::Create(true);
        KeepUUIDWhenRead(other);
        CMorvekTransformNode* root = Node();
        CMorvekTransformNode* x = Node(root);
        CMorvekTransformNode* y = Node(x);
        CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
        plane->SetParent(y);
        CMorvekTransformNode* foreign = Node(nullptr, other);
        CMorvekDocumentInstance* here = CMorvekDocumentInstance::Create(m_document);
        here->SetParent(root);
        here->SetDefinitionDocument(other);
        CMorvekDocumentInstance* there = CMorvekDocumentInstance::Create(other);
        there->SetParent(foreign);
        // A ring of two documents, as a file may hold it.
        PlaceAsAFileMay(there, m_document);
        // x and y name each other as parent and list each other, themselves, the root and a node of the other
        // document, which lists the root back.
        Link(x, y, {y, root, x});
        Link(y, x, {foreign, y, x, plane});
        Link(foreign, nullptr, {root});
        Link(root, root, {root});
        return Loops{root, x, y, here, there};
    }
};

TEST_F(HostileScenesTest, LoopsAndForeignNodesEndEveryWalk)
{
    const auto [root, x, y, here, there] = MakeLoops();
    WalkEverything(root, y);
    WalkEverything(here, y);
    CountingVisitor visitor;
    visitor.Traverse(root, CMorvekMatrix(), nullptr);
    // Each of the seven nodes at most twice (along the tree of tracked entries and below the others) in the
    // root's document and in the other document's placement.
    EXPECT_LE(visitor.visits, 2u * 2u * 7u);
    EXPECT_EQ(y->NodePathToRoot(true).nodes.size(), 2u);
    // The parent chains do not lead from y to the root, but the root's list leads to y (through x, which it still
    // lists), so the root may not move below it; a record of y listing the root makes one loop more.
    EXPECT_EQ(root->SetParent(y), root->ID());
    Link(y, x, {root});
    WalkEverything(root, y);
    here->MarkAsDeleted(true);
    there->MarkAsDeleted(true);
    here->MarkAsDeleted(false);
}

// Visits that destroy on the same scene: each node it visits, or at the first visit every node of both documents
// but the one visited. The walk ends, and visits no node once it is destroyed (the sanitizers see to what the walk
// reads).
TEST_F(HostileScenesTest, VisitsThatDestroyEndTheWalkOnLoopsAndForeignNodes)
{
    class DestroyingVisitor : public CMorvekNodeVisitor
    {
    public:
        DestroyingVisitor(bool everything_else, std::vector<CMorvekDocument*> documents)
            : m_everythingElse(everything_else), m_documents(std::move(documents))
        {
        }
        bool Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode*) override
        {
            EXPECT_EQ(destroyed.count(node), 0u);
            ++visits;
            if (!m_everythingElse)
            {
                Destroy(node);
            }
            else if (visits == 1)
            {
                std::vector<CMorvekSceneNode*> nodes;
                for (CMorvekDocument* document : m_documents)
                {
                    DocumentScene::ListAllSceneNodes(document, nodes, true);
                }
                for (CMorvekSceneNode* other : nodes)
                {
                    if (other != nullptr && other != node && destroyed.count(other) == 0)
                    {
                        Destroy(other);
                    }
                }
            }
            return true;
        }
        std::set<const CMorvekSceneNode*> destroyed;
        std::size_t visits = 0;

    private:
        void Destroy(CMorvekSceneNode* node)
        {
            destroyed.insert(node);
            CMorvekEntity::Destroy(node);
        }
        bool m_everythingElse;
        std::vector<CMorvekDocument*> m_documents;
    };
    for (const bool everything_else : {false, true})
    {
        for (const bool from_instance : {false, true})
        {
            SCOPED_TRACE(std::string(everything_else ? "every other node" : "each node visited") + " destroyed, from " +
                         (from_instance ? "the instance" : "the root"));
            TearDown();
            SetUp();
            const Loops loops = MakeLoops();
            DestroyingVisitor visitor(everything_else, {m_document, loops.here->DefinitionDocument()});
            visitor.Traverse(from_instance ? static_cast<CMorvekSceneNode*>(loops.here) : loops.root, CMorvekMatrix(),
                             nullptr);
            EXPECT_GT(visitor.visits, 0u);
            EXPECT_LE(visitor.visits, 2u * 2u * 7u);
        }
    }
}

TEST_F(HostileScenesTest, AParentChainLoopingAfterATailListsEachNodeOnce)
{
    CMorvekTransformNode* a = Node();
    CMorvekTransformNode* b = Node();
    CMorvekTransformNode* c = Node();
    CMorvekTransformNode* d = Node();
    Link(a, b, {});
    Link(b, c, {});
    Link(c, d, {});
    Link(d, b, {});
    Place(c, CMorvekMatrix::CreateTranslation(1, 0, 0));
    EXPECT_EQ(a->NodePathToRoot(true).nodes, Nodes({d, c, b, a}));
    EXPECT_EQ(a->NodePathToRoot(false).nodes, Nodes({d, c, b}));
    EXPECT_TRUE(a->IsChildOf(d, false));
    ExpectNear(a->CalculateTransform()->Matrix(), CMorvekMatrix::CreateTranslation(1, 0, 0));
    ExpectNear(a->LocalToWorldMatrix(true), CMorvekMatrix::CreateTranslation(1, 0, 0));
}

TEST_F(HostileScenesTest, ADocumentPlacingItselfEndsEveryWalk)
{
    CMorvekTransformNode* root = Node();
    Place(root, CMorvekMatrix::CreateTranslation(1, 0, 0));
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
    plane->SetParent(root);
    CMorvekDocumentInstance* self = CMorvekDocumentInstance::Create(m_document);
    self->SetParent(root);
    PlaceAsAFileMay(self, m_document);
    WalkEverything(root, plane);

    std::vector<CMorvekBoundingBox> boxes;
    self->ListBoundingBoxes(boxes, 0);
    EXPECT_TRUE(boxes.empty());
    CMorvekDocument* copy = m_document->CreateTreeCopy(true);
    std::vector<CMorvekSceneNode*> roots;
    copy->ListRootSceneNodes(roots);
    ASSERT_EQ(roots.size(), 1u);
    const std::vector<CMorvekSceneNode*> children = ChildrenOf(roots[0]);
    ASSERT_EQ(children.size(), 2u);
    // The copy's instance places one copy of the document. Its own instance cannot place that copy, which would
    // close a ring of the copy's own, and places what its source places: the source document, ring and all.
    CMorvekDocument* placed = children[1]->DefinitionDocument();
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed, m_document);
    std::vector<CMorvekSceneNode*> nodes;
    placed->ListAllSceneNodes(nodes, false);
    const auto instance = std::find_if(nodes.begin(), nodes.end(),
                                       [](const CMorvekSceneNode* node)
                                       { return node != nullptr && node->EntityType() == ENTITY_DOCUMENT_INSTANCE; });
    ASSERT_NE(instance, nodes.end());
    EXPECT_EQ((*instance)->DefinitionDocument(), m_document);
}

TEST_F(HostileScenesTest, DeepChainsAreWalkedWithoutRecursion)
{
    constexpr int kDepth = 100000;
    CMorvekTransformNode* root = Node();
    CMorvekSceneNode* leaf = root;
    for (int k = 1; k < kDepth; ++k)
    {
        leaf = Node(leaf);
        if (k % 1000 == 0)
        {
            Place(leaf, CMorvekMatrix::CreateTranslation(0, 1, 0));
        }
    }
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
    plane->SetParent(leaf);
    EXPECT_TRUE(root->SetParent(plane).IsDefault());
    // Deleting the scene cascades through the identifiers, which is not what this is about.
    WalkFromNodes(root, plane);
    EXPECT_EQ(plane->NodePathToRoot(true).nodes.size(), static_cast<std::size_t>(kDepth) + 1);
    ExpectNear(plane->LocalToWorldMatrix(true), CMorvekMatrix::CreateTranslation(0, kDepth / 1000 - 1, 0));
    EXPECT_EQ(root->ListAllChildrenTrees().size(), static_cast<std::size_t>(kDepth));
    const CMorvekBoundingBox box = m_document->BoundingBox(0);
    ExpectNear(box.Min(), -0.5, kDepth / 1000 - 1, -0.5);
}

// Deleting the top of a chain deletes the whole chain through the references, one node after the other rather than
// one inside the other; reviving it brings back all of it, and nothing more than it took. Each node carries a
// helper, whose reference to its owner neither holds the node nor deepens the cascade.
TEST_F(HostileScenesTest, DeepChainsAreDeletedAndRevivedWithoutRecursion)
{
    constexpr int kDepth = 100000;
    const CMorvekPtr<CMorvekBasicHelper> point = new CMorvekHelper3DPoint();
    std::vector<CMorvekSceneNode*> chain{Node()};
    for (int k = 1; k < kDepth; ++k)
    {
        chain.push_back(Node(chain.back()));
        chain.back()->AddNewHelper(point);
        if (k % 1000 == 0)
        {
            Place(chain.back(), CMorvekMatrix::CreateTranslation(0, 1, 0));
        }
    }
    CMorvekSceneNode* deleted_before = chain[kDepth / 2 + 1];
    deleted_before->MarkAsDeleted(true);
    const auto count = [&chain](bool deleted, bool by_traversal)
    {
        return std::count_if(
            chain.begin(), chain.end(),
            [&](const CMorvekSceneNode* node)
            {
                return node->IsDeleted() == deleted && (!deleted || node->WasDeletedByIDTraversal() == by_traversal) &&
                       (node->LocalTransform() == nullptr || node->LocalTransform()->IsDeleted() == deleted);
            });
    };
    chain.front()->MarkAsDeleted(true);
    EXPECT_EQ(count(true, true), kDepth - 2);
    chain.front()->MarkAsDeleted(false);
    EXPECT_EQ(count(false, false), kDepth / 2 + 1);
    EXPECT_EQ(count(true, false), 1);
    EXPECT_EQ(count(true, true), kDepth / 2 - 2);
    deleted_before->MarkAsDeleted(false);
    EXPECT_EQ(count(false, false), kDepth);
}

} // namespace
} // namespace Morvek
