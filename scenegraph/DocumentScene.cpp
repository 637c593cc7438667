#include "scenegraph/DocumentScene.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekUUID.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalker.h"
#include "scenegraph/SearchRace.h"

#include <cstdint>
#include <iterator>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Morvek
{

namespace
{

// The node in a slot of one of the document's tables of scene nodes; null for an empty slot. A document files an
// entity only in the table of a kind it is of, so the slot's kind tells the class without a cast per node.
CMorvekSceneNode* NodeInTable(const CMorvekDocument* document, enumEntityType kind, unsigned index)
{
    return static_cast<CMorvekSceneNode*>(document->EntityAt(kind, index));
}

} // namespace

void DocumentScene::ListAllSceneNodes(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& nodes,
                                      bool through_instances)
{
    // The documents being listed, each with where its listing stands, so that a chain of documents each placing
    // the next is listed without recursion; none is entered from within itself.
    struct Listing
    {
        const CMorvekDocument* document;
        std::size_t table;
        unsigned index;
    };
    std::vector<Listing> listings{{document, 0, 1}};
    std::unordered_set<const CMorvekDocument*> on_path{document};
    while (!listings.empty())
    {
        Listing& listing = listings.back();
        if (listing.table == std::size(kNodeTables))
        {
            on_path.erase(listing.document);
            listings.pop_back();
            continue;
        }
        const enumEntityType kind = kNodeTables[listing.table];
        if (listing.index >= listing.document->TableSize(kind))
        {
            ++listing.table;
            listing.index = 1;
            continue;
        }
        CMorvekSceneNode* node = NodeInTable(listing.document, kind, listing.index++);
        nodes.push_back(node);
        const CMorvekDocument* definition =
            through_instances && node != nullptr ? SceneWalk::PlacedDocument(node) : nullptr;
        if (definition != nullptr && on_path.insert(definition).second)
        {
            listings.push_back({definition, 0, 1});
        }
    }
}

void DocumentScene::ListRoots(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& roots)
{
    // The tables that hold their defaults alone, as most of a document's do, are not read: a walk through a chain
    // of documents lists the roots of each.
    const std::uint32_t filed = document->KindsFiledPastDefaults();
    for (const enumEntityType kind : kNodeTables)
    {
        if ((filed & static_cast<std::uint32_t>(kind)) == 0)
        {
            continue;
        }
        const CMorvekEntityTable* table = document->Entities(kind);
        const std::size_t size = table != nullptr ? table->size() : 0;
        for (std::size_t index = 1; index < size; ++index)
        {
            // A document files an entity only in the table of a kind it is of.
            auto* node = static_cast<CMorvekSceneNode*>((*table)[index]);
            if (node != nullptr && node->Parent(false) == nullptr)
            {
                roots.push_back(node);
            }
        }
    }
}

CMorvekSceneNode* DocumentScene::FirstInstanceReferencing(const CMorvekDocument* document)
{
    for (const CMorvekID* id : document->InstancesReferencingThisDocument().Entries())
    {
        CMorvekSceneNode* instance = SceneNodeOf(*id);
        if (instance != nullptr && instance->EntityType() == ENTITY_DOCUMENT_INSTANCE)
        {
            return instance;
        }
    }
    return nullptr;
}

bool DocumentScene::WouldCloseARing(const CMorvekUUID& placing_uuid, const CMorvekDocument& definition)
{
    if (definition.UUID() == placing_uuid)
    {
        return true;
    }
    // Both searches follow placements into every document that exists under the UUID named, whether a container
    // files it or not: a document filed nowhere for now may be filed again, and the ring with it. A node made the
    // child of a node of another document hangs its own document's nodes below that one as an instance would, so
    // such a link counts as a placement too: a climb goes from the child to the parent whatever their documents.
    // Down: the documents definition places, each read node by node, slot by slot of its tables of scene nodes,
    // through its instances and its children of other documents, each document once.
    struct Below
    {
        const CMorvekDocument* document;
        std::size_t table;
        unsigned slot;
    };
    std::vector<Below> down{{&definition, 0, 1}};
    std::unordered_set<const CMorvekDocument*> entered{&definition};
    std::size_t down_steps = 0;
    std::vector<CMorvekSceneNode*> children;
    // Enters the documents under the UUID; true when it is placing_uuid.
    const auto enter = [&](const CMorvekUUID& uuid)
    {
        if (uuid == placing_uuid)
        {
            return true;
        }
        for (const CMorvekDocument* placed : CMorvekDocument::WithUUID(uuid))
        {
            if (entered.insert(placed).second)
            {
                down.push_back({placed, 0, 1});
            }
        }
        return false;
    };
    const auto step_down = [&]
    {
        while (!down.empty())
        {
            Below& frame = down.back();
            if (frame.table == std::size(kNodeTables))
            {
                down.pop_back();
            }
            else if (frame.slot >= frame.document->TableSize(kNodeTables[frame.table]))
            {
                ++frame.table;
                frame.slot = 1;
            }
            else
            {
                break;
            }
        }
        if (down.empty())
        {
            return SearchStep::Ended;
        }
        ++down_steps;
        Below& frame = down.back();
        const enumEntityType kind = kNodeTables[frame.table];
        const CMorvekDocument* holder = frame.document;
        const CMorvekSceneNode* node = NodeInTable(holder, kind, frame.slot++);
        if (node == nullptr)
        {
            return SearchStep::Going;
        }
        if (kind == ENTITY_DOCUMENT_INSTANCE &&
            enter(static_cast<const CMorvekDocumentInstance*>(node)->DefinitionUUID()))
        {
            return SearchStep::Found;
        }
        children.clear();
        node->Children(children, false);
        for (const CMorvekSceneNode* child : children)
        {
            if (child->ID().DocumentUUID() != holder->UUID() && enter(child->ID().DocumentUUID()))
            {
                return SearchStep::Found;
            }
        }
        return SearchStep::Going;
    };

    // Up: the UUIDs of the documents that place the documents under placing_uuid, through every instance that
    // places one (CMorvekDocumentInstance::ForEachPlacing), whatever the documents' sets of instances list, and
    // through the parents in other documents of their nodes. The instances placing one UUID are taken in one step
    // and counted as that many, and so are the nodes of its documents.
    std::vector<CMorvekUUID> up{placing_uuid};
    std::set<CMorvekUUID> reached{placing_uuid};
    std::size_t up_steps = 0;
    const auto step_up = [&]
    {
        if (up.empty())
        {
            return SearchStep::Ended;
        }
        const CMorvekUUID placed = up.back();
        up.pop_back();
        ++up_steps;
        bool found = false;
        const auto reach = [&](const CMorvekUUID& above)
        {
            found = found || above == definition.UUID();
            if (above.IsValid() && reached.insert(above).second)
            {
                up.push_back(above);
            }
        };
        CMorvekDocumentInstance::ForEachPlacing(placed,
                                                [&](const CMorvekDocumentInstance& instance)
                                                {
                                                    ++up_steps;
                                                    reach(instance.ID().DocumentUUID());
                                                });
        for (const CMorvekDocument* document : CMorvekDocument::WithUUID(placed))
        {
            for (const enumEntityType kind : kNodeTables)
            {
                const unsigned size = document->TableSize(kind);
                up_steps += size;
                for (unsigned slot = 1; slot < size; ++slot)
                {
                    const CMorvekSceneNode* node = NodeInTable(document, kind, slot);
                    const CMorvekSceneNode* parent = node != nullptr ? node->Parent(false) : nullptr;
                    if (parent != nullptr && parent->ID().DocumentUUID() != placed)
                    {
                        reach(parent->ID().DocumentUUID());
                    }
                }
            }
        }
        return found ? SearchStep::Found : SearchStep::Going;
    };

    return RaceSearches(step_up, up_steps, step_down, down_steps);
}

bool DocumentScene::CutPlacementsToTrees(const std::vector<CMorvekDocument*>& documents)
{
    enum class Walk : std::uint8_t
    {
        Unseen,
        Within,
        Done
    };
    std::unordered_map<const CMorvekDocument*, Walk> walks;
    for (const CMorvekDocument* document : documents)
    {
        walks.emplace(document, Walk::Unseen);
    }
    // The instance at the slot of the document's table of instances, and the document it places among those read.
    const auto placement = [&walks](const CMorvekDocument* document, unsigned slot)
    {
        // A document files an entity only in the table of a kind it is of.
        auto* instance = static_cast<CMorvekDocumentInstance*>(document->EntityAt(ENTITY_DOCUMENT_INSTANCE, slot));
        CMorvekDocument* placed = instance != nullptr ? instance->DefinitionDocument() : nullptr;
        return std::pair{instance, walks.contains(placed) ? placed : nullptr};
    };
    bool cut = false;
    struct Within
    {
        const CMorvekDocument* document;
        unsigned slot;
    };
    std::vector<Within> path;
    for (const CMorvekDocument* start : documents)
    {
        if (walks[start] != Walk::Unseen)
        {
            continue;
        }
        walks[start] = Walk::Within;
        path.push_back({start, 1});
        while (!path.empty())
        {
            Within& within = path.back();
            if (within.slot >= within.document->TableSize(ENTITY_DOCUMENT_INSTANCE))
            {
                walks[within.document] = Walk::Done;
                path.pop_back();
                continue;
            }
            const auto [instance, placed] = placement(within.document, within.slot++);
            if (placed == nullptr)
            {
                continue;
            }
            Walk& walk = walks[placed];
            if (walk == Walk::Within)
            {
                static_cast<void>(instance->SetDefinitionDocument(nullptr));
                cut = true;
            }
            else if (walk == Walk::Unseen)
            {
                walk = Walk::Within;
                path.push_back({placed, 1});
            }
        }
    }
    // A set entry naming no instance that places the document would lead a climb where no walk goes.
    std::vector<CMorvekDocumentInstance*> placing;
    for (CMorvekDocument* document : documents)
    {
        placing.clear();
        document->InstancesReferencingThisDocument().ForEachEntry(
            [&](const CMorvekID& id)
            {
                auto* instance = dynamic_cast<CMorvekDocumentInstance*>(SceneNodeOf(id));
                if (instance != nullptr && instance->DefinitionUUID() == document->UUID())
                {
                    placing.push_back(instance);
                }
            });
        cut = document->SetInstancesReferencingThisDocument(placing) || cut;
    }
    return cut;
}

void DocumentScene::ListBoundingBoxes(const CMorvekDocument* document, std::vector<CMorvekBoundingBox>& boxes,
                                      int exclude_kinds)
{
    CMorvekSceneNode::ListBoxes(nullptr, document, boxes, exclude_kinds, {});
}

CMorvekBoundingBox DocumentScene::BoundingBox(const CMorvekDocument* document, int exclude_kinds)
{
    CMorvekBoundingBox box;
    bool any_valid = false;
    std::vector<CMorvekBoundingBox> boxes;
    CMorvekSceneNode::ListBoxes(nullptr, document, boxes, exclude_kinds,
                                [&](std::vector<CMorvekBoundingBox>& node_boxes, std::size_t first)
                                {
                                    for (std::size_t k = first; k < node_boxes.size(); ++k)
                                    {
                                        if (node_boxes[k].IsValid())
                                        {
                                            box.Include(node_boxes[k]);
                                            any_valid = true;
                                        }
                                    }
                                    node_boxes.erase(node_boxes.begin() + static_cast<std::ptrdiff_t>(first),
                                                     node_boxes.end());
                                });
    // Boxes that are not valid bound nothing: a scene that lists only those has no extent.
    box.MarkAsValid(any_valid);
    return box;
}

bool DocumentScene::HasVisibleVerticies(const CMorvekDocument* document)
{
    return CMorvekSceneNode::HasVisibleVerticiesBelow(nullptr, document);
}

void DocumentScene::ListAllReferencedEntities(const CMorvekDocument* document, std::set<CMorvekEntity*>& found,
                                              unsigned int kinds)
{
    CMorvekSceneNode::ListReferencedEntities(nullptr, document, found, kinds);
}

// Apart from SceneWalker: it goes by each document's table of instances, not its trees, which its work edits.
void DocumentScene::ForEachPlacedDocument(CMorvekDocument& document, const PlacedDocumentsWork& work)
{
    // The documents being handled, each with the next slot of its table of instances and the instance whose
    // document is being handled above it.
    struct Handling
    {
        CMorvekDocument* document;
        unsigned slot;
        CMorvekSceneNode* instance;
    };
    std::vector<Handling> handling{{&document, 1, nullptr}};
    if (work.enter)
    {
        work.enter(document);
    }
    while (!handling.empty())
    {
        Handling& top = handling.back();
        if (top.instance != nullptr)
        {
            CMorvekSceneNode* done = std::exchange(top.instance, nullptr);
            if (work.after)
            {
                work.after(*top.document, *done);
            }
            continue;
        }
        if (top.slot >= top.document->TableSize(ENTITY_DOCUMENT_INSTANCE))
        {
            CMorvekDocument* done = top.document;
            handling.pop_back();
            if (work.leave)
            {
                work.leave(*done);
            }
            continue;
        }
        auto* instance = NodeInTable(top.document, ENTITY_DOCUMENT_INSTANCE, top.slot++);
        if (instance == nullptr)
        {
            continue;
        }
        CMorvekDocument* placed = work.next ? work.next(*instance) : nullptr;
        if (placed == nullptr)
        {
            if (work.after)
            {
                work.after(*top.document, *instance);
            }
            continue;
        }
        top.instance = instance;
        handling.push_back({placed, 1, nullptr});
        if (work.enter)
        {
            work.enter(*placed);
        }
    }
}

} // namespace Morvek
