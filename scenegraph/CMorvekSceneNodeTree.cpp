#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneWalker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory_resource>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

const CMorvekMatrix& LocalMatrixOf(const CMorvekSceneNode* node)
{
    static const CMorvekMatrix kIdentity;
    const CMorvekTransform* transform = node != nullptr ? node->LocalTransform() : nullptr;
    return transform != nullptr ? transform->Matrix() : kIdentity;
}

// The chain from first (null for none) on through step, each node once, into chain, which must be empty: a chain
// that loops ends where it meets itself. The loop is found without bookkeeping (Brent's method) while the chain is
// collected, one step per node.
template <class Step, class Chain> void DistinctChain(CMorvekSceneNode* first, Step step, Chain& chain)
{
    if (first == nullptr)
    {
        return;
    }
    std::size_t power = 1;
    std::size_t cycle = 1;
    CMorvekSceneNode* tortoise = first;
    chain.push_back(first);
    CMorvekSceneNode* hare = step(first);
    while (hare != nullptr && hare != tortoise)
    {
        chain.push_back(hare);
        if (power == cycle)
        {
            tortoise = hare;
            power *= 2;
            cycle = 0;
        }
        hare = step(hare);
        ++cycle;
    }
    if (hare != nullptr)
    {
        // The hare met the tortoise cycle nodes behind it: the loop is cycle nodes long, and it starts at the
        // first node that comes again cycle nodes later.
        const std::size_t met = chain.size() - cycle;
        std::size_t loop_start = 0;
        while (loop_start < met && chain[loop_start] != chain[loop_start + cycle])
        {
            ++loop_start;
        }
        chain.resize(loop_start + cycle);
    }
}

// The nodes of NodePathToRoot into path, which must be empty.
template <class Path> void PathToRoot(const CMorvekSceneNode* node, bool include_self, Path& path)
{
    DistinctChain(
        include_self ? const_cast<CMorvekSceneNode*>(node) : node->Parent(true),
        [](const CMorvekSceneNode* step) { return step->Parent(true); }, path);
    std::reverse(path.begin(), path.end());
}

// The product of the local matrices along the path, root first: of all its nodes (final) or all but the last.
CMorvekMatrix ProductAlong(std::span<CMorvekSceneNode* const> path, bool final)
{
    CMorvekMatrix matrix;
    const std::size_t count = final ? path.size() : (path.empty() ? 0 : path.size() - 1);
    for (std::size_t k = 0; k < count; ++k)
    {
        ApplyLocalTransform(matrix, path[k]);
    }
    return matrix;
}

} // namespace

CMorvekID CMorvekSceneNode::SetParent(CMorvekSceneNode* parent)
{
    if (parent != nullptr && MayHaveDescendants() && HasInSubtree(parent))
    {
        return m_parentID;
    }
    return MoveUnderOutsideSubtree(parent);
}

