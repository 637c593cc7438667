#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekBSpline.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneWalk.h"

#include <cstdint>

namespace Morvek
{

namespace
{

// The answer of a distance search that found nothing (a decimal a little below the largest double).
constexpr double kNothingFound = 1.79769313e308;

} // namespace

void CMorvekSceneNode::ListBoundingBoxesInWalk(std::vector<CMorvekBoundingBox>& boxes, int excludeKinds,
                                               SceneWalk& walk, const ListedBoxes& listed)
{
    // Each node's own boxes are listed when the node is reached, moved at once by the product of the local
    // transforms between this node's frame and the node's (this node's own transform is not part of it), and held
    // until its subtree's boxes are listed. A node without own content then needs nothing after its children, so
    // that a chain of such nodes is walked in constant room.
    struct Placed
    {
        CMorvekMatrix placement;
        // Where the node's own boxes begin among those held.
        std::size_t ownFirst;
    };
    ScratchVector<CMorvekBoundingBox> own_room;
    std::vector<CMorvekBoundingBox>& own = *own_room;
    WalkSubtree(
        walk, this, nullptr, Placed{CMorvekMatrix(), 0},
        [&](CMorvekSceneNode* node, CMorvekSceneNode* parent, Placed& placed)
        {
            if (parent != nullptr)
            {
                if (node->IsDeleted() || node->IsHidden())
                {
                    return WalkStep::Skip;
                }
                ApplyLocalTransform(placed.placement, node);
            }
            // Without children entries nothing comes below the node: its own boxes go straight to the answer.
            const bool last = node->m_children.empty();
            std::vector<CMorvekBoundingBox>& into = last ? boxes : own;
            const std::size_t first = into.size();
            node->ListOwnBoundingBoxes(into, excludeKinds, walk);
            if (into.size() == first)
            {
                return WalkStep::DescendNoLeave;
            }
            if (!placed.placement.IsIdentity())
            {
                for (std::size_t k = first; k < into.size(); ++k)
                {
                    into[k].ModifyByTransform(placed.placement);
                }
            }
            if (last)
            {
                if (listed)
                {
                    listed(boxes, first);
                }
                return WalkStep::DescendNoLeave;
            }
            placed.ownFirst = first;
            return WalkStep::Descend;
        },
        [&](CMorvekSceneNode*, Placed& placed, Placed*)
        {
            const std::size_t first = boxes.size();
            const auto own_first = own.begin() + static_cast<std::ptrdiff_t>(placed.ownFirst);
            boxes.insert(boxes.end(), own_first, own.end());
            own.erase(own_first, own.end());
            if (listed)
            {
                listed(boxes, first);
            }
        });
}

CMorvekBoundingBox CMorvekSceneNode::BoundingBox(bool inParentFrame, int excludeKinds)
{
    std::vector<CMorvekBoundingBox> boxes;
    ListBoundingBoxes(boxes, excludeKinds);
    if (boxes.empty())
    {
        return CMorvekBoundingBox();
    }
    if (inParentFrame)
    {
        CMorvekBoundingBox::ModifyByTransform(boxes, LocalTransform(), 0);
    }
    CMorvekBoundingBox box = boxes.front();
    for (std::size_t k = 1; k < boxes.size(); ++k)
    {
        box.Include(boxes[k]);
    }
    box.MarkAsValid(true);
    return box;
}

double CMorvekSceneNode::ComputeDistanceToPlane(const CMorvek3DVertex& planePoint, const CMorvek3DVertex& planeNormal,
                                                const CMorvekMatrix& m, CMorvek3DVertex* nearest, int* count)
{
    if (IsHidden() || IsDeleted())
    {
        return kNothingFound;
    }
    SceneWalk walk(ID().Document());
    const Nearest found = ComputeDistanceInWalk(planePoint, planeNormal, m, walk);
    if (nearest != nullptr)
    {
        *nearest = found.point;
    }
    if (count != nullptr)
    {
        *count = found.count;
    }
    return found.distance;
}

double CMorvekSceneNode::ComputeDistanceToPlane(const std::vector<CMorvekNodePath>& paths,
                                                const CMorvek3DVertex& planePoint, const CMorvek3DVertex& planeNormal,
                                                CMorvek3DVertex* nearest, int* count, bool skipFixed)
{
    Nearest best{kNothingFound, CMorvek3DVertex(0, 0, 0), 1};
    for (const CMorvekNodePath& path : paths)
    {
        CMorvekSceneNode* node = path.SceneNode();
        if (node == nullptr || (skipFixed && node->IsFixed()))
        {
            continue;
        }
        CMorvek3DVertex point(0, 0, 0);
        int point_count = 1;
        const double distance = node->ComputeDistanceToPlane(
            planePoint, planeNormal, ComputeNodePathPreFinalTransform(path.nodes), &point, &point_count);
        // A path that found nothing has no point to average in.
        if (distance != kNothingFound)
        {
            AccumulateNearestPoint(best, distance, point, point_count);
        }
    }
    if (nearest != nullptr)
    {
        *nearest = best.point;
    }
    if (count != nullptr)
    {
        *count = best.count;
    }
    return best.distance;
}

CMorvekSceneNode::Nearest CMorvekSceneNode::ComputeDistanceInWalk(const CMorvek3DVertex& planePoint,
                                                                  const CMorvek3DVertex& planeNormal,
                                                                  const CMorvekMatrix& m, SceneWalk& walk)
{
    struct Search
    {
        CMorvekMatrix world;
        Nearest best;
    };
    const Nearest nothing{kNothingFound, CMorvek3DVertex(0, 0, 0), 1};
    Nearest found = nothing;
    WalkSubtree(
        walk, this, nullptr, Search{m, nothing},
        [&](CMorvekSceneNode* node, CMorvekSceneNode*, Search& search)
        {
            if (node->IsHidden() || node->IsDeleted())
            {
                return WalkStep::Skip;
            }
            ApplyLocalTransform(search.world, node);
            search.best = nothing;
            node->AccumulateOwnNearestPoints(planePoint, planeNormal, search.world, search.best, walk);
            return WalkStep::Descend;
        },
        [&](CMorvekSceneNode*, Search& search, Search* parent)
        {
            if (parent == nullptr)
            {
                found = search.best;
            }
            // A subtree that found nothing has no point to average in.
            else if (search.best.distance != kNothingFound)
            {
                AccumulateNearestPoint(parent->best, search.best.distance, search.best.point, search.best.count);
            }
        });
    return found;
}

void CMorvekSceneNode::AccumulateOwnNearestPoints(const CMorvek3DVertex& planePoint, const CMorvek3DVertex& planeNormal,
                                                  const CMorvekMatrix& world, Nearest& best, SceneWalk& walk)
{
    const enumEntityType kind = EntityType();
    if (kind == ENTITY_CAMERA || kind == ENTITY_LIGHT_SOURCE)
    {
        const CMorvek3DVertex origin(0, 0, 0);
        CMorvek3DVertex placed = origin;
        placed.ModifyByTransform(world);
        AccumulateNearestPoint(best, origin.ComputeDistanceToPlane(planePoint, planeNormal, world), placed, 1);
        return;
    }
    if (const auto* object = dynamic_cast<const CMorvek3DObject*>(this))
    {
        AccumulateUsedVertices(object->Geometry(), planePoint, planeNormal, world, best);
        return;
    }
    if (const auto* spline = dynamic_cast<const CMorvekBSpline*>(this))
    {
        // Each control point's position is placed once, in one vertex reused for all, and measured where it lies.
        CMorvek3DVertex placed;
        const std::uint64_t count = spline->ControlPointsCount();
        for (std::uint64_t k = 0; k < count; ++k)
        {
            const CMorvekPoint3& point = spline->ControlPointAt(k)->Point().Point();
            placed.SetXYZ(point.x, point.y, point.z);
            placed.ModifyByTransform(world);
            AccumulateNearestPoint(best, placed.DistanceToPlane(planePoint, planeNormal), placed, 1);
        }
        return;
    }
    const CMorvekDocument* definition = DefinitionDocument();
    if (definition == nullptr || !walk.Enter(definition))
    {
        return;
    }
    for (CMorvekSceneNode* root : walk.RootsOf(definition))
    {
        const Nearest found = root->ComputeDistanceInWalk(planePoint, planeNormal, world, walk);
        if (found.distance != kNothingFound)
        {
            AccumulateNearestPoint(best, found.distance, found.point, found.count);
        }
    }
    walk.Leave();
}

void CMorvekSceneNode::AccumulateUsedVertices(const CMorvekGeometry* geometry, const CMorvek3DVertex& planePoint,
                                              const CMorvek3DVertex& planeNormal, const CMorvekMatrix& world,
                                              Nearest& best)
{
    const CMorvekVerticiesTable* vertices = geometry != nullptr ? geometry->VerticiesTable() : nullptr;
    const CMorvekPolygonsTable* polygons = geometry != nullptr ? geometry->PolygonsTable() : nullptr;
    if (vertices == nullptr || polygons == nullptr)
    {
        return;
    }
    // Each vertex a polygon names counts once, however many corners name it; a corner naming no vertex names
    // nothing.
    const std::uint64_t vertex_count = vertices->Size();
    ScratchVector<std::uint8_t> used_room;
    std::vector<std::uint8_t>& used = *used_room;
    used.assign(vertex_count, 0);
    const std::uint32_t polygon_count = polygons->Size();
    for (std::uint32_t p = 0; p < polygon_count; ++p)
    {
        for (const std::uint32_t corner : polygons->At(p)->Corners())
        {
            if (corner < vertex_count)
            {
                used[corner] = 1;
            }
        }
    }
    for (std::uint64_t v = 0; v < vertex_count; ++v)
    {
        if (used[v] == 0)
        {
            continue;
        }
        // A copy: the next At may reuse the element.
        const CMorvek3DVertex vertex = *vertices->At(v);
        const double distance = vertex.ComputeDistanceToPlane(planePoint, planeNormal, world);
        if (distance <= best.distance)
        {
            CMorvek3DVertex placed = vertex;
            placed.ModifyByTransform(world);
            AccumulateNearestPoint(best, distance, placed, 1);
        }
    }
}

void CMorvekSceneNode::AccumulateNearestPoint(Nearest& best, double distance, const CMorvek3DVertex& point, int count)
{
    if (distance < best.distance)
    {
        best.distance = distance;
        best.point = point;
        best.count = count;
    }
    // Exactly equal distances only: points a last bit apart are not averaged.
    else if (distance == best.distance)
    {
        best.point = (best.point * best.count + point * count) / (best.count + count);
        best.count += count;
    }
}

bool CMorvekSceneNode::HasVisibleVerticies() const
{
    SceneWalk walk(ID().Document());
    return HasVisibleVerticiesInWalk(walk);
}

bool CMorvekSceneNode::HasVisibleVerticiesInWalk(SceneWalk& walk) const
{
    struct None
    {
    };
    bool found = false;
    WalkSubtree(
        walk, const_cast<CMorvekSceneNode*>(this), nullptr, None{},
        [&](CMorvekSceneNode* node, CMorvekSceneNode*, None&)
        {
            if (node->IsHidden() || node->IsDeleted())
            {
                return WalkStep::Skip;
            }
            if (const auto* object = dynamic_cast<const CMorvek3DObject*>(node))
            {
                const CMorvekGeometry* geometry = object->Geometry();
                const CMorvekVerticiesTable* vertices = geometry != nullptr ? geometry->VerticiesTable() : nullptr;
                found = vertices != nullptr && vertices->Size() > 0;
            }
            const CMorvekDocument* definition = node->DefinitionDocument();
            if (!found && definition != nullptr && walk.Enter(definition))
            {
                found = DocumentScene::HasVisibleVerticies(definition, walk);
                walk.Leave();
            }
            return found ? WalkStep::Stop : WalkStep::DescendNoLeave;
        },
        [](CMorvekSceneNode*, None&, None*) {});
    return found;
}

} // namespace Morvek
