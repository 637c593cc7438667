/*
 * Computes unit face normals from flat face arrays and gathers face normals into vertex normals.
 * Both entry points check the offsets and the array sizes first, then wrap the arrays in FlatFaces
 * and pass them on. ComputeVertexNormals reads the face normals it is given and never derives
 * them, so they must be filled beforehand.
 */
#include "geometry/MeshNormals.h"

#include "geometry/FlatFaces.h"
#include "geometry/MeshFacePasses.h"
#include "geometry/MeshFaces.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Mesh
{

Float3 NewellNormal(std::span<const Float3> vertices, std::span<const std::uint32_t> face_corners)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    const std::size_t corner_count = face_corners.size();
    for (std::size_t k = 0; k < corner_count; ++k)
    {
        // Corners index the vertices unchecked here; FaceNormal rejects any out of range before it
        // calls.
        const Float3& p = vertices[face_corners[k]];
        // The modulo closes the polygon: with five corners, k = 4 pairs the last corner with
        // corner 0.
        const Float3& q = vertices[face_corners[(k + 1) % corner_count]];
        // A counterclockwise unit square in the xy plane sums to (0, 0, 2), twice its area, so the
        // caller must unitize.
        x += (double(p.y) - double(q.y)) * (double(p.z) + double(q.z));
        y += (double(p.z) - double(q.z)) * (double(p.x) + double(q.x));
        z += (double(p.x) - double(q.x)) * (double(p.y) + double(q.y));
    }
    return {float(x), float(y), float(z)};
}

void UnitizeVectors(std::span<Float3> vectors)
{
    for (Float3& vector : vectors)
    {
        vector = UnitizeVector(vector);
    }
}

bool ComputeFaceNormals(std::span<Float3> face_normals, std::span<const Float3> vertices,
                        std::span<const std::uint32_t> corners, std::span<const std::uint32_t> face_offsets)
{
    const std::size_t face_count = FaceCount(face_offsets);
    if (!AreFaceOffsetsValid(face_offsets, corners.size()) || face_normals.size() < face_count)
    {
        return false;
    }
    StoreFaceNormals(face_normals, vertices, FlatFaces<const std::uint32_t>(corners, face_offsets));
    return true;
}

bool ComputeVertexNormals(std::span<Float3> vertex_normals, std::span<const Float3> face_normals,
                          std::size_t vertex_count, std::span<const std::uint32_t> corners,
                          std::span<const std::uint32_t> face_offsets)
{
    const std::size_t face_count = FaceCount(face_offsets);
    if (!AreFaceOffsetsValid(face_offsets, corners.size()) || face_normals.size() < face_count ||
        vertex_normals.size() < vertex_count || vertex_count > kMaxVertexCount)
    {
        return false;
    }
    // Cutting the span to vertex_count keeps any longer tail of the output out of the pass.
    SumVertexNormals(vertex_normals.first(vertex_count), FlatFaces<const std::uint32_t>(corners, face_offsets),
                     [face_normals](std::size_t f) { return face_normals[f]; });
    return true;
}

} // namespace Morvek::Mesh
