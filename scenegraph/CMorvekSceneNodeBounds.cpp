#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekBSpline.h"
#include "scenegraph/SceneWalker.h"

#include <cstdint>

namespace Morvek
{

namespace
{

// The answer of a distance search that found nothing (a decimal a little below the largest double).
constexpr double kNothingFound = 1.79769313e308;

} // namespace

void CMorvekSceneNode::ListBoxes(CMorvekSceneNode* top, const CMorvekDocument* document,
                                 std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds, const ListedBoxes& listed)
{
    // Each node's own boxes are listed when the node is reached, moved at once by the product of the local
    // transforms between the top's frame and the node's (the top's own transform is not part of it), and held
    // until its subtree's boxes are listed. A node without own content then needs nothing after its children, so
    // that a chain of such nodes is walked in constant room. A placed document's boxes come after the instance's
    // children, its roots placed as the instance's children are.
    struct Placed
    {
        CMorvekMatrix placement;
        // Where the node's own boxes begin among those held.
        std::size_t ownFirst;
    };
    class Boxes
    {
    public:
        using State = Placed;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::AfterChildren; }

        Boxes(const CMorvekSceneNode* top, std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds,
              const ListedBoxes& listed)
            : m_top(top), m_boxes(boxes), m_excludeKinds(exclude_kinds), m_listed(listed)
        {
        }

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, Placed& placed)
        {
            if (node != m_top)
            {
                if (node->IsDeleted() || node->IsHidden())
                {
                    return WalkStep::Skip;
                }
                ApplyLocalTransform(placed.placement, node);
            }
            // Without children entries nothing comes below the node (but the document an instance places, and an
            // instance has no content of its own): its own boxes go straight to the answer.
            const bool last = node->m_children.empty();
            std::vector<CMorvekBoundingBox>& into = last ? m_boxes : m_own;
            const std::size_t first = into.size();
            node->ListOwnBoundingBoxes(into, m_excludeKinds);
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
                Listed(first);
                return WalkStep::DescendNoLeave;
            }
            placed.ownFirst = first;
            return WalkStep::Descend;
        }
        bool Enters(CMorvekSceneNode*, const CMorvekDocument*, Placed&, Placed&) const
        {
            return (m_excludeKinds & ENTITY_DOCUMENT_INSTANCE) == 0;
        }
        void Leave(CMorvekSceneNode*, Placed& placed, Placed*)
        {
            const std::size_t first = m_boxes.size();
            const auto own_first = m_own.begin() + static_cast<std::ptrdiff_t>(placed.ownFirst);
            m_boxes.insert(m_boxes.end(), own_first, m_own.end());
            m_own.erase(own_first, m_own.end());
            Listed(first);
        }

    private:
        void Listed(std::size_t first)
        {
            if (m_listed)
            {
                m_listed(m_boxes, first);
            }
        }

        const CMorvekSceneNode* m_top;
        std::vector<CMorvekBoundingBox>& m_boxes;
        std::vector<CMorvekBoundingBox> m_own;
        int m_excludeKinds;
        const ListedBoxes& m_listed;
    };

    Boxes hooks(top, boxes, exclude_kinds, listed);
    WalkScene(top, document, hooks, Placed{CMorvekMatrix(), 0});
}

