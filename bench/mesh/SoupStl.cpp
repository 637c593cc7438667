/*
 * Lays a soup out in memory as binary STL: an 80-byte header, a 32-bit triangle count, then 50
 * bytes per triangle.
 */
#include "SoupStl.h"

#include <cstdint>
#include <cstring>

namespace MorvekBench
{

std::vector<char> SoupAsBinaryStl(const TriangleSoup& soup)
{
    const std::uint32_t triangle_count = std::uint32_t(soup.face_offsets.size() - 1);
    std::vector<char> bytes(84 + std::size_t(triangle_count) * 50, 0);
    std::memcpy(bytes.data() + 80, &triangle_count, 4);
    char* record = bytes.data() + 84;
    for (std::uint32_t f = 0; f < triangle_count; ++f, record += 50)
    {
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            // The facet normal before the corners and the two attribute bytes after them stay
            // zero.
            std::memcpy(record + 12 + 12 * k, &soup.positions[soup.corners[3 * f + k]], 12);
        }
    }
    return bytes;
}

} // namespace MorvekBench