bool CMorvekSceneNode::HasInSubtree(const CMorvekSceneNode* node) const
{
    // Two searches take their steps in turn, and the first to end answers: up from node for this node, and down
    // from this node for node. So the answer costs about twice the shorter search, which keeps building a chain of
    // documents, each placing the next, linear from the top (the search down ends at once in the empty document
    // placed) and from the bottom (the search up does, from a document nothing places yet), and n log n in any
    // order, as each placement joins two pieces of the chain and pays for the shorter. A step looks at one
    // parent, one children entry or one table slot, so that no step lists a whole node's children or a whole
    // document's roots; only the instances placing a document are taken in one step, as Parent(true) takes them,
    // and counted as that many steps. In a scene whose lists and parent references disagree (records read one by
    // one, not a file, whose read makes trees of them), the search that ends first answers.
    enum class Search
    {
        Going,
        Found,
        Ended
    };

    // Up: the parent reference, and at a root every document instance that places the root's document; not only
    // the first, which NodePathToRoot follows, since a document placed twice lies below both instances.
    SceneWalk reached_up(nullptr);
    std::unordered_set<const CMorvekDocument*> placed_documents_left;
    std::vector<const CMorvekSceneNode*> up{node};
    reached_up.Visit(node);
    std::size_t up_steps = 0;
    const auto step_up = [&]
    {
        if (up.empty())
        {
            return Search::Ended;
        }
        const CMorvekSceneNode* above = up.back();
        up.pop_back();
        ++up_steps;
        if (above == this)
        {
            return Search::Found;
        }
        if (const CMorvekSceneNode* parent = above->Parent(false))
        {
            if (reached_up.Visit(parent))
            {
                up.push_back(parent);
            }
            return Search::Going;
        }
        const CMorvekDocument* document = above->ID().Document();
        if (document != nullptr && placed_documents_left.insert(document).second)
        {
            document->InstancesReferencingThisDocument().ForEachEntry(
                [&](const CMorvekID& id)
                {
                    ++up_steps;
                    const CMorvekSceneNode* instance = SceneNodeOf(id);
                    if (instance != nullptr && instance->EntityType() == ENTITY_DOCUMENT_INSTANCE &&
                        reached_up.Visit(instance))
                    {
                        up.push_back(instance);
                    }
                });
        }
        return Search::Going;
    };

    // Down: the children lists entry by entry and, below each instance, the roots of the document it places slot
    // by slot, each document once.
    struct Below
    {
        // The node whose children are read; null for the roots of document.
        const CMorvekSceneNode* parent;
        ChildList::iterator next;
        const CMorvekDocument* document;
        std::uint32_t filed;
        std::size_t table;
        unsigned slot;
    };
    SceneWalk reached_down(nullptr);
    std::unordered_set<const CMorvekDocument*> placed_documents_entered;
    std::vector<Below> down;
    std::size_t down_steps = 0;
    const auto reach_down = [&](const CMorvekSceneNode* below)
    {
        if (below == node)
        {
            return Search::Found;
        }
        if (!below->m_children.empty())
        {
            down.push_back(Below{below, below->m_children.begin(), nullptr, 0, 0, 0});
        }
        const CMorvekDocument* placed = SceneWalk::PlacedDocument(below);
        if (placed != nullptr && placed_documents_entered.insert(placed).second)
        {
            down.push_back(Below{nullptr, {}, placed, placed->KindsFiledPastDefaults(), 0, 1});
        }
        return Search::Going;
    };
    // Whether the frame is read to its end, past the tables that hold nothing more: the few kinds of a document are
    // passed over without a step each, so that a document placed counts about as many steps as it has nodes.
    const auto read_out = [](Below& frame)
    {
        if (frame.parent != nullptr)
        {
            return frame.next == frame.parent->m_children.end();
        }
        for (; frame.table < std::size(DocumentScene::kNodeTables); ++frame.table, frame.slot = 1)
        {
            const enumEntityType kind = DocumentScene::kNodeTables[frame.table];
            if ((frame.filed & static_cast<std::uint32_t>(kind)) != 0 && frame.slot < frame.document->TableSize(kind))
            {
                return false;
            }
        }
        return true;
    };
    const auto step_down = [&]
    {
        while (!down.empty() && read_out(down.back()))
        {
            down.pop_back();
        }
        if (down.empty())
        {
            return Search::Ended;
        }
        ++down_steps;
        Below& frame = down.back();
        const CMorvekSceneNode* reached = nullptr;
        if (frame.parent != nullptr)
        {
            bool tracked = false;
            reached = frame.parent->ChildOf(frame.next++, tracked);
        }
        else
        {
            // A document files an entity only in the table of a kind it is of.
            reached = static_cast<const CMorvekSceneNode*>(
                frame.document->EntityAt(DocumentScene::kNodeTables[frame.table], frame.slot++));
            if (reached != nullptr && reached->Parent(false) != nullptr)
            {
                return Search::Going;
            }
        }
        // The frame is not read again here: what is reached is pushed behind it.
        return reached_down.Visit(reached) ? reach_down(reached) : Search::Going;
    };

    reached_down.Visit(this);
    Search search = reach_down(this);
    while (search == Search::Going)
    {
        search = up_steps <= down_steps ? step_up() : step_down();
    }
    return search == Search::Found;
}

