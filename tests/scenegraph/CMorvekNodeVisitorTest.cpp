/*
 * Checks the walk that visits a scene node, its children and then the roots of the document it
 * places, handing each visit the accumulated matrix and the parent. Recording visitors keep what
 * each visit was given, and the tests compare order, matrices and parents with what the scene
 * should give. Further visitors override the walk's two entry forms, make nodes during a visit or
 * destroy nodes and documents the walk still has ahead of it. For the destroying visits, a plain
 * recursive model predicts the result, and it is compared with the walk over a grid of cases.
 */
#include "scenegraph/CMorvekNodeVisitor.h"

#include "SceneGraphTest.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekVerticeiseAndPolygonsCounter.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneWalk.h"
#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

// Records every visit with its matrix and parent; answers false at one node.
class RecordingVisitor : public CMorvekNodeVisitor
{
public:
    // The matrix is held by value, because the visit gets a reference to one that belongs to the
    // walk.
    struct Visit
    {
        CMorvekSceneNode* node;
        CMorvekMatrix matrix;
        CMorvekSceneNode* parent;
    };

    bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override
    {
        visits.push_back(Visit{node, accumulated, parent});
        // False keeps the walk from going below the node: neither its children nor the roots it
        // places are visited. With stopAt left null, no node stops it.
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
    // The first root has no transform of its own and the second has one, so the matrices below
    // show both a placement handed on unchanged and one multiplied further.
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
    // The instance's children come depth first, and the roots of its definition only after the
    // last of them.
    ASSERT_EQ(visitor.Nodes(), Nodes({instance, child, grandchild, second_child, first_root, second_root}));
    EXPECT_EQ(visitor.visits[0].parent, nullptr);
    ExpectNear(visitor.visits[0].matrix, placement);
    EXPECT_EQ(visitor.visits[2].parent, child);
    // The parent's matrix stands on the left. The grandchild has no transform, so it gets exactly
    // what its parent accumulated: the placement times the child's translation.
    ExpectNear(visitor.visits[2].matrix, placement * CMorvekMatrix::CreateTranslation(1, 0, 0));
    // A definition's root has no parent in its own document. During the walk the instance that
    // places it takes that role.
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
    // Started on a document, the walk passes the caller's parent on to the roots, whatever node
    // that is.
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
    // The root, three instances, and the inner node once under each instance: 1 + 3 + 3 = 7.
    EXPECT_EQ(visited.size(), 7u);
}

// A chain whose order in the document's table runs against it, and a visitor that makes nodes (moving the table's
// elements) mid-walk: neither may change what is walked nor the matrices.
TEST_F(CMorvekNodeVisitorTest, ChainsAreWalkedWhateverTheirTableOrderWhileTheVisitMakesNodes)
{
    class MakingVisitor : public RecordingVisitor
    {
    public:
        explicit MakingVisitor(CMorvekDocument* document) : m_document(document) {}
        bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override
        {
            // Made before the visit is recorded, and without a parent. It therefore does not join
            // the chain being walked and must not show up among the visits.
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
        // Reversing the list before the nodes are linked makes each parent younger than its child,
        // so the chain runs against the order in which the nodes were made.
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
        // The offsets 0 to 299 add up to 299 * 300 / 2 = 44850. The sum does not depend on the
        // order of the chain, so it holds for both directions.
        const double x = (kDepth - 1) * kDepth / 2.0;
        ExpectNear(visitor.visits.back().matrix, CMorvekMatrix::CreateTranslation(x, 0, 0));
        ExpectNear(made.back()->LocalToWorldMatrix(true), CMorvekMatrix::CreateTranslation(x, 0, 0));
        EXPECT_EQ(made.back()->NodePathToRoot(true).nodes, made);
    }
}

// A subclass may override either form of Traverse: the walk calls the node form for every child and every root of
// a placed definition, and the document form for every definition it enters, in the order of a recursive walk.
class OverridingVisitor : public RecordingVisitor
{
public:
    using CMorvekNodeVisitor::Traverse;

    void Traverse(CMorvekSceneNode* node, CMorvekMatrix accumulated, CMorvekSceneNode* parent) override
    {
        // Recorded before the pruning check, so a pruned node appears among the calls but not
        // among the visits.
        calls.push_back(node);
        // Returning without the base form leaves out the node and all that would have been walked
        // from it.
        if (node == pruned)
        {
            return;
        }
        if (node == decorated)
        {
            // Raised, and made the child of the parent's parent, for the node and all below it.
            accumulated = accumulated * CMorvekMatrix::CreateTranslation(0, 10, 0);
            // Only the decorated node is visited with this parent. Its children still get the node
            // itself as theirs, while the raised matrix goes on to them.
            parent = parent != nullptr ? parent->Parent(false) : nullptr;
        }
        // The number of visits before the base form runs. If it has grown afterwards, this call
        // has carried out visits itself and not just put the node in line.
        const std::size_t applied = visits.size();
        CMorvekNodeVisitor::Traverse(node, accumulated, parent);
        // Within a walk the base form only schedules the node: nothing of it is applied yet.
        if (scheduledOnly && visits.size() != applied)
        {
            ++appliedBeforeReturn;
        }
    }
    void Traverse(CMorvekDocument* document, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override
    {
        // Noted before the check, so that a definition left out still shows that the walk asked
        // for it.
        documents.push_back(document);
        if (document != prunedDocument)
        {
            CMorvekNodeVisitor::Traverse(document, accumulated, parent);
        }
    }

    std::vector<CMorvekSceneNode*> calls;
    std::vector<CMorvekDocument*> documents;
    CMorvekSceneNode* pruned = nullptr;
    CMorvekSceneNode* decorated = nullptr;
    CMorvekDocument* prunedDocument = nullptr;
    bool scheduledOnly = false;
    int appliedBeforeReturn = 0;
};

class OverridesTest : public CMorvekNodeVisitorTest
{
protected:
    void SetUp() override
    {
        // The base set-up must run first, as the nodes below go into the document it provides. A
        // parent has to be added before its children, and siblings are walked in the order they
        // are added here.
        CMorvekNodeVisitorTest::SetUp();
        // root: a (a1), instance (c), b; the instance, placed one along x, places r1 (r1a) and r2.
        m_definition = CMorvekDocument::Create(true);
        Add("r1", nullptr, m_definition);
        Add("r1a", At("r1"), m_definition);
        Add("r2", nullptr, m_definition);
        Add("root", nullptr, m_document);
        Add("a", At("root"), m_document);
        Add("a1", At("a"), m_document);
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetParent(At("root"));
        instance->SetDefinitionDocument(m_definition);
        Place(instance, CMorvekMatrix::CreateTranslation(1, 0, 0));
        m_nodes["instance"] = instance;
        Add("c", instance, m_document);
        Add("b", At("root"), m_document);
    }

    void Add(const std::string& name, CMorvekSceneNode* parent, CMorvekDocument* document)
    {
        m_nodes[name] = Node(parent, document);
    }
    // The node of the name, null for an empty name.
    CMorvekSceneNode* At(const std::string& name) const { return name.empty() ? nullptr : m_nodes.at(name); }
    // The nodes of the names separated by blanks.
    std::vector<CMorvekSceneNode*> List(const std::string& names) const
    {
        std::vector<CMorvekSceneNode*> nodes;
        std::istringstream words(names);
        for (std::string name; words >> name;)
        {
            nodes.push_back(At(name));
        }
        return nodes;
    }

    CMorvekDocument* m_definition = nullptr;
    std::map<std::string, CMorvekSceneNode*> m_nodes;
};

// The full walk of the scene. The instance's own child c comes before the placed r1, r1a and r2,
// and b follows once all of that is done.
constexpr const char* kEverything = "root a a1 instance c r1 r1a r2 b";

TEST_F(OverridesTest, APruningOverrideLeavesSubtreesAndDefinitionsOut)
{
    // The two lists differ by the pruned node alone: it is called but not applied. Nodes below it
    // are in neither, as r1a shows when r1 is pruned.
    struct Case
    {
        const char* pruned;
        bool pruneDefinition;
        const char* applied;
        const char* called;
    };
    const Case cases[] = {
        {"", false, kEverything, kEverything},
        {"a", false, "root instance c r1 r1a r2 b", "root a instance c r1 r1a r2 b"},
        {"r1", false, "root a a1 instance c r2 b", "root a a1 instance c r1 r2 b"},
        {"", true, "root a a1 instance c b", "root a a1 instance c b"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string("pruned ") + test.pruned + (test.pruneDefinition ? " and the definition" : ""));
        OverridingVisitor visitor;
        visitor.pruned = At(test.pruned);
        visitor.prunedDocument = test.pruneDefinition ? m_definition : nullptr;
        visitor.Traverse(At("root"), CMorvekMatrix(), nullptr);
        EXPECT_EQ(visitor.Nodes(), List(test.applied));
        EXPECT_EQ(visitor.calls, List(test.called));
        // One entry in each case: the scene has one placement, and the document form is called for
        // it even where it then prunes.
        EXPECT_EQ(visitor.documents, std::vector<CMorvekDocument*>{m_definition});
    }

    // The document form started by the caller walks the roots through the node form as well.
    OverridingVisitor by_document;
    by_document.pruned = At("r1");
    CMorvekMatrix identity;
    by_document.Traverse(m_definition, identity, nullptr);
    EXPECT_EQ(by_document.Nodes(), List("r2"));
    EXPECT_EQ(by_document.calls, List("r1 r2"));
}

TEST_F(OverridesTest, ADecoratingOverrideChangesTheMatrixAndParentOfItsSubtree)
{
    const CMorvekMatrix raised = CMorvekMatrix::CreateTranslation(0, 10, 0);
    const CMorvekMatrix placement = CMorvekMatrix::CreateTranslation(1, 0, 0);
    struct Case
    {
        const char* decorated;
        const char* reached;
        CMorvekMatrix matrix;
        const char* parent;
    };
    // The raise is multiplied in before the node's own transform, so the instance gives raise
    // times placement. For r2 the placement is already accumulated, which gives placement times
    // raise. The decorated node's parent moves one level up: none for a, since its parent is the
    // root, and root for r2, since its parent is the instance. The node b shows that a sibling is
    // not touched.
    const Case cases[] = {
        {"a", "a", raised, ""},
        {"a", "a1", raised, "a"},
        {"a", "b", CMorvekMatrix(), "root"},
        {"instance", "c", raised * placement, "instance"},
        {"instance", "r1a", raised * placement, "r1"},
        {"r2", "r2", placement * raised, "root"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.decorated) + " decorated, " + test.reached + " reached");
        OverridingVisitor visitor;
        visitor.decorated = At(test.decorated);
        visitor.scheduledOnly = true;
        visitor.Traverse(At("root"), CMorvekMatrix(), nullptr);
        EXPECT_EQ(visitor.Nodes(), List(kEverything));
        // Only the call that starts the walk applies anything before it returns.
        EXPECT_EQ(visitor.appliedBeforeReturn, 1);
        // The first match is enough, because no node is visited twice in a scene with a single
        // placement.
        const auto visit = std::find_if(visitor.visits.begin(), visitor.visits.end(),
                                        [&](const RecordingVisitor::Visit& v) { return v.node == At(test.reached); });
        ASSERT_NE(visit, visitor.visits.end());
        ExpectNear(visit->matrix, test.matrix);
        EXPECT_EQ(visit->parent, At(test.parent));
    }
}

TEST_F(CMorvekNodeVisitorTest, AnOverridingVisitorWalksADeepChainInASmallStack)
{
    constexpr int kDepth = 100000;
    CMorvekSceneNode* root = Node();
    CMorvekSceneNode* leaf = root;
    for (int k = 1; k < kDepth; ++k)
    {
        leaf = Node(leaf);
    }
    Place(leaf, CMorvekMatrix::CreateTranslation(2, 0, 0));
    OverridingVisitor visitor;
    visitor.decorated = root;
    // The stack has 262144 bytes for 100000 levels, under three bytes a level. A walk that
    // recursed once per level could not fit, even though each node passes through the override.
    Testing::RunWithStackOf(256 * 1024, [&] { visitor.Traverse(root, CMorvekMatrix(), nullptr); });
    ASSERT_EQ(visitor.visits.size(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(visitor.calls.size(), static_cast<std::size_t>(kDepth));
    // The raise made at the root must reach the leaf unchanged through the nodes between, which
    // have no transforms.
    ExpectNear(visitor.visits.back().matrix,
               CMorvekMatrix::CreateTranslation(0, 10, 0) * CMorvekMatrix::CreateTranslation(2, 0, 0));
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
    // The root gets a transform that nobody else uses. It must not appear among the changed nodes.
    Place(root, CMorvekMatrix());
    std::vector<CMorvekSceneNode*> changed;
    std::vector<CMorvekTransform*> left;
    root->SeperateInstances(changed, left);
    // The first two sharers get transforms of their own, and by the time the third is reached it
    // is the sole user and keeps the original. The second list names the transform each changed
    // node gave up, hence the same one twice.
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
    // A second run finds no transform with more than one user and so changes nothing.
    root->SeperateInstances(changed, left);
    EXPECT_TRUE(changed.empty() && left.empty());
}

TEST_F(CMorvekNodeVisitorTest, CountingLeavesDeletedSubtreesOut)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* deleted = Node(root);
    Node(deleted);
    deleted->MarkAsDeleted(true);
    // The counts start at -1 so that a 0 afterwards must have been written by the call.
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
            // Counts the nodes below which the base counter lets the walk go on.
            reached += descend ? 1 : 0;
            return descend;
        }
        int reached = 0;
    } counting;
    counting.Traverse(root, CMorvekMatrix(), nullptr);
    // That is the root. Neither the deleted node nor its child adds to the count.
    EXPECT_EQ(counting.reached, 1);
}

// Walks whose visits destroy what the walk holds: nodes it has scheduled, the node it visits, its parent, an
// instance and the document it places, whole documents. The scene: top holds R, with children A (with Aa and Ab),
// the instance I (with child C), B (with Ba) and the instance J; I and J place part, whose roots are X (with child
// Y) and Z. Every node but a few has a transform of its own, so that each visit reads the node.
class DestroyingWalksTest : public CMorvekNodeVisitorTest
{
protected:
    // What a visit destroys: a node by its label, the subtree of one ("subtree:" and the label, the node first),
    // a document's content ("reset:top", "reset:part"), every document ("reset:all") or every document but top,
    // which part's instances outlive ("reset:part-alone").
    struct Destruction
    {
        const char* at;
        int occurrence;
        const char* what;
    };