CMorvekBoundingBox CMorvekSceneNode::BoundingBox(bool in_parent_frame, int exclude_kinds)
{
    std::vector<CMorvekBoundingBox> boxes;
    ListBoundingBoxes(boxes, exclude_kinds);
    if (boxes.empty())
    {
        return CMorvekBoundingBox();
    }
    if (in_parent_frame)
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

double CMorvekSceneNode::ComputeDistanceToPlane(const CMorvek3DVertex& plane_point, const CMorvek3DVertex& plane_normal,
                                                const CMorvekMatrix& m, CMorvek3DVertex* nearest, int* count)
{
    if (IsHidden() || IsDeleted())
    {
        return kNothingFound;
    }
    const Nearest found = ComputeDistance(plane_point, plane_normal, m);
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
                                                const CMorvek3DVertex& plane_point, const CMorvek3DVertex& plane_normal,
                                                CMorvek3DVertex* nearest, int* count, bool skip_fixed)
{
    Nearest best{kNothingFound, CMorvek3DVertex(0, 0, 0), 1};
    for (const CMorvekNodePath& path : paths)
    {
        CMorvekSceneNode* node = path.SceneNode();
        if (node == nullptr || (skip_fixed && node->IsFixed()))
        {
            continue;
        }
        CMorvek3DVertex point(0, 0, 0);
        int point_count = 1;
        const double distance = node->ComputeDistanceToPlane(
            plane_point, plane_normal, ComputeNodePathPreFinalTransform(path.nodes), &point, &point_count);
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

CMorvekSceneNode::Nearest CMorvekSceneNode::ComputeDistance(const CMorvek3DVertex& plane_point,
                                                            const CMorvek3DVertex& plane_normal, const CMorvekMatrix& m)
{
    // Every node gathers the nearest points of its own content, then those of its placed document (its roots
    // gathered together, then merged as one candidate) and of each child in turn, which merge into it when they
    // are done.
    struct Search
    {
        CMorvekMatrix world;
        Nearest best;
    };
    class Distances
    {
    public:
        using State = Search;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::BeforeChildren; }

        Distances(const CMorvek3DVertex& plane_point, const CMorvek3DVertex& plane_normal)
            : m_planePoint(plane_point), m_planeNormal(plane_normal)
        {
        }

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, Search& search)
        {
            if (node->IsHidden() || node->IsDeleted())
            {
                return WalkStep::Skip;
            }
            ApplyLocalTransform(search.world, node);
            search.best = Nothing();
            node->AccumulateOwnNearestPoints(m_planePoint, m_planeNormal, search.world, search.best);
            return WalkStep::Descend;
        }
        bool Enters(CMorvekSceneNode*, const CMorvekDocument*, Search&, Search& roots)
        {
            roots.best = Nothing();
            return true;
        }
        void Left(CMorvekSceneNode*, Search& roots, Search* instance) { Merge(roots, instance); }
        void Leave(CMorvekSceneNode*, Search& search, Search* parent)
        {
            if (parent == nullptr)
            {
                m_found = search.best;
            }
            Merge(search, parent);
        }

        const Nearest& Found() const { return m_found; }

    private:
        static Nearest Nothing() { return Nearest{kNothingFound, CMorvek3DVertex(0, 0, 0), 1}; }
        static void Merge(const Search& search, Search* into)
        {
            // What found nothing has no point to average in.
            if (into != nullptr && search.best.distance != kNothingFound)
            {
                AccumulateNearestPoint(into->best, search.best.distance, search.best.point, search.best.count);
            }
        }

        const CMorvek3DVertex& m_planePoint;
        const CMorvek3DVertex& m_planeNormal;
        Nearest m_found = Nothing();
    };

    Distances hooks(plane_point, plane_normal);
    WalkScene(this, nullptr, hooks, Search{m, Nearest{}});
    return hooks.Found();
}

void CMorvekSceneNode::AccumulateOwnNearestPoints(const CMorvek3DVertex& plane_point,
                                                  const CMorvek3DVertex& plane_normal, const CMorvekMatrix& world,
                                                  Nearest& best) const
{
    const enumEntityType kind = EntityType();
    if (kind == ENTITY_CAMERA || kind == ENTITY_LIGHT_SOURCE)
    {
        const CMorvek3DVertex origin(0, 0, 0);
        CMorvek3DVertex placed = origin;
        placed.ModifyByTransform(world);
        AccumulateNearestPoint(best, origin.ComputeDistanceToPlane(plane_point, plane_normal, world), placed, 1);
        return;
    }
    if (const auto* object = dynamic_cast<const CMorvek3DObject*>(this))
    {
        AccumulateUsedVertices(object->Geometry(), plane_point, plane_normal, world, best);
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
            AccumulateNearestPoint(best, placed.DistanceToPlane(plane_point, plane_normal), placed, 1);
        }
    }
}

void CMorvekSceneNode::AccumulateUsedVertices(const CMorvekGeometry* geometry, const CMorvek3DVertex& plane_point,
                                              const CMorvek3DVertex& plane_normal, const CMorvekMatrix& world,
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
    std::vector<std::uint8_t> used(vertex_count, 0);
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
        const double distance = vertex.ComputeDistanceToPlane(plane_point, plane_normal, world);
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
    return HasVisibleVerticiesBelow(this, nullptr);
}

bool CMorvekSceneNode::HasVisibleVerticiesBelow(const CMorvekSceneNode* top, const CMorvekDocument* document)
{
    struct None
    {
    };
    class Search
    {
    public:
        using State = None;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::BeforeChildren; }

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, None&)
        {
            if (node->IsHidden() || node->IsDeleted())
            {
                return WalkStep::Skip;
            }
            const auto* object = dynamic_cast<const CMorvek3DObject*>(node);
            const CMorvekGeometry* geometry = object != nullptr ? object->Geometry() : nullptr;
            const CMorvekVerticiesTable* vertices = geometry != nullptr ? geometry->VerticiesTable() : nullptr;
            m_found = vertices != nullptr && vertices->Size() > 0;
            return m_found ? WalkStep::Stop : WalkStep::DescendNoLeave;
        }

        bool Found() const { return m_found; }

    private:
        bool m_found = false;
    };

    Search hooks;
    WalkScene(const_cast<CMorvekSceneNode*>(top), document, hooks, None{});
    return hooks.Found();
}

} // namespace Morvek