CMorvekID CMorvekSceneNode::MoveUnderOutsideSubtree(CMorvekSceneNode* parent)
{
    if (parent == this)
    {
        return m_parentID;
    }
    bool handedOver = false;
    CMorvekSceneNode* old_parent = SceneNodeOf(m_parentID);
    // Inside a write bracket a parent marked deleted is named by index 0 and resolves to none, yet lists this node
    // still: it lets the node go all the same, so that its list and the node's reference agree after the undo.
    if (old_parent == nullptr && m_parentID.IsDefault())
    {
        old_parent = AsSceneNode(m_parentID.EntityEvenIfLeftOut());
    }
    if (old_parent != nullptr)
    {
        handedOver = old_parent->RemoveChild(this, parent);
    }
    if (parent != nullptr)
    {
        m_parentID = parent->ID();
        if (handedOver)
        {
            // Clearing the mark of the entry that came over revives a child deleted by traversal, as a new entry
            // would.
            m_entryInParent->id.MarkAsDeleted(false);
        }
        else
        {
            parent->AddChild(this);
        }
    }
    else
    {
        m_parentID.setDefault();
    }
    return m_parentID;
}

bool CMorvekSceneNode::MayHaveDescendants() const
{
    // Without children entries and without a placed document a node has no descendants; the test saves the walk
    // up from the new parent, which would make building a chain quadratic.
    return !m_children.empty() || (m_placesDocument && DefinitionDocument() != nullptr);
}

CMorvekSceneNode* CMorvekSceneNode::Parent(bool through_instances) const
{
    if (CMorvekSceneNode* parent = SceneNodeOf(m_parentID))
    {
        return parent;
    }
    if (!through_instances)
    {
        return nullptr;
    }
    const CMorvekDocument* document = ID().Document();
    return document != nullptr ? DocumentScene::FirstInstanceReferencing(document) : nullptr;
}

CMorvekSceneNode* CMorvekSceneNode::ChildOf(ChildList::iterator entry, bool& tracked) const
{
    tracked = entry->child != nullptr;
    if (tracked)
    {
        return entry->child;
    }
    CMorvekSceneNode* child = SceneNodeOf(entry->id);
    if (child != nullptr && child->m_listedBy == nullptr && child->m_parentID.Entity() == this)
    {
        entry->child = child;
        child->m_listedBy = const_cast<CMorvekSceneNode*>(this);
        child->m_entryInParent = entry;
        --m_untrackedChildren;
        tracked = true;
    }
    return child;
}

void CMorvekSceneNode::ChildrenToWalk(std::vector<WalkChild>& out) const
{
    bool tracked = false;
    for (auto entry = m_children.begin(); entry != m_children.end(); ++entry)
    {
        if (CMorvekSceneNode* child = ChildOf(entry, tracked))
        {
            out.push_back(WalkChild{child, tracked});
        }
    }
}

void CMorvekSceneNode::Children(std::vector<CMorvekSceneNode*>& out, bool through_instances) const
{
    bool tracked = false;
    for (auto entry = m_children.begin(); entry != m_children.end(); ++entry)
    {
        if (CMorvekSceneNode* child = ChildOf(entry, tracked))
        {
            out.push_back(child);
        }
    }
    if (!through_instances)
    {
        return;
    }
    if (const CMorvekDocument* definition = DefinitionDocument())
    {
        DocumentScene::ListRoots(definition, out);
    }
}

int CMorvekSceneNode::getNumChildren(bool through_instances) const
{
    std::vector<CMorvekSceneNode*> children;
    Children(children, through_instances);
    return static_cast<int>(children.size());
}

void CMorvekSceneNode::getChildren(CMorvekSceneNode** out, bool through_instances) const
{
    getChildren(out, getNumChildren(through_instances), through_instances);
}

int CMorvekSceneNode::getChildren(CMorvekSceneNode** out, int capacity, bool through_instances) const
{
    std::vector<CMorvekSceneNode*> children;
    Children(children, through_instances);
    const int count = std::min(static_cast<int>(children.size()), std::max(capacity, 0));
    std::copy_n(children.begin(), count, out);
    return count;
}

bool CMorvekSceneNode::IsChildOf(const CMorvekSceneNode* node, bool include_self) const
{
    if (node == nullptr)
    {
        return false;
    }
    const CMorvekNodePath path = NodePathToRoot(include_self);
    return path.Includes(node);
}

CMorvekNodePath CMorvekSceneNode::NodePathToRoot(bool include_self) const
{
    CMorvekNodePath path;
    PathToRoot(this, include_self, path.nodes);
    return path;
}