    // One visit as the visitor saw it, by labels.
    struct Seen
    {
        std::string node;
        std::string parent;
        CMorvekMatrix matrix;
    };

    class DestroyingVisitor : public CMorvekNodeVisitor
    {
    public:
        DestroyingVisitor(DestroyingWalksTest& test, const Destruction& destruction)
            : m_test(test), m_destruction(destruction)
        {
        }
        ~DestroyingVisitor() = default;

        bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override
        {
            // The visit is recorded before anything is destroyed, so the visit that destroys is
            // itself part of the result.
            seen.push_back(Seen{m_test.LabelOf(node), m_test.LabelOf(parent), accumulated});
            // The counter moves only when the label matches, and it passes the wanted occurrence
            // once, so the destruction happens at most once in a walk.
            if (seen.back().node == m_destruction.at && ++m_reached == m_destruction.occurrence)
            {
                m_test.Destroy(m_destruction.what);
            }
            // Always true: the walk is told to go on even when the visit has just destroyed the
            // node, and has to find that out by itself.
            return true;
        }

        std::vector<Seen> seen;

    private:
        DestroyingWalksTest& m_test;
        // Held by reference, so the destruction and the strings it points to must outlive the
        // visitor.
        const Destruction& m_destruction;
        int m_reached = 0;
    };

