#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "operations/DocumentNodeSlots.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneWalker.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Morvek
{

namespace
{

// What keeps a grouping node: 3D objects, cameras, lights, B-splines, 3D characters and 3D strings.
constexpr unsigned int kKindsKeepingGroups = 0x36003;

// The names Store gives unnamed nodes, and no name at all, once the "~<index>" is cut off.
bool HasAutomaticName(const CMorvekSceneNode& node)
{
    std::wstring_view name(static_cast<const wchar_t*>(node.Name()));
    const std::size_t tilde = name.rfind(L'~');
    if (tilde != std::wstring_view::npos)
    {
        name = name.substr(0, tilde);
    }
    return name.empty() || name == L"3DGeom" || name == L"Assembly" || name == L"Transform";
}

bool HasExactlyOneChild(const CMorvekSceneNode& node)
{
    std::vector<CMorvekSceneNode*> children;
    node.Children(children, false);
    return children.size() == 1;
}

// Resetting the folded node's transform T moves every node that uses T: that is sound only when each of them
// is a grouping node whose children all use U, which then takes T's placement.
bool MayResetInPlace(const CMorvekTransform& t, const CMorvekTransform& u)
{
    std::vector<CMorvekSceneNode*> users;
    u.ListSceneNodesReferencingThisTransform(users, false);
    for (const CMorvekSceneNode* user : users)
    {
        const CMorvekSceneNode* parent = user->Parent(false);
        if (parent == nullptr || parent->LocalTransform() != &t)
        {
            return false;
        }
    }
    std::vector<CMorvekSceneNode*> holders;
    t.ListSceneNodesReferencingThisTransform(holders, false);
    std::vector<CMorvekSceneNode*> children;
    for (const CMorvekSceneNode* holder : holders)
    {
        if (holder->EntityType() != ENTITY_TRANSFORM_NODE)
        {
            return false;
        }
        children.clear();
        holder->Children(children, false);
        for (const CMorvekSceneNode* child : children)
        {
            if (child->LocalTransform() != &u)
            {
                return false;
            }
        }
    }
    return true;
}

// Gives the child the folded node's placement T on top of its own.
void TakeOverPlacement(CMorvekSceneNode& child, CMorvekTransform& t)
{
    CMorvekTransform* u = child.LocalTransform();
    if (u == nullptr)
    {
        child.SetLocalTransform(&t);
        return;
    }
    const CMorvekMatrix saved = t.Matrix();
    CMorvekTransform* target = u;
    if (MayResetInPlace(t, *u))
    {
        // The matrix only: the uniformization stays what it was.
        t.LoadMatrix(CMorvekMatrix());
    }
    else
    {
        target = CMorvekTransform::Create(child.ID().Document());
        target->LoadMatrix(u->Matrix());
        child.SetLocalTransform(target);
    }
    target->LoadMatrix(saved * target->Matrix());
}

CMorvekSceneNode* LiveNode(CMorvekEntity* entity)
{
    auto* node = dynamic_cast<CMorvekSceneNode*>(entity);
    return node != nullptr && !node->IsDeleted() ? node : nullptr;
}

// The moves of one SetPartsAndAssemblies call, in every document it handles, without the walk up from the new
// parent by which SetParent refuses a loop: folding a chain moves its last node up one step at a time, and
// those walks made it quadratic.
//
// A node's chain (its parent, that one's parent, ..., from a root on to the first instance placing its
// document, as NodePathToRoot follows it) leads back to the node only when the node lies on a loop, which a file
// may hold. A move up the node's own chain (to its parent's parent, or, for a root, to a root of its document)
// closes no loop that was not there, and SetParent refuses it only when the node is on the new parent's chain,
// which is part of its own: when the node lies on a loop. So a node off every loop moves without the walk;
// whether it is on one is found once per node, each chain followed up to a node already known.
//
// No move makes a node that was off every loop lie on one, with one exception: a node made a root goes on to the
// first instance placing its document, which leads back into the document only where the documents' chains
// (each document to the one its first placing instance lies in) loop. With such a loop every move is checked.
class ChainMoves
{
public:
    ChainMoves()
    {
        std::vector<CMorvekDocument*> documents;
        CMorvekDocumentsContainer::DocumentsContainer()->ListDocuments(documents);
        // Each document leads to at most one other: the chains loop when following one, from every document,
        // meets a document of the same following again before one already known to end.
        std::unordered_map<const CMorvekDocument*, int> followed;
        for (int start = 0; start < static_cast<int>(documents.size()) && !m_checkEveryMove; ++start)
        {
            for (const CMorvekDocument* document = documents[static_cast<std::size_t>(start)]; document != nullptr;)
            {
                const auto [seen, added] = followed.try_emplace(document, start);
                if (!added)
                {
                    m_checkEveryMove = seen->second == start;
                    break;
                }
                const CMorvekSceneNode* instance = DocumentScene::FirstInstanceReferencing(document);
                document = instance != nullptr ? instance->ID().Document() : nullptr;
            }
        }
    }

    // Moves the node under parent (null makes it a root): checked by SetParent unless parent is up the node's own
    // chain and the node is off every loop.
    void Move(CMorvekSceneNode& node, CMorvekSceneNode* parent)
    {
        if (parent != nullptr && !m_checkEveryMove && &node != parent && IsUpTheChain(node, *parent) && !OnLoop(node))
        {
            node.MoveUnderOutsideSubtree(parent);
            return;
        }
        node.SetParent(parent);
    }

private:
    enum class Loop : std::uint8_t
    {
        Unknown,
        Following,
        Off,
        On
    };

    static bool IsUpTheChain(const CMorvekSceneNode& node, const CMorvekSceneNode& parent)
    {
        if (const CMorvekSceneNode* current = node.Parent(false))
        {
            return current->Parent(false) == &parent;
        }
        return parent.Parent(false) == nullptr && parent.ID().Document() == node.ID().Document();
    }

    bool OnLoop(CMorvekSceneNode& node)
    {
        std::vector<const CMorvekSceneNode*> followed;
        for (const CMorvekSceneNode* step = &node; step != nullptr; step = step->Parent(true))
        {
            Loop& known = m_loop[step];
            if (known == Loop::Off || known == Loop::On)
            {
                break;
            }
            if (known == Loop::Following)
            {
                // The chain met itself: the nodes from step on lie on the loop, those before it lead into it.
                const auto loop_start = std::find(followed.begin(), followed.end(), step);
                for (auto on = loop_start; on != followed.end(); ++on)
                {
                    m_loop[*on] = Loop::On;
                }
                followed.erase(loop_start, followed.end());
                break;
            }
            known = Loop::Following;
            followed.push_back(step);
        }
        for (const CMorvekSceneNode* off : followed)
        {
            m_loop[off] = Loop::Off;
        }
        return m_loop[&node] == Loop::On;
    }

    std::unordered_map<const CMorvekSceneNode*, Loop> m_loop;
    bool m_checkEveryMove = false;
};

// Whether a node holds (among its descendants, through document instances, as ListAllReferencedEntities finds
// them) a live node of the kinds that keep a group, found once per node and per placed document over one
// SetPartsAndAssemblies call: removing the transform nodes one after the other asked it of each node's whole
// subtree, which made a chain quadratic. An answer holds for the rest of the call: what is removed holds nothing
// live, so removing it takes nothing live from any node, and a fold moves what it holds up into the node above.
class LiveContent
{
public:
    bool HoldsLive(CMorvekSceneNode& node)
    {
        if (const auto known = m_nodes.find(&node); known != m_nodes.end())
        {
            return known->second;
        }
        Search search(*this, node);
        WalkScene(&node, nullptr, search, Found{});
        return m_nodes[&node];
    }

private:
    struct Found
    {
        bool live = false;
    };
    // Each node's answer is gathered from its children's, and from the roots of its placed document, after them.
    class Search
    {
    public:
        using State = Found;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::AfterChildren; }
        static constexpr bool EntersDocumentsOnPath() { return true; }

        Search(LiveContent& content, const CMorvekSceneNode& top) : m_content(content), m_top(top) {}

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, Found& found)
        {
            found = Found{};
            if (node != &m_top)
            {
                if (const auto known = m_content.m_nodes.find(node); known != m_content.m_nodes.end())
                {
                    found.live = known->second;
                    return WalkStep::LeaveOnly;
                }
            }
            return WalkStep::Descend;
        }
        bool Enters(CMorvekSceneNode*, const CMorvekDocument* document, Found& found, Found& roots)
        {
            const auto [known, added] = m_content.m_documents.try_emplace(document);
            if (added)
            {
                roots = Found{};
                return true;
            }
            // A document met again while it is walked (one that places itself) adds nothing it does not add there.
            found.live = found.live || known->second.value_or(false);
            return false;
        }
        void Left(CMorvekSceneNode* instance, Found& roots, Found* found)
        {
            m_content.m_documents[SceneWalk::PlacedDocument(instance)] = roots.live;
            if (found != nullptr)
            {
                found->live = found->live || roots.live;
            }
        }
        void Leave(CMorvekSceneNode* node, Found& found, Found* parent)
        {
            m_content.m_nodes[node] = found.live;
            if (parent != nullptr)
            {
                parent->live =
                    parent->live || found.live ||
                    ((static_cast<unsigned>(node->EntityType()) & kKindsKeepingGroups) != 0 && !node->IsDeleted());
            }
        }

    private:
        LiveContent& m_content;
        const CMorvekSceneNode& m_top;
    };

    std::unordered_map<const CMorvekSceneNode*, bool> m_nodes;
    // Empty while the document is walked.
    std::unordered_map<const CMorvekDocument*, std::optional<bool>> m_documents;
};

