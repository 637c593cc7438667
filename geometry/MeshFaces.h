#pragma once

#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Faces are held as flat arrays: a corners array of vertex indices and a face offsets array in which face f owns
// corners [face_offsets[f], face_offsets[f + 1]). An empty offsets array and an array of one entry both mean no
// faces. Any corner value may appear: one that is not below the vertex count names no vertex.
namespace Morvek::Mesh
{

// Marks "no vertex" in index arrays; never a valid vertex index.
inline constexpr std::uint32_t kNoVertex = 0xffffffffu;

// Largest vertex count the mesh functions index (every valid index stays below kNoVertex).
inline constexpr std::size_t kMaxVertexCount = kNoVertex - 1;

// Number of faces that face_offsets describes.
inline std::size_t FaceCount(std::span<const std::uint32_t> face_offsets)
{
    return face_offsets.empty() ? 0 : face_offsets.size() - 1;
}

// True when face_offsets never decrease and their last entry lies within corner_count. Every function taking face
// offsets checks this first and fails without writing anything when it does not hold.
MORVEK_EXPORT bool AreFaceOffsetsValid(std::span<const std::uint32_t> face_offsets, std::size_t corner_count);

// True when the face of these corners takes part in vertex normals: it has at least three corners, every corner
// names one of vertex_count vertices, its first three corners differ, a fourth corner either repeats the third
// (the triangle form) or differs from the first two, and no later corner repeats the one before it.
inline bool IsValidFace(std::span<const std::uint32_t> face_corners, std::size_t vertex_count)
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

// Number of leading corners of a valid face whose vertices receive the face's normal: three for a quad in triangle
// form (its fourth corner repeats the third), otherwise every corner.
inline std::size_t ContributingCornerCount(std::span<const std::uint32_t> face_corners)
{
    if (face_corners.size() == 4 && face_corners[3] == face_corners[2])
    {
        return 3;
    }
    return face_corners.size();
}

} // namespace Morvek::Mesh
