/*
 * Checks how GenerateNormals computes vertex normals from the faces. One mode smooths across
 * shared and coinciding vertices; the other first duplicates vertices where faces meet at or above
 * an angle, so each side keeps its own normal. Most tests use a hinge of two perpendicular
 * triangles, whose results can be worked out by hand. Further tests cover the sizing of an
 * existing normals table, faces with unusable corners and missing tables. The last one compares
 * both modes with the mesh layer on a larger sheet.
 */
#include "geometry/CMorvekGeometry.h"

#include "geometry/GeometryBuilder.h"
#include "geometry/GeometryDocumentTest.h"
#include "geometry/PolygonMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::BuildGeometry;
using Testing::Point;
using Testing::SlotsOf;
using Testing::ValuesOf;

// 90 degrees, exactly the angle between the hinge's two faces, so the split tests also fix that an
// angle equal to the limit is split.
constexpr double kHalfTurn = std::numbers::pi / 2;
// The two nonzero components of the unit vector along (0, 1, 1), about 0.7071, rounded to float.
const double kDiagonal = static_cast<float>(1.0 / std::sqrt(2.0));

// The tolerance of 1e-6 leaves room for float rounding in unit-length normals.
void ExpectNear(const Point& actual, const Point& expected)
{
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(actual[k], expected[k], 1e-6) << "component " << k;
    }
}

