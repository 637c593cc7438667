#include "scenegraph/AncestryGuard.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekUUID.h"
#include "foundation/DestructionBatch.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/ReachedSet.h"
#include "scenegraph/SceneWalk.h"
#include "scenegraph/SearchRace.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

// The roots a destruction made, to be looked at once it is over. Never freed: a node may go after every static
// of the library.
std::unordered_set<const CMorvekSceneNode*>& RootsToLookAt()
{
    static auto* roots = new std::unordered_set<const CMorvekSceneNode*>();
    return *roots;
}

// Calls visit with every instance placing the documents under the UUID: by the UUID it names, and as the sets of
// placing instances of those documents list it, which the climb of Parent(true) follows.
template <class Visit> void ForEachPlacing(const CMorvekUUID& uuid, Visit visit)
{
    CMorvekDocumentInstance::ForEachPlacing(uuid, [&](const CMorvekDocumentInstance& instance) { visit(&instance); });
    for (const CMorvekDocument* document : CMorvekDocument::WithUUID(uuid))
    {
        document->InstancesReferencingThisDocument().ForEachEntry(
            [&](const CMorvekID& id)
            {
                const CMorvekSceneNode* node = SceneNodeOf(id);
                if (node != nullptr && node->EntityType() == ENTITY_DOCUMENT_INSTANCE)
                {
                    visit(node);
                }
            });
    }
}

// A set of the nodes of one end of a question, searched as a short list while it is one.
class NodeSet
{
public:
    explicit NodeSet(std::span<const CMorvekSceneNode* const> nodes) : m_nodes(nodes)
    {
        if (m_nodes.size() > kListed)
        {
            m_hashed.insert(m_nodes.begin(), m_nodes.end());
        }
    }

    bool Contains(const CMorvekSceneNode* node) const
    {
        if (m_nodes.size() > kListed)
        {
            return m_hashed.contains(node);
        }
        return std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
    }

private:
    static constexpr std::size_t kListed = 8;

    std::span<const CMorvekSceneNode* const> m_nodes;
    std::unordered_set<const CMorvekSceneNode*> m_hashed;
};

} // namespace

// The two searches of one question (see WouldCloseARing).
class AncestryGuard::Search
{
public:
    Search(const Below& below, const Above& above)
        : m_below(below), m_above(above), m_belowNodes(below.nodes), m_aboveNodes(above.nodes)
    {
    }

    bool Answer()
    {
        SearchStep first = SearchStep::Going;
        for (const CMorvekSceneNode* node : m_below.nodes)
        {
            if (node != nullptr && m_reachedDown.Insert(node) && ReachDown(node) == SearchStep::Found)
            {
                first = SearchStep::Found;
            }
        }
        for (const CMorvekUUID& uuid : m_below.rootsOf)
        {
            EnterDocuments(uuid);
        }
        // Nothing below what hangs: only the nodes themselves could close a ring, and the climb is spared.
        if (first == SearchStep::Found || m_down.empty())
        {
            return first == SearchStep::Found;
        }
        for (const CMorvekSceneNode* node : m_above.nodes)
        {
            if (node != nullptr && m_reachedUp.Insert(node))
            {
                m_up.push_back(node);
            }
        }
        if (m_above.placing != nullptr)
        {
            for (const CMorvekDocument* document : CMorvekDocument::WithUUID(*m_above.placing))
            {
                m_climbedFrom.Insert(document);
            }
            ClimbToPlacing(*m_above.placing);
        }
        return RaceSearches([this] { return StepUp(); }, m_upSteps, [this] { return StepDown(); }, m_downSteps);
    }

private:
    // Where the walk down stands in one list of children, or, for a null parent, among the roots of a document.
    struct Frame
    {
        const CMorvekSceneNode* parent;
        CMorvekSceneNode::ChildList::iterator next;
        const CMorvekDocument* document;
        std::uint32_t filed;
        std::size_t table;
        unsigned slot;
    };

    // Whether the node hangs below the instances placing its document: it misses the node its parent reference
    // names or the list holding it.
    static bool HangsBelowPlacing(const CMorvekSceneNode& node)
    {
        return node.m_listedBy == nullptr || node.Parent(false) == nullptr;
    }

    bool IsBelow(const CMorvekSceneNode* node) const
    {
        if (m_belowNodes.Contains(node))
        {
            return true;
        }
        if (m_below.rootsOf.empty() || !HangsBelowPlacing(*node))
        {
            return false;
        }
        const CMorvekUUID& document = node->ID().DocumentUUID();
        return std::find(m_below.rootsOf.begin(), m_below.rootsOf.end(), document) != m_below.rootsOf.end();
    }