std::vector<CMorvekSceneNode*> CMorvekSceneNode::ListAllChildrenTrees() const
{
    struct None
    {
    };
    class Trees
    {
    public:
        using State = None;

        explicit Trees(std::vector<CMorvekSceneNode*>& trees) : m_trees(trees) {}

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, None&)
        {
            node->Children(m_trees, false);
            return WalkStep::DescendNoLeave;
        }

    private:
        std::vector<CMorvekSceneNode*>& m_trees;
    };
    std::vector<CMorvekSceneNode*> trees;
    Trees hooks(trees);
    WalkScene(const_cast<CMorvekSceneNode*>(this), nullptr, hooks, None{});
    return trees;
}

void CMorvekSceneNode::SetLocalTransform(CMorvekTransform* transform)
{
    if (CMorvekTransform* current = LocalTransform())
    {
        current->DecrementReferenceCount();
        current->RemoveReferencingNode(this);
    }
    m_localTransformID.setDefault();
    if (transform == nullptr)
    {
        return;
    }
    CMorvekDocument* document = ID().Document();
    CMorvekDocument* scratch = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    if (document != nullptr && document != scratch && transform->ID().Document() == scratch)
    {
        transform = transform->CreateCopy(document);
        if (transform == nullptr)
        {
            return;
        }
    }
    // Marked while it takes the new value, then cleared: whatever mark the reference had, the transform gets a
    // live reference, and one deleted by traversal is revived.
    m_localTransformID.MarkAsDeleted(true);
    m_localTransformID = transform->ID();
    transform->IncrementReferenceCount();
    transform->AddReferencingNode(this);
    m_localTransformID.MarkAsDeleted(false);
}

CMorvekTransform* CMorvekSceneNode::LocalTransform() const
{
    // An identifier resolves in its document's table of its own kind, and the table of transforms holds
    // transforms only: the identifier's kind tells the class, which spares walks a cast (and a look at the
    // entity) per node.
    if (m_localTransformID.EntityType() != ENTITY_TRANSFORM)
    {
        return nullptr;
    }
    return static_cast<CMorvekTransform*>(m_localTransformID.Entity());
}

void CMorvekSceneNode::CopySharedBaseFrom(const CMorvekSceneNode* other)
{
    CMorvekEntity::CopySharedBaseFrom(other);
    CopyChildEntriesFrom(*other);
    m_parentID = other->m_parentID;
    if (const CMorvekTransform* transform = other->LocalTransform())
    {
        SetLocalTransform(transform->CreateCopy(other->ID().Document()));
    }
}

std::vector<CMorvekSceneNode*> CMorvekSceneNode::ParentChain() const
{
    std::vector<CMorvekSceneNode*> chain;
    DistinctChain(
        const_cast<CMorvekSceneNode*>(this), [](const CMorvekSceneNode* node) { return node->Parent(false); }, chain);
    return chain;
}

CMorvekTransform* CMorvekSceneNode::CalculateTransform() const
{
    // Computed over matrices from the root down, so that only the answer is stored in the scratch document.
    const std::vector<CMorvekSceneNode*> chain = ParentChain();
    CMorvekMatrix world = LocalMatrixOf(chain.back());
    for (auto node = chain.rbegin() + 1; node != chain.rend(); ++node)
    {
        world = world.IsIdentity() ? LocalMatrixOf(*node) : world * LocalMatrixOf(*node);
    }
    CMorvekTransform* transform =
        CMorvekTransform::Create(CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument());
    if (transform != nullptr)
    {
        transform->LoadMatrix(world);
    }
    return transform;
}

CMorvekMatrix CMorvekSceneNode::CalculateTransformIncluding(const CMorvekMatrix& m) const
{
    const std::vector<CMorvekSceneNode*> chain = ParentChain();
    CMorvekMatrix world = LocalMatrixOf(chain.front());
    for (auto node = chain.begin() + 1; node != chain.end(); ++node)
    {
        world = LocalMatrixOf(*node) * world;
    }
    return m * world;
}

CMorvekTransform* CMorvekSceneNode::CalculateTransformIncluding(const CMorvekTransform* t) const
{
    CMorvekTransform* transform = CalculateTransform();
    if (transform != nullptr && t != nullptr && !t->IsIdentity())
    {
        transform->LoadMatrix(t->Matrix() * transform->Matrix());
    }
    return transform;
}

