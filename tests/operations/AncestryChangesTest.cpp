// Every short sequence of changes of ancestry over small scenes in which nodes are children of other documents'
// nodes and hold instances: every step must keep every tree a tree, through document instances too, and the scene
// file must read back at the end (see SceneChecker). Rings through instances close only in a few of the many
// orders a caller may choose, so the orders are enumerated rather than sampled.

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/FreshContainerTest.h"
#include "support/SceneChecker.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::SceneChecker;

// A starting scene, made anew for each sequence: its documents and its nodes, each with the name a report gives.
class SmallScene
{
public:
    CMorvekDocument* Document()
    {
        m_documents.push_back(CMorvekDocument::Create(true));
        return m_documents.back();
    }
    CMorvekTransformNode* Node(const char* name, CMorvekDocument* document, CMorvekSceneNode* parent = nullptr)
    {
        CMorvekTransformNode* node = CMorvekTransformNode::Create(document);
        Add(name, node, parent);
        return node;
    }
    CMorvekDocumentInstance* Instance(const char* name, CMorvekDocument* document, CMorvekSceneNode* parent,
                                      CMorvekDocument* definition)
    {
        // Placing first, then moving under the parent, as a caller building a scene would.
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(document);
        EXPECT_TRUE(instance->SetDefinitionDocument(definition)) << name;
        Add(name, instance, parent);
        return instance;
    }

    std::size_t DocumentCount() const { return m_documents.size(); }
    CMorvekDocument* DocumentAt(int k) const { return k < 0 ? nullptr : m_documents[k]; }
    std::size_t NodeCount() const { return m_nodes.size(); }
    const char* NameOf(int k) const { return k < 0 ? "null" : m_names[k]; }
    // The node in the role, or null once it is gone: its document's slot no longer holds it. No step makes an
    // entity, so no other node takes its slot.
    CMorvekSceneNode* NodeAt(int k) const
    {
        const CMorvekSceneNode* node = m_nodes[k];
        const CMorvekEntity* held = m_homes[k].document->EntityAt(m_homes[k].kind, m_homes[k].index);
        return held == node ? m_nodes[k] : nullptr;
    }
    bool IsInstance(int k) const { return m_homes[k].kind == ENTITY_DOCUMENT_INSTANCE; }
    // What the scene's file is made of, by role: each node's parent, children and definition, and each
    // document's placing instances. Two scenes alike in it write alike files, so one read-back checks both.
    std::string Shape() const
    {
        std::string shape;
        std::vector<CMorvekSceneNode*> children;
        for (std::size_t k = 0; k < m_nodes.size(); ++k)
        {
            const CMorvekSceneNode* node = NodeAt(static_cast<int>(k));
            if (node == nullptr)
            {
                shape += "-;";
                continue;
            }
            shape += std::to_string(RoleOf(node->Parent(false)));
            children.clear();
            node->Children(children, false);
            for (const CMorvekSceneNode* child : children)
            {
                shape += ',';
                shape += std::to_string(RoleOf(child));
            }
            shape += '>';
            shape += std::to_string(DocumentRoleOf(node->DefinitionDocument()));
            shape += ';';
        }
        for (CMorvekDocument* document : m_documents)
        {
            std::vector<CMorvekDocumentInstance*> placing;
            document->ListInstancesReferencingThisDocument(placing);
            for (const CMorvekDocumentInstance* instance : placing)
            {
                shape += std::to_string(RoleOf(instance));
                shape += ',';
            }
            shape += "|";
        }
        return shape;
    }

private:
    struct Home
    {
        CMorvekDocument* document;
        enumEntityType kind;
        unsigned index;
    };
    // The role of a node alive, -1 for null, -2 for any other.
    int RoleOf(const CMorvekSceneNode* node) const
    {
        for (std::size_t k = 0; k < m_nodes.size(); ++k)
        {
            if (m_nodes[k] == node && NodeAt(static_cast<int>(k)) != nullptr)
            {
                return static_cast<int>(k);
            }
        }
        return node == nullptr ? -1 : -2;
    }
    int DocumentRoleOf(const CMorvekDocument* document) const
    {
        for (std::size_t k = 0; k < m_documents.size(); ++k)
        {
            if (m_documents[k] == document)
            {
                return static_cast<int>(k);
            }
        }
        return -1;
    }
    void Add(const char* name, CMorvekSceneNode* node, CMorvekSceneNode* parent)
    {
        if (parent != nullptr)
        {
            node->SetParent(parent);
            EXPECT_EQ(node->Parent(false), parent) << name;
        }
        m_nodes.push_back(node);
        m_names.push_back(name);
        m_homes.push_back({node->ID().Document(), node->EntityType(), node->ID().Index()});
    }

