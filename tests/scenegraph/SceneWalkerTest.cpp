// SceneWalker against its contract (the hooks listed at the top of scenegraph/SceneWalker.h): for each set of hooks
// present and their answers, the calls a walk makes, in order, with the nodes, parents and states they are given.
// The scenes are small trees with a document instance, and chains deep enough that a walk whose stack grew with
// them would overflow the small stack every walk here runs on.
#include "scenegraph/SceneWalker.h"
#include "SceneGraphTest.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace Morvek
{
namespace
{

constexpr std::size_t kWalkerStack = 256 * 1024;
constexpr int kChainNodes = 100000;
constexpr int kChainDocuments = 10000;

// The hooks a recorder has beside Reach, which every walk needs.
enum RecordedHook : unsigned
{
    kLeaveHook = 1,
    kEntersHook = 2,
    kLeftHook = 4,
    kAdmitHook = 8,
    kPlaceHook = 16,
};

enum class WalkerScene
{
    // top: R with children A (with child Aa), I and B; I, with child C, places part, whose roots are X (with child
    // Y) and Z; the node W lies in a third document, aside.
    Placed,
    // Placed, with a third root of part, the instance J, placing top.
    Cycle,
    // R with children A (with child Aa) and B, read from a file whose lists also name A again under R, R under
    // Aa and Aa under B.
    FileEntries,
    // n0 to n99999, each the only child of the one before.
    NodeChain,
    // Documents d0 (top) to d9999: each but the last holds the root i<k>, an instance placing the next; the last
    // holds the root e.
    DocumentChain,
};

// The n-th call (from the first) of Enters, Place or Admit for the node, and every later one, says no.
struct WalkerDecline
{
    const char* label;
    int from_call = 1;
};

// The call of the hooks in which a node is destroyed.
enum class WalkerCall
{
    Reach,
    Admit,
    Place
};

struct WalkerAnswer
{
    const char* label;
    WalkStep step;
};

class WalkerScenes;

struct WalkerCase
{
    const char* name;
    WalkerScene scene;
    // A walk with the recorder of the row's hooks.
    std::string (*walk)(const WalkerCase& row, WalkerScenes& scenes);
    // Reach's answer for the nodes not in steps.
    WalkStep otherwise = WalkStep::Descend;
    std::vector<WalkerAnswer> steps{};
    std::vector<WalkerDecline> declines{};
    // Admit of the first node schedules the second too, after the first.
    const char* admit = nullptr;
    const char* admit_also = nullptr;
    // Where the walk starts: the node, or the roots of top when null.
    const char* start = nullptr;
    bool check_every_node = false;
    // The call for the first node destroys the second: Reach, or Admit or Place, which then schedule as they would.
    WalkerCall destroys_in = WalkerCall::Reach;
    const char* destroy_at = nullptr;
    const char* destroyed = nullptr;
    // The calls: Reach(node,parent,state), Leave(node,state,parent state), Enters(instance,document,instance
    // state), Left(instance,roots state,instance state), Admit(node,parent,parent state), Place(instance,document,
    // instance state) followed by Entered(document) or Refused(document), and Run= with Run's answer. Null as "-".
    // Three or more groups of calls that differ only in their numbers, each by the same step from the group before,
    // show as the first group, "..", and the last.
    const char* expected;
};

void PrintTo(const WalkerCase& row, std::ostream* out)
{
    *out << row.name;
}

// The scenes, with a label for each node and document.
class WalkerScenes
{
public:
    explicit WalkerScenes(CMorvekDocument* top) : m_top(top) { Label(top, "top"); }

    void Build(WalkerScene scene)
    {
        switch (scene)
        {
        case WalkerScene::Placed:
        case WalkerScene::Cycle:
            BuildPlaced(scene == WalkerScene::Cycle);
            break;
        case WalkerScene::FileEntries:
            BuildFileEntries();
            break;
        case WalkerScene::NodeChain:
            BuildNodeChain();
            break;
        case WalkerScene::DocumentChain:
            BuildDocumentChain();
            break;
        }
    }

    CMorvekDocument* Top() const { return m_top; }
    // The document the walk enters first, which it must have left once it ends; null when it enters none.
    CMorvekDocument* Placed() const { return m_placed; }

    std::string LabelOf(const void* entity) const
    {
        if (entity == nullptr)
        {
            return "-";
        }
        const auto found = m_labels.find(entity);
        return found != m_labels.end() ? found->second : "?";
    }
    CMorvekSceneNode* NodeOf(const char* label) const
    {
        const auto found = m_nodes.find(label);
        return found != m_nodes.end() ? found->second : nullptr;
    }

private:
    void Label(const void* entity, const std::string& label) { m_labels.emplace(entity, label); }
    CMorvekSceneNode* Add(CMorvekSceneNode* node, const std::string& label)
    {
        Label(node, label);
        m_nodes.emplace(label, node);
        return node;
    }
    CMorvekSceneNode* NewNode(const std::string& label, CMorvekSceneNode* parent, CMorvekDocument* document)
    {
        CMorvekSceneNode* node = Add(CMorvekTransformNode::Create(document), label);
        node->SetParent(parent);
        return node;
    }
    CMorvekDocumentInstance* NewInstance(const std::string& label, CMorvekSceneNode* parent, CMorvekDocument* document)
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(document);
        Add(instance, label);
        instance->SetParent(parent);
        return instance;
    }

    // The label of a chain's level: the prefix, then the number. (Made by + from a literal, it meets a false
    // warning of g++ 12's.)
    static std::string Numbered(const char* prefix, int number)
    {
        std::string label = prefix;
        label += std::to_string(number);
        return label;
    }

    void BuildPlaced(bool cycle)
    {
        CMorvekSceneNode* root = NewNode("R", nullptr, m_top);
        NewNode("Aa", NewNode("A", root, m_top), m_top);
        CMorvekDocumentInstance* instance = NewInstance("I", root, m_top);
        NewNode("C", instance, m_top);
        NewNode("B", root, m_top);
        m_placed = CMorvekDocument::Create(true);
        Label(m_placed, "part");
        NewNode("Y", NewNode("X", nullptr, m_placed), m_placed);
        NewNode("Z", nullptr, m_placed);
        // Placed once it is a child, as the walks' own scenes are.
        instance->SetDefinitionDocument(m_placed);
        if (cycle)
        {
            PlaceAsAFileMay(NewInstance("J", nullptr, m_placed), m_top);
        }
        CMorvekDocument* aside = CMorvekDocument::Create(true);
        Label(aside, "aside");
        NewNode("W", nullptr, aside);
    }

    void BuildFileEntries()
    {
        // The test reads the file's lists into them (SceneWalkerTest::Build).
        CMorvekSceneNode* root = NewNode("R", nullptr, m_top);
        NewNode("Aa", NewNode("A", root, m_top), m_top);
        NewNode("B", root, m_top);
    }

    void BuildNodeChain()
    {
        CMorvekSceneNode* level = nullptr;
        for (int k = 0; k < kChainNodes; ++k)
        {
            level = NewNode(Numbered("n", k), level, m_top);
        }
    }

    void BuildDocumentChain()
    {
        CMorvekDocument* document = m_top;
        for (int k = 0; k + 1 < kChainDocuments; ++k)
        {
            CMorvekDocumentInstance* instance = NewInstance(Numbered("i", k), nullptr, document);
            document = CMorvekDocument::Create(true);
            Label(document, Numbered("d", k + 1));
            instance->SetDefinitionDocument(document);
            if (k == 0)
            {
                m_placed = document;
            }
        }
        NewNode("e", nullptr, document);
    }

    CMorvekDocument* m_top;
    CMorvekDocument* m_placed = nullptr;
    std::unordered_map<const void*, std::string> m_labels;
    std::unordered_map<std::string, CMorvekSceneNode*> m_nodes;
};

// The calls of one walk, written as WalkerCase::expected reads.
class WalkerLog
{
public:
    explicit WalkerLog(const WalkerScenes& scenes) : m_scenes(scenes) {}

    template <class... Parts> void Add(const char* call, const Parts&... parts)
    {
        std::string event = call;
        char separator = '(';
        ((event += separator, event += Text(parts), separator = ','), ...);
        event += ')';
        m_events.push_back(std::move(event));
    }
    void AddRun(bool ran) { m_events.push_back(ran ? "Run=true" : "Run=false"); }

    // The events, with runs of groups that differ by steps in their numbers alone collapsed.
    std::string Collapsed() const
    {
        std::vector<Shape> shapes;
        shapes.reserve(m_events.size());
        for (const std::string& event : m_events)
        {
            shapes.push_back(ShapeOf(event));
        }
        std::string text;
        const auto append = [&text](const std::string& event)
        {
            text += text.empty() ? "" : " ";
            text += event;
        };
        std::size_t at = 0;
        while (at < m_events.size())
        {
            std::size_t period = 1;
            std::size_t groups = 1;
            for (; period <= kLongestPeriod; ++period)
            {
                groups = GroupsFrom(shapes, at, period);
                if (groups >= 3)
                {
                    break;
                }
            }
            if (groups < 3)
            {
                append(m_events[at++]);
                continue;
            }
            const std::size_t last = at + (groups - 1) * period;
            for (std::size_t k = 0; k < period; ++k)
            {
                append(m_events[at + k]);
            }
            append("..");
            for (std::size_t k = 0; k < period; ++k)
            {
                append(m_events[last + k]);
            }
            at = last + period;
        }
        return text;
    }

private:
    static constexpr std::size_t kLongestPeriod = 3;

    // An event as its text with each number taken out, and the numbers.
    struct Shape
    {
        std::string text;
        std::vector<long long> numbers;
    };

    static Shape ShapeOf(const std::string& event)
    {
        Shape shape;
        for (std::size_t k = 0; k < event.size();)
        {
            if (std::isdigit(static_cast<unsigned char>(event[k])) == 0)
            {
                shape.text += event[k++];
                continue;
            }
            long long number = 0;
            for (; k < event.size() && std::isdigit(static_cast<unsigned char>(event[k])) != 0; ++k)
            {
                number = number * 10 + (event[k] - '0');
            }
            shape.text += '#';
            shape.numbers.push_back(number);
        }
        return shape;
    }

    // How many groups of period events from at on follow each other, each by the same steps from the one before.
    static std::size_t GroupsFrom(const std::vector<Shape>& shapes, std::size_t at, std::size_t period)
    {
        std::vector<long long> steps;
        std::size_t groups = 1;
        for (std::size_t next = at + period; next + period <= shapes.size(); next += period, ++groups)
        {
            std::size_t step = 0;
            for (std::size_t k = 0; k < period; ++k)
            {
                const Shape& before = shapes[next - period + k];
                const Shape& shape = shapes[next + k];
                if (shape.text != before.text)
                {
                    return groups;
                }
                for (std::size_t n = 0; n < shape.numbers.size(); ++n, ++step)
                {
                    const long long difference = shape.numbers[n] - before.numbers[n];
                    if (groups == 1)
                    {
                        steps.push_back(difference);
                    }
                    else if (steps[step] != difference)
                    {
                        return groups;
                    }
                }
            }
        }
        return groups;
    }

    std::string Text(const CMorvekSceneNode* node) const { return m_scenes.LabelOf(node); }
    std::string Text(const CMorvekDocument* document) const { return m_scenes.LabelOf(document); }
    static std::string Text(int state) { return std::to_string(state); }
    static std::string Text(const int* state) { return state != nullptr ? std::to_string(*state) : "-"; }

    const WalkerScenes& m_scenes;
    std::vector<std::string> m_events;
};

// The static hooks of a recorder, there or left out as its arguments say. Bases, not members a requires clause
// leaves out, since g++ 12 takes the address of a static member whose constraint fails, and the walker would take
// such a member for a mistyped hook.
template <PlacedDocuments kPlaced> struct RecordedPlacement
{
    static constexpr PlacedDocuments TakesUpPlacedDocuments() { return kPlaced; }
};
template <> struct RecordedPlacement<PlacedDocuments::Skipped>
{
};
template <bool kOnPath> struct RecordedPath
{
    static constexpr bool EntersDocumentsOnPath() { return true; }
};
template <> struct RecordedPath<false>
{
};

// Hooks that write each call down and answer as the row says: Reach adds 1 to the state, Enters and Place give a
// placed document's roots 10 more than the instance's state.
template <unsigned kHooks, PlacedDocuments kPlaced = PlacedDocuments::Skipped, bool kOnPath = false>
class WalkerRecorder : public RecordedPlacement<kPlaced>, public RecordedPath<kOnPath>
{
public:
    using State = int;
    using Walker = SceneWalker<WalkerRecorder>;

    WalkerRecorder(const WalkerCase& row, const WalkerScenes& scenes, WalkerLog& log)
        : m_row(row), m_scenes(scenes), m_log(log)
    {
    }

    WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode* parent, int& state)
    {
        m_log.Add("Reach", node, parent, state);
        ++state;
        DestroyIn(WalkerCall::Reach, node);
        const std::string label = m_scenes.LabelOf(node);
        for (const WalkerAnswer& answer : m_row.steps)
        {
            if (label == answer.label)
            {
                return answer.step;
            }
        }
        return m_row.otherwise;
    }
    void Leave(CMorvekSceneNode* node, int& state, int* parent_state) requires((kHooks & kLeaveHook) != 0)
    {
        m_log.Add("Leave", node, state, parent_state);
    }
    bool Enters(CMorvekSceneNode* instance, const CMorvekDocument* document, int& instance_state,
                int& roots_state) requires((kHooks & kEntersHook) != 0)
    {
        m_log.Add("Enters", instance, document, instance_state);
        if (Declines(instance))
        {
            return false;
        }
        roots_state += 10;
        return true;
    }
    void Left(CMorvekSceneNode* instance, int& roots_state, int* instance_state) requires((kHooks & kLeftHook) != 0)
    {
        m_log.Add("Left", instance, roots_state, instance_state);
    }
    void Admit(Walker& walker, CMorvekSceneNode* node, CMorvekSceneNode* parent,
               const int& parent_state) requires((kHooks & kAdmitHook) != 0)
    {
        m_log.Add("Admit", node, parent, parent_state);
        // Read before the first schedule, which may move it.
        const int state = parent_state;
        DestroyIn(WalkerCall::Admit, node);
        if (!Declines(node))
        {
            walker.Schedule(node, parent, int(state));
        }
        if (m_row.admit != nullptr && m_scenes.LabelOf(node) == m_row.admit)
        {
            walker.Schedule(m_scenes.NodeOf(m_row.admit_also), node, int(state));
        }
    }
    void Place(Walker& walker, CMorvekSceneNode* instance, CMorvekDocument* document,
               int& instance_state) requires((kHooks & kPlaceHook) != 0)
    {
        m_log.Add("Place", instance, document, instance_state);
        const int roots_state = instance_state + 10;
        DestroyIn(WalkerCall::Place, instance);
        if (Declines(instance))
        {
            return;
        }
        if (!walker.EnterPlacement(document))
        {
            m_log.Add("Refused", document);
            return;
        }
        m_log.Add("Entered", document);
        walker.ScheduleRoots(document, instance, roots_state);
    }

private:
    // Destroys the row's node when the call is the row's, for its node.
    void DestroyIn(WalkerCall call, const CMorvekSceneNode* node)
    {
        if (m_row.destroy_at != nullptr && call == m_row.destroys_in && m_scenes.LabelOf(node) == m_row.destroy_at)
        {
            CMorvekEntity::Destroy(m_scenes.NodeOf(m_row.destroyed));
        }
    }

    // Whether the row's answer to this call for the node is no.
    bool Declines(const CMorvekSceneNode* node)
    {
        const std::string label = m_scenes.LabelOf(node);
        const int call = ++m_calls[label];
        for (const WalkerDecline& decline : m_row.declines)
        {
            if (label == decline.label && call >= decline.from_call)
            {
                return true;
            }
        }
        return false;
    }

    const WalkerCase& m_row;
    const WalkerScenes& m_scenes;
    WalkerLog& m_log;
    std::unordered_map<std::string, int> m_calls;
};