    void SetUp() override
    {
        CMorvekNodeVisitorTest::SetUp();
        // The maps are emptied here because the test of all destructions sets the scene up again
        // and again within one test, and old pointers must not be taken for new nodes.
        m_nodes.clear();
        m_labels.clear();
        m_destroyed.clear();
        m_part = CMorvekDocument::Create(true);
        Add("R", "", m_document, 1);
        Add("A", "R", m_document, 2);
        Add("Aa", "A", m_document, 3);
        Add("Ab", "A", m_document, 0);
        AddInstance("I", 4);
        Add("C", "I", m_document, 5);
        Add("B", "R", m_document, 6);
        Add("Ba", "B", m_document, 7);
        AddInstance("J", 8);
        Add("X", "", m_part, 9);
        Add("Y", "X", m_part, 10);
        Add("Z", "", m_part, 0);
    }

    std::string LabelOf(const CMorvekSceneNode* node) const
    {
        // The pointer serves as a key and is not followed, so a destroyed node can still be named.
        // Null, the parent of the walk's start, gives the dash.
        const auto found = m_labels.find(node);
        return found != m_labels.end() ? found->second : "-";
    }

    // Destroys what the destruction names; the nodes destroyed count as such from now on.
    void Destroy(const std::string& what)
    {
        const std::string subtree = "subtree:";
        const std::string reset = "reset:";
        if (what.rfind(reset, 0) == 0)
        {
            const std::string document = what.substr(reset.size());
            // The nodes are marked before the reset, because telling which document a node belongs
            // to reads the node.
            for (const auto& [label, node] : m_nodes)
            {
                // For top the test picks the nodes of the main document. For part and part-alone
                // both sides are false for the nodes of part, which picks those.
                if (document == "all" || (document == "top") == (node->ID().Document() == m_document))
                {
                    m_destroyed.insert(node);
                }
            }
            if (document == "all")
            {
                Container()->Reset(true);
            }
            else if (document == "part-alone")
            {
                // The mark keeps the main document through the container's reset, so its instances
                // remain while the document they place is gone.
                m_document->MarkAsCannotBeReseted(true);
                Container()->Reset(false);
            }
            else
            {
                (document == "top" ? m_document : m_part)->Reset();
            }
            return;
        }
        std::vector<CMorvekSceneNode*> nodes{
            m_nodes.at(what.rfind(subtree, 0) == 0 ? what.substr(subtree.size()) : what)};
        if (what.rfind(subtree, 0) == 0)
        {
            // The list grows while it is walked: subtree:A starts with A, and its turn appends Aa
            // and Ab. The index and the size are looked at anew each round, which an iterator
            // would not survive.
            for (std::size_t k = 0; k < nodes.size(); ++k)
            {
                nodes[k]->Children(nodes, false);
            }
        }
        // Destruction starts only when the list is complete, since a destroyed node can no longer
        // be asked for its children.
        for (CMorvekSceneNode* node : nodes)
        {
            m_destroyed.insert(node);
            CMorvekEntity::Destroy(node);
        }
    }
    bool Destroyed(const CMorvekSceneNode* node) const { return node != nullptr && m_destroyed.count(node) != 0; }