void DetachAndDelete(CMorvekSceneNode& node)
{
    node.SetParent(nullptr);
    node.MarkAsDeleted(true);
}

// Folds an assembly with an automatic name and a single child into that child, or removes an assembly without
// children; anything else, document instances included, is left alone.
void FixUnusedAssembly(CMorvekSceneNode* node, ChainMoves& moves)
{
    // A document instance shows its definition, not its children: it is never folded nor removed here.
    if (node == nullptr || node->NodeType() != CMorvekSceneNode::NODE_TYPE_ASSEMBLY ||
        node->EntityType() == ENTITY_DOCUMENT_INSTANCE)
    {
        return;
    }
    std::vector<CMorvekSceneNode*> children;
    node->Children(children, false);
    if (children.empty())
    {
        DetachAndDelete(*node);
        return;
    }
    if (children.size() != 1 || !HasAutomaticName(*node))
    {
        return;
    }
    CMorvekSceneNode& child = *children.front();
    CMorvekTransform* t = node->LocalTransform();
    if (t != nullptr && !t->Matrix().IsIdentity())
    {
        TakeOverPlacement(child, *t);
    }
    // The child leaves first: deleting the node while it still lists the child would delete the child with it.
    moves.Move(child, node->Parent(false));
    DetachAndDelete(*node);
}

