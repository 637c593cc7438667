#pragma once

#include "foundation/DestructionWatch.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalk.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Morvek
{

class CMorvekDocument;

// The engine of every walk over scene trees. SceneWalk is one walk's bookkeeping (the nodes reached in each
// placement of a document, the documents on the current path); SceneWalker<Hooks> walks what is scheduled in a
// stack of its own and calls the hooks; WalkScene runs a walker over one subtree or over a document's roots.
//
// The hooks. Hooks is any class with a State and Reach; each other hook may be left out, which the walker finds
// out with `requires` and then does what "absent" says. A member of a hook's name that the walker cannot call as
// that hook (a parameter more or fewer, another type) is no absent hook: the walker does not compile with it, and
// says which hook and what form it expects (see SceneWalker::FormOf). Each node reached for the first time in its
// placement gets one Reach; its children start from copies of the state Reach leaves.
//   using State = ...;
//   WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode* parent, State& state);
//     the visit, before the node's children. Skip: the children are left out; Descend: they are walked, then
//     Leave; DescendNoLeave: they are walked, no Leave; LeaveOnly: they are left out, Leave at once; Stop: the
//     walk ends at once and leaves the placements it entered; no hook is called again and Run answers false.
//   void Leave(CMorvekSceneNode* node, State& state, State* parent_state);
//     after the subtree (and what the node places) of a node whose Reach answered Descend or LeaveOnly;
//     parent_state is the state of the node's parent (for a root of a placed document, the roots' state when
//     Hooks has Left), null for what was scheduled. Absent: nothing.
//   static constexpr PlacedDocuments TakesUpPlacedDocuments();
//     whether a document instance's document is walked, and whether before or after the instance's children.
//     Absent: Skipped.
//   static constexpr bool EntersDocumentsOnPath();
//     true: a placed document is entered even when it is on the current path (a document that places itself),
//     and the hooks end the cycle. Absent: false, see SceneWalk::Enter.
//   bool Enters(CMorvekSceneNode* instance, const CMorvekDocument* document, State& instance_state,
//               State& roots_state);
//     once the walk entered a placed document: false leaves its roots out; each root starts from a copy of
//     roots_state, which starts as a copy of the instance's state, and has the instance as parent. Absent: true.
//   void Left(CMorvekSceneNode* instance, State& roots_state, State* instance_state);
//     once the roots Enters let in are walked; instance_state is null when the instance's own part of the walk
//     was over and the roots took its place. Absent: nothing.
//   void Admit(SceneWalker& walker, CMorvekSceneNode* node, CMorvekSceneNode* parent, const State& parent_state);
//     for each child and root the walk reaches, in place of the walk's scheduling it: the node is walked only
//     when Admit schedules it (Schedule), and whatever Admit schedules is walked, in that order, before the next
//     child; parent_state may be read only until the first schedule. Absent: the walk schedules the node.
//   void Place(SceneWalker& walker, CMorvekSceneNode* instance, CMorvekDocument* document, State& instance_state);
//     for a placed document, in place of the walk's entering it, Enters and Left: Place enters it
//     (EnterPlacement) and schedules what is walked there; instance_state may be read only until the first
//     schedule. Absent: the walk enters the document and walks its roots.
// How the walk orders what it reaches, and the room it keeps, is at SceneWalker.

// What a node's visit decides.
enum class WalkStep
{
    Skip,           // leave the node's children out
    Descend,        // walk the node's children, then leave the node
    DescendNoLeave, // walk the node's children; the node needs no leave
    LeaveOnly,      // leave the node's children out, then leave the node
    Stop            // end the walk
};

// Where a walk takes up the document that a document instance it reached places: never, before the instance's
// children (as content of the instance's own) or after them.
enum class PlacedDocuments
{
    Skipped,
    BeforeChildren,
    AfterChildren
};

// The hooks a walker calls, by name.
enum class WalkerHook
{
    Reach,
    Leave,
    TakesUpPlacedDocuments,
    EntersDocumentsOnPath,
    Enters,
    Left,
    Admit,
    Place
};

// How a class of hooks has one of them (SceneWalker::FormOf).
enum class HookForm
{
    Absent,   // no member of the hook's name: the walker does what "absent" says
    Callable, // the walker calls it as the hook
    Mistyped  // a member of the hook's name that the walker cannot call as the hook: the walker does not compile
};

// A walk of scene trees in a stack of its own, without recursion, so that chains of nodes of any depth and chains
// of document instances of any length can be walked: a placed document's roots are taken up in the same stack as
// the instance's children.
//
// What is scheduled (a node with its parent and state, or the roots of a document) is walked in the order it was
// scheduled, each node with its whole subtree before the next. A node is walked depth first, in children-list
// order (every entry that resolves to a scene node, deleted ones included), with a copy of its parent's state;
// each node reached for the first time in its placement gets its visit. The hooks it calls are listed at the top
// of this file.
//
// A child reached through the entry by which it joined its parent (a tracked child) has no other such entry, so
// the tracked children below a scheduled node form a tree, which can only lead back to that node itself: the walk
// follows them without asking the walk's bookkeeping. Below any other entry (a file's duplicate, loop or node of
// another tree) every node is asked for, so that each is reached there at most once more per placement. A node
// whose visit answers DescendNoLeave gets no leave, and the walk keeps no room for it while its last child is
// walked, so that a chain is walked in constant room; the same holds for an instance whose roots are walked after
// its children, and for the last root of a placed document when Hooks has no Left, so that a chain of documents
// each placing the next is walked in constant room too. The parent_state of a leave then is that of some node
// above, so a walk whose leave uses parent_state answers Descend, and has Left when it gathers a placed document.
//
// A hook may destroy nodes and documents, the one it is given included; the walk then passes them over, reading
// nothing of them (it asks DestructionWatch, which costs a comparison per step while nothing is destroyed). A node
// destroyed before its visit, or whose parent was, is not visited; one its own visit destroys gets no children and
// no leave; once a node is destroyed, the children and the placed document it had left to walk are left out, while
// the subtree of a child whose walk is under way is walked on; an instance destroyed among the roots of what it
// places gets no Left, and those roots not yet reached are left out. A placed document's roots are listed afresh
// when a node was destroyed since the walk last listed them.
template <class Hooks> class SceneWalker
{
public:
    using State = typename Hooks::State;

    // check_every_node asks the walk's bookkeeping for every node, for walks that add nodes to the lists they walk.
    SceneWalker(SceneWalk& walk, Hooks& hooks, bool check_every_node = false)
        : m_walk(walk), m_hooks(hooks), m_checkEveryNode(check_every_node)
    {
        // Asked here, where Hooks is complete.
        static_assert(FormOf(WalkerHook::Reach) == HookForm::Callable,
                      "SceneWalker: the hooks need Reach, callable as "
                      "WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode* parent, State& state)");
        static_assert(FormOf(WalkerHook::Leave) != HookForm::Mistyped,
                      "SceneWalker: the hooks' Leave is not callable as "
                      "void Leave(CMorvekSceneNode* node, State& state, State* parent_state)");
        static_assert(FormOf(WalkerHook::TakesUpPlacedDocuments) != HookForm::Mistyped,
                      "SceneWalker: the hooks' TakesUpPlacedDocuments is not callable as "
                      "static constexpr PlacedDocuments TakesUpPlacedDocuments()");
        static_assert(FormOf(WalkerHook::EntersDocumentsOnPath) != HookForm::Mistyped,
                      "SceneWalker: the hooks' EntersDocumentsOnPath is not callable as "
                      "static constexpr bool EntersDocumentsOnPath()");
        static_assert(FormOf(WalkerHook::Enters) != HookForm::Mistyped,
                      "SceneWalker: the hooks' Enters is not callable as bool Enters(CMorvekSceneNode* instance, "
                      "const CMorvekDocument* document, State& instance_state, State& roots_state)");
        static_assert(FormOf(WalkerHook::Left) != HookForm::Mistyped,
                      "SceneWalker: the hooks' Left is not callable as "
                      "void Left(CMorvekSceneNode* instance, State& roots_state, State* instance_state)");
        static_assert(FormOf(WalkerHook::Admit) != HookForm::Mistyped,
                      "SceneWalker: the hooks' Admit is not callable as void Admit(SceneWalker& walker, "
                      "CMorvekSceneNode* node, CMorvekSceneNode* parent, const State& parent_state)");
        static_assert(FormOf(WalkerHook::Place) != HookForm::Mistyped,
                      "SceneWalker: the hooks' Place is not callable as void Place(SceneWalker& walker, "
                      "CMorvekSceneNode* instance, CMorvekDocument* document, State& instance_state)");
    }
    SceneWalker(const SceneWalker&) = delete;
    SceneWalker& operator=(const SceneWalker&) = delete;

    SceneWalk& Walk() { return m_walk; }

    // How Hooks has the hook: a function the walker calls as the hook (see the top of this file), none of its name,
    // or a member of its name that the walker cannot call so (a parameter more or fewer, another type or result),
    // which would otherwise pass for absent and never be called; the walker does not compile with such a member. A
    // hook is one function of its name: an overloaded or template member of a hook's name is taken for the hook
    // when the walker can call it, and for absent otherwise, since its name alone cannot be asked for.
    static constexpr HookForm FormOf(WalkerHook hook)
    {
        switch (hook)
        {
        case WalkerHook::Reach:
            return Form(
                requires { &Hooks::Reach; },
                requires(Hooks & hooks, CMorvekSceneNode * node, State & state) {
                    {
                        hooks.Reach(node, node, state)
                        } -> std::same_as<WalkStep>;
                });
        case WalkerHook::Leave:
            return Form(
                requires { &Hooks::Leave; },
                requires(Hooks & hooks, CMorvekSceneNode * node, State & state) { hooks.Leave(node, state, &state); });
        case WalkerHook::TakesUpPlacedDocuments:
            return Form(
                requires { &Hooks::TakesUpPlacedDocuments; },
                requires { typename std::integral_constant<PlacedDocuments, Hooks::TakesUpPlacedDocuments()>; });
        case WalkerHook::EntersDocumentsOnPath:
            return Form(
                requires { &Hooks::EntersDocumentsOnPath; },
                requires { typename std::bool_constant<Hooks::EntersDocumentsOnPath()>; } &&
                    requires {
                        {
                            Hooks::EntersDocumentsOnPath()
                            } -> std::same_as<bool>;
                    });
        case WalkerHook::Enters:
            return Form(
                requires { &Hooks::Enters; },
                requires(Hooks & hooks, CMorvekSceneNode * node, const CMorvekDocument* document, State& state) {
                    {
                        hooks.Enters(node, document, state, state)
                        } -> std::same_as<bool>;
                });
        case WalkerHook::Left:
            return Form(
                requires { &Hooks::Left; },
                requires(Hooks & hooks, CMorvekSceneNode * node, State & state) { hooks.Left(node, state, &state); });
        case WalkerHook::Admit:
            return Form(
                requires { &Hooks::Admit; }, requires(Hooks & hooks, SceneWalker & walker, CMorvekSceneNode * node,
                                                      const State& state) { hooks.Admit(walker, node, node, state); });
        case WalkerHook::Place:
            return Form(
                requires { &Hooks::Place; },
                requires(Hooks & hooks, SceneWalker & walker, CMorvekSceneNode * node, CMorvekDocument * document,
                         State & state) { hooks.Place(walker, node, document, state); });
        }
        return HookForm::Absent;
    }

    // Schedules the node, to be reached from the parent with the state; nothing for null or a node reached before
    // in its placement.
    void Schedule(CMorvekSceneNode* node, CMorvekSceneNode* parent, State&& state)
    {
        if (node == nullptr)
        {
            return;
        }
        if (node == m_admitted.node && !m_admitted.scheduled)
        {
            // The child the walk reached, already asked for.
            m_admitted.scheduled = true;
            if (m_replaceAt != kNone && m_frames.size() == m_batch)
            {
                // As Push would have it, without a frame made first: this is what every node of a chain takes.
                Frame& done = m_frames[m_replaceAt];
                m_children.resize(done.keep);
                done.node = node;
                done.parent = parent;
                done.anchor = m_admitted.anchor;
                done.opened = false;
                done.ofRoots = false;
                done.checked = m_admitted.checked;
                done.since = m_hookSince;
                done.state = std::move(state);
                m_batch = m_replaceAt;
                m_replaceAt = kNone;
                return;
            }
            EmplaceNode(node, parent, m_admitted.anchor, m_admitted.checked, std::move(state));
            return;
        }
        if (!m_walk.Visit(node))
        {
            return;
        }
        if (m_replaceAt != kNone && m_frames.size() == m_batch)
        {
            Push(NodeFrame(node, parent, node, m_checkEveryNode, std::move(state)));
            return;
        }
        EmplaceNode(node, parent, node, m_checkEveryNode, std::move(state));
    }
    // Schedules the document's roots, in the current placement, each to be reached from the parent with a copy of
    // the state.
    void ScheduleRoots(const CMorvekDocument* document, CMorvekSceneNode* parent, State state)
    {
        Push(RootsFrame(m_walk.RootsOf(document), parent, std::move(state)));
    }
    // For Place: enters the document (see SceneWalk::Enter) for what is scheduled next, and leaves it once that
    // is walked. False, entering nothing, when the walk does not enter it.
    bool EnterPlacement(const CMorvekDocument* document)
    {
        if (!m_walk.Enter(document, EntersOnPath()))
        {
            return false;
        }
        if (Done(m_frames.back()))
        {
            // The frame of the instance that calls is left with the placement.
            ++m_frames.back().placements;
        }
        else
        {
            Frame end = RootsFrame(SceneWalk::Roots{0, 0, 0}, nullptr, State{});
            end.placements = 1;
            m_frames.push_back(std::move(end));
        }
        // What comes next is walked before the placement is left.
        m_batch = m_frames.size();
        return true;
    }

    // Walks what is scheduled; false when a visit stopped the walk.
    bool Run()
    {
        FinishBatch();
        while (!m_frames.empty())
        {
            // Indices, not references: what a step schedules is appended to the frames.
            const std::size_t top = m_frames.size() - 1;
            Frame& frame = m_frames[top];
            if (!frame.opened)
            {
                if (!Open(top))
                {
                    Unwind();
                    return false;
                }
            }
            else if (frame.next < frame.end)
            {
                AdmitNext(top);
            }
            else if (frame.placed != nullptr)
            {
                TakeUpPlaced(top);
            }
            else
            {
                Close(top);
            }
        }
        return true;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::uint64_t kOutsideHooks = static_cast<std::uint64_t>(-1);

    struct Frame
    {
        // Null for a frame of a document's roots, or of placements alone.
        CMorvekSceneNode* node;
        // What the node's visit gets as parent; the roots' parent.
        CMorvekSceneNode* parent;
        // Below a frame that is not checked, nodes are tracked children of anchor's tree.
        CMorvekSceneNode* anchor;
        // The document the reached node places, not yet taken up.
        CMorvekDocument* placed;
        // The instance whose Left comes with the frame's end; null when none does.
        CMorvekSceneNode* placing;
        // The children below the frame's own: its end cuts the children back to them.
        std::size_t keep;
        // The node's children are children[first, end), a document's roots the walk's roots [first, end); next
        // is the one to reach next.
        std::size_t first;
        std::size_t next;
        std::size_t end;
        // The placements the walk leaves when the frame ends: a frame that took the place of one that was done
        // ends that one's placements too, so that a chain of placed documents is walked in constant room.
        std::uint32_t placements;
        bool opened;
        bool ofRoots;
        bool checked;
        bool leaves;
        // Whether the frame below is the placing instance's own.
        bool aboveInstance;
        // The destruction serial (DestructionWatch) when the frame took hold of what it holds: the node, its parent
        // and the document it places, its children from its visit on, or a document's roots and their parent.
        std::uint64_t since;
        State state;
    };

    // The child or root being admitted, and how the walk asked for it.
    struct Admitted
    {
        CMorvekSceneNode* node;
        CMorvekSceneNode* anchor;
        bool checked;
        bool scheduled;
    };

    static constexpr HookForm Form(bool named, bool callable)
    {
        if (callable)
        {
            return HookForm::Callable;
        }
        return named ? HookForm::Mistyped : HookForm::Absent;
    }
    static constexpr bool Has(WalkerHook hook) { return FormOf(hook) == HookForm::Callable; }

    static constexpr PlacedDocuments Placed()
    {
        if constexpr (Has(WalkerHook::TakesUpPlacedDocuments))
        {
            return Hooks::TakesUpPlacedDocuments();
        }
        else
        {
            return PlacedDocuments::Skipped;
        }
    }
    static constexpr bool EntersOnPath()
    {
        if constexpr (Has(WalkerHook::EntersDocumentsOnPath))
        {
            return Hooks::EntersDocumentsOnPath();
        }
        else
        {
            return false;
        }
    }
    static constexpr bool Admits() { return Has(WalkerHook::Admit); }
    static constexpr bool Places() { return Has(WalkerHook::Place); }
    static constexpr bool HasEnters() { return Has(WalkerHook::Enters); }
    static constexpr bool HasLeave() { return Has(WalkerHook::Leave); }
    static constexpr bool HasLeft() { return Has(WalkerHook::Left); }

    Frame NodeFrame(CMorvekSceneNode* node, CMorvekSceneNode* parent, CMorvekSceneNode* anchor, bool checked,
                    State&& state) const
    {
        return Frame{.node = node,
                     .parent = parent,
                     .anchor = anchor,
                     .placed = nullptr,
                     .placing = nullptr,
                     .keep = m_children.size(),
                     .first = 0,
                     .next = 0,
                     .end = 0,
                     .placements = 0,
                     .opened = false,
                     .ofRoots = false,
                     .checked = checked,
                     .leaves = false,
                     .aboveInstance = false,
                     .since = std::min(DestructionWatch::Serial(), m_hookSince),
                     .state = std::move(state)};
    }
    // A node's frame on top.
    void EmplaceNode(CMorvekSceneNode* node, CMorvekSceneNode* parent, CMorvekSceneNode* anchor, bool checked,
                     State&& state)
    {
        m_frames.push_back(NodeFrame(node, parent, anchor, checked, std::move(state)));
    }
    Frame RootsFrame(SceneWalk::Roots roots, CMorvekSceneNode* parent, State&& state) const
    {
        return Frame{.node = nullptr,
                     .parent = parent,
                     .anchor = nullptr,
                     .placed = nullptr,
                     .placing = nullptr,
                     .keep = m_children.size(),
                     .first = roots.first,
                     .next = roots.first,
                     .end = roots.first + roots.count,
                     .placements = 0,
                     .opened = true,
                     .ofRoots = true,
                     .checked = false,
                     .leaves = false,
                     .aboveInstance = false,
                     .since = std::min(roots.listed, m_hookSince),
                     .state = std::move(state)};
    }

    // Whether nothing is left to do for the frame but to leave its placements, so that its last child (or the
    // roots of what its node places) may take its place.
    static bool Done(const Frame& frame)
    {
        return frame.opened && frame.next == frame.end && !frame.leaves && frame.placed == nullptr &&
               frame.placing == nullptr;
    }

    // Makes frame take the place of the frame at the index, which is done: it takes over its placements.
    void Replace(std::size_t at, Frame&& frame)
    {
        Frame& done = m_frames[at];
        m_children.resize(done.keep);
        frame.keep = done.keep;
        frame.placements += done.placements;
        done = std::move(frame);
    }

    void Push(Frame&& frame)
    {
        if (m_replaceAt != kNone && m_frames.size() == m_batch)
        {
            // The first node scheduled for the last child of a frame that is done takes that frame's place.
            Replace(m_replaceAt, std::move(frame));
            m_batch = m_replaceAt;
            m_replaceAt = kNone;
            return;
        }
        frame.keep = m_children.size();
        m_frames.push_back(std::move(frame));
    }

    // What was scheduled in one go is walked first to last: the first on top.
    void FinishBatch()
    {
        if (m_batch < m_frames.size())
        {
            std::reverse(m_frames.begin() + static_cast<std::ptrdiff_t>(m_batch), m_frames.end());
        }
        m_batch = kNone;
    }

    // The visit of the top frame's node; false when it stopped the walk. A node destroyed since it was scheduled,
    // or whose parent was, is passed over with its subtree, and so is a node its own visit destroyed.
    bool Open(std::size_t top)
    {
        if (Destroyed(m_frames[top].node, m_frames[top].since) || Destroyed(m_frames[top].parent, m_frames[top].since))
        {
            LeavePlacements(m_frames[top].placements);
            m_frames.pop_back();
            return true;
        }
        const WalkStep step = m_hooks.Reach(m_frames[top].node, m_frames[top].parent, m_frames[top].state);
        if (step == WalkStep::Stop)
        {
            return false;
        }
        if (step == WalkStep::Skip || Destroyed(m_frames[top].node, m_frames[top].since))
        {
            LeavePlacements(m_frames[top].placements);
            m_frames.pop_back();
            return true;
        }
        Frame& frame = m_frames[top];
        // The node is whole now, and its children are taken now.
        frame.since = DestructionWatch::Serial();
        frame.opened = true;
        frame.leaves = step == WalkStep::Descend || step == WalkStep::LeaveOnly;
        frame.keep = m_children.size();
        frame.first = frame.keep;
        frame.next = frame.first;
        if (step == WalkStep::LeaveOnly)
        {
            frame.end = frame.first;
            return true;
        }
        frame.node->ChildrenToWalk(m_children);
        frame.end = m_children.size();
        if constexpr (Placed() != PlacedDocuments::Skipped)
        {
            frame.placed = SceneWalk::PlacedDocument(frame.node);
            if (Placed() == PlacedDocuments::BeforeChildren && frame.placed != nullptr)
            {
                TakeUpPlaced(top);
            }
        }
        return true;
    }

    void AdmitNext(std::size_t top)
    {
        Frame& frame = m_frames[top];
        if (Destroyed(frame.ofRoots ? frame.parent : frame.node, frame.since))
        {
            // What is left below a node destroyed since (or of what an instance destroyed since places) is passed
            // over with it.
            PassOver(frame);
            return;
        }
        CMorvekSceneNode* node = nullptr;
        CMorvekSceneNode* parent = nullptr;
        CMorvekSceneNode* anchor = nullptr;
        bool checked = m_checkEveryNode;
        if (frame.ofRoots)
        {
            node = m_walk.RootAt(frame.next++);
            if (Destroyed(node, frame.since) || !m_walk.Visit(node))
            {
                return;
            }
            parent = frame.parent;
            anchor = node;
        }
        else
        {
            const CMorvekSceneNode::WalkChild child = m_children[frame.next++];
            checked = frame.checked || !child.tracked;
            if (Destroyed(child.node, frame.since) ||
                (checked ? !m_walk.Visit(child.node) : child.node == frame.anchor))
            {
                return;
            }
            node = child.node;
            parent = frame.node;
            anchor = checked ? node : frame.anchor;
        }
        const bool done = Done(frame);
        if constexpr (Admits())
        {
            m_admitted = Admitted{node, anchor, checked, false};
            m_hookSince = DestructionWatch::Serial();
            m_replaceAt = done ? top : kNone;
            m_batch = m_frames.size();
            m_hooks.Admit(*this, node, parent, m_frames[top].state);
            m_admitted = Admitted{};
            m_hookSince = kOutsideHooks;
            m_replaceAt = kNone;
            FinishBatch();
        }
        else if (done)
        {
            // The last child takes the place of its parent's frame, whose state is where the child's starts.
            m_children.resize(frame.keep);
            frame.node = node;
            frame.parent = parent;
            frame.anchor = anchor;
            frame.opened = false;
            frame.ofRoots = false;
            frame.checked = checked;
            frame.since = DestructionWatch::Serial();
        }
        else
        {
            EmplaceNode(node, parent, anchor, checked, State(frame.state));
        }
    }

    // Leaves out what is left of the frame: its children or roots, what its node places, and its node's leave.
    static void PassOver(Frame& frame)
    {
        frame.next = frame.end;
        frame.placed = nullptr;
        frame.leaves = false;
    }

    // Whether the node or document the walk took hold of with the destruction serial was destroyed since.
    static bool Destroyed(const void* object, std::uint64_t since)
    {
        return DestructionWatch::DestroyedSince(object, since);
    }

    void TakeUpPlaced(std::size_t top)
    {
        CMorvekDocument* document = m_frames[top].placed;
        m_frames[top].placed = nullptr;
        if (Destroyed(m_frames[top].node, m_frames[top].since) || Destroyed(document, m_frames[top].since))
        {
            PassOver(m_frames[top]);
            return;
        }
        if constexpr (Places())
        {
            m_batch = m_frames.size();
            m_hookSince = DestructionWatch::Serial();
            m_hooks.Place(*this, m_frames[top].node, document, m_frames[top].state);
            m_hookSince = kOutsideHooks;
            const std::size_t batch = m_batch;
            FinishBatch();
            // A placement whose instance's frame is done and whose document's roots are one frame: the roots
            // take the place of that frame.
            if (batch != kNone && batch + 1 == m_frames.size() && batch == top + 1 && Done(m_frames[top]))
            {
                Frame roots = std::move(m_frames.back());
                m_frames.pop_back();
                Replace(top, std::move(roots));
            }
        }
        else
        {
            if (!m_walk.Enter(document, EntersOnPath()))
            {
                return;
            }
            State roots_state = m_frames[top].state;
            if constexpr (HasEnters())
            {
                if (!m_hooks.Enters(m_frames[top].node, document, m_frames[top].state, roots_state))
                {
                    m_walk.Leave();
                    return;
                }
            }
            Frame roots = RootsFrame(m_walk.RootsOf(document), m_frames[top].node, std::move(roots_state));
            roots.placements = 1;
            if constexpr (HasLeft())
            {
                roots.placing = m_frames[top].node;
            }
            if (Done(m_frames[top]))
            {
                // Nothing is left of the instance's own part: the roots take its place.
                Replace(top, std::move(roots));
                return;
            }
            roots.aboveInstance = true;
            m_frames.push_back(std::move(roots));
        }
    }

    void Close(std::size_t top)
    {
        Frame& frame = m_frames[top];
        if constexpr (HasLeave())
        {
            if (frame.node != nullptr && frame.leaves && !Destroyed(frame.node, frame.since))
            {
                m_hooks.Leave(frame.node, frame.state, ParentState(top));
            }
        }
        LeavePlacements(frame.placements);
        if constexpr (HasLeft())
        {
            if (frame.placing != nullptr && !Destroyed(frame.placing, frame.since))
            {
                m_hooks.Left(frame.placing, frame.state, frame.aboveInstance ? &m_frames[top - 1].state : nullptr);
            }
        }
        m_children.resize(m_frames[top].keep);
        m_frames.pop_back();
    }

    void LeavePlacements(std::uint32_t placements)
    {
        for (std::uint32_t k = 0; k < placements; ++k)
        {
            m_walk.Leave();
        }
    }

    // The state of the nearest frame below that a node or a document's roots opened.
    State* ParentState(std::size_t top)
    {
        for (std::size_t k = top; k-- > 0;)
        {
            const Frame& below = m_frames[k];
            if (below.opened && (below.node != nullptr || below.first != below.end))
            {
                return &m_frames[k].state;
            }
        }
        return nullptr;
    }

    // After a stop: the placements entered are left.
    void Unwind()
    {
        for (const Frame& frame : m_frames)
        {
            LeavePlacements(frame.placements);
        }
        m_frames.clear();
        m_children.clear();
    }

    SceneWalk& m_walk;
    Hooks& m_hooks;
    const bool m_checkEveryNode;
    std::vector<Frame> m_frames;
    std::vector<CMorvekSceneNode::WalkChild> m_children;
    // Where what is being scheduled in one go begins (kNone outside), and the frame the first of it may replace.
    std::size_t m_batch = 0;
    std::size_t m_replaceAt = kNone;
    Admitted m_admitted{};
    // The destruction serial as Admit or Place was called, while it runs: what the walk gave it was whole then,
    // and what it schedules is taken hold of then, whatever it destroys before it schedules.
    std::uint64_t m_hookSince = kOutsideHooks;
};

// Walks, with the hooks, the subtree of top or, when top is null, the roots of the document (each reached with no
// parent), starting from the state; false when a visit stopped the walk.
template <class Hooks>
bool WalkScene(CMorvekSceneNode* top, const CMorvekDocument* document, Hooks& hooks, typename Hooks::State state)
{
    SceneWalk walk(top != nullptr ? top->ID().Document() : document);
    SceneWalker<Hooks> walker(walk, hooks);
    if (top != nullptr)
    {
        walker.Schedule(top, nullptr, std::move(state));
    }
    else
    {
        walker.ScheduleRoots(document, nullptr, std::move(state));
    }
    return walker.Run();
}

} // namespace Morvek