    // The walk the visits of the destroying visitor must give: a recursive walk that takes each node's children
    // as its visit leaves them, and a placed document's roots as they are once the instance's children are
    // walked; that reaches a node only while it and its parent are whole, and goes on below a node only while it
    // is whole.
    void Expected(CMorvekSceneNode* node, CMorvekSceneNode* parent, CMorvekMatrix matrix, DestroyingVisitor& visitor)
    {
        // Both checks compare pointers with the set of destroyed nodes, so the model does not
        // touch a node that is gone.
        if (Destroyed(node) || Destroyed(parent))
        {
            return;
        }
        ApplyLocalTransform(matrix, node);
        // The model calls the visit directly, so the same recording and the same destruction take
        // place as in the real walk. After this line the node itself may be gone, which is why it
        // is checked again before each use.
        visitor.Apply(node, matrix, parent);
        std::vector<CMorvekSceneNode*> below;
        if (!Destroyed(node))
        {
            // Taken once, after the visit. A child destroyed later stays in this list and is
            // turned away at the top of its own call.
            node->Children(below, false);
        }
        for (CMorvekSceneNode* child : below)
        {
            if (!Destroyed(node))
            {
                Expected(child, node, matrix, visitor);
            }
        }
        // Asked for only now, after the children, because one of their visits may have reset or
        // deleted the placed document.
        const CMorvekDocument* placed = Destroyed(node) ? nullptr : node->DefinitionDocument();
        below.clear();
        if (placed != nullptr)
        {
            DocumentScene::ListRoots(placed, below);
        }
        for (CMorvekSceneNode* root : below)
        {
            if (!Destroyed(node))
            {
                Expected(root, node, matrix, visitor);
            }
        }
    }