// Triangle 0 lies in z = 0 (normal +z), triangle 1 in y = 0 (normal +y); they share the edge from vertex 0 to 1.
const std::vector<Point> kHinge{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// The faces walk their common edge in opposite directions, 0 to 1 and 1 to 0, so both are oriented
// alike and their normals do not cancel.
const std::vector<std::vector<int>> kHingeFaces{{0, 1, 2}, {1, 0, 3}};

class CMorvekGeometryNormals : public GeometryDocumentTest
{
};

TEST_F(CMorvekGeometryNormals, SmoothingAveragesTheFacesAtASharedVertex)
{
    CMorvekGeometry* geometry = BuildGeometry(m_document, kHinge, kHingeFaces);
    // The arguments are force, split and the split angle. Force is not needed here, because the
    // geometry has no normals yet.
    geometry->GenerateNormals(false, false, kHalfTurn);
    ASSERT_NE(geometry->VerticiesNormalsTable(), nullptr);
    const std::vector<Point> normals = ValuesOf(geometry->VerticiesNormalsTable());
    ASSERT_EQ(normals.size(), 4u);
    // Both faces have the same size, so (0, 0, 1) and (0, 1, 0) add up to (0, 1, 1), which is
    // scaled to length 1.
    ExpectNear(normals[0], {0, kDiagonal, kDiagonal});
    ExpectNear(normals[1], {0, kDiagonal, kDiagonal});
    // Vertices 2 and 3 belong to one face each and take its normal unchanged.
    ExpectNear(normals[2], {0, 0, 1});
    ExpectNear(normals[3], {0, 1, 0});
}

TEST_F(CMorvekGeometryNormals, SplittingDuplicatesVerticesOfFacesAtTheAngle)
{
    CMorvekGeometry* geometry = BuildGeometry(m_document, kHinge, kHingeFaces);
    geometry->GenerateNormals(false, true, kHalfTurn);
    const std::vector<Point> vertices = ValuesOf(geometry->VerticiesTable());
    const std::vector<Point> normals = ValuesOf(geometry->VerticiesNormalsTable());
    ASSERT_EQ(vertices.size(), 6u);
    ASSERT_EQ(normals.size(), 6u);
    // Corners 1 and 0 of the second face were replaced by the new vertices 4 and 5, numbered in
    // corner order. Vertex 3 belongs to this face alone and needs no copy, so four vertices become
    // six.
    EXPECT_EQ(SlotsOf(geometry->PolygonsTable()->At(1)), (std::vector<std::uint32_t>{4, 5, 3}));
    // A copy is appended at the end with its original's position, so the indices of the old
    // vertices stay valid.
    EXPECT_EQ(vertices[4], kHinge[1]);
    EXPECT_EQ(vertices[5], kHinge[0]);
    for (const int v : {0, 1, 2})
    {
        ExpectNear(normals[v], {0, 0, 1});
    }
    for (const int v : {3, 4, 5})
    {
        ExpectNear(normals[v], {0, 1, 0});
    }
}

TEST_F(CMorvekGeometryNormals, WeldingFollowsTheCurrentNormals)
{
    // The same hinge with the shared edge held by separate vertices 3 and 4.
    const std::vector<Point> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    CMorvekGeometry* geometry = BuildGeometry(m_document, vertices, {{0, 1, 2}, {4, 3, 5}});
    // A new normals table holds one normal everywhere, so coincident positions weld and smooth across.
    geometry->GenerateNormals(false, false, kHalfTurn);
    // Vertex 3 lies on vertex 0, so it gets the average of both faces although only the second one
    // names it.
    ExpectNear(ValuesOf(geometry->VerticiesNormalsTable())[3], {0, kDiagonal, kDiagonal});
    // Distinct current normals keep them apart.
    CMorvekVerticiesNormalsTable* normals = geometry->VerticiesNormalsTable();
    for (std::uint64_t i = 0; i < 6; ++i)
    {
        // The first three vertices get the first face's normal and the others the second's, so the
        // pairs 0 and 3, and 1 and 4, now differ.
        normals->ModifyAt(i, i < 3 ? CMorvek3DVertex(0, 0, 1) : CMorvek3DVertex(0, 1, 0));
    }
    // Force is needed now: the table already has one normal per vertex and would otherwise be left
    // as it is.
    geometry->GenerateNormals(true, false, kHalfTurn);
    ExpectNear(ValuesOf(normals)[0], {0, 0, 1});
    ExpectNear(ValuesOf(normals)[3], {0, 1, 0});
}

TEST_F(CMorvekGeometryNormals, TheBoxKeepsItsFaceNormalsInBothModes)
{
    CMorvekGeometry* box = CMorvekGeometry::CreateBox(m_document);
    const std::vector<Point> before = ValuesOf(box->VerticiesNormalsTable());
    box->GenerateNormals(true, false, kHalfTurn);
    // Exact equality holds only if corners at the same position but with different normals stay
    // unwelded; smoothing over them would tilt the normals.
    EXPECT_EQ(ValuesOf(box->VerticiesNormalsTable()), before);
    box->GenerateNormals(true, true, kHalfTurn);
    EXPECT_EQ(ValuesOf(box->VerticiesNormalsTable()), before);
    // Six faces with four corners each. No vertex is shared between faces, so the split has
    // nothing to duplicate.
    EXPECT_EQ(box->VerticiesTable()->Size(), 24u);
}

// A normals table as it stands before the call, the force flag and the table expected after it.
struct SizeCase
{
    const char* name;
    std::vector<Point> normals;
    // Without force, only a table whose size differs from the number of vertices is recomputed.
    bool force;
    std::vector<Point> expected;
};

// Vertex 3 is used by no polygon and keeps what it holds.
const SizeCase kSizeCases[] = {
    {"ShorterIsPadded", {{9, 9, 9}}, false, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}}},
    {"LongerIsCut",
     {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {8, 8, 8}, {7, 7, 7}},
     false,
     {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {8, 8, 8}}},
    {"EqualSizesWithoutForceAreLeft",
     {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {8, 8, 8}},
     false,
     {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {8, 8, 8}}},
    {"ForceRecomputes",
     {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {8, 8, 8}},
     true,
     {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {8, 8, 8}}},
};