template <unsigned kHooks, PlacedDocuments kPlaced = PlacedDocuments::Skipped, bool kOnPath = false>
std::string WalkWith(const WalkerCase& row, WalkerScenes& scenes)
{
    using Recorder = WalkerRecorder<kHooks, kPlaced, kOnPath>;
    WalkerLog log(scenes);
    Recorder hooks(row, scenes, log);
    SceneWalk walk(scenes.Top());
    SceneWalker<Recorder> walker(walk, hooks, row.check_every_node);
    if (row.start != nullptr)
    {
        walker.Schedule(scenes.NodeOf(row.start), nullptr, 0);
    }
    else
    {
        walker.ScheduleRoots(scenes.Top(), nullptr, 0);
    }
    log.AddRun(walker.Run());
    // Every placement the walk entered is left, after a stop too: the document is no longer on the path.
    if (scenes.Placed() != nullptr)
    {
        EXPECT_TRUE(walk.Enter(scenes.Placed()));
    }
    return log.Collapsed();
}

constexpr unsigned kNoHooks = 0;
constexpr auto kSkipped = PlacedDocuments::Skipped;
constexpr auto kBefore = PlacedDocuments::BeforeChildren;
constexpr auto kAfter = PlacedDocuments::AfterChildren;

// Hooks whose every hook but Reach is under its name, each off by a parameter or a type; and hooks whose Reach is.
// A walker with either does not compile; FormOf tells each mistyped hook from an absent one.
struct MistypedHooks
{
    using State = int;
    WalkStep Reach(CMorvekSceneNode*, CMorvekSceneNode*, int&) { return WalkStep::Descend; }
    // The parent's state left out.
    void Leave(CMorvekSceneNode*, int&) {}
    // A bool where the walker takes its answer as a PlacedDocuments.
    static constexpr bool TakesUpPlacedDocuments() { return true; }
    // Not a constant: the walker asks it at compile time.
    static bool EntersDocumentsOnPath() { return true; }
    // The roots' state left out.
    bool Enters(CMorvekSceneNode*, const CMorvekDocument*, int&) { return true; }
    // A parameter more.
    void Left(CMorvekSceneNode*, int&, int*, int) {}
    // The walker left out.
    void Admit(CMorvekSceneNode*, CMorvekSceneNode*, const int&) {}
    // The instance's state taken as a pointer.
    void Place(SceneWalker<MistypedHooks>&, CMorvekSceneNode*, CMorvekDocument*, int*) {}
};

