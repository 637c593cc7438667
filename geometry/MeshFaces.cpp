/*
 * Checks that every face's corner range can be read: in offsets that never decrease, bounding the
 * last entry bounds them all.
 */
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

} // namespace Morvek::Mesh
