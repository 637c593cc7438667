#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"
#include "scenegraph/CMorvekSceneNode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekEntity;

// The bookkeeping of one walk over scene trees. Scenes come from files, which store children lists and parent
// references apart: a list may loop, name a node twice or name a node of another tree, a parent chain may loop,
// and a document may place itself through document instances, directly or through others. A walk therefore
// reaches each node at most twice per placement of the document it is in, once along the tree of tracked entries
// and once below other entries (see WalkSubtree), so it ends after at most twice as many steps as there are node
// slots per placement; and it enters a document placed by an instance only when that document is not on its
// current path, so a document placed many times without a cycle is still walked once per placement.
//
// A walk lives for one outermost call of an operation; what the operation does inside other documents continues
// the same walk. Walks nest freely: each keeps its own bookkeeping.
class MORVEK_EXPORT SceneWalk
{
public:
    // Begins a walk in a document, the first on its path; null when the start lies in none.
    explicit SceneWalk(const CMorvekDocument* document);
    ~SceneWalk();
    SceneWalk(const SceneWalk&) = delete;
    SceneWalk& operator=(const SceneWalk&) = delete;

    // True the first time the node is asked for in the current placement; false when it was asked for there
    // before, and for null.
    bool Visit(const CMorvekSceneNode* node);
    // Enters a document placed by a document instance: false, entering nothing, for null and for a document on
    // the current path. Otherwise every node counts as not asked for until the matching Leave.
    bool Enter(const CMorvekDocument* document);
    // Back to the placement Enter left; nothing when none was entered.
    void Leave();
    // The document's roots (DocumentScene::ListRoots), listed once per walk however often the document is
    // placed: a walk does not change which nodes are roots. The reference stays valid for the walk's life.
    const std::vector<CMorvekSceneNode*>& RootsOf(const CMorvekDocument* document);

    // The document the node places (DefinitionDocument): the kind's flag spares every other node the virtual
    // call, and with it the read of the node's first line, which a walk needs nothing else of.
    static CMorvekDocument* PlacedDocument(const CMorvekSceneNode* node)
    {
        return node->m_placesDocument ? node->DefinitionDocument() : nullptr;
    }
    // The helpers that ask the caches ahead are always inlined: the compiler takes an out-of-line call of a
    // function that only prefetches for a call without effect, and drops it.
    //
    // Asks the caches for what a walk reads of the node: its children list with the kind's flag, and its
    // transform reference.
    [[gnu::always_inline]] static void FetchNodeAhead(const CMorvekSceneNode* node)
    {
        __builtin_prefetch(&node->m_children);
        __builtin_prefetch(&node->m_placesDocument);
        FetchReferenceAhead(node->m_localTransformID);
    }
    // Asks the caches for what resolving the reference reads: its index and kind, its cache and its document's
    // UUID.
    [[gnu::always_inline]] static void FetchReferenceAhead(const CMorvekID& reference)
    {
        const char* bytes = reinterpret_cast<const char*>(&reference);
        __builtin_prefetch(bytes + 8);
        __builtin_prefetch(bytes + 55);
    }
    // What a run over nodes reads of each: what a walk does, or only the transform.
    enum class RunReads
    {
        Walk,
        Transform
    };
    // Scenes outgrow the caches. Over nodes taken in order, node(k) for k in [0, end) (null for none), asks the
    // caches at k for the node kNodesAhead on and for the transform of the node half as far on, whose node was
    // asked for before, so that their loads overlap the work on node k.
    static constexpr std::size_t kNodesAhead = 8;
    template <class NodeAt>
    [[gnu::always_inline]] static void FetchRunAhead(std::size_t k, std::size_t end, NodeAt node,
                                                     RunReads reads = RunReads::Walk)
    {
        if (k + kNodesAhead < end)
        {
            if (const CMorvekSceneNode* farther = node(k + kNodesAhead))
            {
                if (reads == RunReads::Walk)
                {
                    FetchNodeAhead(farther);
                }
                else
                {
                    FetchReferenceAhead(farther->m_localTransformID);
                }
            }
        }
        if (k + kNodesAhead / 2 < end)
        {
            if (const CMorvekSceneNode* nearer = node(k + kNodesAhead / 2))
            {
                FetchTransformAhead(nearer);
            }
        }
    }
    // Asks the caches for the matrix of the node's transform, as the reference last resolved it, without the
    // look-up of its document; the node itself should have been asked for before.
    [[gnu::always_inline]] static void FetchTransformAhead(const CMorvekSceneNode* node)
    {
        if (const auto* transform = node->m_localTransformID.CachedEntityAs<CMorvekTransform>(ENTITY_TRANSFORM))
        {
            const char* matrix = reinterpret_cast<const char*>(&transform->Matrix());
            for (std::size_t offset = 0; offset < sizeof(CMorvekMatrix); offset += 64)
            {
                __builtin_prefetch(matrix + offset);
            }
            __builtin_prefetch(matrix + sizeof(CMorvekMatrix) - 1);
        }
    }

