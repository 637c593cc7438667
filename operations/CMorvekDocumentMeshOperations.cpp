// The document-wide mesh operations: the groups of 3D objects that share a geometry and their combining, and the
// normals of every geometry, each once however often it is placed.
#include "document/CMorvekDocument.h"

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "operations/CMorvekInstanceMerger.h"
#include "operations/DocumentNodeSlots.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/DocumentScene.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>
#include <set>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

// The most steps the stop-node descent takes.
constexpr int kMostDescentSteps = 10000;

bool HasLiveChildren(const CMorvekSceneNode& node)
{
    std::vector<CMorvekSceneNode*> children;
    node.Children(children, false);
    return std::any_of(children.begin(), children.end(),
                       [](const CMorvekSceneNode* child) { return child != nullptr && !child->IsDeleted(); });
}

// The ancestors of the node from its root down to its parent, along the parent references, for at most
// `bound` steps, so that a chain read from a file that loops ends.
std::vector<CMorvekSceneNode*> PathFromRoot(const CMorvekSceneNode& node, unsigned bound)
{
    std::vector<CMorvekSceneNode*> path;
    for (CMorvekSceneNode* parent = node.Parent(false); parent != nullptr && path.size() < bound;
         parent = parent->Parent(false))
    {
        path.push_back(parent);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The nodes where the members' paths part, and every common ancestor above them: each member with a parent
// meets one of them on its way up, members right under the node where the paths part included.
std::unordered_set<CMorvekSceneNode*> StopNodes(const std::vector<CMorvek3DObject*>& members, unsigned bound)
{
    std::unordered_set<CMorvekSceneNode*> first;
    std::unordered_set<CMorvekSceneNode*> onPaths;
    for (const CMorvek3DObject* member : members)
    {
        const std::vector<CMorvekSceneNode*> path = PathFromRoot(*member, bound);
        if (!path.empty())
        {
            first.insert(path.front());
            onPaths.insert(path.begin(), path.end());
        }
    }
    std::unordered_set<CMorvekSceneNode*> stops;
    std::vector<CMorvekSceneNode*> children;
    for (int step = 0; step < kMostDescentSteps && first.size() == 1 && onPaths.size() > 1; ++step)
    {
        CMorvekSceneNode* node = *first.begin();
        stops.insert(node);
        children.clear();
        node->Children(children, false);
        std::unordered_set<CMorvekSceneNode*> next;
        for (CMorvekSceneNode* child : children)
        {
            if (onPaths.count(child) != 0 && stops.count(child) == 0)
            {
                next.insert(child);
            }
        }
        if (next.empty())
        {
            break;
        }
        first = std::move(next);
    }
    stops.insert(first.begin(), first.end());
    return stops;
}

// The place of a member that meets no stop node.
constexpr std::uint32_t kUnplaced = std::numeric_limits<std::uint32_t>::max();

// Walks from the member along Parent(false) for at most bound steps to the stop node it meets (null for a member
// without parent); false when it meets none. The placement, when asked for, receives the member's own transform
// and then each transform on the way up.
bool PlacementBelowStop(const CMorvek3DObject& member, const std::unordered_set<CMorvekSceneNode*>& stops,
                        unsigned bound, CMorvekSceneNode*& node, CMorvekMatrix* placement)
{
    if (placement != nullptr)
    {
        const CMorvekTransform* own = member.LocalTransform();
        *placement = own != nullptr ? own->Matrix() : CMorvekMatrix();
    }
    node = member.Parent(false);
    for (unsigned steps = bound; node != nullptr && stops.count(node) == 0; --steps)
    {
        if (steps == 0)
        {
            break;
        }
        const CMorvekTransform* transform = node->LocalTransform();
        if (placement != nullptr && transform != nullptr && !transform->Matrix().IsIdentity())
        {
            *placement = transform->Matrix() * *placement;
        }
        node = node->Parent(false);
    }
    return node == nullptr || stops.count(node) != 0;
}

// An entity with its identifier's order read once, into one contiguous record, so that a sort compares numbers
// in place instead of following every entity to its identifier.
struct IdentifierKey
{
    std::int32_t type;
    unsigned index;
    CMorvekUUID document;
    CMorvekEntity* entity;

    // The order of the identifiers: type (signed), document UUID, index.
    friend bool operator<(const IdentifierKey& a, const IdentifierKey& b)
    {
        if (a.type != b.type)
        {
            return a.type < b.type;
        }
        // The entities of one document share its UUID: equal bytes settle it without the UUID's own order.
        if (std::memcmp(&a.document, &b.document, sizeof(CMorvekUUID)) != 0)
        {
            return a.document < b.document;
        }
        return a.index < b.index;
    }
};
static_assert(std::has_unique_object_representations_v<CMorvekUUID>, "equal UUIDs have equal bytes");

void SortByIdentifier(std::vector<CMorvekEntity*>& entities)
{
    std::vector<IdentifierKey> keys;
    keys.reserve(entities.size());
    for (CMorvekEntity* entity : entities)
    {
        const CMorvekID& id = entity->ID();
        keys.push_back({std::int32_t{id.EntityType()}, id.Index(), id.DocumentUUID(), entity});
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        entities[k] = keys[k].entity;
    }
}

} // namespace

void CMorvekDocument::ListInstances(std::vector<std::vector<CMorvek3DObject*>>& groups, bool same_material,
                                    bool skip_hidden, bool skip_deleted) const
{
    std::vector<CMorvekEntity*> found;
    ListAllReferencedEntities(found, ENTITY_3D_OBJECT);
    // Identifier order, so that the groups and what is made of them do not depend on where entities lie in memory.
    SortByIdentifier(found);
    std::unordered_set<const CMorvek3DObject*> held;
    held.reserve(found.size());
    for (CMorvekEntity* entity : found)
    {
        auto* candidate = dynamic_cast<CMorvek3DObject*>(entity);
        if (candidate == nullptr || held.count(candidate) != 0 || (skip_hidden && candidate->IsHidden()) ||
            (skip_deleted && candidate->IsDeleted()))
        {
            continue;
        }
        std::vector<CMorvek3DObject*> group;
        candidate->ListInstances(group, same_material, true, true);
        // Geometries are shared across documents by tree copies: a group stays within its candidate's document.
        const CMorvekUUID& document = candidate->ID().DocumentUUID();
        std::erase_if(group, [&](const CMorvek3DObject* member)
                      { return member->ID().DocumentUUID() != document || !held.insert(member).second; });
        if (!group.empty())
        {
            groups.push_back(std::move(group));
        }
    }
}

void CMorvekDocument::CombineInstances(int minimum, int largest, bool with_hidden, bool with_deleted)
{
    std::vector<std::vector<CMorvek3DObject*>> groups;
    ListInstances(groups, true, !with_hidden, !with_deleted);
    const unsigned bound = NodeSlotsOf(*this);
    for (std::vector<CMorvek3DObject*>& group : groups)
    {
        // Deleting a member with live children would delete them with it.
        std::erase_if(group, [](const CMorvek3DObject* member) { return HasLiveChildren(*member); });
        if (group.empty() || group.size() < static_cast<unsigned>(minimum))
        {
            continue;
        }
        long vertices = 0;
        long polygons = 0;
        group.front()->VerticesAndPolygonsCount(vertices, polygons);
        if (vertices > largest)
        {
            continue;
        }

        const std::unordered_set<CMorvekSceneNode*> stops = StopNodes(group, bound);
        // The nodes under which merged objects hang (null for members without parent), in the order first met, and
        // each member's place among them. Placements are worked out as the merged tables are filled, so that none
        // is kept for every member.
        std::vector<CMorvekSceneNode*> nodes;
        std::unordered_map<CMorvekSceneNode*, std::uint32_t> slotOf;
        std::vector<std::uint32_t> slots(group.size(), kUnplaced);
        std::vector<std::uint32_t> starts(1, 0);
        for (std::size_t k = 0; k < group.size(); ++k)
        {
            CMorvekSceneNode* node = nullptr;
            if (!PlacementBelowStop(*group[k], stops, bound, node, nullptr))
            {
                continue;
            }
            const auto [position, added] = slotOf.try_emplace(node, static_cast<std::uint32_t>(nodes.size()));
            if (added)
            {
                nodes.push_back(node);
                starts.push_back(0);
            }
            slots[k] = position->second;
            ++starts[position->second + 1];
        }
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        // The members of each node together, in group order.
        std::vector<const CMorvek3DObject*> placed(starts.back());
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t k = 0; k < group.size(); ++k)
        {
            if (slots[k] != kUnplaced)
            {
                placed[next[slots[k]]++] = group[k];
            }
        }

        bool merged = !nodes.empty();
        for (std::size_t n = 0; n < nodes.size() && merged; ++n)
        {
            const auto members = std::span(placed).subspan(starts[n], starts[n + 1] - starts[n]);
            const CMorvekInstanceMerger merger(group.front(), members.size(),
                                               [&](std::size_t k)
                                               {
                                                   CMorvekSceneNode* node = nullptr;
                                                   CMorvekMatrix placement;
                                                   PlacementBelowStop(*members[k], stops, bound, node, &placement);
                                                   return placement;
                                               });
            merged = merger.Merged() != nullptr;
            if (merged)
            {
                merger.Merged()->SetParent(nodes[n]);
            }
        }
        // A member goes only once its copy is made; what it alone used goes with it, what others use stays.
        if (merged)
        {
            for (std::size_t k = 0; k < group.size(); ++k)
            {
                if (slots[k] != kUnplaced)
                {
                    group[k]->MarkAsDeleted(true);
                }
            }
        }
    }
}

void CMorvekDocument::GenerateNormals(bool force)
{
    // The definitions are handled once each, in the order the recursion through their instances would take.
    std::unordered_set<const CMorvekDocument*> handled;
    DocumentScene::PlacedDocumentsWork work;
    work.enter = [force](CMorvekDocument& document)
    {
        for (unsigned index = 1; index < document.TableSize(ENTITY_GEOMETRY); ++index)
        {
            if (auto* geometry = dynamic_cast<CMorvekGeometry*>(document.EntityAt(ENTITY_GEOMETRY, index)))
            {
                geometry->GenerateNormals(force, false, std::numbers::pi / 2);
            }
        }
    };
    work.next = [&handled](CMorvekSceneNode& instance)
    {
        CMorvekDocument* definition = instance.DefinitionDocument();
        return definition != nullptr && handled.insert(definition).second ? definition : nullptr;
    };
    DocumentScene::ForEachPlacedDocument(*this, work);
}

std::vector<CMorvekVerticiesNormalsTable*> CMorvekDocument::GuaranteeCorrectNormals()
{
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    return CMorvek3DObject::GuaranteeCorrectNormals(roots);
}

} // namespace Morvek
