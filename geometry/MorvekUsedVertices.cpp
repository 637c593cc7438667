#include "geometry/MorvekUsedVertices.h"

#include "geometry/CMorvekPolygonsTable.h"

#include <utility>

namespace Morvek
{

MorvekUsedVertices::MorvekUsedVertices(std::uint64_t vertex_count)
    : m_words((vertex_count + 63) / 64, 0), m_vertexCount(vertex_count)
{
}

void MorvekUsedVertices::Mark(const CMorvekPolygonsTable& polygons)
{
    const std::uint32_t polygon_count = polygons.Size();
    for (std::uint32_t i = 0; i < polygon_count; ++i)
    {
        for (const std::uint32_t corner : std::as_const(polygons.PolygonAt(i)).Corners())
        {
            if (corner < m_vertexCount)
            {
                m_words[corner >> 6] |= std::uint64_t{1} << (corner & 63);
            }
        }
    }
}

} // namespace Morvek