    // The visits of a walk from R, through the walk or through the model of it.
    std::vector<Seen> Walk(const Destruction& destruction, bool expected)
    {
        // A walk that destroys something uses up the scene, so another walk needs a new one. The
        // visitor is made here so that its count of occurrences starts at zero.
        DestroyingVisitor visitor(*this, destruction);
        if (expected)
        {
            Expected(m_nodes.at("R"), nullptr, CMorvekMatrix(), visitor);
        }
        else
        {
            visitor.Traverse(m_nodes.at("R"), CMorvekMatrix(), nullptr);
        }
        return visitor.seen;
    }

    static std::string Labels(const std::vector<Seen>& seen)
    {
        std::string labels;
        for (const Seen& visit : seen)
        {
            labels += (labels.empty() ? "" : " ") + visit.node;
        }
        return labels;
    }
    static void ExpectSame(const std::vector<Seen>& actual, const std::vector<Seen>& expected)
    {
        // Equal label strings mean equally many visits, as no label contains a blank. The loop
        // below can then index both lists safely, which is why this check is fatal.
        ASSERT_EQ(Labels(actual), Labels(expected));
        for (std::size_t k = 0; k < actual.size(); ++k)
        {
            SCOPED_TRACE(actual[k].node);
            EXPECT_EQ(actual[k].parent, expected[k].parent);
            ExpectNear(actual[k].matrix, expected[k].matrix);
        }
    }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const auto& [label, node] : m_nodes)
        {
            labels.push_back(label);
        }
        return labels;
    }

    CMorvekDocument* m_part = nullptr;

