#include "geometry/MeshSplit.h"

#include "MeshLiterals.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshNormals.h"
#include "geometry/MeshWorkspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
    result.copy_sources.assign(3, 777);
    Morvek::Mesh::MeshWorkspace workspace;
    result.ok = Morvek::Mesh::SplitVerticesByAngle(result.copy_sources, result.corners, faces.offsets, face_normals,
                                                   vertices.size(), angle, workspace);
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

TEST(MeshSplit, CopiesOwnedByAFaceThatCanMatchNothingAreNeverTaken)
{
    // The fan above with a face of NaN normal after A: it makes a copy of vertex 0 that no later face tries, so B
    // makes the next copy, and C and D still find A's vertex and B's copy.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Float3> vertices{{0, 0, 0},  {1, 0, 0},  {0, 1, 0},  {0, 0, 1},   {2, 0, 0}, {0, -1, 0},
                                       {-1, 0, 0}, {0, 0, -1}, {-2, 0, 0}, {nan, 0, 0}, {1, 1, 1}};
    const Faces faces{{0, 1, 2}, {0, 9, 10}, {0, 3, 4}, {0, 6, 5}, {0, 7, 8}};
    const SplitResult split = Split(vertices, faces, 30.0 * kDegree);
    ASSERT_TRUE(split.ok);
    EXPECT_EQ(split.corners, (std::vector<std::uint32_t>{0, 1, 2, 11, 9, 10, 12, 3, 4, 0, 6, 5, 12, 7, 8}));
    EXPECT_EQ(split.copy_sources, (std::vector<std::uint32_t>{0, 0}));
}

// A fan of a million triangles around a vertex with a NaN coordinate: no face normal can match, so every face but
// the first copies the centre and the rim vertex it shares with the face before, without trying the copies made
// (trying them makes the split quadratic, and it does not finish within the test's time).
TEST(MeshSplit, AFanAroundANaNVertexCopiesWithoutTryingEveryCopy)
{
    const std::uint32_t face_count = 1000000;
    std::vector<Float3> vertices{{std::numeric_limits<float>::quiet_NaN(), 0, 0}};
    for (std::uint32_t k = 0; k <= face_count; ++k)
    {
        vertices.push_back({float(k), 1.0f, 0.0f});
    }
    std::vector<std::uint32_t> corners;
    std::vector<std::uint32_t> offsets{0};
    for (std::uint32_t f = 0; f < face_count; ++f)
    {
        corners.insert(corners.end(), {0, f + 1, f + 2});
        offsets.push_back(std::uint32_t(corners.size()));
    }
    std::vector<Float3> face_normals(face_count);
    Morvek::Mesh::ComputeFaceNormals(face_normals, vertices, corners, offsets);
    std::vector<std::uint32_t> copy_sources;
    Morvek::Mesh::MeshWorkspace workspace;
    ASSERT_TRUE(Morvek::Mesh::SplitVerticesByAngle(copy_sources, corners, offsets, face_normals, vertices.size(),
                                                   30.0 * kDegree, workspace));
    ASSERT_EQ(copy_sources.size(), 2 * std::size_t(face_count - 1));
    const auto vertex_count = std::uint32_t(vertices.size());
    EXPECT_EQ(copy_sources[0], 0u);
    EXPECT_EQ(copy_sources[1], 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(corners.begin() + 3, corners.begin() + 6),
              (std::vector<std::uint32_t>{vertex_count, vertex_count + 1, 3}));
    EXPECT_EQ(corners.back(), face_count + 1);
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

TEST(MeshSplit, RefusesTooFewNormalsOrBrokenOffsetsWithoutTouchingAnything)
{
    const std::vector<Float3> vertices = Hinge(90.0);
    std::vector<std::uint32_t> corners = kHingeFaces.corners;
    std::vector<std::uint32_t> copy_sources{777};
    Morvek::Mesh::MeshWorkspace workspace;
    const std::vector<Float3> one_normal(1);
    EXPECT_FALSE(Morvek::Mesh::SplitVerticesByAngle(copy_sources, corners, kHingeFaces.offsets, one_normal,
                                                    vertices.size(), std::numbers::pi / 2, workspace));
    const std::vector<std::uint32_t> past_the_corners{0, 3, 7};
    const std::vector<Float3> two_normals(2);
    EXPECT_FALSE(Morvek::Mesh::SplitVerticesByAngle(copy_sources, corners, past_the_corners, two_normals,
                                                    vertices.size(), std::numbers::pi / 2, workspace));
    EXPECT_EQ(corners, kHingeFaces.corners);
    EXPECT_EQ(copy_sources, std::vector<std::uint32_t>{777});
}

} // namespace
