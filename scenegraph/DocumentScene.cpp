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

std::vector<CMorvekDocumentInstance*>
DocumentScene::PlacementsClosingRings(std::span<const CMorvekDocument* const> documents, const ParentOf& parent_of)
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
    // The trees are trees, so each instance hangs below the root its parent chain ends at, and the instance places
    // its definition below the document of that root: the document whose placements show it. Each node's answer
    // is kept for the nodes above it, so that every chain is climbed once.
    std::unordered_map<const CMorvekSceneNode*, const CMorvekDocument*> tops;
    std::vector<const CMorvekSceneNode*> climbed;
    const auto document_of_top = [&](const CMorvekSceneNode* node)
    {
        climbed.clear();
        const CMorvekDocument* top = nullptr;
        for (const CMorvekSceneNode* step = node; step != nullptr; step = parent_of(*step))
        {
            if (const auto known = tops.find(step); known != tops.end())
            {
                top = known->second;
                break;
            }
            climbed.push_back(step);
            top = step->Holder();
        }
        for (const CMorvekSceneNode* step : climbed)
        {
            tops[step] = top;
        }
        return top;
    };
    // The instances that place one of the documents, by the document their placements show them in, each
    // document's in the order of the documents and of their slots.
    std::unordered_map<const CMorvekDocument*, std::vector<CMorvekDocumentInstance*>> shown_in;
    for (const CMorvekDocument* document : documents)
    {
        for (unsigned slot = 1; slot < document->TableSize(ENTITY_DOCUMENT_INSTANCE); ++slot)
        {
            // A document files an entity only in the table of a kind it is of.
            auto* instance = static_cast<CMorvekDocumentInstance*>(document->EntityAt(ENTITY_DOCUMENT_INSTANCE, slot));
            if (instance != nullptr && walks.contains(instance->DefinitionDocument()))
            {
                shown_in[document_of_top(instance)].push_back(instance);
            }
        }
    }
    std::vector<CMorvekDocumentInstance*> closing;
    struct Within
    {
        const CMorvekDocument* document;
        std::size_t next;
    };
    std::vector<Within> path;
    const std::vector<CMorvekDocumentInstance*> none;
    const auto placements_shown_in =
        [&](const CMorvekDocument* document) -> const std::vector<CMorvekDocumentInstance*>&
    {
        const auto found = shown_in.find(document);
        return found != shown_in.end() ? found->second : none;
    };
    for (const CMorvekDocument* start : documents)
    {
        if (walks[start] != Walk::Unseen)
        {
            continue;
        }
        walks[start] = Walk::Within;
        path.push_back({start, 0});
        while (!path.empty())
        {
            Within& within = path.back();
            const std::vector<CMorvekDocumentInstance*>& instances = placements_shown_in(within.document);
            if (within.next >= instances.size())
            {
                walks[within.document] = Walk::Done;
                path.pop_back();
                continue;
            }
            CMorvekDocumentInstance* instance = instances[within.next++];
            const CMorvekDocument* placed = instance->DefinitionDocument();
            Walk& walk = walks[placed];
            if (walk == Walk::Within)
            {
                closing.push_back(instance);
            }
            else if (walk == Walk::Unseen)
            {
                walk = Walk::Within;
                path.push_back({placed, 0});
            }
        }
    }
    return closing;
}

bool DocumentScene::CutPlacementsToTrees(const std::vector<CMorvekDocument*>& documents)
{
    const std::vector<const CMorvekDocument*> read(documents.begin(), documents.end());
    bool cut = false;
    for (CMorvekDocumentInstance* instance :
         PlacementsClosingRings(read, [](const CMorvekSceneNode& node) { return node.Parent(false); }))
    {
        static_cast<void>(instance->SetDefinitionDocument(nullptr));
        cut = true;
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