// Whether the walker with the hooks has each hook but Reach in the form.
template <class Hooks> constexpr bool EveryHookBeyondReachIs(HookForm form)
{
    for (const WalkerHook hook :
         {WalkerHook::Leave, WalkerHook::TakesUpPlacedDocuments, WalkerHook::EntersDocumentsOnPath, WalkerHook::Enters,
          WalkerHook::Left, WalkerHook::Admit, WalkerHook::Place})
    {
        if (SceneWalker<Hooks>::FormOf(hook) != form)
        {
            return false;
        }
    }
    return true;
}

static_assert(SceneWalker<MistypedHooks>::FormOf(WalkerHook::Reach) == HookForm::Callable);
static_assert(EveryHookBeyondReachIs<MistypedHooks>(HookForm::Mistyped));

struct MistypedReach
{
    using State = int;
    // The parent left out.
    WalkStep Reach(CMorvekSceneNode*, int&) { return WalkStep::Descend; }
};
static_assert(SceneWalker<MistypedReach>::FormOf(WalkerHook::Reach) == HookForm::Mistyped);
static_assert(EveryHookBeyondReachIs<MistypedReach>(HookForm::Absent));

// The recorders' hooks, each there or left out by its constraint, are callable or absent.
static_assert(EveryHookBeyondReachIs<WalkerRecorder<kLeaveHook | kEntersHook | kLeftHook | kAdmitHook | kPlaceHook,
                                                    kAfter, true>>(HookForm::Callable));