CMorvekMatrix CMorvekSceneNode::ComputeNodePathPreFinalTransform(const std::vector<CMorvekSceneNode*>& path)
{
    return ProductAlong(path, false);
}

CMorvekMatrix CMorvekSceneNode::ComputeNodePathFinalTransform(const std::vector<CMorvekSceneNode*>& path)
{
    return ProductAlong(path, true);
}

CMorvekMatrix CMorvekSceneNode::LocalToWorldMatrix(bool final) const
{
    // Paths of real assemblies are short: theirs is held on the stack, so that asking every leaf of a large
    // scene for its world matrix takes nothing from the heap.
    constexpr std::size_t kHeldOnTheStack = 32;
    std::array<CMorvekSceneNode*, kHeldOnTheStack> held;
    std::pmr::monotonic_buffer_resource room(held.data(), sizeof(held));
    std::pmr::vector<CMorvekSceneNode*> path(&room);
    path.reserve(kHeldOnTheStack);
    PathToRoot(this, true, path);
    return ProductAlong(path, final);
}

bool CMorvekSceneNode::CutToTrees(const std::vector<CMorvekSceneNode*>& nodes)
{
    bool cut = false;
    // Each child joins the first entry of its parent's list that names it, as a walk would have it join.
    for (CMorvekSceneNode* node : nodes)
    {
        if (node == nullptr)
        {
            continue;
        }
        bool tracked = false;
        for (auto entry = node->m_children.begin(); entry != node->m_children.end();)
        {
            node->ChildOf(entry, tracked);
            if (tracked)
            {
                ++entry;
                continue;
            }
            entry = node->m_children.erase(entry);
            --node->m_untrackedChildren;
            cut = true;
        }
    }
    std::vector<CMorvekSceneNode*> stack;
    std::size_t live = 0;
    for (CMorvekSceneNode* node : nodes)
    {
        if (node == nullptr)
        {
            continue;
        }
        ++live;
        CMorvekSceneNode* parent = SceneNodeOf(node->m_parentID);
        if (parent != nullptr && node->m_listedBy != parent)
        {
            node->m_parentID.setDefault();
            cut = true;
            parent = nullptr;
        }
        if (parent == nullptr)
        {
            stack.push_back(node);
        }
    }
    // Every node now hangs in the one list its parent reference names, so the walk down from the roots meets each
    // node at most once, and misses only the loops and what hangs below them.
    const auto reach = [&stack](const auto& visit)
    {
        while (!stack.empty())
        {
            CMorvekSceneNode* node = stack.back();
            stack.pop_back();
            visit(node);
            for (const ChildEntry& entry : node->m_children)
            {
                if (entry.child != nullptr)
                {
                    stack.push_back(entry.child);
                }
            }
        }
    };
    std::size_t reached_count = 0;
    std::vector<CMorvekSceneNode*> roots = stack;
    reach([&reached_count](CMorvekSceneNode*) { ++reached_count; });
    if (reached_count == live)
    {
        return cut;
    }
    // What each node met is: reached from a root, or on the walk up of that number.
    constexpr std::size_t kReached = std::numeric_limits<std::size_t>::max();
    std::unordered_map<const CMorvekSceneNode*, std::size_t> state;
    stack = std::move(roots);
    reach([&state](CMorvekSceneNode* node) { state[node] = kReached; });
    std::size_t walk = 0;
    for (CMorvekSceneNode* node : nodes)
    {
        if (node == nullptr || state.count(node) != 0)
        {
            continue;
        }
        // Up from the node until a node met before: one of this walk closes a loop, which is opened there.
        ++walk;
        CMorvekSceneNode* last = node;
        for (CMorvekSceneNode* up = node; up != nullptr && state.try_emplace(up, walk).second;
             up = SceneNodeOf(up->m_parentID))
        {
            last = up;
        }
        const auto above = state.find(SceneNodeOf(last->m_parentID));
        if (above != state.end() && above->second == walk)
        {
            last->SetParent(nullptr);
            cut = true;
            stack.push_back(last);
            reach([&state](CMorvekSceneNode* opened) { state[opened] = kReached; });
        }
    }
    return cut;
}

} // namespace Morvek
