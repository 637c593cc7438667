#include "geometry/MeshNormals.h"

#include "geometry/MeshFaces.h"

#include "MeshLiterals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using MeshLiterals::ExpectNear;
using MeshLiterals::Faces;
using Morvek::Mesh::Float3;
using Morvek::Mesh::kNoVertex;

TEST(MeshNormals, UnitizeRoundsEachComponentAndLeavesZeroAndNonFiniteAlone)
{
    EXPECT_EQ(Morvek::Mesh::UnitizeVector({3.0f, 0.0f, 4.0f}), (Float3{0.6f, 0.0f, 0.8f}));
    EXPECT_EQ(Morvek::Mesh::UnitizeVector({0.0f, -2.0f, 0.0f}), (Float3{0.0f, -1.0f, 0.0f}));
    const Float3 zero = Morvek::Mesh::UnitizeVector({});
    EXPECT_EQ(zero, Float3{});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(Morvek::Mesh::UnitizeVector({nan, 1.0f, 0.0f}).x));
    // Tiny vectors still come out unit: the length is taken in double.
    ExpectNear(Morvek::Mesh::UnitizeVector({1e-30f, 0.0f, 1e-30f}), MeshLiterals::Unit(1.0f, 0.0f, 1.0f));
}

TEST(MeshNormals, FaceNormalsFollowTheWindingForEveryCornerCount)
{
    // A triangle, the same triangle wound the other way, a square quad, a pentagon, all in z = 0.
    const std::vector<Float3> vertices{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-0.5f, 0.5f, 0}};
    const Faces faces{{0, 1, 2}, {0, 2, 1}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}};
    std::vector<Float3> normals(4);
    ASSERT_TRUE(Morvek::Mesh::ComputeFaceNormals(normals, vertices, faces.corners, faces.offsets));
    EXPECT_EQ(normals[0], (Float3{0, 0, 1}));
    EXPECT_EQ(normals[1], (Float3{0, 0, -1}));
    EXPECT_EQ(normals[2], (Float3{0, 0, 1}));
    EXPECT_EQ(normals[3], (Float3{0, 0, 1}));
}

TEST(MeshNormals, FaceNormalIsZeroForFacesThatCannotHaveOne)
{
    const std::vector<Float3> vertices{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    // Two corners, a corner past the vertices, one naming no vertex, collinear corners.
    const Faces faces{{0, 1}, {0, 1, 4}, {kNoVertex, 1, 3}, {0, 1, 2}};
    std::vector<Float3> normals(4, Float3{9, 9, 9});
    ASSERT_TRUE(Morvek::Mesh::ComputeFaceNormals(normals, vertices, faces.corners, faces.offsets));
    for (const Float3& normal : normals)
    {
        EXPECT_EQ(normal, Float3{});
    }
}

TEST(MeshNormals, FunctionsRefuseShortRoomAndBrokenOffsets)
{
    const std::vector<Float3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Faces faces{{0, 1, 2}, {0, 2, 1}};
    std::vector<Float3> one(1, Float3{9, 9, 9});
    EXPECT_FALSE(Morvek::Mesh::ComputeFaceNormals(one, vertices, faces.corners, faces.offsets));
    EXPECT_EQ(one[0], (Float3{9, 9, 9}));
    const std::vector<std::uint32_t> past_the_corners{0, 3, 7};
    std::vector<Float3> two(2);
    EXPECT_FALSE(Morvek::Mesh::ComputeFaceNormals(two, vertices, faces.corners, past_the_corners));
    std::vector<Float3> vertex_normals(2);
    EXPECT_FALSE(Morvek::Mesh::ComputeVertexNormals(vertex_normals, two, 3, faces.corners, faces.offsets));
    EXPECT_FALSE(Morvek::Mesh::ComputeVertexNormals(vertex_normals, one, 2, faces.corners, faces.offsets));
}

TEST(MeshNormals, VertexNormalsSumValidFacesWithoutWeightingAndGiveUpToZOnNothing)
{
    // Triangle 0 lies in z = 0 and triangle 1 in x = 0, sharing the edge 0-1 along y. Face 2 shares vertex 0 and has
    // a non-zero normal, but its fourth corner repeats its first, so it contributes nothing. Vertex 5 is used by no
    // face.
    const std::vector<Float3> vertices{{0, 0, 0},     {0, 1, 0}, {1, 0, 0},    {0, 0, 1},
                                       {0, 100, 100}, {7, 7, 7}, {100, 0, 100}};
    const Faces faces{{0, 2, 1}, {0, 1, 3}, {0, 4, 6, 0}};
    std::vector<Float3> face_normals(3);
    ASSERT_TRUE(Morvek::Mesh::ComputeFaceNormals(face_normals, vertices, faces.corners, faces.offsets));
    ASSERT_NE(face_normals[2], Float3{});
    std::vector<Float3> normals(7);
    ASSERT_TRUE(Morvek::Mesh::ComputeVertexNormals(normals, face_normals, 7, faces.corners, faces.offsets));
    const Float3 shared = MeshLiterals::Unit(1, 0, 1);
    ExpectNear(normals[0], shared);
    ExpectNear(normals[1], shared);
    EXPECT_EQ(normals[2], (Float3{0, 0, 1}));
    EXPECT_EQ(normals[3], (Float3{1, 0, 0}));
    EXPECT_EQ(normals[4], (Float3{0, 0, 1})) << "used only by an invalid face";
    EXPECT_EQ(normals[6], (Float3{0, 0, 1})) << "used only by an invalid face";
    EXPECT_EQ(normals[5], (Float3{0, 0, 1})) << "unused";
}

TEST(MeshNormals, QuadInTriangleFormCountsItsRepeatedCornerOnce)
{
    // The same two faces as quads: face 1 is (0, 1, 3, 3), so vertex 3 must get its normal once, and face 0 is a
    // true quad whose fourth corner receives the normal too.
    const std::vector<Float3> vertices{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    const Faces faces{{0, 4, 2, 1}, {0, 1, 3, 3}};
    std::vector<Float3> face_normals(2);
    ASSERT_TRUE(Morvek::Mesh::ComputeFaceNormals(face_normals, vertices, faces.corners, faces.offsets));
    EXPECT_EQ(face_normals[0], (Float3{0, 0, 1}));
    EXPECT_EQ(face_normals[1], (Float3{1, 0, 0}));
    std::vector<Float3> normals(5);
    ASSERT_TRUE(Morvek::Mesh::ComputeVertexNormals(normals, face_normals, 5, faces.corners, faces.offsets));
    EXPECT_EQ(normals[2], (Float3{0, 0, 1}));
    EXPECT_EQ(normals[3], (Float3{1, 0, 0}));
    EXPECT_EQ(normals[4], (Float3{0, 0, 1}));
    ExpectNear(normals[0], MeshLiterals::Unit(1, 0, 1));
}

} // namespace
