/*
 * Splits vertices at sharp edges: the sizes are checked here, then SplitCorners renumbers the
 * corners in place, reading each face's normal through a callback.
 */
#include "geometry/MeshSplit.h"

#include "geometry/FlatFaces.h"
#include "geometry/MeshFacePasses.h"
#include "geometry/MeshFaces.h"

namespace Morvek::Mesh
{

bool SplitVerticesByAngle(std::vector<std::uint32_t>& copy_sources, std::span<std::uint32_t> corners,
                          std::span<const std::uint32_t> face_offsets, std::span<const Float3> face_normals,
                          std::size_t vertex_count, double angle, MeshWorkspace& workspace)
{
    const std::size_t face_count = FaceCount(face_offsets);
    // The vertex_count test must precede the subtraction, which would otherwise wrap. A corner
    // adds at most one vertex, so the last test keeps new indices below kNoVertex.
    if (!AreFaceOffsetsValid(face_offsets, corners.size()) || face_normals.size() < face_count ||
        vertex_count > kMaxVertexCount || corners.size() > kMaxVertexCount - vertex_count)
    {
        return false;
    }
    SplitCorners(
        copy_sources, FlatFaces<std::uint32_t>(corners, face_offsets), vertex_count, corners.size(), angle,
        [face_normals](std::size_t f) { return face_normals[f]; }, workspace);
    return true;
}

} // namespace Morvek::Mesh
