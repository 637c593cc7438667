/*
 * Checks normals, splitting, welding, connected pieces and moved-from state of a polygon mesh on
 * small meshes whose results can be worked out by hand. One cube is built in two ways, with faces
 * sharing corners and with faces on vertices of their own. Splitting by angle leads from the first
 * form to the second, and welding leads back. Normals are then recomputed to show which form
 * resulted: diagonals where corners are shared, plain face normals where they are not. The later
 * tests feed in bad faces, empty meshes and mismatched normals.
 */
#include "geometry/PolygonMesh.h"

#include "MeshLiterals.h"

#include "geometry/FlatFaces.h"
#include "geometry/MeshConnectivity.h"
#include "geometry/MeshFacePasses.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace
{

using MeshLiterals::ExpectNear;
using MeshLiterals::Faces;
using MeshLiterals::MakeMesh;
using Morvek::Mesh::Float3;
using Morvek::Mesh::PolygonMesh;

// In radians. Neighbouring cube faces have normals 90 degrees apart, so a split at this angle
// separates them at every cube edge.
constexpr double kThirtyDegrees = std::numbers::pi / 6.0;

// Direction from the centre of the unit cube to one of its corners: coordinates 0 and 1 become -1
// and +1, so (1, 0, 1) gives the unit vector along (1, -1, 1). The three faces meeting there are
// at right angles to each other, so their averaged normal points the same way.
Float3 CornerDirection(const Float3& corner)
{
    return MeshLiterals::Unit(2 * corner.x - 1, 2 * corner.y - 1, 2 * corner.z - 1);
}

class PolygonMeshCube : public ::testing::Test
{
protected:
    // The cube of shared corners: eight vertices, six quads.
    static PolygonMesh SharedCube() { return MakeMesh(MeshLiterals::CubeCorners(), MeshLiterals::CubeQuads()); }

    // The cube with each face on four vertices of its own, as a box is stored, with the normals a fresh table holds.
    static PolygonMesh SeparateFacesCube()
    {
        const std::vector<Float3> corners = MeshLiterals::CubeCorners();
        const Faces quads = MeshLiterals::CubeQuads();
        PolygonMesh mesh;
        // Goes through the corners face by face, so 6 quads yield 24 vertices and each cube
        // position is stored three times.
        for (const std::uint32_t corner : quads.corners)
        {
            mesh.AppendVertex(corners[corner]);
            // The same normal everywhere, so a weld that has normals in its key still sees equal
            // keys at equal positions.
            mesh.AppendVertexNormal({0, 1, 0});
        }
        // Face f owns vertices 4f to 4f + 3, for example 8 to 11 for face 2. Tests rely on this
        // when they use v / 4 to find the face of vertex v.
        for (std::uint32_t f = 0; f < 6; ++f)
        {
            const std::vector<std::uint32_t> face{4 * f, 4 * f + 1, 4 * f + 2, 4 * f + 3};
            mesh.AppendFace(face);
        }
        return mesh;
    }

    // Looks up the expected direction from each vertex's own position, so it holds under whatever
    // numbering a weld leaves. A failed ASSERT returns from this helper only, and the calling test
    // carries on.
    static void ExpectCornerNormals(const PolygonMesh& mesh)
    {
        ASSERT_TRUE(mesh.HasVertexNormals());
        for (std::size_t v = 0; v < mesh.VertexCount(); ++v)
        {
            ExpectNear(mesh.VertexNormals()[v], CornerDirection(mesh.Vertices()[v]));
        }
    }

    // Every corner of every face carries that face's own normal.
    static void ExpectFaceNormalsAtCorners(const PolygonMesh& mesh)
    {
        // The callers run only ComputeVertexNormals on this mesh, so that call has to leave face
        // normals behind as well.
        ASSERT_TRUE(mesh.HasFaceNormals());
        for (std::size_t f = 0; f < mesh.FaceCount(); ++f)
        {
            for (const std::uint32_t corner : mesh.FaceCorners(f))
            {
                // Compared without tolerance: a vertex used by a single face has nothing to
                // average, so its normal must equal the face's.
                EXPECT_EQ(mesh.VertexNormals()[corner], mesh.FaceNormals()[f]) << "face " << f;
            }
        }
    }
};

TEST_F(PolygonMeshCube, SmoothNormalsOfSharedCornersPointAlongTheDiagonals)
{
    PolygonMesh mesh = SharedCube();
    // At corner (1, 1, 1) the normals (1, 0, 0), (0, 1, 0) and (0, 0, 1) combine to about 0.577 in
    // each component.
    mesh.ComputeVertexNormals();
    EXPECT_EQ(mesh.VertexCount(), 8u);
    ExpectCornerNormals(mesh);
}

TEST_F(PolygonMeshCube, SplitAtThirtyDegreesGivesEveryFaceItsOwnCorners)
{
    PolygonMesh mesh = SharedCube();
    std::vector<Float3> normals_before(8, Float3{0, 1, 0});
    for (const Float3& normal : normals_before)
    {
        mesh.AppendVertexNormal(normal);
    }
    // The stale entry shows that the list is replaced rather than appended to; otherwise its size
    // would be 17 below.
    std::vector<std::uint32_t> copy_sources{99};
    ASSERT_TRUE(mesh.SplitVerticesByAngle(kThirtyDegrees, copy_sources));
    // Eight corners with three faces each need 24 vertices. The 8 originals stay in place and
    // serve one face each, which leaves 16 copies.
    ASSERT_EQ(copy_sources.size(), 16u);
    EXPECT_EQ(mesh.VertexCount(), 24u);
    ASSERT_EQ(mesh.VertexNormals().size(), 24u);
    std::vector<int> copies_of(8, 0);
    for (std::size_t k = 0; k < copy_sources.size(); ++k)
    {
        ASSERT_LT(copy_sources[k], 8u);
        ++copies_of[copy_sources[k]];
        // Copies follow the originals in the order of copy_sources, so entry k describes vertex 8
        // + k.
        EXPECT_EQ(mesh.Vertices()[8 + k], mesh.Vertices()[copy_sources[k]]);
        // A copy starts with a zero normal, not its source's (0, 1, 0), so vertex normals must be
        // recomputed after a split.
        EXPECT_EQ(mesh.VertexNormals()[8 + k], Float3{});
    }
    EXPECT_EQ(copies_of, std::vector<int>(8, 2));
    // All 24 corners now name different vertices, and every quad kept its four corners.
    const std::set<std::uint32_t> distinct(mesh.Corners().begin(), mesh.Corners().end());
    EXPECT_EQ(distinct.size(), 24u);
    mesh.ComputeVertexNormals();
    ExpectFaceNormalsAtCorners(mesh);
}

TEST_F(PolygonMeshCube, FreshNormalsWeldSeparateFacesWhileComputedOnesKeepThemApart)
{
    PolygonMesh mesh = SeparateFacesCube();
    // Passing false keeps the normals in the key. The result tells whether anything merged, so
    // false further down means that all keys differed, not that the call failed.
    ASSERT_TRUE(mesh.CombineIdenticalVertices(false));
    EXPECT_EQ(mesh.VertexCount(), 8u);
    EXPECT_EQ(mesh.FaceCount(), 6u);
    mesh.ComputeVertexNormals();
    ExpectCornerNormals(mesh);

    // With each face's vertices holding their face normal, nothing welds and the numbering stays.
    PolygonMesh box = SeparateFacesCube();
    box.ComputeFaceNormals();
    PolygonMesh lit;
    for (std::size_t v = 0; v < box.VertexCount(); ++v)
    {
        lit.AppendVertex(box.Vertices()[v]);
        // Vertex 9, for example, takes the normal of face 2. The three vertices at one cube
        // position thus get three different normals and their keys differ.
        lit.AppendVertexNormal(box.FaceNormals()[v / 4]);
    }
    for (std::size_t f = 0; f < box.FaceCount(); ++f)
    {
        lit.AppendFace(box.FaceCorners(f));
    }
    const std::vector<std::uint32_t> corners_before(lit.Corners().begin(), lit.Corners().end());
    EXPECT_FALSE(lit.CombineIdenticalVertices(false));
    EXPECT_EQ(std::vector<std::uint32_t>(lit.Corners().begin(), lit.Corners().end()), corners_before);
    lit.ComputeVertexNormals();
    EXPECT_EQ(lit.VertexCount(), 24u);
    ExpectFaceNormalsAtCorners(lit);
}

TEST_F(PolygonMeshCube, AssigningWeldedVerticesMatchesAppendingThenWelding)
{
    const PolygonMesh separate = SeparateFacesCube();
    const std::vector<Float3> positions(separate.Vertices().begin(), separate.Vertices().end());
    const std::vector<Float3> fresh_normals(positions.size(), Float3{0, 1, 0});
    // Fresh normals let the faces weld; normals of their own face keep every vertex apart.
    PolygonMesh lit_faces = SeparateFacesCube();
    lit_faces.ComputeFaceNormals();
    std::vector<Float3> face_normals;
    for (std::size_t v = 0; v < positions.size(); ++v)
    {
        face_normals.push_back(lit_faces.FaceNormals()[v / 4]);
    }
    // The first case merges 24 vertices into 8, the second merges none, so both outcomes of the
    // weld are compared.
    const std::vector<Float3>* const key_normal_cases[] = {&fresh_normals, &face_normals};
    for (const std::vector<Float3>* normals : key_normal_cases)
    {
        PolygonMesh appended;
        appended.AppendVertices(positions);
        for (const Float3& normal : *normals)
        {
            appended.AppendVertexNormal(normal);
        }
        PolygonMesh assigned;
        for (std::size_t f = 0; f < separate.FaceCount(); ++f)
        {
            appended.AppendFace(separate.FaceCorners(f));
            // This mesh has faces but no vertices yet. Its corners index the positions table until
            // AssignWeldedVertices fills in the vertices and renumbers them.
            assigned.AppendFace(separate.FaceCorners(f));
        }
        const bool merged = appended.CombineIdenticalVertices(false);
        std::vector<std::uint32_t> remap{7};
        // True here means the input was accepted, even in the case where nothing merges, unlike
        // the result of CombineIdenticalVertices.
        ASSERT_TRUE(assigned.AssignWeldedVertices(positions, *normals, remap));
        EXPECT_EQ(merged, normals == &fresh_normals);
        // Spans have no equality operator, so their contents are copied into vectors to be
        // compared.
        const auto as_vector = [](auto span) { return std::vector(span.begin(), span.end()); };
        EXPECT_EQ(as_vector(assigned.Vertices()), as_vector(appended.Vertices()));
        EXPECT_EQ(as_vector(assigned.VertexNormals()), as_vector(appended.VertexNormals()));
        EXPECT_EQ(as_vector(assigned.Corners()), as_vector(appended.Corners()));
        // The remap takes every table corner to the welded one.
        ASSERT_EQ(remap.size(), positions.size());
        for (std::size_t k = 0; k < separate.Corners().size(); ++k)
        {
            EXPECT_EQ(remap[separate.Corners()[k]], assigned.Corners()[k]);
        }
    }

    // Without key normals the weld goes by position and the mesh has no vertex normals; normals of another count
    // are refused and change nothing.
    PolygonMesh by_position = SeparateFacesCube();
    std::vector<std::uint32_t> remap;
    ASSERT_TRUE(by_position.AssignWeldedVertices(positions, {}, remap));
    EXPECT_EQ(by_position.VertexCount(), 8u);
    EXPECT_FALSE(by_position.HasVertexNormals());
    const std::vector<Float3> short_normals(3, Float3{0, 1, 0});
    // The refusal must come before any change: the mesh still has its 8 welded vertices and remap
    // its 24 entries.
    EXPECT_FALSE(by_position.AssignWeldedVertices(positions, short_normals, remap));
    EXPECT_EQ(by_position.VertexCount(), 8u);
    EXPECT_EQ(remap.size(), positions.size());
}

// Welding straight from the corners gives each vertex what welding the vertices, then computing and unitizing the
// vertex normals gives its welded vertex.
TEST_F(PolygonMeshCube, WeldedVertexNormalsMatchWeldingThenComputing)
{
    const PolygonMesh separate = SeparateFacesCube();
    std::vector<Float3> positions(separate.Vertices().begin(), separate.Vertices().end());
    // A vertex no face names, and one kept apart from the others at its position by its key normal.
    positions.push_back({9, 9, 9});
    std::vector<Float3> keys(positions.size(), Float3{0, 1, 0});
    // Vertex 5 is the second corner of face 1. Its two partners at the same position still weld to
    // each other.
    keys[5] = {1, 0, 0};
    PolygonMesh welded;
    for (std::size_t f = 0; f < separate.FaceCount(); ++f)
    {
        welded.AppendFace(separate.FaceCorners(f));
    }
    std::vector<std::uint32_t> remap;
    ASSERT_TRUE(welded.AssignWeldedVertices(positions, keys, remap));
    // Eight cube positions, one more for the vertex with its own key, and one for the vertex
    // without a face.
    ASSERT_EQ(welded.VertexCount(), 10u);
    welded.ComputeVertexNormals();
    welded.UnitizeVertexNormals();

    const Morvek::Mesh::FlatFaces<const std::uint32_t> faces(separate.Corners(), separate.FaceOffsets());
    Morvek::Mesh::MeshWorkspace workspace;
    std::vector<Float3> normals = keys;
    // The same array is passed as output and as key normals, so the result must not depend on keys
    // that have already been overwritten.
    ASSERT_TRUE(Morvek::Mesh::ComputeWeldedVertexNormals(normals, positions, normals, faces, workspace));
    for (std::size_t v = 0; v + 1 < positions.size(); ++v)
    {
        EXPECT_EQ(normals[v], welded.VertexNormals()[remap[v]]) << "vertex " << v;
    }
    // With no face to supply a normal, the last vertex keeps the value the array held before the
    // call.
    EXPECT_EQ(normals.back(), keys.back());
    std::vector<Float3> short_normals(3);
    EXPECT_FALSE(Morvek::Mesh::ComputeWeldedVertexNormals(short_normals, positions, keys, faces, workspace));
}

TEST(PolygonMesh, WeldIgnoringNormalsSumsThemPerMergedVertex)
{
    PolygonMesh mesh = MakeMesh({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}, {{0, 2, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // Passing true leaves normals out of the key. With them in it, vertices 0 and 1 would stay
    // apart, as their normals differ.
    ASSERT_TRUE(mesh.CombineIdenticalVertices(true));
    ASSERT_EQ(mesh.VertexCount(), 2u);
    // (5, 0, 0) is the larger key, so it becomes vertex 0.
    EXPECT_EQ(mesh.Vertices()[0], (Float3{5, 0, 0}));
    EXPECT_EQ(mesh.VertexNormals()[0], (Float3{0, 0, 1}));
    // The sum (1, 1, 0) comes out at unit length, about (0.707, 0.707, 0).
    ExpectNear(mesh.VertexNormals()[1], MeshLiterals::Unit(1, 1, 0));
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.Corners().begin(), mesh.Corners().end()),
              (std::vector<std::uint32_t>{1, 0, 1}));
    EXPECT_FALSE(mesh.IsValidFace(0)) << "welding made the zero-area face repeat a vertex";
}

TEST(PolygonMesh, HostileFacesContributeNothingAndKeepLaterFacesAligned)
{
    // In order: a good triangle, one with a corner past the vertices, one repeating a corner, a pentagon, a
    // two-corner polygon, then a good triangle in x = 5 whose normal must still come out right.
    const std::vector<Float3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                       {2, 0, 0}, {5, 0, 0}, {5, 1, 0}, {5, 0, 1}};
    const Faces faces{{0, 1, 2}, {1, 3, 1000}, {3, 3, 4}, {0, 1, 4, 3, 2}, {5, 6}, {5, 6, 7}};
    PolygonMesh mesh = MakeMesh(vertices, faces);
    mesh.ComputeVertexNormals();
    ASSERT_TRUE(mesh.HasFaceNormals());
    // A bad face still takes a slot with a zero normal. Without it, the normals of all later faces
    // would shift by one.
    EXPECT_EQ(mesh.FaceNormals()[1], Float3{});
    // The pentagon's first three corners lie on one line, so a normal taken from those alone would
    // be zero.
    EXPECT_EQ(mesh.FaceNormals()[3], (Float3{0, 0, 1}));
    EXPECT_EQ(mesh.FaceNormals()[5], (Float3{1, 0, 0}));
    // Vertex 7 belongs to the last triangle only, so a misaligned face would show up here.
    EXPECT_EQ(mesh.VertexNormals()[7], (Float3{1, 0, 0}));
    EXPECT_EQ(mesh.VertexNormals()[0], (Float3{0, 0, 1}));

    std::vector<std::uint32_t> copy_sources;
    ASSERT_TRUE(mesh.SplitVerticesByAngle(kThirtyDegrees, copy_sources));
    EXPECT_EQ(mesh.FaceCorners(1)[2], 1000u) << "a corner naming no vertex is never renumbered";
    EXPECT_FALSE(mesh.CombineIdenticalVertices(false));

    std::vector<std::uint32_t> piece_of_face;
    std::size_t piece_count = 0;
    ASSERT_TRUE(mesh.ComputeConnectedPieces(piece_of_face, piece_count));
    // The first triangle and the pentagon share vertices 0, 1 and 2 and form one piece; the
    // triangle in x = 5 is the other.
    EXPECT_EQ(piece_count, 2u);
    EXPECT_EQ(piece_of_face[5], 1u);
    EXPECT_EQ(piece_of_face[4], Morvek::Mesh::kNoPiece);
}

TEST(PolygonMesh, EmptyMeshAndAccessorsPastTheEnd)
{
    PolygonMesh mesh;
    EXPECT_EQ(mesh.FaceCount(), 0u);
    EXPECT_FALSE(mesh.HasVertexNormals());
    EXPECT_FALSE(mesh.HasFaceNormals());
    EXPECT_FALSE(mesh.CombineIdenticalVertices(false));
    mesh.ComputeVertexNormals();
    mesh.UnitizeVertexNormals();
    mesh.UnitizeFaceNormals();
    EXPECT_TRUE(mesh.VertexNormals().empty());
    std::vector<std::uint32_t> copy_sources{5};
    // Having nothing to split counts as success, and the old entry in the list is still cleared.
    EXPECT_TRUE(mesh.SplitVerticesByAngle(kThirtyDegrees, copy_sources));
    EXPECT_TRUE(copy_sources.empty());
    std::vector<std::uint32_t> piece_of_face{1};
    std::size_t piece_count = 9;
    EXPECT_TRUE(mesh.ComputeConnectedPieces(piece_of_face, piece_count));
    EXPECT_TRUE(piece_of_face.empty());
    EXPECT_EQ(piece_count, 0u);
    EXPECT_TRUE(mesh.FaceCorners(0).empty());
    EXPECT_FALSE(mesh.IsValidFace(0));

    // Normals of another count than the vertices' do not count as vertex normals and never enter the weld key.
    PolygonMesh odd = MakeMesh({{0, 0, 0}, {0, 0, 0}}, {}, {{1, 0, 0}});
    EXPECT_FALSE(odd.HasVertexNormals());
    // Two equal positions merge although only one normal is stored, since the weld falls back to
    // positions alone.
    EXPECT_TRUE(odd.CombineIdenticalVertices(false));
    EXPECT_EQ(odd.VertexCount(), 1u);
}

TEST(PolygonMesh, MovedFromMeshHoldsNoFacesAndTakesNewOnes)
{
    PolygonMesh source = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const PolygonMesh moved(std::move(source));
    EXPECT_EQ(moved.FaceCount(), 1u);

    // The moved-from mesh must not count faces it does not have, nor read past its arrays.
    EXPECT_EQ(source.FaceCount(), 0u);
    EXPECT_TRUE(source.FaceCorners(0).empty());
    source.ComputeVertexNormals();
    EXPECT_FALSE(source.HasFaceNormals());

    // The new triangle lies in x = 0 with normal (1, 0, 0), while the moved one faced along z.
    // Leftover vertices or corners would therefore give a different normal at the end.
    source.AppendVertex({0, 0, 0});
    source.AppendVertex({0, 1, 0});
    source.AppendVertex({0, 0, 1});
    const std::vector<std::uint32_t> face{0, 1, 2};
    ASSERT_TRUE(source.AppendFace(face));
    ASSERT_EQ(source.FaceCount(), 1u);
    EXPECT_EQ(std::vector<std::uint32_t>(source.FaceCorners(0).begin(), source.FaceCorners(0).end()), face);
    source.ComputeVertexNormals();
    EXPECT_EQ(source.FaceNormals()[0], (Float3{1, 0, 0}));
}

} // namespace
