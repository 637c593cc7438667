#include "document/CMorvekDocument.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "operations/CMorvekInstanceMerger.h"
#include "operations/DocumentNodeSlots.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekSceneNode.h"

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <set>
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

} // namespace

void CMorvekDocument::ListInstances(std::vector<std::vector<CMorvek3DObject*>>& groups, bool sameMaterial,
                                    bool skipHidden, bool skipDeleted) const
{
    std::vector<CMorvekEntity*> found;
    ListAllReferencedEntities(found, ENTITY_3D_OBJECT);
    // Identifier order, so that the groups and what is made of them do not depend on where entities lie in memory.
    // Each identifier is copied once: a copy joins its entity's referrers.
    std::vector<CMorvekID> ids;
    ids.reserve(found.size());
    for (const CMorvekEntity* entity : found)
    {
        ids.push_back(entity->ID());
    }
    std::vector<std::size_t> order(found.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&ids](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    std::unordered_set<const CMorvek3DObject*> held;
    for (const std::size_t position : order)
    {
        CMorvekEntity* entity = found[position];
        auto* candidate = dynamic_cast<CMorvek3DObject*>(entity);
        if (candidate == nullptr || held.count(candidate) != 0 || (skipHidden && candidate->IsHidden()) ||
            (skipDeleted && candidate->IsDeleted()))
        {
            continue;
        }
        std::vector<CMorvek3DObject*> group;
        candidate->ListInstances(group, sameMaterial, true, true);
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

void CMorvekDocument::CombineInstances(int minimum, int largest, bool withHidden, bool withDeleted)
{
    std::vector<std::vector<CMorvek3DObject*>> groups;
    ListInstances(groups, true, !withHidden, !withDeleted);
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
        // Per node under which a merged object hangs (null for members without parent), in the order first met.
        std::vector<std::pair<CMorvekSceneNode*, std::vector<CMorvekMatrix>>> placements;
        std::unordered_map<CMorvekSceneNode*, std::size_t> placementsOf;
        std::vector<CMorvek3DObject*> placed;
        for (CMorvek3DObject* member : group)
        {
            const CMorvekTransform* own = member->LocalTransform();
            CMorvekMatrix placement = own != nullptr ? own->Matrix() : CMorvekMatrix();
            CMorvekSceneNode* node = member->Parent(false);
            for (unsigned steps = bound; node != nullptr && stops.count(node) == 0; --steps)
            {
                if (steps == 0)
                {
                    break;
                }
                const CMorvekTransform* transform = node->LocalTransform();
                if (transform != nullptr && !transform->Matrix().IsIdentity())
                {
                    placement = transform->Matrix() * placement;
                }
                node = node->Parent(false);
            }
            if (node != nullptr && stops.count(node) == 0)
            {
                continue;
            }
            const auto [position, added] = placementsOf.try_emplace(node, placements.size());
            if (added)
            {
                placements.emplace_back(node, std::vector<CMorvekMatrix>());
            }
            placements[position->second].second.push_back(placement);
            placed.push_back(member);
        }

        bool merged = !placements.empty();
        for (const auto& [node, matrices] : placements)
        {
            const CMorvekInstanceMerger merger(group.front(), matrices);
            if (merger.Merged() == nullptr)
            {
                merged = false;
                break;
            }
            merger.Merged()->SetParent(node);
        }
        // A member goes only once its copy is made; what it alone used goes with it, what others use stays.
        if (merged)
        {
            for (CMorvek3DObject* member : placed)
            {
                member->MarkAsDeleted(true);
            }
        }
    }
}

namespace
{

// The definition documents handled in the outermost GenerateNormals call, and how deep the calls are nested.
std::set<const CMorvekDocument*> normalsHandled;
int normalsDepth = 0;

// One level of nesting for the time of a call, however it ends.
class NormalsNesting
{
public:
    NormalsNesting()
    {
        if (normalsDepth++ == 0)
        {
            normalsHandled.clear();
        }
    }
    ~NormalsNesting() { --normalsDepth; }
    NormalsNesting(const NormalsNesting&) = delete;
    NormalsNesting& operator=(const NormalsNesting&) = delete;
};

} // namespace

void CMorvekDocument::GenerateNormals(bool force)
{
    const NormalsNesting nesting;
    for (unsigned index = 1; index < TableSize(ENTITY_GEOMETRY); ++index)
    {
        if (auto* geometry = dynamic_cast<CMorvekGeometry*>(EntityAt(ENTITY_GEOMETRY, index)))
        {
            geometry->GenerateNormals(force, false, std::numbers::pi / 2);
        }
    }
    for (unsigned index = 1; index < TableSize(ENTITY_DOCUMENT_INSTANCE); ++index)
    {
        const auto* instance = dynamic_cast<const CMorvekSceneNode*>(EntityAt(ENTITY_DOCUMENT_INSTANCE, index));
        CMorvekDocument* definition = instance != nullptr ? instance->DefinitionDocument() : nullptr;
        if (definition != nullptr && normalsHandled.insert(definition).second)
        {
            definition->GenerateNormals(force);
        }
    }
}

std::vector<CMorvekVerticiesNormalsTable*> CMorvekDocument::GuaranteeCorrectNormals()
{
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    return CMorvek3DObject::GuaranteeCorrectNormals(roots);
}

} // namespace Morvek
