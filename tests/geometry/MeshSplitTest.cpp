#include "geometry/MeshSplit.h"

#include "MeshLiterals.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshNormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

using MeshLiterals::Faces;
using Morvek::Mesh::Float3;

constexpr double kDegree = std::numbers::pi / 180.0;

struct SplitResult
{
    bool ok = false;
    std::vector<std::uint32_t> corners;
    std::vector<std::uint32_t> copy_sources;
};

SplitResult Split(const std::vector<Float3>& vertices, const Faces& faces, double angle)
{
    std::vector<Float3> face_normals(Morvek::Mesh::FaceCount(faces.offsets));
    Morvek::Mesh::ComputeFaceNormals(face_normals, vertices, faces.corners, faces.offsets);
    SplitResult result;
    result.corners = faces.corners;
    result.copy_sources.assign(faces.corners.size(), 777);
    std::size_t made = 0;
    result.ok = Morvek::Mesh::SplitVerticesByAngle(result.copy_sources, made, result.corners, faces.offsets,
                                                   face_normals, vertices.size(), angle);
    result.copy_sources.resize(result.ok ? made : 0);
    return result;
}

// Two triangles hinged on the edge 0-1 along x: triangle 0 lies in z = 0 (normal +z); triangle 1 is folded so that
// its normal is hinge_degrees away from +z.
std::vector<Float3> Hinge(double hinge_degrees)
{
    const double t = hinge_degrees * kDegree;
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, float(-std::cos(t)), float(std::sin(t))}};
}

const Faces kHingeFaces{{0, 1, 2}, {1, 0, 3}};

TEST(MeshSplit, PerpendicularFacesSplitAtARightAngleAndReportTheirSources)
{
    const SplitResult split = Split(Hinge(90.0), kHingeFaces, std::numbers::pi / 2);
    ASSERT_TRUE(split.ok);
    EXPECT_EQ(split.corners, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(split.copy_sources, (std::vector<std::uint32_t>{1, 0}));
}

TEST(MeshSplit, FacesWithinTheAngleShareTheirVertices)
{
    const SplitResult coplanar = Split(Hinge(0.0), kHingeFaces, 30.0 * kDegree);
    ASSERT_TRUE(coplanar.ok);
    EXPECT_EQ(coplanar.corners, kHingeFaces.corners);
    EXPECT_TRUE(coplanar.copy_sources.empty());
    const SplitResult wider = Split(Hinge(90.0), kHingeFaces, 100.0 * kDegree);
    EXPECT_TRUE(wider.copy_sources.empty());
}

TEST(MeshSplit, ThresholdSitsAtTheAngleBetweenTheNormals)
{
    EXPECT_EQ(Split(Hinge(60.0), kHingeFaces, 59.0 * kDegree).copy_sources.size(), 2u);
    EXPECT_TRUE(Split(Hinge(60.0), kHingeFaces, 61.0 * kDegree).copy_sources.empty());
}

TEST(MeshSplit, FanComparesWithTheFirstOwnerOfEachCopy)
{
    // Four triangles meet only at vertex 0: A and C face +z, B and D face +y, in the order A, B, C, D. B makes the one
    // copy; C goes back to A's vertex and D joins B's copy.
    const std::vector<Float3> vertices{{0, 0, 0},  {1, 0, 0},  {0, 1, 0},  {0, 0, 1}, {2, 0, 0},
                                       {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {-2, 0, 0}};
    const Faces faces{{0, 1, 2}, {0, 3, 4}, {0, 6, 5}, {0, 7, 8}};
    const SplitResult split = Split(vertices, faces, 30.0 * kDegree);
    ASSERT_TRUE(split.ok);
    EXPECT_EQ(split.corners, (std::vector<std::uint32_t>{0, 1, 2, 9, 3, 4, 0, 6, 5, 9, 7, 8}));
    EXPECT_EQ(split.copy_sources, (std::vector<std::uint32_t>{0}));
}

TEST(MeshSplit, InvalidFacesAreLeftAlone)
{
    // After triangle 0, a face repeating a corner, one naming no vertex and a two-corner one: none takes part.
    const std::vector<Float3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Faces faces{{0, 1, 2}, {0, 0, 3}, {1, 3, 40}, {1, 3}};
    const SplitResult split = Split(vertices, faces, 30.0 * kDegree);
    ASSERT_TRUE(split.ok);
    EXPECT_EQ(split.corners, faces.corners);
    EXPECT_TRUE(split.copy_sources.empty());
}

TEST(MeshSplit, RefusesShortRoomWithoutTouchingTheCorners)
{
    std::vector<Float3> face_normals(2);
    const std::vector<Float3> vertices = Hinge(90.0);
    Morvek::Mesh::ComputeFaceNormals(face_normals, vertices, kHingeFaces.corners, kHingeFaces.offsets);
    std::vector<std::uint32_t> corners = kHingeFaces.corners;
    std::vector<std::uint32_t> copy_sources(corners.size() - 1);
    std::size_t made = 0;
    EXPECT_FALSE(Morvek::Mesh::SplitVerticesByAngle(copy_sources, made, corners, kHingeFaces.offsets, face_normals,
                                                    vertices.size(), std::numbers::pi / 2));
    EXPECT_EQ(corners, kHingeFaces.corners);
    std::vector<std::uint32_t> room(corners.size());
    const std::vector<Float3> one_normal(1);
    EXPECT_FALSE(Morvek::Mesh::SplitVerticesByAngle(room, made, corners, kHingeFaces.offsets, one_normal,
                                                    vertices.size(), std::numbers::pi / 2));
}

} // namespace