class CMorvekGeometryNormalsSizes : public CMorvekGeometryNormals, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(CMorvekGeometryNormalsSizes, SizeTheNormalsToTheVertices)
{
    const SizeCase& c = GetParam();
    // Only the hinge's first face is built, so vertex 3 shows what sizing alone does. One normal
    // grows to four, with (0, 1, 0) as the filler; five are cut to four, and vertex 3 keeps its
    // (8, 8, 8).
    CMorvekGeometry* geometry = BuildGeometry(m_document, kHinge, {{0, 1, 2}}, &c.normals);
    geometry->GenerateNormals(c.force, false, kHalfTurn);
    EXPECT_EQ(ValuesOf(geometry->VerticiesNormalsTable()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CMorvekGeometry, CMorvekGeometryNormalsSizes, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMorvekGeometryNormals, SplittingKeepsWhatUnusedVerticesHold)
{
    const std::vector<Point> normals{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {8, 8, 8}};
    CMorvekGeometry* geometry = BuildGeometry(m_document, kHinge, {{0, 1, 2}}, &normals);
    // The split mode must leave vertex 3 alone as well, since no face gives it a normal.
    geometry->GenerateNormals(true, true, kHalfTurn);
    EXPECT_EQ(ValuesOf(geometry->VerticiesNormalsTable()),
              (std::vector<Point>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {8, 8, 8}}));
}

TEST_F(CMorvekGeometryNormals, WithoutPolygonsOnlyAnEmptyNormalsTableIsMade)
{
    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekGeometry* geometry = CMorvekGeometry::Create(m_document);
    // The vertices table belongs to a different document than the geometry, to show that the
    // normals table is made in the document of the vertices.
    CMorvekVerticiesTable* vertices = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(other);
    vertices->PushBack(1, 2, 3);
    geometry->SetVerticiesTable(vertices);
    geometry->GenerateNormals(true, false, kHalfTurn);
    ASSERT_NE(geometry->VerticiesNormalsTable(), nullptr);
    // There is one vertex, yet without polygons the new table is not filled.
    EXPECT_EQ(geometry->VerticiesNormalsTable()->Size(), 0u);
    EXPECT_EQ(geometry->VerticiesNormalsTable()->ID().Document(), other);

    // With no vertices table either, there is nothing to attach normals to and no table is made.
    CMorvekGeometry* bare = CMorvekGeometry::Create(m_document);
    bare->GenerateNormals(true, true, kHalfTurn);
    EXPECT_EQ(bare->VerticiesNormalsTable(), nullptr);
}

TEST_F(CMorvekGeometryNormals, HostileAndLargePolygonsKeepFaceForPolygon)
{
    // The hinge, then a flat pentagon at z = 5 (vertices 4 to 8), counter-clockwise seen from +z.
    std::vector<Point> vertices = kHinge;
    for (const Point& p : std::vector<Point>{{0, 0, 5}, {2, 0, 5}, {3, 1, 5}, {1, 2, 5}, {-1, 1, 5}})
    {
        vertices.push_back(p);
    }
    // A corner past the vertices and a repeated corner come before the pentagon and the hinge's second face.
    CMorvekGeometry* geometry =
        BuildGeometry(m_document, vertices, {{0, 1, 2}, {0, 1, 99}, {2, 2, 3}, {4, 5, 6, 7, 8}, {1, 0, 3}});
    // Faces 1 and 2 give no usable normal but must still keep their place in the count. If they
    // were dropped, the pentagon and the hinge's second face would take the normals of other
    // faces.
    geometry->GenerateNormals(true, false, kHalfTurn);
    std::vector<Point> normals = ValuesOf(geometry->VerticiesNormalsTable());
    ASSERT_EQ(normals.size(), 9u);
    ExpectNear(normals[2], {0, 0, 1});
    ExpectNear(normals[3], {0, 1, 0});
    // The same values as for the plain hinge, although face 1 also names vertices 0 and 1: a face
    // with a corner naming no vertex adds nothing.
    ExpectNear(normals[0], {0, kDiagonal, kDiagonal});
    for (int v = 4; v < 9; ++v)
    {
        ExpectNear(normals[v], {0, 0, 1});
    }
    geometry->GenerateNormals(true, true, kHalfTurn);
    EXPECT_EQ(geometry->VerticiesTable()->Size(), geometry->VerticiesNormalsTable()->Size());
    normals = ValuesOf(geometry->VerticiesNormalsTable());
    // The split may have given this face new vertices, so its corners are read again instead of
    // assuming 1, 0 and 3.
    for (const std::uint32_t corner : SlotsOf(geometry->PolygonsTable()->At(4)))
    {
        ExpectNear(normals.at(corner), {0, 1, 0});
    }
}

// Face 2 names copies of the hinge's shared edge (vertices 4 and 5) before the split has made them: the split passes
// it over, and the normals after the split take it with the normal its corners then give, -z.
TEST_F(CMorvekGeometryNormals, AFaceNamingVerticesTheSplitMakesCountsAfterIt)
{
    CMorvekGeometry* geometry = BuildGeometry(m_document, kHinge, {{0, 1, 2}, {1, 0, 3}, {4, 5, 2}});
    geometry->GenerateNormals(true, true, kHalfTurn);
    EXPECT_EQ(SlotsOf(geometry->PolygonsTable()->At(2)), (std::vector<std::uint32_t>{4, 5, 2}));
    const std::vector<Point> normals = ValuesOf(geometry->VerticiesNormalsTable());
    ASSERT_EQ(normals.size(), 6u);
    // Vertices 4 and 5 are the copies made for the second face, so its +y meets the -z of face 2,
    // giving (0, 1, -1) scaled to length 1.
    for (const int v : {4, 5})
    {
        ExpectNear(normals[v], {0, kDiagonal, -kDiagonal});
    }
    // Only the second face uses vertex 3, so face 2 does not tilt its normal.
    ExpectNear(normals[3], {0, 1, 0});
}

TEST_F(CMorvekGeometryNormals, TheSplitAngleIsCompared)
{
    // Two faces 30 degrees apart about the x axis.
    const double theta = std::numbers::pi / 6;
    // The second face's normal is (0, sin 30, cos 30), or about (0, 0.5, 0.866), which is 30
    // degrees from the first face's +z.
    const std::vector<Point> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -std::cos(theta), std::sin(theta)}};
    // A limit just above 30 degrees keeps the four vertices; one just below copies both ends of
    // the shared edge, giving six. The margin of 0.001 radians keeps float rounding from deciding
    // the outcome.
    for (const auto& [angle, expected_count] : {std::pair{theta + 1e-3, 4u}, std::pair{theta - 1e-3, 6u}})
    {
        // Built anew for each angle, because a split changes the vertices and polygons in place.
        CMorvekGeometry* geometry = BuildGeometry(m_document, vertices, {{0, 1, 2}, {1, 0, 3}});
        geometry->GenerateNormals(false, true, angle);
        EXPECT_EQ(geometry->VerticiesTable()->Size(), expected_count) << "angle " << angle;
    }
}

