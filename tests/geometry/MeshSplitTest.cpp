#include "geometry/MeshSplit.h"

#include "MeshLiterals.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshNormals.h"
#include "geometry/MeshWorkspace.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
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

// Faces, their normals as a caller gives them, and the vertex count, for a split.
struct SplitInput
{
    std::size_t vertex_count = 0;
    std::vector<std::uint32_t> corners;
    std::vector<std::uint32_t> offsets{0};
    std::vector<Float3> face_normals;

    void AddFace(std::initializer_list<std::uint32_t> face)
    {
        corners.insert(corners.end(), face);
        offsets.push_back(std::uint32_t(corners.size()));
    }
};

// The input with the face normals of the vertices (ComputeFaceNormals).
SplitInput WithFaceNormals(SplitInput input, const std::vector<Float3>& vertices)
{
    input.vertex_count = vertices.size();
    input.face_normals.resize(input.offsets.size() - 1);
    Morvek::Mesh::ComputeFaceNormals(input.face_normals, vertices, input.corners, input.offsets);
    return input;
}

// The faces over the vertices, with their face normals.
SplitInput WithFaceNormals(const Faces& faces, const std::vector<Float3>& vertices)
{
    SplitInput input;
    input.corners = faces.corners;
    input.offsets = faces.offsets;
    return WithFaceNormals(input, vertices);
}

// A fan of face_count triangles (centre, k + 1, k + 2) around the centre, over the rim points (k, 1, 0).
SplitInput FanAlongALine(const Float3& centre, std::uint32_t face_count)
{
    std::vector<Float3> vertices{centre};
    SplitInput input;
    for (std::uint32_t k = 0; k <= face_count; ++k)
    {
        vertices.push_back({float(k), 1.0f, 0.0f});
    }
    for (std::uint32_t f = 0; f < face_count; ++f)
    {
        input.AddFace({0, f + 1, f + 2});
    }
    return WithFaceNormals(input, vertices);
}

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
    SplitInput fan = FanAlongALine({std::numeric_limits<float>::quiet_NaN(), 0, 0}, face_count);
    std::vector<std::uint32_t> copy_sources;
    Morvek::Mesh::MeshWorkspace workspace;
    ASSERT_TRUE(Morvek::Mesh::SplitVerticesByAngle(copy_sources, fan.corners, fan.offsets, fan.face_normals,
                                                   fan.vertex_count, 30.0 * kDegree, workspace));
    ASSERT_EQ(copy_sources.size(), 2 * std::size_t(face_count - 1));
    const auto vertex_count = std::uint32_t(fan.vertex_count);
    EXPECT_EQ(copy_sources[0], 0u);
    EXPECT_EQ(copy_sources[1], 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(fan.corners.begin() + 3, fan.corners.begin() + 6),
              (std::vector<std::uint32_t>{vertex_count, vertex_count + 1, 3}));
    EXPECT_EQ(fan.corners.back(), face_count + 1);
}

// The same fan around (0, 0, 0) split at 0 degrees: the unit normals are all (0, 0, -1), whose dot product 1 falls
// short of cos 0 + 1e-9, so every face but the first again copies the centre and the rim vertex it shares with the
// face before, without trying the copies made.
TEST(MeshSplit, AFlatFanSplitAtZeroDegreesCopiesWithoutTryingEveryCopy)
{
    const std::uint32_t face_count = 1000000;
    SplitInput fan = FanAlongALine({0, 0, 0}, face_count);
    ASSERT_EQ(fan.face_normals.back(), (Float3{0, 0, -1}));
    std::vector<std::uint32_t> copy_sources;
    Morvek::Mesh::MeshWorkspace workspace;
    ASSERT_TRUE(Morvek::Mesh::SplitVerticesByAngle(copy_sources, fan.corners, fan.offsets, fan.face_normals,
                                                   fan.vertex_count, 0.0, workspace));
    ASSERT_EQ(copy_sources.size(), 2 * std::size_t(face_count - 1));
    const auto vertex_count = std::uint32_t(fan.vertex_count);
    EXPECT_EQ(std::vector<std::uint32_t>(fan.corners.begin() + 3, fan.corners.begin() + 6),
              (std::vector<std::uint32_t>{vertex_count, vertex_count + 1, 3}));
    EXPECT_EQ(fan.corners.back(), face_count + 1);
    EXPECT_EQ(copy_sources.back(), face_count);
}