static_assert(EveryHookBeyondReachIs<WalkerRecorder<kNoHooks>>(HookForm::Absent));

const WalkerCase kWalkerCases[] = {
    // Reach and Leave.
    {.name = "ReachAloneWalksDepthFirstInListOrderAndSkipsPlacedDocuments",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kNoHooks>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Reach(B,R,1) Run=true"},
    {.name = "LeaveFollowsEachSubtreeWithTheParentsState",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Leave(Aa,3,2) Leave(A,2,1) Reach(I,R,1) Reach(C,I,2) "
                 "Leave(C,3,2) Leave(I,2,1) Reach(B,R,1) Leave(B,2,1) Leave(R,1,-) Run=true"},
    {.name = "EachAnswerOfReachDecidesTheChildrenAndTheLeave",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook>,
     .steps = {{"A", WalkStep::LeaveOnly}, {"I", WalkStep::Skip}, {"B", WalkStep::DescendNoLeave}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Leave(A,2,1) Reach(I,R,1) Reach(B,R,1) Leave(R,1,-) Run=true"},
    {.name = "StopEndsTheWalkWithoutAnotherCall",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook | kEntersHook | kLeftHook, kBefore>,
     .steps = {{"Y", WalkStep::Stop}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Leave(Aa,3,2) Leave(A,2,1) Reach(I,R,1) Enters(I,part,2) "
                 "Reach(X,I,12) Reach(Y,X,13) Run=false"},
    {.name = "AWalkFromANodeWalksItsSubtreeAlone",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook>,
     .start = "A",
     .expected = "Reach(A,-,0) Reach(Aa,A,1) Leave(Aa,2,1) Leave(A,1,-) Run=true"},
    // A leave of the last child of a node that needs none has the state of a node above as parent state: the
    // child's frame took the place of its parent's.
    {.name = "TheLastChildOfANodeWithoutLeaveTakesItsPlace",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook>,
     .steps = {{"A", WalkStep::DescendNoLeave}, {"C", WalkStep::Skip}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Leave(Aa,3,1) Reach(I,R,1) Reach(C,I,2) Leave(I,2,1) "
                 "Reach(B,R,1) Leave(B,2,1) Leave(R,1,-) Run=true"},

    // Placed documents.
    {.name = "PlacedDocumentAfterTheInstancesChildren",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kNoHooks, kAfter>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Reach(X,I,2) Reach(Y,X,3) "
                 "Reach(Z,I,2) Reach(B,R,1) Run=true"},
    {.name = "PlacedDocumentBeforeTheInstancesChildren",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kNoHooks, kBefore>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(X,I,2) Reach(Y,X,3) Reach(Z,I,2) "
                 "Reach(C,I,2) Reach(B,R,1) Run=true"},
    {.name = "EntersGivesTheRootsTheirStateAndLeftFollowsThemBeforeTheInstancesLeave",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook | kEntersHook | kLeftHook, kBefore>,
     .otherwise = WalkStep::DescendNoLeave,
     .steps = {{"I", WalkStep::Descend}, {"X", WalkStep::Descend}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Enters(I,part,2) Reach(X,I,12) Reach(Y,X,13) "
                 "Leave(X,13,12) Reach(Z,I,12) Left(I,12,2) Reach(C,I,2) Leave(I,2,1) Reach(B,R,1) Run=true"},
    {.name = "TheRootsOfAnInstanceWhosePartIsOverTakeItsPlace",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kEntersHook | kLeftHook, kAfter>,
     .steps = {{"I", WalkStep::DescendNoLeave}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Enters(I,part,2) Reach(X,I,12) "
                 "Reach(Y,X,13) Reach(Z,I,12) Left(I,12,-) Reach(B,R,1) Run=true"},
    {.name = "TheRootsOfAnInstanceThatLeavesComeAboveIt",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook | kEntersHook | kLeftHook, kAfter>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Leave(Aa,3,2) Leave(A,2,1) Reach(I,R,1) Reach(C,I,2) "
                 "Leave(C,3,2) Enters(I,part,2) Reach(X,I,12) Reach(Y,X,13) Leave(Y,14,13) Leave(X,13,12) "
                 "Reach(Z,I,12) Leave(Z,13,12) Left(I,12,2) Leave(I,2,1) Reach(B,R,1) Leave(B,2,1) Leave(R,1,-) "
                 "Run=true"},
    {.name = "EntersSayingNoLeavesTheRootsOutAndLeftUncalled",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kEntersHook | kLeftHook, kAfter>,
     .declines = {{"I"}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Enters(I,part,2) Reach(B,R,1) "
                 "Run=true"},
    {.name = "EntersAndLeftNeedAPlacedDocumentTakenUp",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kEntersHook | kLeftHook, kSkipped>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Reach(B,R,1) Run=true"},
    {.name = "ADocumentOnThePathIsNotEntered",
     .scene = WalkerScene::Cycle,
     .walk = WalkWith<kEntersHook, kAfter>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Enters(I,part,2) Reach(X,I,12) "
                 "Reach(Y,X,13) Reach(Z,I,12) Reach(J,I,12) Reach(B,R,1) Run=true"},
    // Entered again, top's nodes are reached again, in a placement of their own.
    {.name = "ADocumentOnThePathIsEnteredWhenTheHooksSaySo",
     .scene = WalkerScene::Cycle,
     .walk = WalkWith<kEntersHook, kAfter, true>,
     .declines = {{"I", 2}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Enters(I,part,2) Reach(X,I,12) "
                 "Reach(Y,X,13) Reach(Z,I,12) Reach(J,I,12) Enters(J,top,13) Reach(R,J,23) Reach(A,R,24) "
                 "Reach(Aa,A,25) Reach(I,R,24) Reach(C,I,25) Enters(I,part,25) Reach(B,R,24) Reach(B,R,1) Run=true"},

    // Admit and Place, which take the scheduling over.
    {.name = "AdmitTakesUpEachChildAndRootBeforeItIsReached",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kAdmitHook, kAfter>,
     .expected = "Admit(R,-,0) Reach(R,-,0) Admit(A,R,1) Reach(A,R,1) Admit(Aa,A,2) Reach(Aa,A,2) Admit(I,R,1) "
                 "Reach(I,R,1) Admit(C,I,2) Reach(C,I,2) Admit(X,I,2) Reach(X,I,2) Admit(Y,X,3) Reach(Y,X,3) "
                 "Admit(Z,I,2) Reach(Z,I,2) Admit(B,R,1) Reach(B,R,1) Run=true"},
    {.name = "WhatAdmitDoesNotScheduleIsNotWalked",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kAdmitHook | kLeaveHook>,
     .declines = {{"A"}, {"I"}},
     .expected = "Admit(R,-,0) Reach(R,-,0) Admit(A,R,1) Admit(I,R,1) Admit(B,R,1) Reach(B,R,1) Leave(B,2,1) "
                 "Leave(R,1,-) Run=true"},
    {.name = "WhatAdmitSchedulesIsWalkedInOrderBeforeTheNextChild",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kAdmitHook>,
     .admit = "A",
     .admit_also = "W",
     .expected = "Admit(R,-,0) Reach(R,-,0) Admit(A,R,1) Reach(A,R,1) Admit(Aa,A,2) Reach(Aa,A,2) Reach(W,A,1) "
                 "Admit(I,R,1) Reach(I,R,1) Admit(C,I,2) Reach(C,I,2) Admit(B,R,1) Reach(B,R,1) Run=true"},
    {.name = "PlaceTakesUpThePlacedDocumentInsteadOfEntersAndLeft",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kPlaceHook | kEntersHook | kLeftHook, kAfter>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Place(I,part,2) Entered(part) "
                 "Reach(X,I,12) Reach(Y,X,13) Reach(Z,I,12) Reach(B,R,1) Run=true"},
    {.name = "PlaceSchedulingNothingWalksNothingThere",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kPlaceHook, kBefore>,
     .declines = {{"I"}},
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Place(I,part,2) Reach(C,I,2) Reach(B,R,1) "
                 "Run=true"},
    {.name = "APlacementOnThePathIsRefusedToPlace",
     .scene = WalkerScene::Cycle,
     .walk = WalkWith<kPlaceHook, kAfter>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Place(I,part,2) Entered(part) "
                 "Reach(X,I,12) Reach(Y,X,13) Reach(Z,I,12) Reach(J,I,12) Place(J,top,13) Refused(top) "
                 "Reach(B,R,1) Run=true"},

    // Entries of a file that are not how a node joined its parent: each node is reached at most once more there.
    {.name = "NodesBelowAnEntryOfAFileAreReachedOnceMoreAtMost",
     .scene = WalkerScene::FileEntries,
     .walk = WalkWith<kNoHooks>,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(B,R,1) Reach(Aa,B,2) Reach(A,R,1) Run=true"},
    {.name = "AWalkAskedToCheckEveryNodeReachesEachOnce",
     .scene = WalkerScene::FileEntries,
     .walk = WalkWith<kNoHooks>,
     .check_every_node = true,
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(B,R,1) Run=true"},

    // Nodes destroyed by the hooks: passed over with what is left of their subtrees, no Leave nor Left for them.
    {.name = "ANodeDestroyedInItsReachGetsNoLeaveNorChildren",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook>,
     .destroy_at = "A",
     .destroyed = "A",
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(I,R,1) Reach(C,I,2) Leave(C,3,2) Leave(I,2,1) Reach(B,R,1) "
                 "Leave(B,2,1) Leave(R,1,-) Run=true"},
    {.name = "ARootDestroyedBelowItGetsNoLeaveNorMoreChildren",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook>,
     .destroy_at = "Aa",
     .destroyed = "R",
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Leave(Aa,3,2) Leave(A,2,1) Run=true"},
    {.name = "ANodeDestroyedBelowItsLastChildGetsNoLeave",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook>,
     .destroy_at = "B",
     .destroyed = "R",
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Leave(Aa,3,2) Leave(A,2,1) Reach(I,R,1) Reach(C,I,2) "
                 "Leave(C,3,2) Leave(I,2,1) Reach(B,R,1) Leave(B,2,1) Run=true"},
    {.name = "AnInstanceDestroyedAmongItsRootsGetsNoLeftNorLeave",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kLeaveHook | kEntersHook | kLeftHook, kBefore>,
     .destroy_at = "X",
     .destroyed = "I",
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Leave(Aa,3,2) Leave(A,2,1) Reach(I,R,1) Enters(I,part,2) "
                 "Reach(X,I,12) Reach(Y,X,13) Leave(Y,14,13) Leave(X,13,12) Reach(B,R,1) Leave(B,2,1) Leave(R,1,-) "
                 "Run=true"},
    {.name = "AnInstanceDestroyedWhoseRootsTookItsPlaceGetsNoLeft",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kEntersHook | kLeftHook, kAfter>,
     .steps = {{"I", WalkStep::DescendNoLeave}},
     .destroy_at = "Y",
     .destroyed = "I",
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Enters(I,part,2) Reach(X,I,12) "
                 "Reach(Y,X,13) Reach(B,R,1) Run=true"},
    {.name = "WhatAdmitDestroysBeforeItSchedulesItIsNotReached",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kAdmitHook>,
     .destroys_in = WalkerCall::Admit,
     .destroy_at = "A",
     .destroyed = "A",
     .expected = "Admit(R,-,0) Reach(R,-,0) Admit(A,R,1) Admit(I,R,1) Reach(I,R,1) Admit(C,I,2) Reach(C,I,2) "
                 "Admit(B,R,1) Reach(B,R,1) Run=true"},
    {.name = "TheLastChildThatAdmitDestroysIsNotReached",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kAdmitHook>,
     .otherwise = WalkStep::DescendNoLeave,
     .destroys_in = WalkerCall::Admit,
     .destroy_at = "B",
     .destroyed = "B",
     .expected = "Admit(R,-,0) Reach(R,-,0) Admit(A,R,1) Reach(A,R,1) Admit(Aa,A,2) Reach(Aa,A,2) Admit(I,R,1) "
                 "Reach(I,R,1) Admit(C,I,2) Reach(C,I,2) Admit(B,R,1) Run=true"},
    {.name = "RootsAPlaceSchedulesForTheInstanceItDestroyedAreNotReached",
     .scene = WalkerScene::Placed,
     .walk = WalkWith<kPlaceHook, kAfter>,
     .destroys_in = WalkerCall::Place,
     .destroy_at = "I",
     .destroyed = "I",
     .expected = "Reach(R,-,0) Reach(A,R,1) Reach(Aa,A,2) Reach(I,R,1) Reach(C,I,2) Place(I,part,2) Entered(part) "
                 "Reach(B,R,1) Run=true"},

    // Deep chains.
    {.name = "AChainOfNodesWithoutLeave",
     .scene = WalkerScene::NodeChain,
     .walk = WalkWith<kLeaveHook>,
     .otherwise = WalkStep::DescendNoLeave,
     .expected = "Reach(n0,-,0) Reach(n1,n0,1) .. Reach(n99999,n99998,99999) Run=true"},
    {.name = "AChainOfNodesLeftFromTheBottomUp",
     .scene = WalkerScene::NodeChain,
     .walk = WalkWith<kLeaveHook>,
     .expected = "Reach(n0,-,0) Reach(n1,n0,1) .. Reach(n99999,n99998,99999) Leave(n99999,100000,99999) .. "
                 "Leave(n1,2,1) Leave(n0,1,-) Run=true"},
    {.name = "AChainOfNodesAdmitted",
     .scene = WalkerScene::NodeChain,
     .walk = WalkWith<kAdmitHook>,
     .expected = "Admit(n0,-,0) Reach(n0,-,0) Admit(n1,n0,1) Reach(n1,n0,1) .. Admit(n99999,n99998,99999) "
                 "Reach(n99999,n99998,99999) Run=true"},
    {.name = "AChainOfNodesStoppedHalfway",
     .scene = WalkerScene::NodeChain,
     .walk = WalkWith<kLeaveHook>,
     .steps = {{"n50000", WalkStep::Stop}},
     .expected = "Reach(n0,-,0) Reach(n1,n0,1) .. Reach(n50000,n49999,50000) Run=false"},
    {.name = "AChainOfDocuments",
     .scene = WalkerScene::DocumentChain,
     .walk = WalkWith<kNoHooks, kAfter>,
     .expected = "Reach(i0,-,0) Reach(i1,i0,1) .. Reach(i9998,i9997,9998) Reach(e,i9998,9999) Run=true"},
    {.name = "AChainOfDocumentsEnteredAndLeftFromTheBottomUp",
     .scene = WalkerScene::DocumentChain,
     .walk = WalkWith<kEntersHook | kLeftHook, kAfter>,
     .otherwise = WalkStep::DescendNoLeave,
     .expected = "Reach(i0,-,0) Enters(i0,d1,1) Reach(i1,i0,11) .. Enters(i9997,d9998,109968) "
                 "Reach(i9998,i9997,109978) Enters(i9998,d9999,109979) Reach(e,i9998,109989) "
                 "Left(i9998,109989,-) .. Left(i0,11,-) Run=true"},
    {.name = "AChainOfDocumentsPlaced",
     .scene = WalkerScene::DocumentChain,
     .walk = WalkWith<kPlaceHook, kAfter>,
     .expected = "Reach(i0,-,0) Place(i0,d1,1) Entered(d1) Reach(i1,i0,11) .. Place(i9997,d9998,109968) "
                 "Entered(d9998) Reach(i9998,i9997,109978) Place(i9998,d9999,109979) Entered(d9999) "
                 "Reach(e,i9998,109989) Run=true"},
};

class SceneWalkerTest : public SceneGraphTest, public ::testing::WithParamInterface<WalkerCase>
{
protected:
    static void Build(WalkerScenes& scenes, WalkerScene scene)
    {
        scenes.Build(scene);
        if (scene == WalkerScene::FileEntries)
        {
            Link(scenes.NodeOf("R"), nullptr, {scenes.NodeOf("A")});
            Link(scenes.NodeOf("Aa"), scenes.NodeOf("A"), {scenes.NodeOf("R")});
            Link(scenes.NodeOf("B"), scenes.NodeOf("R"), {scenes.NodeOf("Aa")});
        }
    }
};

TEST_P(SceneWalkerTest, CallsTheHooksInTheContractsOrder)
{
    const WalkerCase& row = GetParam();
    WalkerScenes scenes(m_document);
    Build(scenes, row.scene);
    std::string calls;
    Testing::RunWithStackOf(kWalkerStack, [&] { calls = row.walk(row, scenes); });
    EXPECT_EQ(calls, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Hooks, SceneWalkerTest, ::testing::ValuesIn(kWalkerCases),
                         [](const ::testing::TestParamInfo<WalkerCase>& info) { return info.param.name; });

} // namespace
} // namespace Morvek
