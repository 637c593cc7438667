// The include operations of the box that take geometry-layer types live with those types, so that the foundation
// does not depend on them.

#include "foundation/CMorvekBoundingBox.h"

#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/MorvekUsedVertices.h"

#include <limits>
#include <span>

namespace Morvek
{

void CMorvekBoundingBox::Include(CMorvekGeometry* geometry)
{
    if (geometry == nullptr)
    {
        return;
    }
    const CMorvekPolygonsTable* polygons = geometry->PolygonsTable();
    const CMorvekVerticiesTable* vertices = geometry->VerticiesTable();
    if (polygons == nullptr || vertices == nullptr)
    {
        return;
    }
    // An index past the vertices names no vertex and adds nothing.
    MorvekUsedVertices used(vertices->Size());
    used.Mark(*polygons);
    if (const auto* storage = dynamic_cast<const CMorvekBasicFloatVerticesTable*>(vertices->BasicTable()))
    {
        // The extremes over the records, in ascending index order with the box's own strict comparisons, then
        // widened: the same box as including each used vertex in turn.
        const std::span<const Mesh::Float3> records = storage->Records();
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        Mesh::Float3 low{kInfinity, kInfinity, kInfinity};
        Mesh::Float3 high{-kInfinity, -kInfinity, -kInfinity};
        used.ForEach(
            [&](std::uint64_t index)
            {
                const Mesh::Float3& p = records[index];
                low = {p.x < low.x ? p.x : low.x, p.y < low.y ? p.y : low.y, p.z < low.z ? p.z : low.z};
                high = {p.x > high.x ? p.x : high.x, p.y > high.y ? p.y : high.y, p.z > high.z ? p.z : high.z};
            });
        IncludeInMin(CMorvekPoint3{low.x, low.y, low.z});
        IncludeInMax(CMorvekPoint3{high.x, high.y, high.z});
    }
    else
    {
        used.ForEach(
            [&](std::uint64_t index)
            {
                // A copy: a storage may hand out one shared scratch vertex.
                const CMorvekPoint3 point = vertices->At(index)->Point();
                IncludePoint(point);
            });
    }
    RecomputeCorners();
}

void CMorvekBoundingBox::Include(CMorvekTextureCoordinatesTable* table, std::vector<size_t>* indices)
{
    if (table == nullptr)
    {
        return;
    }
    // Texture space lies in the plane z = 1.
    m_min.z = 1.0;
    m_max.z = 1.0;
    const std::uint64_t count = table->Size();
    const auto include = [&](std::uint64_t index)
    {
        if (index < count)
        {
            const CMorvekTextureCoordinate uv = *table->At(index);
            IncludePoint(CMorvekPoint3{uv.U(), uv.V(), 1.0});
        }
    };
    if (indices != nullptr)
    {
        for (const std::size_t index : *indices)
        {
            include(index);
        }
    }
    else
    {
        for (std::uint64_t i = 0; i < count; ++i)
        {
            include(i);
        }
    }
    RecomputeCorners();
}

} // namespace Morvek
