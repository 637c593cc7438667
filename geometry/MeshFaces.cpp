#include "geometry/MeshFaces.h"

#include <algorithm>

namespace Morvek::Mesh
{

bool AreFaceOffsetsValid(std::span<const std::uint32_t> face_offsets, std::size_t corner_count)
{
    if (face_offsets.empty())
    {
        return true;
    }
    if (face_offsets.back() > corner_count)
    {
        return false;
    }
    return std::is_sorted(face_offsets.begin(), face_offsets.end());
}

bool IsValidFace(std::span<const std::uint32_t> face_corners, std::size_t vertex_count)
{
    const std::size_t corner_count = face_corners.size();
    if (corner_count < 3)
    {
        return false;
    }
    for (const std::uint32_t corner : face_corners)
    {
        if (corner >= vertex_count)
        {
            return false;
        }
    }
    const std::uint32_t a = face_corners[0];
    const std::uint32_t b = face_corners[1];
    const std::uint32_t c = face_corners[2];
    if (a == b || b == c || a == c)
    {
        return false;
    }
    if (corner_count == 4)
    {
        const std::uint32_t d = face_corners[3];
        return d == c || (d != a && d != b);
    }
    for (std::size_t k = 3; k < corner_count; ++k)
    {
        if (face_corners[k] == face_corners[k - 1])
        {
            return false;
        }
    }
    return corner_count == 3 || face_corners[corner_count - 1] != a;
}

std::size_t ContributingCornerCount(std::span<const std::uint32_t> face_corners)
{
    if (face_corners.size() == 4 && face_corners[3] == face_corners[2])
    {
        return 3;
    }
    return face_corners.size();
}

} // namespace Morvek::Mesh
