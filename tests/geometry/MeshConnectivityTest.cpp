/*
 * Checks how faces that share vertices are numbered into connected pieces, and how those pieces
 * are dealt into groups of limited size. FindPieces runs the first step on literal faces, and
 * GroupsOf passes its result to the second, so a test can state the expected groups as lists of
 * face indices. Results are compared as ordered lists, so the order of pieces and of faces within
 * a group is part of what is checked.
 */
#include "geometry/MeshConnectivity.h"

#include "MeshLiterals.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshWorkspace.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using MeshLiterals::Faces;
using Morvek::Mesh::kNoPiece;

struct Pieces
{
    bool ok = false;
    std::size_t count = 0;
    std::vector<std::uint32_t> of_face;
};

Pieces FindPieces(const Faces& faces, std::size_t vertex_count)
{
    Pieces pieces;
    // The array needs one entry per face. Filling it with 777, a piece number none of these meshes
    // reaches, makes an entry left unwritten show up in the comparison.
    pieces.of_face.assign(Morvek::Mesh::FaceCount(faces.offsets), 777);
    Morvek::Mesh::MeshWorkspace workspace;
    pieces.ok = Morvek::Mesh::ComputeConnectedPieces(pieces.of_face, pieces.count, vertex_count, faces.corners,
                                                     faces.offsets, workspace);
    return pieces;
}

using Groups = std::vector<std::vector<int>>;

Groups GroupsOf(const Faces& faces, std::size_t vertex_count, int max_faces)
{
    const Pieces pieces = FindPieces(faces, vertex_count);
    Groups groups;
    // EXPECT is used because a fatal ASSERT can only stand in a function returning void.
    EXPECT_TRUE(pieces.ok);
    EXPECT_TRUE(Morvek::Mesh::AppendFaceGroups(groups, pieces.of_face, pieces.count, max_faces));
    return groups;
}

TEST(MeshConnectivity, PiecesComeInOrderOfTheirSmallestVertex)
{
    // Face 0 stands apart on high vertices; faces 1 and 2 meet only at the bridge vertex 2.
    const Faces faces{{5, 6, 7}, {0, 1, 2}, {2, 3, 4}};
    const Pieces pieces = FindPieces(faces, 8);
    ASSERT_TRUE(pieces.ok);
    EXPECT_EQ(pieces.count, 2u);
    // Face 0 is listed first, but its smallest vertex is 5, while faces 1 and 2 reach down to
    // vertex 0; they become piece 0 and face 0 becomes piece 1.
    EXPECT_EQ(pieces.of_face, (std::vector<std::uint32_t>{1, 0, 0}));
    EXPECT_EQ(GroupsOf(faces, 8, 0), (Groups{{1, 2}, {0}}));
}

TEST(MeshConnectivity, SeparateTrianglesAndASharedEdge)
{
    EXPECT_EQ(GroupsOf({{0, 1, 2}, {3, 4, 5}}, 6, 0), (Groups{{0}, {1}}));
    EXPECT_EQ(GroupsOf({{0, 1, 2}, {2, 1, 3}}, 4, 0), (Groups{{0, 1}}));
}

TEST(MeshConnectivity, EveryCornerOfQuadsAndLargerFacesConnects)
{
    // The quad meets the triangle only at its fourth corner, 3, and the pentagon below meets its
    // neighbour only at its fifth, 4. Looking at just the first three corners would give two
    // groups each time.
    EXPECT_EQ(GroupsOf({{0, 1, 2, 3}, {3, 4, 5}}, 6, 0), (Groups{{0, 1}}));
    EXPECT_EQ(GroupsOf({{0, 1, 2, 3, 4}, {6, 5, 4}}, 7, 0), (Groups{{0, 1}}));
}

TEST(MeshConnectivity, CornersNamingNoVertexNeitherConnectNorBreak)
{
    // Faces 0 and 1 share only the out-of-range corner 50; face 2 names no vertex at all; face 3 has two corners.
    const Faces faces{{0, 1, 50}, {2, 3, 50}, {60, 61, 62}, {0, 2}};
    const Pieces pieces = FindPieces(faces, 4);
    ASSERT_TRUE(pieces.ok);
    EXPECT_EQ(pieces.count, 2u);
    // Face 3 names vertices 0 and 2, which lie in different pieces, yet with two corners it
    // neither joins them nor gets a piece itself.
    EXPECT_EQ(pieces.of_face, (std::vector<std::uint32_t>{0, 1, kNoPiece, kNoPiece}));
}

TEST(MeshConnectivity, DealsEachPieceIntoBoundedGroups)
{
    const Faces strip{{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}, {4, 5, 6}};
    // Five faces at a limit of 2 give groups of 2, 2 and 1; a limit of 0 below keeps the piece
    // whole.
    EXPECT_EQ(GroupsOf(strip, 7, 2), (Groups{{0, 1}, {2, 3}, {4}}));
    EXPECT_EQ(GroupsOf(strip, 7, -2), (Groups{{0, 1}, {2, 3}, {4}})) << "a negative limit counts as its magnitude";
    EXPECT_EQ(GroupsOf(strip, 7, 0), (Groups{{0, 1, 2, 3, 4}}));
    const Faces two_pieces{{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {5, 6, 7}, {7, 6, 8}, {7, 8, 9}};
    // Dealing starts anew with each piece: face 2 stays alone although its group has room for face
    // 3.
    EXPECT_EQ(GroupsOf(two_pieces, 10, 2), (Groups{{0, 1}, {2}, {3, 4}, {5}}));
}

TEST(MeshConnectivity, AppendKeepsExistingGroups)
{
    const std::vector<std::uint32_t> piece_of_face{0, kNoPiece, 0};
    Groups groups{{42}};
    ASSERT_TRUE(Morvek::Mesh::AppendFaceGroups(groups, piece_of_face, 1, 0));
    EXPECT_EQ(groups, (Groups{{42}, {0, 2}}));
    // A piece number not below the count is left out; more pieces than faces is refused.
    const std::vector<std::uint32_t> beyond{3, 0};
    ASSERT_TRUE(Morvek::Mesh::AppendFaceGroups(groups, beyond, 2, 0));
    // Only face 1 is placed, in piece 0. Piece 1 has no faces and adds no empty group.
    EXPECT_EQ(groups, (Groups{{42}, {0, 2}, {1}}));
    EXPECT_FALSE(Morvek::Mesh::AppendFaceGroups(groups, beyond, 1000, 0));
    EXPECT_EQ(groups.size(), 3u);
}

TEST(MeshConnectivity, EmptyInputAndShortRoom)
{
    const Pieces none = FindPieces({}, 0);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.count, 0u);
    Groups groups;
    EXPECT_TRUE(Morvek::Mesh::AppendFaceGroups(groups, {}, 0, 3));
    EXPECT_TRUE(groups.empty());

    const Faces faces{{0, 1, 2}, {3, 4, 5}};
    std::vector<std::uint32_t> room(1, 777);
    std::size_t count = 99;
    Morvek::Mesh::MeshWorkspace workspace;
    EXPECT_FALSE(Morvek::Mesh::ComputeConnectedPieces(room, count, 6, faces.corners, faces.offsets, workspace));
    // One entry of room for two faces is refused before anything is written, so both outputs keep
    // their marks.
    EXPECT_EQ(room[0], 777u);
    EXPECT_EQ(count, 99u);
}

} // namespace