    bool IsAbove(const CMorvekSceneNode* node) const
    {
        if (m_aboveNodes.Contains(node))
        {
            return true;
        }
        if (m_above.placing == nullptr || !node->m_placesDocument)
        {
            return false;
        }
        // The flag is the instance's alone.
        if (static_cast<const CMorvekDocumentInstance*>(node)->DefinitionUUID() == *m_above.placing)
        {
            return true;
        }
        const auto listed = [node](const CMorvekDocument* document)
        { return document->InstancesReferencingThisDocument().Contains(node->ID()); };
        const std::span<CMorvekDocument* const> documents = CMorvekDocument::WithUUID(*m_above.placing);
        return std::any_of(documents.begin(), documents.end(), listed);
    }

    // Up: the instances placing the documents under the UUID, each counted as a step.
    void ClimbToPlacing(const CMorvekUUID& uuid)
    {
        if (!uuid.IsValid())
        {
            return;
        }
        ForEachPlacing(uuid,
                       [this](const CMorvekSceneNode* instance)
                       {
                           ++m_upSteps;
                           if (m_reachedUp.Insert(instance))
                           {
                               m_up.push_back(instance);
                           }
                       });
    }

    SearchStep StepUp()
    {
        if (m_up.empty())
        {
            return SearchStep::Ended;
        }
        const CMorvekSceneNode* node = m_up.back();
        m_up.pop_back();
        ++m_upSteps;
        if (IsBelow(node))
        {
            return SearchStep::Found;
        }
        const CMorvekSceneNode* parent = node->Parent(false);
        for (const CMorvekSceneNode* next : {parent, static_cast<const CMorvekSceneNode*>(node->m_listedBy)})
        {
            if (next != nullptr && m_reachedUp.Insert(next))
            {
                m_up.push_back(next);
            }
        }
        // Once per document: its roots all hang below the same instances.
        const CMorvekDocument* holder = node->Holder();
        if ((parent == nullptr || node->m_listedBy == nullptr) && (holder == nullptr || m_climbedFrom.Insert(holder)))
        {
            ClimbToPlacing(node->ID().DocumentUUID());
        }
        return SearchStep::Going;
    }

    // Down: the documents under the UUID, each entered once, to be read slot by slot for their roots.
    void EnterDocuments(const CMorvekUUID& uuid)
    {
        for (const CMorvekDocument* document : CMorvekDocument::WithUUID(uuid))
        {
            if (m_entered.Insert(document))
            {
                m_down.push_back(Frame{nullptr, {}, document, document->KindsFiledPastDefaults(), 0, 1});
            }
        }
    }

    // A node the walk down reached: the answer when it is of above, otherwise its children and what it places are
    // read after it.
    SearchStep ReachDown(const CMorvekSceneNode* node)
    {
        if (IsAbove(node))
        {
            return SearchStep::Found;
        }
        if (!node->m_children.empty())
        {
            m_down.push_back(Frame{node, node->m_children.begin(), nullptr, 0, 0, 0});
        }
        if (node->m_placesDocument)
        {
            EnterDocuments(static_cast<const CMorvekDocumentInstance*>(node)->DefinitionUUID());
        }
        return SearchStep::Going;
    }

    // Whether the frame is read to its end, past the tables that hold nothing more: the few kinds of a document are
    // passed over without a step each, so that a document placed counts about as many steps as it has nodes.
    static bool ReadOut(Frame& frame)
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
    }

    SearchStep StepDown()
    {
        while (!m_down.empty() && ReadOut(m_down.back()))
        {
            m_down.pop_back();
        }
        if (m_down.empty())
        {
            return SearchStep::Ended;
        }
        ++m_downSteps;
        Frame& frame = m_down.back();
        const CMorvekSceneNode* reached = nullptr;
        if (frame.parent != nullptr)
        {
            // A child hangs below the list's node while the entry holds it or its parent reference names the node,
            // as the walk up sees it.
            bool tracked = false;
            const CMorvekSceneNode* child = frame.parent->ChildOf(frame.next++, tracked);
            if (child != nullptr && (tracked || child->Parent(false) == frame.parent))
            {
                reached = child;
            }
        }
        else
        {
            // A document files an entity only in the table of a kind it is of.
            const auto* node = static_cast<const CMorvekSceneNode*>(
                frame.document->EntityAt(DocumentScene::kNodeTables[frame.table], frame.slot++));
            if (node != nullptr && HangsBelowPlacing(*node))
            {
                reached = node;
            }
        }
        // The frame is not read again here: what is reached is pushed behind it.
        return reached != nullptr && m_reachedDown.Insert(reached) ? ReachDown(reached) : SearchStep::Going;
    }

    const Below& m_below;
    const Above& m_above;
    const NodeSet m_belowNodes;
    const NodeSet m_aboveNodes;
    ReachedSet m_reachedUp;
    ReachedSet m_reachedDown;
    std::vector<const CMorvekSceneNode*> m_up;
    // The documents whose placing instances the walk up has climbed to.
    ReachedSet m_climbedFrom;
    std::vector<Frame> m_down;
    ReachedSet m_entered;
    std::size_t m_upSteps = 0;
    std::size_t m_downSteps = 0;
};

