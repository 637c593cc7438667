#include "geometry/MorvekUsedVertices.h"

#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvekPolygonsTable.h"

namespace Morvek
{

MorvekUsedVertices::MorvekUsedVertices(std::uint64_t vertex_count)
    : m_words((vertex_count + 63) / 64, 0), m_vertexCount(vertex_count)
{
}

void MorvekUsedVertices::Mark(const CMorvekPolygonsTable& polygons, std::uint32_t first)
{
    const std::uint32_t polygon_count = polygons.Size();
    for (std::uint32_t i = first; i < polygon_count;)
    {
        const std::span<const CMorvek3DPolygon> run = polygons.RunFrom(i);
        Mark(run);
        i += std::uint32_t(run.size());
    }
    Flush();
}

void MorvekUsedVertices::Mark(std::span<const CMorvek3DPolygon> polygons)
{
    Gathering marks(*this);
    // Whole words lie below the vertex count, and so do the corners within them.
    const std::uint64_t whole_words = m_vertexCount >> 6;
    for (const CMorvek3DPolygon& polygon : polygons)
    {
        const std::span<const std::uint32_t> corners = polygon.Corners();
        // Most polygons are triangles whose corners lie within one word: their bits are gathered at once.
        if (corners.size() == 3)
        {
            const std::uint32_t a = corners[0];
            const std::uint32_t b = corners[1];
            const std::uint32_t c = corners[2];
            if (((a ^ b) | (a ^ c)) < 64 && (a >> 6) < whole_words)
            {
                marks.MarkInWord(a >> 6, (std::uint64_t{1} << (a & 63)) | (std::uint64_t{1} << (b & 63)) |
                                             (std::uint64_t{1} << (c & 63)));
                continue;
            }
        }
        marks.Mark(corners);
    }
}

} // namespace Morvek
