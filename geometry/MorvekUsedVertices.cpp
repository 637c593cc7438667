#include "geometry/MorvekUsedVertices.h"

#include "geometry/CMorvekPolygonsTable.h"

#include <utility>

namespace Morvek
{

MorvekUsedVertices::MorvekUsedVertices(std::uint64_t vertex_count)
    : m_words((vertex_count + 63) / 64, 0), m_vertexCount(vertex_count)
{
}

void MorvekUsedVertices::Mark(const CMorvekPolygonsTable& polygons, std::uint32_t first)
{
    const std::uint32_t polygon_count = polygons.Size();
    for (std::uint32_t i = first; i < polygon_count; ++i)
    {
        Mark(std::as_const(polygons.PolygonAt(i)).Corners());
    }
    Flush();
}

} // namespace Morvek