// Two coplanar triangles in the plane 2x + 2y + z = 0, whose float unit normals (2/3, 2/3, 1/3) give the float dot
// product 1.00000012: above cos 0 + 1e-9, so even at 0 degrees the second triangle takes the two vertices it shares.
TEST(MeshSplit, CoplanarFacesCanShareTheirVerticesAtZeroDegrees)
{
    const std::vector<Float3> vertices{{0, 0, 0}, {1, 0, -2}, {0, 1, -2}, {1, -1, 0}};
    const SplitResult split = Split(vertices, kHingeFaces, 0.0);
    ASSERT_TRUE(split.ok);
    EXPECT_EQ(split.corners, kHingeFaces.corners);
    EXPECT_TRUE(split.copy_sources.empty());
}

// The split as SplitVerticesByAngle states it, nothing skipped: every face tries every entry of a vertex (the vertex,
// then its copies in order of creation), the dot product in float.
SplitResult SplitByTryingEveryCopy(const SplitInput& input, double angle)
{
    const double threshold = std::cos(angle) + 1e-9;
    std::vector<Float3> owner_normal(input.vertex_count);
    std::vector<std::vector<std::uint32_t>> entries_of(input.vertex_count);
    SplitResult result{true, input.corners, {}};
    for (std::size_t f = 0; f + 1 < input.offsets.size(); ++f)
    {
        const std::span<std::uint32_t> face(result.corners.data() + input.offsets[f],
                                            input.offsets[f + 1] - input.offsets[f]);
        if (!Morvek::Mesh::IsValidFace(face, input.vertex_count))
        {
            continue;
        }
        const Float3& normal = input.face_normals[f];
        for (std::uint32_t& corner : face)
        {
            std::vector<std::uint32_t>& entries = entries_of[corner];
            if (entries.empty())
            {
                owner_normal[corner] = normal;
                entries.push_back(corner);
                continue;
            }
            std::uint32_t taken = Morvek::Mesh::kNoVertex;
            for (const std::uint32_t entry : entries)
            {
                const Float3& other = owner_normal[entry];
                if (double(normal.x * other.x + normal.y * other.y + normal.z * other.z) >= threshold)
                {
                    taken = entry;
                    break;
                }
            }
            if (taken == Morvek::Mesh::kNoVertex)
            {
                taken = std::uint32_t(input.vertex_count + result.copy_sources.size());
                result.copy_sources.push_back(corner);
                owner_normal.push_back(normal);
                entries.push_back(taken);
            }
            corner = taken;
        }
    }
    return result;
}

// Two unit directions across the plane through the origin with normal (a, b, c), in double.
std::pair<std::array<double, 3>, std::array<double, 3>> PlaneAxes(double a, double b, double c)
{
    const double length = std::sqrt(a * a + b * b + c * c);
    const std::array<double, 3> n{a / length, b / length, c / length};
    // Across n and whichever of z and x is farther from it.
    const std::array<double, 3> e =
        std::abs(n[2]) < 0.9 ? std::array<double, 3>{0, 0, 1} : std::array<double, 3>{1, 0, 0};
    std::array<double, 3> u{n[1] * e[2] - n[2] * e[1], n[2] * e[0] - n[0] * e[2], n[0] * e[1] - n[1] * e[0]};
    const double u_length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& component : u)
    {
        component /= u_length;
    }
    return {u, {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]}};
}

// A closed fan of 48 triangles around the origin in the plane with normal (a, b, c); its face normals differ in their
// last bits, and in a tilted plane some pairs of them give a float dot product above 1.
SplitInput Fan(double a, double b, double c)
{
    constexpr std::uint32_t kRim = 48;
    const auto [u, w] = PlaneAxes(a, b, c);
    std::vector<Float3> vertices{{0, 0, 0}};
    SplitInput input;
    for (std::uint32_t k = 0; k < kRim; ++k)
    {
        const double turn = 2.0 * std::numbers::pi * k / kRim;
        const double p = std::cos(turn);
        const double q = std::sin(turn);
        vertices.push_back({float(p * u[0] + q * w[0]), float(p * u[1] + q * w[1]), float(p * u[2] + q * w[2])});
        input.AddFace({0, k + 1, (k + 1) % kRim + 1});
    }
    return WithFaceNormals(input, vertices);
}

