#pragma once

#include "geometry/MeshFaces.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Morvek::Mesh
{

// Flat corners and face offsets as a face source. Corner is std::uint32_t, or const std::uint32_t for passes that
// only read.
template <class Corner> class FlatFaces
{
public:
    FlatFaces(std::span<Corner> corners, std::span<const std::uint32_t> face_offsets)
        : m_corners(corners), m_offsets(face_offsets)
    {
    }

    std::size_t Count() const { return FaceCount(m_offsets); }
    std::span<Corner> Corners(std::size_t f) const
    {
        return m_corners.subspan(m_offsets[f], m_offsets[f + 1] - m_offsets[f]);
    }

private:
    std::span<Corner> m_corners;
    std::span<const std::uint32_t> m_offsets;
};

} // namespace Morvek::Mesh