    // Nodes made one after the other sit in that order in their document's table of their kind, in scenes read
    // from files too, so a chain made from its top down lies in its table in chain order. A chain gives nothing
    // to look ahead in (a children list of one, a single parent), so that each of its nodes would wait for the
    // one before; following a chain, this asks the caches for the nodes its table holds next in the direction
    // followed, a wrong guess costing only a prefetch.
    class ChainLookAhead
    {
    public:
        enum Direction
        {
            Down, // to children, made after their parents
            Up    // to parents
        };
        explicit ChainLookAhead(Direction direction) : m_table(nullptr), m_expected(0), m_direction(direction) {}

        // Called on the nodes of a chain in turn.
        [[gnu::always_inline]] void Fetch(const CMorvekSceneNode* node)
        {
            if (m_table == nullptr || m_expected >= m_table->size() || (*m_table)[m_expected] != node)
            {
                if (!Find(node))
                {
                    return;
                }
            }
            // Read afresh: the table grows when a walk adds nodes.
            const CMorvekEntityTable& table = *m_table;
            const std::size_t at = m_expected;
            const auto node_at = [&table](std::size_t k) { return static_cast<const CMorvekSceneNode*>(table[k]); };
            if (m_direction == Down)
            {
                m_expected = at + 1;
                if (at + kChainAhead < table.size())
                {
                    if (const CMorvekSceneNode* farther = node_at(at + kChainAhead))
                    {
                        FetchNodeAhead(farther);
                    }
                }
                if (at + kChainAhead / 2 < table.size())
                {
                    if (const CMorvekSceneNode* nearer = node_at(at + kChainAhead / 2))
                    {
                        FetchTransformAhead(nearer);
                        FetchFirstChildEntryAhead(nearer);
                    }
                }
                return;
            }
            m_expected = at - 1;
            if (at >= kChainAhead)
            {
                if (const CMorvekSceneNode* farther = node_at(at - kChainAhead))
                {
                    // Up a chain a walk reads nothing of a node but its parent reference.
                    FetchReferenceAhead(farther->m_parentID);
                }
            }
        }

    private:
        static constexpr std::size_t kChainAhead = 16;

        // Asks the caches for the first entry of the node's children list, if it has one; the node itself should
        // have been asked for before.
        [[gnu::always_inline]] static void FetchFirstChildEntryAhead(const CMorvekSceneNode* node)
        {
            if (node->m_children.empty())
            {
                return;
            }
            const char* entry = reinterpret_cast<const char*>(&*node->m_children.begin());
            __builtin_prefetch(entry);
            __builtin_prefetch(entry + sizeof(void*) * 3);
        }
        // Finds the node in its table, for the guesses that follow; false when it is not there.
        bool Find(const CMorvekSceneNode* node);

        const CMorvekEntityTable* m_table;
        // The index at which the next node of the chain is expected; one past either end of the table fails the
        // test, as a wrong guess does, and the node is looked up.
        std::size_t m_expected;
        Direction m_direction;
    };

private:
    // The nodes reached in one placement: an open-addressing set of addresses that empties in constant time,
    // so that a placement reused for the next instance costs nothing to clear. Up to a few nodes are kept
    // without allocating.
    class NodeSet
    {
    public:
        NodeSet();
        // False when the address is there already.
        bool Insert(const void* address);
        void Clear();