    std::vector<CMorvekDocument*> m_documents;
    std::vector<CMorvekSceneNode*> m_nodes;
    std::vector<const char*> m_names;
    std::vector<Home> m_homes;
};

struct StartingScene
{
    const char* name;
    std::function<void(SmallScene&)> make;
};

// Node n of d is the child of p, a root of o, and holds i, an instance of d in o or in a third document: n may
// not become a root of d, directly, as the heir of r, or by p's destruction (which cuts i).
void PlacedNodeBelowItsInstance(SmallScene& scene, bool instance_in_a_third)
{
    CMorvekDocument* d = scene.Document();
    CMorvekDocument* o = scene.Document();
    CMorvekTransformNode* p = scene.Node("p", o);
    scene.Node("q", o);
    CMorvekTransformNode* n = scene.Node("n", d, p);
    scene.Node("r", d);
    scene.Instance("i", instance_in_a_third ? scene.Document() : o, n, d);
}

// old, a root of placing, holds i, which places placed; heir, a node of placed, is the child of x, a root of a
// third document, and may become the child of z, another root of placing: heir may not take old's place.
void HeirFromThePlacedDocument(SmallScene& scene)
{
    CMorvekDocument* placing = scene.Document();
    CMorvekDocument* placed = scene.Document();
    CMorvekDocument* third = scene.Document();
    CMorvekTransformNode* old = scene.Node("old", placing);
    scene.Instance("i", placing, old, placed);
    scene.Node("z", placing);
    CMorvekTransformNode* x = scene.Node("x", third);
    scene.Node("heir", placed, x);
    scene.Node("y", placed);
}

// a places b through ia under ra; ib, under rb, places c, whose root rc holds nb, a node of b: a chain of three
// documents in which a node of the middle one hangs below the last.
void ChainThroughAChildOfAnotherDocument(SmallScene& scene)
{
    CMorvekDocument* a = scene.Document();
    CMorvekDocument* b = scene.Document();
    CMorvekDocument* c = scene.Document();
    CMorvekTransformNode* ra = scene.Node("ra", a);
    scene.Instance("ia", a, ra, b);
    CMorvekTransformNode* rb = scene.Node("rb", b);
    scene.Instance("ib", b, rb, c);
    CMorvekTransformNode* rc = scene.Node("rc", c);
    scene.Node("nb", b, rc);
}

// One change of ancestry: the nodes and the document by their roles, -1 for null.
struct Step
{
    enum Kind
    {
        SetParent,
        SetDefinition,
        Replace,
        Destroy
    };
    Kind kind;
    int node;
    int other;
};

// Every step over the scene: each node under each node and under none, each instance placing each document and
// none, each node replaced by each other node, each node destroyed.
std::vector<Step> EveryStep(const SmallScene& scene)
{
    std::vector<Step> steps;
    const int nodes = static_cast<int>(scene.NodeCount());
    for (int node = 0; node < nodes; ++node)
    {
        for (int parent = -1; parent < nodes; ++parent)
        {
            steps.push_back({Step::SetParent, node, parent});
        }
        for (int document = -1; scene.IsInstance(node) && document < static_cast<int>(scene.DocumentCount());
             ++document)
        {
            steps.push_back({Step::SetDefinition, node, document});
        }
        for (int heir = 0; heir < nodes; ++heir)
        {
            if (heir != node)
            {
                steps.push_back({Step::Replace, node, heir});
            }
        }
        steps.push_back({Step::Destroy, node, -1});
    }
    return steps;
}

std::string Describe(const SmallScene& scene, const Step& step)
{
    const std::string node = scene.NameOf(step.node);
    switch (step.kind)
    {
    case Step::SetParent:
        return node + "->SetParent(" + scene.NameOf(step.other) + ")";
    case Step::SetDefinition:
        return node + "->SetDefinitionDocument(" +
               (step.other < 0 ? std::string("null") : "document " + std::to_string(step.other)) + ")";
    case Step::Replace:
        return "ReplaceEntity(" + node + ", " + scene.NameOf(step.other) + ")";
    case Step::Destroy:
        return "Destroy(" + node + ")";
    }
    return {};
}