// A cone of 48 sides over a flat base fan: the apex's faces have as many normals.
SplitInput Cone()
{
    constexpr std::uint32_t kRim = 48;
    std::vector<Float3> vertices{{0, 0, 1}, {0, 0, 0}};
    SplitInput input;
    for (std::uint32_t k = 0; k < kRim; ++k)
    {
        const double turn = 2.0 * std::numbers::pi * k / kRim;
        vertices.push_back({float(std::cos(turn)), float(std::sin(turn)), 0.0f});
        input.AddFace({0, k + 2, (k + 1) % kRim + 2});
        input.AddFace({1, (k + 1) % kRim + 2, k + 2});
    }
    return WithFaceNormals(input, vertices);
}

// A grid of 7 by 7 points spanned by two float vectors, each cell a quad split into two triangles.
SplitInput SplitQuads(const Float3& u, const Float3& w)
{
    constexpr std::uint32_t kPoints = 7;
    std::vector<Float3> vertices;
    SplitInput input;
    for (std::uint32_t j = 0; j < kPoints; ++j)
    {
        for (std::uint32_t i = 0; i < kPoints; ++i)
        {
            vertices.push_back({i * u.x + j * w.x, i * u.y + j * w.y, i * u.z + j * w.z});
            if (i + 1 < kPoints && j + 1 < kPoints)
            {
                const std::uint32_t p = j * kPoints + i;
                input.AddFace({p, p + 1, p + kPoints + 1});
                input.AddFace({p, p + kPoints + 1, p + kPoints});
            }
        }
    }
    return WithFaceNormals(input, vertices);
}

// Integer points in the plane 2x + 2y + z = 0: every face's normal is (2/3, 2/3, 1/3) to the bit, which passes the
// test against itself even at 0 degrees.
SplitInput QuadsInAnIntegerPlane()
{
    return SplitQuads({1, 0, -2}, {0, 1, -2});
}

// Points in the plane with normal (1, 2, 3), rounded to float: the normals differ in their last bits.
SplitInput QuadsInATiltedPlane()
{
    const auto [u, w] = PlaneAxes(1, 2, 3);
    return SplitQuads({float(u[0]), float(u[1]), float(u[2])}, {float(w[0]), float(w[1]), float(w[2])});
}

// 300 faces of three to five corners over 40 random points, so that vertices are shared many times; every third face
// repeats the one before from its next corner, which gives a normal within rounding of its own, and a few repeat a
// corner, which makes them invalid.
SplitInput RandomSharedMesh()
{
    std::mt19937 random(7);
    const auto coordinate = [&random]() { return float(int(random() % 2001) - 1000) / 997.0f; };
    std::vector<Float3> vertices(40);
    for (Float3& vertex : vertices)
    {
        vertex = {coordinate(), coordinate(), coordinate()};
    }
    SplitInput input;
    std::vector<std::uint32_t> face;
    for (int f = 0; f < 300; ++f)
    {
        if (f % 3 == 2)
        {
            face.push_back(face.front());
            face.erase(face.begin());
        }
        else
        {
            face.resize(3 + random() % 3);
            for (std::uint32_t& corner : face)
            {
                corner = random() % 40;
            }
        }
        input.corners.insert(input.corners.end(), face.begin(), face.end());
        input.offsets.push_back(std::uint32_t(input.corners.size()));
    }
    return WithFaceNormals(input, vertices);
}

// Zero-area faces (collinear corners, corners at one point) among ordinary faces sharing their vertices: their
// normal is zero, which passes only at angles past 90 degrees.
SplitInput DegenerateFaces()
{
    const std::vector<Float3> vertices{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}};
    const Faces faces{{0, 1, 3}, {0, 1, 2},    {1, 2, 3}, {0, 4, 1}, {0, 2, 1},
                      {1, 3, 5}, {0, 1, 4, 2}, {3, 0, 1}, {2, 4, 0}};
    return WithFaceNormals(faces, vertices);
}