private:
    void Add(const std::string& label, const std::string& parent, CMorvekDocument* document, int offset)
    {
        CMorvekTransformNode* node = CMorvekTransformNode::Create(document);
        node->SetParent(parent.empty() ? nullptr : m_nodes.at(parent));
        Remember(label, node, offset);
    }
    void AddInstance(const std::string& label, int offset)
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetParent(m_nodes.at("R"));
        instance->SetDefinitionDocument(m_part);
        Remember(label, instance, offset);
    }
    void Remember(const std::string& label, CMorvekSceneNode* node, int offset)
    {
        // An offset of 0 leaves the node without a transform of its own, as for Ab and Z.
        if (offset != 0)
        {
            CMorvekTransform* transform = CMorvekTransform::Create(node->ID().Document());
            // The square tells different sets of offsets apart where their sums agree: 1 + 4 and 2
            // + 3 both give 5 along x, but 17 and 13 along y. A matrix missing one node or holding
            // a wrong one shows up.
            transform->LoadMatrix(CMorvekMatrix::CreateTranslation(offset, offset * offset, 0));
            node->SetLocalTransform(transform);
        }
        m_nodes[label] = node;
        m_labels[node] = label;
    }

    std::map<std::string, CMorvekSceneNode*> m_nodes;
    std::map<const CMorvekSceneNode*, std::string> m_labels;
    std::set<const CMorvekSceneNode*> m_destroyed;
};

// One row of the table: the first three values after the name make up a destruction, and the last
// is the expected order of visits as labels separated by blanks.
struct DestroyingWalkCase
{
    const char* name;
    const char* at;
    int occurrence;
    const char* what;
    // The nodes visited, in order.
    const char* visited;
};

// GoogleTest finds this function by its name and uses it to print the parameter, so a failure
// shows the row's name.
void PrintTo(const DestroyingWalkCase& row, std::ostream* out)
{
    *out << row.name;
}

const DestroyingWalkCase kDestroyingWalkCases[] = {
    {"NothingDestroyed", "", 1, "", "R A Aa Ab I C X Y Z B Ba J X Y Z"},
    {"ASiblingScheduled", "Aa", 1, "Ab", "R A Aa I C X Y Z B Ba J X Y Z"},
    {"ASiblingWalkedAlready", "Ab", 1, "Aa", "R A Aa Ab I C X Y Z B Ba J X Y Z"},
    {"AnUncle", "Aa", 1, "B", "R A Aa Ab I C X Y Z J X Y Z"},
    {"TheVisitedNode", "A", 1, "A", "R A I C X Y Z B Ba J X Y Z"},
    {"TheVisitedLeaf", "Ab", 1, "Ab", "R A Aa Ab I C X Y Z B Ba J X Y Z"},
    {"TheParent", "Aa", 1, "A", "R A Aa I C X Y Z B Ba J X Y Z"},
    {"TheParentOfTheLastChild", "Ab", 1, "A", "R A Aa Ab I C X Y Z B Ba J X Y Z"},
    {"TheRootOfTheWalk", "Aa", 1, "R", "R A Aa Ab"},
    {"AWholeSubtreeScheduled", "Aa", 1, "subtree:B", "R A Aa Ab I C X Y Z J X Y Z"},
    {"AWholeSubtreeBeingWalked", "Aa", 1, "subtree:A", "R A Aa I C X Y Z B Ba J X Y Z"},
    {"AnInstanceAmongItsChildren", "C", 1, "I", "R A Aa Ab I C B Ba J X Y Z"},
    {"AnInstanceAmongTheRootsItPlaces", "X", 1, "I", "R A Aa Ab I C X Y B Ba J X Y Z"},
    {"APlacedRootScheduled", "X", 1, "Z", "R A Aa Ab I C X Y B Ba J X Y"},
    // Y, a root of part once X is gone, is among the roots the next placement lists.
    {"APlacedRootBeingWalked", "Y", 1, "X", "R A Aa Ab I C X Y Z B Ba J Y Z"},
    {"APlacedRootBeforeItsPlacement", "C", 1, "X", "R A Aa Ab I C Y Z B Ba J Y Z"},
    {"ANodeInTheSecondPlacement", "X", 2, "Y", "R A Aa Ab I C X Y Z B Ba J X Z"},
    {"ThePlacedDocumentReset", "X", 1, "reset:part", "R A Aa Ab I C X B Ba J"},
    {"ThePlacedDocumentResetBeforeItsPlacement", "Ba", 1, "reset:part", "R A Aa Ab I C X Y Z B Ba J"},
    {"ThePlacedDocumentDeletedBeforeItsPlacement", "C", 1, "reset:part-alone", "R A Aa Ab I C B Ba J"},
    {"TheWalksDocumentReset", "C", 1, "reset:top", "R A Aa Ab I C"},
    {"EveryDocument", "Y", 1, "reset:all", "R A Aa Ab I C X Y"},
};

