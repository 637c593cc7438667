#pragma once

#include "geometry/Float3.h"
#include "geometry/PolygonMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace Morvek::Mesh
{

inline void PrintTo(const Float3& value, std::ostream* out)
{
    *out << "(" << value.x << ", " << value.y << ", " << value.z << ")";
}

} // namespace Morvek::Mesh

namespace MeshLiterals
{

using Morvek::Mesh::Float3;

// Faces written as lists of corners, flattened into the corners and offsets arrays the mesh functions take.
struct Faces
{
    std::vector<std::uint32_t> corners;
    std::vector<std::uint32_t> offsets{0};

    Faces(std::initializer_list<std::initializer_list<std::uint32_t>> faces)
    {
        for (const auto& face : faces)
        {
            corners.insert(corners.end(), face.begin(), face.end());
            offsets.push_back(std::uint32_t(corners.size()));
        }
    }
};

inline Morvek::Mesh::PolygonMesh MakeMesh(const std::vector<Float3>& positions, const Faces& faces,
                                          const std::vector<Float3>& normals = {})
{
    Morvek::Mesh::PolygonMesh mesh;
    for (const Float3& position : positions)
    {
        mesh.AppendVertex(position);
    }
    for (const Float3& normal : normals)
    {
        mesh.AppendVertexNormal(normal);
    }
    for (std::size_t f = 0; f + 1 < faces.offsets.size(); ++f)
    {
        mesh.AppendFace(std::span<const std::uint32_t>(faces.corners)
                            .subspan(faces.offsets[f], faces.offsets[f + 1] - faces.offsets[f]));
    }
    return mesh;
}

inline Float3 Unit(float x, float y, float z)
{
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    return {float(x / length), float(y / length), float(z / length)};
}

// The unit cube's eight corners: bit 0 of the index is x, bit 1 is y, bit 2 is z.
inline std::vector<Float3> CubeCorners()
{
    std::vector<Float3> corners;
    for (int i = 0; i < 8; ++i)
    {
        corners.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    }
    return corners;
}

// The cube's six faces as quads over CubeCorners, counter-clockwise seen from outside.
inline Faces CubeQuads()
{
    return {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
}

inline void ExpectNear(const Float3& actual, const Float3& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace MeshLiterals
