/*
 * Runs a visitor over a scene tree by turning its Traverse calls into entries on a SceneWalker's
 * stack. The first call from outside starts RunWalk, which makes an ActiveWalk and a walker and
 * runs it to the end. The walker calls back through Admit and Place, which reach the virtual
 * Traverse forms with scheduling switched on, and through Reach, which calls Apply with it off.
 * The visitor's m_walk points at the innermost walk and is put back when that walk ends.
 */
#include "scenegraph/CMorvekNodeVisitor.h"

#include "document/CMorvekDocument.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalker.h"

#include <optional>
#include <utility>

namespace Morvek
{

// The walk in progress: its walker, whose hooks call the visitor's forms, and whether those forms, called now,
// schedule what they are given.
class CMorvekNodeVisitor::ActiveWalk
{
public:
    using State = CMorvekMatrix;
    static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::AfterChildren; }

    // Walks nest like a stack: each remembers the one it replaces, and the destructor restores it,
    // also when an exception leaves the walk.
    ActiveWalk(CMorvekNodeVisitor& visitor, ActiveWalk* outer) : m_visitor(visitor), m_outer(outer)
    {
        m_visitor.m_walk = this;
    }
    ~ActiveWalk() { m_visitor.m_walk = m_outer; }
    ActiveWalk(const ActiveWalk&) = delete;
    ActiveWalk& operator=(const ActiveWalk&) = delete;

    // The walker is made after the hooks it calls.
    void SetWalker(SceneWalker<ActiveWalk>& walker) { m_walker = &walker; }
    SceneWalker<ActiveWalk>& Walker() { return *m_walker; }
    bool Accepts() const { return m_accepting; }

    // The local transform goes in before Apply, which may change the matrix further through its
    // reference. Scheduling is off here, so a Traverse called from Apply runs a complete inner
    // walk before Apply returns.
    WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode* parent, CMorvekMatrix& matrix)
    {
        ApplyLocalTransform(matrix, node);
        return m_visitor.Apply(node, matrix, parent) ? WalkStep::DescendNoLeave : WalkStep::Skip;
    }
    void Admit(SceneWalker<ActiveWalk>&, CMorvekSceneNode* node, CMorvekSceneNode* parent, const CMorvekMatrix& matrix)
    {
        const Accepting accepting(m_accepting);
        m_visitor.Traverse(node, matrix, parent);
    }
    void Place(SceneWalker<ActiveWalk>& walker, CMorvekSceneNode* instance, CMorvekDocument* document,
               CMorvekMatrix& matrix)
    {
        // Taken before anything is scheduled, which moves the walker's frames.
        CMorvekMatrix accumulated = matrix;
        // When the walker refuses the placement, the document form is not called at all.
        if (walker.EnterPlacement(document))
        {
            const Accepting accepting(m_accepting);
            m_visitor.Traverse(document, accumulated, instance);
        }
    }

private:
    // Sets the flag for the time of a call of the visitor's forms.
    class Accepting
    {
    public:
        explicit Accepting(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
        ~Accepting() { m_flag = m_was; }
        Accepting(const Accepting&) = delete;
        Accepting& operator=(const Accepting&) = delete;

    private:
        bool& m_flag;
        bool m_was;
    };

    CMorvekNodeVisitor& m_visitor;
    ActiveWalk* m_outer;
    SceneWalker<ActiveWalk>* m_walker = nullptr;
    bool m_accepting = false;
};

CMorvekNodeVisitor::CMorvekNodeVisitor() : m_walk(nullptr) {}

// A copy starts outside any walk, since an ActiveWalk is bound to the visitor it was made for.
CMorvekNodeVisitor::CMorvekNodeVisitor(const CMorvekNodeVisitor&) : m_walk(nullptr) {}

CMorvekNodeVisitor& CMorvekNodeVisitor::operator=(const CMorvekNodeVisitor&)
{
    // The target's own m_walk must stay, or assigning during a walk would cut it off from that
    // walk.
    return *this;
}

CMorvekNodeVisitor::~CMorvekNodeVisitor() = default;

void CMorvekNodeVisitor::Traverse(CMorvekSceneNode* node, CMorvekMatrix accumulated, CMorvekSceneNode* parent)
{
    if (node == nullptr)
    {
        return;
    }
    if (m_walk != nullptr && m_walk->Accepts())
    {
        m_walk->Walker().Schedule(node, parent, std::move(accumulated));
        return;
    }
    RunWalk(node, nullptr, accumulated, parent);
}

void CMorvekNodeVisitor::Traverse(CMorvekDocument* document, CMorvekMatrix& accumulated, CMorvekSceneNode* parent)
{
    if (document == nullptr)
    {
        return;
    }
    if (m_walk != nullptr && m_walk->Accepts())
    {
        m_walk->Walker().ScheduleRoots(document, parent, accumulated);
        return;
    }
    RunWalk(nullptr, document, accumulated, parent);
}

void CMorvekNodeVisitor::RunWalk(CMorvekSceneNode* node, CMorvekDocument* document, CMorvekMatrix& accumulated,
                                 CMorvekSceneNode* parent)
{
    // Filled just for an outermost walk; an inner one shares the SceneWalk of the walk around it.
    // Declared first, it is destroyed after the walker that refers to it.
    std::optional<SceneWalk> own;
    SceneWalk& walk =
        m_walk != nullptr ? m_walk->Walker().Walk() : own.emplace(node != nullptr ? node->ID().Document() : document);
    ActiveWalk active(*this, m_walk);
    SceneWalker<ActiveWalk> walker(walk, active);
    active.SetWalker(walker);
    if (node != nullptr)
    {
        // The matrix moved from here is the node form's by-value parameter, so its caller's matrix
        // is untouched; the document form's is the caller's own and is not moved.
        walker.Schedule(node, parent, std::move(accumulated));
    }
    else
    {
        walker.ScheduleRoots(document, parent, accumulated);
    }
    walker.Run();
}

} // namespace Morvek