class DestroyingWalkTest : public DestroyingWalksTest, public ::testing::WithParamInterface<DestroyingWalkCase>
{
};

TEST_P(DestroyingWalkTest, PassesOverWhatTheVisitDestroyed)
{
    const DestroyingWalkCase& row = GetParam();
    const Destruction destruction{row.at, row.occurrence, row.what};
    // Only the order of labels is compared here. Parents and matrices are left to the comparison
    // with the model below.
    EXPECT_EQ(Labels(Walk(destruction, false)), row.visited);
}

// GoogleTest needs test names that are unique and made of letters and digits, so the names in the
// table must keep to that.
INSTANTIATE_TEST_SUITE_P(Destroying, DestroyingWalkTest, ::testing::ValuesIn(kDestroyingWalkCases),
                         [](const ::testing::TestParamInfo<DestroyingWalkCase>& info) { return info.param.name; });

// Every destruction at every visit: the walk gives what the model of it gives, node by node with the parents and
// matrices, and nothing is destroyed where nothing is asked to be.
TEST_F(DestroyingWalksTest, EveryDestructionAtEveryVisitGivesTheModelsWalk)
{
    // The undisturbed walk supplies the visits at which things are destroyed below. Both walks
    // here can share one scene because neither changes it.
    const std::vector<Seen> whole = Walk(Destruction{"", 1, ""}, false);
    ExpectSame(whole, Walk(Destruction{"", 1, ""}, true));
    // Twelve single nodes and the seven entries added below make 19 destructions. Tried at each of
    // the 15 visits of the full walk, they give 285 cases, each with two walks.
    std::vector<std::string> destroyed = Labels();
    for (const char* more :
         {"subtree:A", "subtree:B", "subtree:X", "reset:top", "reset:part", "reset:all", "reset:part-alone"})
    {
        destroyed.push_back(more);
    }
    std::map<std::string, int> occurrences;
    for (const Seen& visit : whole)
    {
        // A label not met before starts from 0, so its first visit is number 1 and the second
        // visit of X is number 2, as the visitor counts them.
        const int occurrence = ++occurrences[visit.node];
        for (const std::string& what : destroyed)
        {
            SCOPED_TRACE(what + " at the visit " + std::to_string(occurrence) + " of " + visit.node);
            // The pointers are borrowed from strings of the enclosing loops, which stay alive
            // through both walks.
            const Destruction destruction{visit.node.c_str(), occurrence, what.c_str()};
            std::vector<Seen> walked;
            std::vector<Seen> expected;
            for (const bool model : {false, true})
            {
                // A fresh scene for each walk.
                TearDown();
                // The scene is torn down and set up in pairs, so the tear-down that the framework
                // runs at the end of the test still meets a scene that was set up.
                SetUp();
                (model ? expected : walked) = Walk(destruction, model);
            }
            ExpectSame(walked, expected);
        }
    }
}

} // namespace
} // namespace Morvek