    private:
        struct Slot
        {
            const void* address;
            std::uint32_t generation;
        };
        static constexpr std::size_t kInlineCount = 8;

        bool InsertIntoTable(const void* address);
        void Grow();

        const void* m_inline[kInlineCount];
        std::size_t m_inlineCount;
        std::vector<Slot> m_slots;
        std::size_t m_slotCount;
        std::uint32_t m_generation;
    };

    struct Placement
    {
        explicit Placement(const CMorvekDocument* placed) : document(placed) {}
        const CMorvekDocument* document;
        NodeSet reached;
    };

    Placement& Current();

    Placement m_start;
    std::map<const CMorvekDocument*, std::vector<CMorvekSceneNode*>> m_roots;
    // Placements entered, reused from one instance to the next; the first m_depth of them are on the path.
    std::vector<Placement> m_entered;
    std::size_t m_depth;
};

// What a node's visit of WalkSubtree decides.
enum class WalkStep
{
    Skip,           // leave the node's children out
    Descend,        // walk the node's children, then leave the node
    DescendNoLeave, // walk the node's children; the node needs no leave
    Stop            // end the walk
};

// A vector of scratch that keeps its room from one use to the next (per element type), so that walks of large
// scenes do not take fresh memory on every call. Uses may nest: each takes a vector of its own.
template <class T> class ScratchVector
{
public:
    ScratchVector()
    {
        std::vector<std::vector<T>>& pool = Pool();
        if (!pool.empty())
        {
            m_items.swap(pool.back());
            pool.pop_back();
        }
    }
    ~ScratchVector()
    {
        m_items.clear();
        Pool().push_back(std::move(m_items));
    }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& operator*() { return m_items; }
    std::vector<T>* operator->() { return &m_items; }

private:
    static std::vector<std::vector<T>>& Pool()
    {
        static std::vector<std::vector<T>> pool;
        return pool;
    }

    std::vector<T> m_items;
};

// The entity as a scene node; null for null and for every other kind of entity.
inline CMorvekSceneNode* AsSceneNode(CMorvekEntity* entity)
{
    return dynamic_cast<CMorvekSceneNode*>(entity);
}

// The scene node an identifier names; null when it names none. An identifier resolves in its document's table of
// its own kind, and a document files an entity only in the table of a kind it is of: the identifier's kind tells
// the class, which spares walks a cast (and a look at the entity) per node.
inline CMorvekSceneNode* SceneNodeOf(const CMorvekID& id)
{
    if ((static_cast<std::uint32_t>(id.EntityType()) & kSceneNodeKinds) == 0)
    {
        return nullptr;
    }
    return static_cast<CMorvekSceneNode*>(id.Entity());
}

// matrix := matrix * the node's local matrix, unless the node has no transform or its matrix is the identity.
inline void ApplyLocalTransform(CMorvekMatrix& matrix, const CMorvekSceneNode* node)
{
    // The product skips an identity factor itself.
    const CMorvekTransform* transform = node != nullptr ? node->LocalTransform() : nullptr;
    if (transform != nullptr)
    {
        matrix *= transform->Matrix();
    }
}

