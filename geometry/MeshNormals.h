#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

// Face and vertex normals over flat face arrays (see MeshFaces.h for the layout).
namespace Morvek::Mesh
{

// The vector scaled to unit length: the length is taken in double, each component multiplied by its inverse and
// rounded to float. A zero vector stays zero; a vector with a NaN or infinite component comes back as it was.
inline Float3 UnitizeVector(const Float3& vector)
{
    const double x = vector.x;
    const double y = vector.y;
    const double z = vector.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0) || !std::isfinite(length))
    {
        return vector;
    }
    const double scale = 1.0 / length;
    return {float(x * scale), float(y * scale), float(z * scale)};
}

// Unitizes every vector in place (see UnitizeVector).
MORVEK_EXPORT void UnitizeVectors(std::span<Float3> vectors);

// The unnormalized Newell normal of a polygon of more than four corners naming vertices, summed in double so that
// long thin polygons keep their orientation.
MORVEK_EXPORT Float3 NewellNormal(std::span<const Float3> vertices, std::span<const std::uint32_t> face_corners);

// The unit normal of a face with these corners. A triangle (a, b, c) gives (Pc - Pa) x (Pc - Pb) and a quad
// (a, b, c, d) gives (Pc - Pa) x (Pd - Pb), both in float; a face of more than four corners gives its Newell normal.
// A face with fewer than three corners or with a corner naming no vertex gets (0, 0, 0), as does a degenerate one.
inline Float3 FaceNormal(std::span<const Float3> vertices, std::span<const std::uint32_t> face_corners)
{
    const std::size_t corner_count = face_corners.size();
    if (corner_count < 3)
    {
        return {};
    }
    for (const std::uint32_t corner : face_corners)
    {
        if (corner >= vertices.size())
        {
            return {};
        }
    }
    if (corner_count > 4)
    {
        return UnitizeVector(NewellNormal(vertices, face_corners));
    }
    // A triangle is read as the quad (a, b, c, c), which makes one formula serve both.
    const Float3& p0 = vertices[face_corners[0]];
    const Float3& p1 = vertices[face_corners[1]];
    const Float3& p2 = vertices[face_corners[2]];
    const Float3& p3 = vertices[face_corners[corner_count == 4 ? 3 : 2]];
    const Float3 a{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    const Float3 b{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    return UnitizeVector({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

// Writes the unit normal of every face (FaceNormal) into face_normals, which needs room for one entry per face.
// Fails (false, nothing written) when the offsets are invalid or face_normals is too short.
MORVEK_EXPORT bool ComputeFaceNormals(std::span<Float3> face_normals, std::span<const Float3> vertices,
                                      std::span<const std::uint32_t> corners,
                                      std::span<const std::uint32_t> face_offsets);

// Writes one unit normal per vertex into vertex_normals[0 .. vertex_count): the float sum of the face normals of
// every valid face (IsValidFace) at its contributing corners (ContributingCornerCount), unitized, with no weighting
// by area or angle. A vertex whose sum is zero (unused, used only by invalid faces, or cancelling) gets (0, 0, 1).
// face_normals holds one entry per face. Fails (false, nothing written) when the offsets are invalid, face_normals
// has fewer entries than faces, vertex_normals is shorter than vertex_count, or vertex_count exceeds
// kMaxVertexCount.
MORVEK_EXPORT bool ComputeVertexNormals(std::span<Float3> vertex_normals, std::span<const Float3> face_normals,
                                        std::size_t vertex_count, std::span<const std::uint32_t> corners,
                                        std::span<const std::uint32_t> face_offsets);

} // namespace Morvek::Mesh
