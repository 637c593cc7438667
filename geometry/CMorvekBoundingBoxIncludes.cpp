// The include operations of the box that take geometry-layer types live with those types, so that the foundation
// does not depend on them.

#include "foundation/CMorvekBoundingBox.h"

#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesTable.h"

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
    std::vector<std::size_t> used;
    polygons->UsedIndexes(used);
    // An index past the vertices names no vertex and adds nothing.
    const std::uint64_t vertex_count = vertices->Size();
    for (const std::size_t index : used)
    {
        if (index >= vertex_count)
        {
            break;
        }
        // A copy: single-precision tables hand out one shared scratch vertex.
        const CMorvek3DVertex point = *vertices->At(index);
        IncludePoint(point);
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
    m_min.SetZ(1.0);
    m_max.SetZ(1.0);
    const std::uint64_t count = table->Size();
    const auto include = [&](std::uint64_t index)
    {
        if (index < count)
        {
            const CMorvekTextureCoordinate uv = *table->At(index);
            IncludePoint(CMorvek3DVertex(uv.U(), uv.V(), 1.0));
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