// Faces with a NaN or infinite corner, or so large that their normal overflows to (0, 0, inf), sharing vertices with
// ordinary faces. Against (1, 0, 0) that normal's dot product is NaN, so it copies the centre; (0, 0, 1) then takes
// that copy, as their dot product is infinite.
SplitInput NonFiniteVertices()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Float3> vertices{{0, 0, 0},     {1, 0, 0},     {0, 1, 0},  {nan, 0, 0}, {inf, 0, 0},
                                       {3e38f, 0, 0}, {0, 3e38f, 0}, {-1, 0, 0}, {0, -1, 0},  {0, 0, 1}};
    const Faces faces{{0, 2, 9}, {0, 3, 1}, {0, 5, 6}, {0, 1, 2}, {0, 2, 7},
                      {0, 4, 2}, {0, 6, 5}, {0, 7, 8}, {0, 5, 6}, {0, 8, 1}};
    return WithFaceNormals(faces, vertices);
}

// A fan whose normals a caller gives at other lengths than 1: (0, 0, 1) against (0, 0, 1.000001) passes even at 0
// degrees, and (0, 0, 2) against either at every angle below 90.
SplitInput NormalsOfOtherLengths()
{
    const float kLengths[] = {1.000001f, 1.0f, 2.0f, 0.5f, 1.0f, 1.0f, 0.999999f, 2.0f, 1.000001f, 1.0f};
    SplitInput input;
    input.vertex_count = 12;
    for (std::uint32_t k = 0; k < std::size(kLengths); ++k)
    {
        input.AddFace({0, k + 1, k + 2});
        input.face_normals.push_back({0, 0, kLengths[k]});
    }
    return input;
}

// A fan whose given unit normals lie around (0.5, 0.5, 0.707), on the border of four cells of SplitCopyCells along x
// and y, at distances of 1e-7 to 1e-3 in eight directions: at the smallest angles the normals that pass the test
// against each other lie in different cells.
SplitInput NormalsAcrossCellBorders()
{
    SplitInput input;
    std::uint32_t k = 0;
    for (const double distance : {1e-7, 1e-5, 3e-4, 1e-3})
    {
        for (int direction = 0; direction < 8; ++direction)
        {
            const double turn = std::numbers::pi / 4 * direction;
            input.AddFace({0, k + 1, k + 2});
            input.face_normals.push_back(MeshLiterals::Unit(float(0.5 + distance * std::cos(turn)),
                                                            float(0.5 + distance * std::sin(turn)), 0.70710678f));
            ++k;
        }
    }
    input.vertex_count = k + 2;
    return input;
}

// A fan whose given unit normals lie within one cell of SplitCopyCells, 0.002 apart, some sharing one component:
// at 0.05 degrees none passes against another, each against itself, so the faces that repeat a normal take the copy
// the first face of that normal made.
SplitInput DistinctNormalsInOneCell()
{
    const auto unit = [](float x, float y) {
        return Float3{x, y, float(std::sqrt(1.0 - double(x) * x - double(y) * y))};
    };
    const Float3 kNormals[] = {unit(0.3f, 0.5005f), unit(0.3f, 0.5025f), unit(0.302f, 0.5005f)};
    SplitInput input;
    std::uint32_t k = 0;
    for (const int normal : {0, 1, 1, 0, 2, 1, 2, 0})
    {
        input.AddFace({0, k + 1, k + 2});
        input.face_normals.push_back(kNormals[normal]);
        ++k;
    }
    input.vertex_count = k + 2;
    return input;
}

struct SplitMeshCase
{
    const char* name;
    SplitInput (*build)();
};

const SplitMeshCase kSplitMeshes[] = {
    {"FlatFan", [] { return Fan(0, 0, 1); }},
    {"FanInThePlane261", [] { return Fan(2, 6, 1); }},
    {"FanInThePlane111", [] { return Fan(1, 1, 1); }},
    {"Cone", Cone},
    {"QuadsInAnIntegerPlane", QuadsInAnIntegerPlane},
    {"QuadsInATiltedPlane", QuadsInATiltedPlane},
    {"RandomSharedMesh", RandomSharedMesh},
    {"DegenerateFaces", DegenerateFaces},
    {"NonFiniteVertices", NonFiniteVertices},
    {"NormalsOfOtherLengths", NormalsOfOtherLengths},
    {"NormalsAcrossCellBorders", NormalsAcrossCellBorders},
    {"DistinctNormalsInOneCell", DistinctNormalsInOneCell},
};