// A folded sheet with a quad, a pentagon and a corner naming no vertex, once over shared vertices and once as a soup
// of a vertex per corner: the geometry's passes over its polygons give what the mesh layer gives over the same faces
// as flat arrays, in both modes.
TEST_F(CMorvekGeometryNormals, BothModesMatchTheMeshLayer)
{
    constexpr int kCells = 6;
    std::vector<Point> shared_vertices;
    for (int j = 0; j <= kCells; ++j)
    {
        for (int i = 0; i <= kCells; ++i)
        {
            // The height follows i in a zigzag and rises evenly with j. The sheet folds by about
            // 68 degrees at i = 1 but by less than 2 at i = 3, so a limit of 30 degrees meets
            // edges on both sides of it.
            shared_vertices.push_back({double(i), double(j), std::abs(std::sin(1.3 * i)) + 0.1 * j});
        }
    }
    std::vector<std::vector<int>> shared_polygons;
    for (int j = 0; j < kCells; ++j)
    {
        for (int i = 0; i < kCells; ++i)
        {
            // The cell's first corner in rows of seven vertices. Cell i = 2, j = 2 starts at 16
            // and has the corners 16, 17, 24 and 23, which make the quad.
            const int p = j * (kCells + 1) + i;
            if (i == 2 && j == 2)
            {
                shared_polygons.push_back({p, p + 1, p + kCells + 2, p + kCells + 1});
                continue;
            }
            shared_polygons.push_back({p, p + 1, p + kCells + 2});
            shared_polygons.push_back({p, p + kCells + 2, p + kCells + 1});
        }
    }
    // This pentagon bends over the fold at i = 1 and lies on cells that already have triangles, so
    // its vertices also belong to faces covering the same place.
    shared_polygons.push_back({0, 1, 2, 9, 8});
    std::vector<Point> soup_vertices;
    std::vector<std::vector<int>> soup_polygons;
    for (const std::vector<int>& polygon : shared_polygons)
    {
        soup_polygons.emplace_back();
        for (const int corner : polygon)
        {
            // The index has to be taken before the vertex is appended, while the size still equals
            // the position it will get.
            soup_polygons.back().push_back(int(soup_vertices.size()));
            soup_vertices.push_back(shared_vertices[std::size_t(corner)]);
        }
    }
    for (std::vector<std::vector<int>>* polygons : {&shared_polygons, &soup_polygons})
    {
        // Added only after the soup is built, since the loop above would read shared_vertices at
        // 1000. That is past the end in both forms: the sheet has 49 vertices and the soup one per
        // corner, 219.
        polygons->push_back({3, 4, 1000});
    }
    for (const auto& [vertices, polygons] :
         {std::pair(&shared_vertices, &shared_polygons), std::pair(&soup_vertices, &soup_polygons)})
    {
        for (const bool split : {false, true})
        {
            CMorvekGeometry* geometry = BuildGeometry(m_document, *vertices, *polygons);
            geometry->GenerateNormals(true, split, std::numbers::pi / 6);

            Mesh::PolygonMesh mesh;
            for (const Point& p : *vertices)
            {
                mesh.AppendVertex({float(p[0]), float(p[1]), float(p[2])});
                // One equal normal for every vertex, like a newly made normals table in the
                // geometry, so that coinciding positions weld in the mesh too.
                mesh.AppendVertexNormal({0, 1, 0});
            }
            for (const std::vector<int>& polygon : *polygons)
            {
                const std::vector<std::uint32_t> corners(polygon.begin(), polygon.end());
                mesh.AppendFace(corners);
            }
            // Gets one entry for each vertex the split appends. It stays empty without a split, so
            // the size check below then expects an unchanged number of vertices.
            std::vector<std::uint32_t> copy_sources;
            if (split)
            {
                ASSERT_TRUE(mesh.SplitVerticesByAngle(std::numbers::pi / 6, copy_sources));
            }
            else
            {
                mesh.CombineIdenticalVertices(false);
            }
            mesh.ComputeVertexNormals();
            mesh.UnitizeVertexNormals();
            const std::vector<Point> normals = ValuesOf(geometry->VerticiesNormalsTable());
            ASSERT_EQ(geometry->VerticiesTable()->Size(), vertices->size() + copy_sources.size());
            ASSERT_EQ(normals.size(), geometry->VerticiesTable()->Size());
            for (std::uint32_t f = 0; f < polygons->size(); ++f)
            {
                const std::vector<std::uint32_t> slots = SlotsOf(geometry->PolygonsTable()->At(f));
                const std::span<const std::uint32_t> mesh_corners = mesh.FaceCorners(f);
                ASSERT_EQ(slots.size(), mesh_corners.size());
                for (std::size_t k = 0; k < slots.size(); ++k)
                {
                    // Without the split the mesh's corners are welded; the geometry's stay, with the same normal.
                    const std::uint32_t t = slots[k];
                    const std::uint32_t m = mesh_corners[k];
                    if (split)
                    {
                        // Both sides must number the copied vertices alike, not merely give them
                        // equal normals.
                        ASSERT_EQ(t, m) << "face " << f << " corner " << k;
                    }
                    // Passes over corner 1000, which names no vertex on either side.
                    if (t >= normals.size() || m >= mesh.VertexCount())
                    {
                        continue;
                    }
                    const Mesh::Float3 expected = mesh.VertexNormals()[m];
                    // Compared without a tolerance: both layers must do the same float arithmetic
                    // in the same order, so changing the order of summing in just one of them can
                    // fail here.
                    EXPECT_EQ(normals[t], (Point{expected.x, expected.y, expected.z}))
                        << "face " << f << " corner " << k;
                }
            }
        }
    }
}

} // namespace
} // namespace Morvek