// Takes the step, or answers false when a node it names is gone.
bool Take(const SmallScene& scene, const Step& step)
{
    CMorvekSceneNode* node = scene.NodeAt(step.node);
    CMorvekSceneNode* other = step.kind == Step::SetParent || step.kind == Step::Replace
                                  ? (step.other < 0 ? nullptr : scene.NodeAt(step.other))
                                  : nullptr;
    if (node == nullptr || (other == nullptr && step.other >= 0 && step.kind != Step::SetDefinition))
    {
        return false;
    }
    switch (step.kind)
    {
    case Step::SetParent:
        node->SetParent(other);
        break;
    case Step::SetDefinition:
        static_cast<CMorvekDocumentInstance*>(node)->SetDefinitionDocument(scene.DocumentAt(step.other));
        break;
    case Step::Replace:
        CMorvekEntity::ReplaceEntity(node, other);
        break;
    case Step::Destroy:
        CMorvekEntity::Destroy(node);
        break;
    }
    return true;
}

class AncestryChanges : public FreshContainerTest
{
protected:
    // Runs the sequence on the scene made anew; answers the faults found, empty when it holds, and counts it
    // unless a step names a node gone before it (the sequence is then a shorter one taken already).
    std::string Run(const StartingScene& start, const std::vector<Step>& steps, const std::vector<int>& order)
    {
        FreshContainerTest::TearDown();
        FreshContainerTest::SetUp();
        SmallScene scene;
        start.make(scene);
        std::string taken = start.name;
        for (int k : order)
        {
            if (!Take(scene, steps[k]))
            {
                return {};
            }
            taken += "; " + Describe(scene, steps[k]);
            const std::string faults = m_checker.Check(SceneChecker::kEveryTreeATree);
            if (!faults.empty())
            {
                return taken + ":\n" + faults;
            }
        }
        ++m_sequences;
        if (!m_shapesRead.insert(scene.Shape()).second)
        {
            return {};
        }
        ++m_files;
        const std::string faults =
            m_checker.Check(SceneChecker::kNothingFreedReachable | SceneChecker::kSceneFileKeepsScene);
        return faults.empty() ? std::string() : taken + ", then the file:\n" + faults;
    }

    SceneChecker m_checker;
    long m_sequences = 0;
    long m_files = 0;
    // The shapes whose file was read back, of the current starting scene.
    std::unordered_set<std::string> m_shapesRead;
};

// Every step alone over each scene, then every pair. The faults of every step that fails alone are shown, and
// the first few of the pairs over each scene, with how many sequences failed in all.
TEST_F(AncestryChanges, EverySequenceOfUpToTwoChangesKeepsEveryTreeATree)
{
    constexpr std::size_t kPairFaultsShownPerScene = 4;
    const StartingScene starts[] = {
        {"placed node below its instance", [](SmallScene& scene) { PlacedNodeBelowItsInstance(scene, false); }},
        {"placed node below an instance in a third document",
         [](SmallScene& scene) { PlacedNodeBelowItsInstance(scene, true); }},
        {"heir from the placed document", HeirFromThePlacedDocument},
        {"chain through a child of another document", ChainThroughAChildOfAnotherDocument},
    };
    std::string shown;
    long failed = 0;
    for (const StartingScene& start : starts)
    {
        SmallScene counted;
        start.make(counted);
        const std::vector<Step> steps = EveryStep(counted);
        const int count = static_cast<int>(steps.size());
        m_shapesRead.clear();
        std::size_t shown_here = 0;
        std::vector<int> order;
        const auto run = [&]
        {
            const std::string fault = Run(start, steps, order);
            if (!fault.empty())
            {
                ++failed;
                if (order.size() == 1 || shown_here++ < kPairFaultsShownPerScene)
                {
                    shown += fault;
                }
            }
        };
        for (int first = 0; first < count; ++first)
        {
            order = {first};
            run();
        }
        for (int first = 0; first < count; ++first)
        {
            for (int second = 0; second < count; ++second)
            {
                order = {first, second};
                run();
            }
        }
    }
    EXPECT_EQ(failed, 0) << shown;
    RecordProperty("sequences", static_cast<int>(m_sequences));
    std::printf("%ld sequences, %ld files read back\n", m_sequences, m_files);
}

} // namespace
} // namespace Morvek