struct SplitAngleCase
{
    const char* name;
    double angle;
};

// Past 0.056 degrees the split walks every copy of a vertex; below, it looks in cells (SplitCopyCells).
const SplitAngleCase kSplitAngles[] = {
    {"Zero", 0.0},
    {"TenthOfAMicroradian", 1e-7},
    {"TenThousandthOfARadian", 1e-4},
    {"FiftiethOfADegree", 0.05 * kDegree},
    {"SixtiethOfADegree", 0.06 * kDegree},
    {"TenthOfADegree", 0.1 * kDegree},
    {"ThirtyDegrees", 30.0 * kDegree},
    {"RightAngle", 90.0 * kDegree},
    {"StraightAngle", 180.0 * kDegree},
};

void PrintTo(const SplitMeshCase& mesh, std::ostream* out)
{
    *out << mesh.name;
}

void PrintTo(const SplitAngleCase& angle, std::ostream* out)
{
    *out << angle.name;
}

// The input after 20 faces around vertex 0, each over two vertices of its own, whose given normals (cos t, sin t, 0)
// lie 18 degrees apart: at the smallest angles vertex 0 then has a chain of copies that the split looks for in
// cells (SplitCopyCells) before the input's faces come, and their dot products with (0, 0, z) never pass.
SplitInput AfterALongChainAtVertex0(const SplitInput& input)
{
    constexpr std::uint32_t kChainFaces = 20;
    SplitInput chained;
    const auto first = std::uint32_t(input.vertex_count);
    chained.vertex_count = first + 2 * kChainFaces;
    for (std::uint32_t k = 0; k < kChainFaces; ++k)
    {
        const double turn = 2.0 * std::numbers::pi * k / kChainFaces;
        chained.AddFace({0, first + 2 * k, first + 2 * k + 1});
        chained.face_normals.push_back({float(std::cos(turn)), float(std::sin(turn)), 0.0f});
    }
    for (std::size_t f = 0; f + 1 < input.offsets.size(); ++f)
    {
        chained.corners.insert(chained.corners.end(), input.corners.begin() + input.offsets[f],
                               input.corners.begin() + input.offsets[f + 1]);
        chained.offsets.push_back(std::uint32_t(chained.corners.size()));
    }
    chained.face_normals.insert(chained.face_normals.end(), input.face_normals.begin(), input.face_normals.end());
    return chained;
}

class MeshSplitAgainstTryingEveryCopy : public ::testing::TestWithParam<std::tuple<SplitMeshCase, SplitAngleCase, bool>>
{
};

// Each mesh as built and after a long chain at vertex 0.
TEST_P(MeshSplitAgainstTryingEveryCopy, GivesTheSameCornersAndCopies)
{
    const auto& [mesh, angle, after_long_chain] = GetParam();
    const SplitInput input = after_long_chain ? AfterALongChainAtVertex0(mesh.build()) : mesh.build();
    const SplitResult expected = SplitByTryingEveryCopy(input, angle.angle);
    SplitResult split{false, input.corners, {777}};
    Morvek::Mesh::MeshWorkspace workspace;
    split.ok = Morvek::Mesh::SplitVerticesByAngle(split.copy_sources, split.corners, input.offsets, input.face_normals,
                                                  input.vertex_count, angle.angle, workspace);
    ASSERT_TRUE(split.ok);
    EXPECT_EQ(split.corners, expected.corners);
    EXPECT_EQ(split.copy_sources, expected.copy_sources);
}

INSTANTIATE_TEST_SUITE_P(MeshSplit, MeshSplitAgainstTryingEveryCopy,
                         ::testing::Combine(::testing::ValuesIn(kSplitMeshes), ::testing::ValuesIn(kSplitAngles),
                                            ::testing::Bool()),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "_AfterALongChain" : "");
                         });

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