namespace
{

// Once a destruction is over: the roots it made, by document, and every instance placing a document that one of
// them now has below itself, which is left placing nothing.
void SettleRootsMade()
{
    std::unordered_set<const CMorvekSceneNode*>& noted = RootsToLookAt();
    if (noted.empty())
    {
        return;
    }
    std::vector<const CMorvekSceneNode*> roots(noted.begin(), noted.end());
    noted.clear();
    const auto by_document = [](const CMorvekSceneNode* a, const CMorvekSceneNode* b)
    { return a->ID().DocumentUUID() < b->ID().DocumentUUID(); };
    std::sort(roots.begin(), roots.end(), by_document);
    std::vector<CMorvekDocumentInstance*> placing;
    for (auto first = roots.begin(); first != roots.end();)
    {
        const auto last = std::upper_bound(first, roots.end(), *first, by_document);
        const CMorvekUUID uuid = (*first)->ID().DocumentUUID();
        placing.clear();
        ForEachPlacing(
            uuid, [&placing](const CMorvekSceneNode* instance)
            { placing.push_back(static_cast<CMorvekDocumentInstance*>(const_cast<CMorvekSceneNode*>(instance))); });
        // In identifier order, so that what is cut does not hang on addresses.
        std::sort(placing.begin(), placing.end(),
                  [](const CMorvekSceneNode* a, const CMorvekSceneNode* b) { return a->ID() < b->ID(); });
        placing.erase(std::unique(placing.begin(), placing.end()), placing.end());
        const std::span<const CMorvekSceneNode* const> made(&*first, static_cast<std::size_t>(last - first));
        for (CMorvekDocumentInstance* instance : placing)
        {
            const CMorvekSceneNode* const above[] = {instance};
            if (AncestryGuard::WouldCloseARing({made, {}}, {above, nullptr}))
            {
                instance->SetDefinitionDocument(nullptr);
            }
        }
        first = last;
    }
}

// Once a container files a document: the roots its nodes became, as the parents they name are out of reach.
void SettleFiled(const CMorvekDocument& document)
{
    AncestryGuard::NoteRootsMadeByFiling(document);
    DestructionBatch::SettleUnlessOpen();
}

// Registers the settlings as the library is loaded, before any destruction or filing.
const struct SettlingRegistrar
{
    SettlingRegistrar()
    {
        DestructionBatch::SetSettling(&SettleRootsMade);
        CMorvekDocumentsContainer::SetFilingSettling(&SettleFiled);
    }
} kSettling;

} // namespace

bool AncestryGuard::WouldCloseARing(const Below& below, const Above& above)
{
    // Most changes hang a leaf that places nothing, a move of a child or a copy joining its parent: only the leaf
    // itself could be above it, and the searches, which cost about as much again as the move, are spared.
    const auto is_leaf = [](const CMorvekSceneNode* node)
    { return node == nullptr || (node->m_children.empty() && !node->m_placesDocument); };
    if (below.rootsOf.empty() && std::all_of(below.nodes.begin(), below.nodes.end(), is_leaf))
    {
        const auto is_above = [&above](const CMorvekSceneNode* node)
        { return node != nullptr && std::find(above.nodes.begin(), above.nodes.end(), node) != above.nodes.end(); };
        return std::any_of(below.nodes.begin(), below.nodes.end(), is_above);
    }
    return Search(below, above).Answer();
}

void AncestryGuard::NoteRootsMadeBy(const CMorvekSceneNode& destroyed)
{
    for (const CMorvekSceneNode::ChildEntry& entry : destroyed.m_children)
    {
        const CMorvekSceneNode* child = entry.child;
        if (child == nullptr)
        {
            continue;
        }
        const CMorvekDocument* holder = child->Holder();
        if (holder == nullptr || !holder->IsBeingDestroyed())
        {
            RootsToLookAt().insert(child);
        }
    }
}

void AncestryGuard::NoteRootsMadeByFiling(const CMorvekDocument& document)
{
    // Only the tables holding more than their defaults: a document made new holds nothing to look at.
    const std::uint32_t filed = document.KindsFiledPastDefaults();
    for (const enumEntityType kind : DocumentScene::kNodeTables)
    {
        if ((filed & static_cast<std::uint32_t>(kind)) == 0)
        {
            continue;
        }
        for (unsigned slot = 1; slot < document.TableSize(kind); ++slot)
        {
            // A document files an entity only in the table of a kind it is of.
            const auto* node = static_cast<const CMorvekSceneNode*>(document.EntityAt(kind, slot));
            if (node != nullptr && node->Parent(false) == nullptr &&
                (node->m_listedBy != nullptr || !node->m_parentID.IsDefault()))
            {
                RootsToLookAt().insert(node);
            }
        }
    }
}

void AncestryGuard::Forget(const CMorvekSceneNode& destroyed)
{
    std::unordered_set<const CMorvekSceneNode*>& noted = RootsToLookAt();
    if (!noted.empty())
    {
        noted.erase(&destroyed);
    }
}

} // namespace Morvek