// Makes each node from node upward an assembly (when asked) and folds it, for as many steps as the document has
// node slots, so that a parent chain read from a file that loops ends.
void FixAncestors(const CMorvekDocument& document, CMorvekSceneNode* node, bool make_assemblies,
                  std::set<CMorvekSceneNode*>* handled, ChainMoves& moves)
{
    for (unsigned steps = NodeSlotsOf(document); node != nullptr && steps > 0; --steps)
    {
        if (handled != nullptr && !handled->insert(node).second)
        {
            return;
        }
        if (make_assemblies)
        {
            node->SetNodeType(CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
        }
        CMorvekSceneNode* parent = node->Parent(false);
        FixUnusedAssembly(node, moves);
        node = parent;
    }
}

// Removes the transform nodes that hold nothing live, folding what that leaves foldable above them.
void CleanUnusedTransformNodes(CMorvekDocument& document, ChainMoves& moves, LiveContent& content)
{
    for (unsigned index = 0; index < document.TableSize(ENTITY_TRANSFORM_NODE); ++index)
    {
        CMorvekSceneNode* node = LiveNode(document.EntityAt(ENTITY_TRANSFORM_NODE, index));
        if (node == nullptr)
        {
            continue;
        }
        if (node->NodeType() == CMorvekSceneNode::NODE_TYPE_PART)
        {
            std::vector<CMorvekSceneNode*> children;
            node->Children(children, false);
            if (children.empty())
            {
                CMorvekSceneNode* parent = node->Parent(false);
                DetachAndDelete(*node);
                FixAncestors(document, parent, false, nullptr, moves);
            }
        }
        if (!content.HoldsLive(*node))
        {
            DetachAndDelete(*node);
        }
    }
}

} // namespace