// Walks the subtree of start depth first, in children-list order (every entry that resolves to a scene node,
// deleted ones included), without recursion, so that chains of any depth can be walked. Each node reached for the
// first time in the current placement gets reach(node, parent, state), where parent is the node it was reached
// from (start_parent for start) and state a copy of its parent's state (start_state for start), which reach may
// change; reach's step decides what follows. After the children of every node whose reach answered Descend,
// leave(node, state, parent_state) runs, parent_state being null for start. Answers false when a reach stopped
// the walk.
//
// A child reached through the entry by which it joined its parent (a tracked child) has no other such entry, so
// the tracked children below start form a tree, which can only lead back to start itself: the walk follows them
// without asking the walk's bookkeeping. Below any other entry (a file's duplicate, loop or node of another tree)
// every node is asked for, so that each is reached there at most once more per placement. checkEveryNode asks for every
// node, for walks that add nodes to the lists they walk. A node whose reach answers DescendNoLeave gets no leave,
// and the walk keeps no room for it while its last child is walked, so that a chain is walked in constant room;
// parent_state then is that of some node above, so a walk whose leave uses parent_state answers Descend.
template <class State, class Reach, class Leave>
bool WalkSubtree(SceneWalk& walk, CMorvekSceneNode* start, CMorvekSceneNode* start_parent, State start_state,
                 Reach&& reach, Leave&& leave, bool checkEveryNode = false)
{
    struct Frame
    {
        CMorvekSceneNode* node;
        State state;
        // Whether the nodes below are asked for, and whether the node gets a leave.
        bool checked;
        bool leaves;
        // The node's children are children[first, end); next is the one to walk next.
        std::size_t first;
        std::size_t next;
        std::size_t end;
    };
    ScratchVector<Frame> frame_room;
    ScratchVector<CMorvekSceneNode::WalkChild> child_room;
    std::vector<Frame>& frames = *frame_room;
    std::vector<CMorvekSceneNode::WalkChild>& children = *child_room;
    SceneWalk::ChainLookAhead chain(SceneWalk::ChainLookAhead::Down);
    // The top frame holds the node with its parent's state; reach decides whether it stays.
    const auto open = [&](CMorvekSceneNode* parent)
    {
        const std::size_t top = frames.size() - 1;
        const WalkStep step = reach(frames[top].node, parent, frames[top].state);
        if (step == WalkStep::Skip || step == WalkStep::Stop)
        {
            frames.pop_back();
            return step;
        }
        Frame& frame = frames[top];
        frame.leaves = step == WalkStep::Descend;
        frame.first = children.size();
        frame.next = frame.first;
        frame.node->ChildrenToWalk(children);
        frame.end = children.size();
        if (frame.end - frame.first == 1)
        {
            chain.Fetch(frame.node);
        }
        for (std::size_t k = frame.first; k < std::min(frame.first + SceneWalk::kNodesAhead, frame.end); ++k)
        {
            SceneWalk::FetchNodeAhead(children[k].node);
        }
        if (frame.first < frame.end)
        {
            // A chain has one child to a list: its transform is asked for as soon as the child's node is in.
            SceneWalk::FetchTransformAhead(children[frame.first].node);
        }
        return step;
    };

    if (!walk.Visit(start))
    {
        return true;
    }
    frames.push_back(Frame{start, std::move(start_state), checkEveryNode, false, 0, 0, 0});
    if (open(start_parent) == WalkStep::Stop)
    {
        return false;
    }
    while (!frames.empty())
    {
        // Indices, not references: opening a child appends to both vectors.
        const std::size_t top = frames.size() - 1;
        if (frames[top].next < frames[top].end)
        {
            SceneWalk::FetchRunAhead(frames[top].next, frames[top].end,
                                     [&children](std::size_t k) { return children[k].node; });
            const CMorvekSceneNode::WalkChild child = children[frames[top].next++];
            const bool checked = frames[top].checked || !child.tracked;
            if (checked ? !walk.Visit(child.node) : child.node == start)
            {
                continue;
            }
            CMorvekSceneNode* parent = frames[top].node;
            if (frames[top].next == frames[top].end && !frames[top].leaves)
            {
                // The last child of a node without leave takes the node's place.
                Frame& last = frames[top];
                children.resize(last.first);
                last.node = child.node;
                last.checked = checked;
            }
            else
            {
                // Room first, so that the copy of the parent's state is taken from where it stays.
                if (frames.size() == frames.capacity())
                {
                    frames.reserve(2 * frames.capacity());
                }
                frames.push_back(Frame{child.node, frames[top].state, checked, false, 0, 0, 0});
            }
            if (open(parent) == WalkStep::Stop)
            {
                return false;
            }
            continue;
        }
        Frame& done = frames[top];
        if (done.leaves)
        {
            leave(done.node, done.state, top == 0 ? nullptr : &frames[top - 1].state);
        }
        children.resize(done.first);
        frames.pop_back();
    }
    return true;
}

} // namespace Morvek
