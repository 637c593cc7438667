#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneWalker.h"
#include "scenegraph/SearchRace.h"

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
            return SearchStep::Ended;
        }
        const CMorvekSceneNode* above = up.back();
        up.pop_back();
        ++up_steps;
        if (above == this)
        {
            return SearchStep::Found;
        }
        // The parent the reference names, and the one whose list holds the node's entry: the same in a tree, but
        // while a document is filed nowhere its references resolve to nothing, and the lists still link its nodes.
        const CMorvekSceneNode* parent = above->Parent(false);
        const CMorvekSceneNode* listing = above->m_listedBy;
        if (parent != nullptr || listing != nullptr)
        {
            for (const CMorvekSceneNode* next : {parent, listing})
            {
                if (next != nullptr && reached_up.Visit(next))
                {
                    up.push_back(next);
                }
            }
            return SearchStep::Going;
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
        return SearchStep::Going;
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
            return SearchStep::Found;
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
        return SearchStep::Going;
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
            return SearchStep::Ended;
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
                return SearchStep::Going;
            }
        }
        // The frame is not read again here: what is reached is pushed behind it.
        return reached_down.Visit(reached) ? reach_down(reached) : SearchStep::Going;
    };

    reached_down.Visit(this);
    const SearchStep first = reach_down(this);
    return RaceSearches(step_up, up_steps, step_down, down_steps, first);
}

CMorvekID CMorvekSceneNode::MoveUnderOutsideSubtree(CMorvekSceneNode* parent)
{
    if (parent == this)
    {
        return m_parentID;
    }
    // The node leaves the list that holds its entry, which its parent reference need not find: while the
    // document is filed nowhere the reference resolves to nothing, and the entry would stay beside the new one.
    // The parent the reference names, when another, drops the entries naming the node that it has not taken over.
    bool handedOver = false;
    CMorvekSceneNode* listing = m_listedBy;
    if (listing != nullptr)
    {
        handedOver = listing->RemoveChild(this, parent);
    }
    CMorvekSceneNode* named = SceneNodeOf(m_parentID);
    if (named != nullptr && named != listing)
    {
        named->RemoveChild(this, nullptr);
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

bool CMorvekSceneNode::MayBeReplacedBy(const CMorvekEntity& replacement) const
{
    // A document files under a kind only entities of its class, and the replacement is of this node's kind.
    const auto* node = dynamic_cast<const CMorvekSceneNode*>(&replacement);
    return node != nullptr && !HasInSubtree(node) && !node->HasInSubtree(this);
}

void CMorvekSceneNode::HandOverTo(CMorvekEntity& replacement)
{
    auto& heir = dynamic_cast<CMorvekSceneNode&>(replacement);
    if (CMorvekTransform* transform = LocalTransform())
    {
        transform->RemoveReferencingNode(this);
    }
    // Neither lies in the other's subtree (MayBeReplacedBy), so no move below closes a loop: the search of
    // SetParent is spared.
    heir.MoveUnderOutsideSubtree(nullptr);
    CMorvekSceneNode* parent = m_listedBy;
    if (parent == nullptr)
    {
        // An entry read from a file or copied is taken over when it holds the node.
        if (CMorvekSceneNode* named = SceneNodeOf(m_parentID); named != nullptr && named->m_untrackedChildren != 0)
        {
            bool tracked = false;
            for (auto entry = named->m_children.begin(); entry != named->m_children.end() && m_listedBy == nullptr;
                 ++entry)
            {
                named->ChildOf(entry, tracked);
            }
            parent = m_listedBy;
        }
    }
    if (parent != nullptr)
    {
        const ChildList::iterator entry = m_entryInParent;
        heir.m_parentID = parent->ID();
        parent->InsertChild(&heir, entry);
        parent->m_children.erase(entry);
        m_listedBy = nullptr;
    }
    std::vector<CMorvekSceneNode*> children;
    for (const ChildEntry& entry : m_children)
    {
        if (entry.child != nullptr)
        {
            children.push_back(entry.child);
        }
    }
    for (CMorvekSceneNode* child : children)
    {
        child->MoveUnderOutsideSubtree(&heir);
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

void CMorvekSceneNode::SettleEntriesForWrite(const std::vector<CMorvekSceneNode*>& nodes)
{
    for (CMorvekSceneNode* node : nodes)
    {
        if (node != nullptr && node->m_listedBy != nullptr && node->m_listedBy->ID() != node->m_parentID)
        {
            node->m_listedBy->Untrack(node->m_entryInParent);
        }
    }
    // A list without entries that hold nothing names each child once, through the entry holding it.
    std::unordered_set<const CMorvekSceneNode*> named;
    for (CMorvekSceneNode* node : nodes)
    {
        if (node == nullptr || node->m_untrackedChildren == 0)
        {
            continue;
        }
        named.clear();
        bool tracked = false;
        for (auto entry = node->m_children.begin(); entry != node->m_children.end(); ++entry)
        {
            CMorvekSceneNode* child = node->ChildOf(entry, tracked);
            if (child != nullptr && named.insert(child).second && !tracked && child->m_listedBy == node)
            {
                // A later entry holds the child, which came back to the list that named it already.
                node->Untrack(child->m_entryInParent);
                node->ChildOf(entry, tracked);
            }
        }
    }
}

} // namespace Morvek