void CMorvekDocument::SetPartsAndAssemblies()
{
    if (m_partsAndAssemblies)
    {
        return;
    }
    ChainMoves moves;
    LiveContent content;
    // Ancestors folded or found unfoldable once need no second visit: what is above them is done too. The
    // definitions of document instances are handled when their instances are met, each once.
    std::set<CMorvekSceneNode*> handled;
    DocumentScene::PlacedDocumentsWork work;
    work.enter = [&](CMorvekDocument& document)
    {
        document.m_partsAndAssemblies = true;
        std::set<CMorvekSceneNode*> handledParents;
        CMorvekTransformNode* sharedPart = nullptr;
        for (const enumEntityType kind : {ENTITY_3D_OBJECT, ENTITY_CAMERA})
        {
            for (unsigned index = 1; index < document.TableSize(kind); ++index)
            {
                CMorvekSceneNode* node = LiveNode(document.EntityAt(kind, index));
                if (node == nullptr)
                {
                    continue;
                }
                CMorvekSceneNode* parent = node->Parent(false);
                if (parent == nullptr)
                {
                    if (kind == ENTITY_CAMERA || node->NodeType() == CMorvekSceneNode::NODE_TYPE_ASSEMBLY)
                    {
                        continue;
                    }
                    if (sharedPart == nullptr)
                    {
                        sharedPart = CMorvekTransformNode::Create(&document);
                        sharedPart->SetNodeType(CMorvekSceneNode::NODE_TYPE_PART);
                    }
                    moves.Move(*node, sharedPart);
                    continue;
                }
                if (parent->NodeType() != CMorvekSceneNode::NODE_TYPE_ASSEMBLY)
                {
                    parent->SetNodeType(CMorvekSceneNode::NODE_TYPE_PART);
                }
                FixAncestors(document, parent->Parent(false), true, &handled, moves);
                if (handledParents.insert(parent).second && HasExactlyOneChild(*parent))
                {
                    parent->SetNodeType(CMorvekSceneNode::NODE_TYPE_PART);
                }
            }
        }
    };
    work.next = [](CMorvekSceneNode& instance)
    {
        instance.SetNodeType(CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
        CMorvekDocument* definition = instance.DefinitionDocument();
        return definition != nullptr && !definition->m_partsAndAssemblies ? definition : nullptr;
    };
    work.after = [&](CMorvekDocument& document, CMorvekSceneNode& instance)
    { FixAncestors(document, instance.Parent(false), true, &handled, moves); };
    work.leave = [&](CMorvekDocument& document) { CleanUnusedTransformNodes(document, moves, content); };
    DocumentScene::ForEachPlacedDocument(*this, work);
}

} // namespace Morvek
