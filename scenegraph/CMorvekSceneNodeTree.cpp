#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/AncestryGuard.h"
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
    return WouldCloseARingUnder(parent) ? m_parentID : Relink(parent);
}

bool CMorvekSceneNode::WouldCloseARingUnder(const CMorvekSceneNode* parent) const
{
    const CMorvekSceneNode* const below[] = {this};
    if (parent == nullptr)
    {
        // A root hangs below its document's placing instances already.
        return (m_listedBy != nullptr || Parent(false) != nullptr) &&
               AncestryGuard::WouldCloseARing({below, {}}, {{}, &ID().DocumentUUID()});
    }
    // Back to the end of the list of the parent it hangs below: nothing new above it.
    if (parent == m_listedBy && parent == Parent(false))
    {
        return false;
    }
    const CMorvekSceneNode* const above[] = {parent};
    return AncestryGuard::WouldCloseARing({below, {}}, {above, nullptr});
}

CMorvekID CMorvekSceneNode::MoveUnderOutsideSubtree(CMorvekSceneNode* parent)
{
    // Up the node's own chain, or from a root to another root of its document: what lies below the node holds
    // neither, or a ring would be there already.
    const CMorvekSceneNode* current = Parent(false);
    const bool up_the_chain = current != nullptr && parent != nullptr && current->Parent(false) == parent;
    const bool beside_a_root = current == nullptr && m_listedBy == nullptr && parent != nullptr && parent != this &&
                               parent->Parent(false) == nullptr && parent->ID().Document() == ID().Document();
    return up_the_chain || beside_a_root ? Relink(parent) : SetParent(parent);
}

CMorvekID CMorvekSceneNode::Relink(CMorvekSceneNode* parent)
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

CMorvekSceneNode* CMorvekSceneNode::HoldingParent() const
{
    if (m_listedBy == nullptr)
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
        }
    }
    return m_listedBy;
}

bool CMorvekSceneNode::MayBeReplacedBy(const CMorvekEntity& replacement) const
{
    // A document files under a kind only entities of its class, and the replacement is of this node's kind.
    const auto* heir = dynamic_cast<const CMorvekSceneNode*>(&replacement);
    if (heir == nullptr)
    {
        return false;
    }
    // Not by a node of its own subtree, which would become the ancestor of its own ancestors' replacement.
    const CMorvekSceneNode* const replaced[] = {this};
    const CMorvekSceneNode* const replacing[] = {heir};
    if (AncestryGuard::WouldCloseARing({replaced, {}}, {replacing, nullptr}))
    {
        return false;
    }
    // The heir takes this node's place (under its parent, or, for a root, as a root of the heir's own document)
    // and its children: none of that may lie below the heir or below those children, nor may this node, whose
    // place the heir would otherwise take from below it.
    std::vector<const CMorvekSceneNode*> below{heir};
    for (const ChildEntry& entry : m_children)
    {
        if (entry.child != nullptr)
        {
            below.push_back(entry.child);
        }
    }
    const CMorvekSceneNode* parent = HoldingParent();
    const CMorvekSceneNode* const above[] = {this, parent};
    return !AncestryGuard::WouldCloseARing({below, {}}, {std::span(above, parent != nullptr ? 2 : 1),
                                                         parent != nullptr ? nullptr : &heir->ID().DocumentUUID()});
}

void CMorvekSceneNode::HandOverTo(CMorvekEntity& replacement)
{
    auto& heir = dynamic_cast<CMorvekSceneNode&>(replacement);
    if (CMorvekTransform* transform = LocalTransform())
    {
        transform->RemoveReferencingNode(this);
    }
    // The moves below close no ring (MayBeReplacedBy asked the guard for all of them together): the guard of
    // SetParent, which would ask for each alone and in between, is spared.
    heir.Relink(nullptr);
    CMorvekSceneNode* parent = HoldingParent();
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
        child->Relink(&heir);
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
