#include "geometry/CMorvekGeometry.h"

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekMatrix.h"
#include "geometry/CMorvekBasicVerticesTable.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/GeometryBuilder.h"
#include "geometry/GeometryDocumentTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::BuildGeometry;
using Testing::CoordinatesOf;
using Testing::Point;
using Testing::SlotsOf;
using Testing::ValuesOf;
using Changed = CMorvekGeometry::ChangedVerticesMap;

constexpr double kTolerance = 1e-6;

Point AtAngle(double degrees, double radius = 1.0, double z = 0.0)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return {radius * std::cos(radians), radius * std::sin(radians), z};
}

std::vector<Point> Ring(const std::vector<double>& degrees, double radius = 1.0)
{
    std::vector<Point> points;
    for (const double angle : degrees)
    {
        points.push_back(AtAngle(angle, radius));
    }
    return points;
}

std::vector<Point> Normals(std::size_t count)
{
    return std::vector<Point>(count, Point{0, 0, 1});
}

// Moves the table's values into a double-precision storage that the table uses from then on, until it is given
// back its own storage.
std::unique_ptr<CMorvekBasicVerticesTable> InDoublePrecision(CMorvek3DVectorsTable* table)
{
    auto storage = std::make_unique<CMorvekBasicVerticesTable>();
    for (const Point& p : ValuesOf(table))
    {
        storage->PushBackValue(CMorvek3DVertex(p[0], p[1], p[2]));
    }
    table->SetBasicTable(storage.get());
    return storage;
}

void ExpectCoordinate(const std::pair<double, double>& actual, double u, double v)
{
    EXPECT_NEAR(actual.first, u, kTolerance);
    EXPECT_NEAR(actual.second, v, kTolerance);
}

class CMorvekGeometryTextureCoordinates : public GeometryDocumentTest
{
protected:
    // A geometry of these vertices with a normal per vertex, and an empty single-precision texture table.
    CMorvekGeometry* Build(const std::vector<Point>& vertices, const std::vector<std::vector<int>>& polygons)
    {
        const std::vector<Point> normals = Normals(vertices.size());
        m_table = CMorvekTextureCoordinatesTable::Create(m_document, true);
        return BuildGeometry(m_document, vertices, polygons, &normals);
    }

    // The unit cylinder about the Z axis through the origin.
    void MapCylinder(CMorvekGeometry* geometry, Changed* changed, const CMorvekMatrix* matrix = nullptr)
    {
        geometry->CreateTextureCoordinatesCylinder(m_table, CMorvek3DVertex(0, 0, 0), 1.0, 2.0, false, matrix, changed);
    }

    // Moves the geometry's vertices and normals into double-precision storages, which they use until the test
    // ends and gives them back their own.
    void UseDoublePrecision(CMorvekGeometry* geometry)
    {
        m_double_storages.emplace_back(geometry->VerticiesTable(), InDoublePrecision(geometry->VerticiesTable()));
        m_double_storages.emplace_back(geometry->VerticiesNormalsTable(),
                                       InDoublePrecision(geometry->VerticiesNormalsTable()));
    }

    void TearDown() override
    {
        for (const auto& [table, storage] : m_double_storages)
        {
            table->SetBasicTable(nullptr);
        }
        m_double_storages.clear();
        GeometryDocumentTest::TearDown();
    }

    CMorvekTextureCoordinatesTable* m_table = nullptr;
    std::vector<std::pair<CMorvek3DVectorsTable*, std::unique_ptr<CMorvekBasicVerticesTable>>> m_double_storages;
};

// The corners lie at 342, 18 and 36 degrees (u = 0.95, 0.05, 0.1): the first edge crosses the wrap line, the
// second does not, and the closing edge crosses it again. Each crossing moves its lower end up by a turn.
TEST_F(CMorvekGeometryTextureCoordinates, SeamEdgesGiveTheirLowerEndADuplicateATurnUp)
{
    for (const bool single_precision : {true, false})
    {
        SCOPED_TRACE(single_precision ? "single precision" : "double precision");
        CMorvekGeometry* geometry = Build(Ring({342, 18, 36}), {{0, 1, 2}});
        if (!single_precision)
        {
            UseDoublePrecision(geometry);
            m_table = CMorvekTextureCoordinatesTable::Create(m_document, false);
        }
        Changed changed{{7, 7}};
        MapCylinder(geometry, &changed);

        const auto coordinates = CoordinatesOf(m_table);
        ASSERT_EQ(coordinates.size(), 5u);
        ExpectCoordinate(coordinates[0], 0.95, 0.5);
        ExpectCoordinate(coordinates[1], 0.05, 0.5);
        ExpectCoordinate(coordinates[2], 0.1, 0.5);
        ExpectCoordinate(coordinates[3], 1.05, 0.5);
        ExpectCoordinate(coordinates[4], 1.1, 0.5);
        EXPECT_EQ(SlotsOf(geometry->PolygonsTable()->At(0)), (std::vector<std::uint32_t>{0, 3, 4}));
        EXPECT_EQ(changed, (Changed{{1, 3}, {2, 4}}));
        const std::vector<Point> vertices = ValuesOf(geometry->VerticiesTable());
        ASSERT_EQ(vertices.size(), 5u);
        EXPECT_EQ(vertices[3], vertices[1]);
        EXPECT_EQ(vertices[4], vertices[2]);
        EXPECT_EQ(ValuesOf(geometry->VerticiesNormalsTable()), Normals(5));
    }
}

// Corners at 315 and 45 degrees are a quarter turn apart while their u differ by three quarters: exactly half a
// turn more, which is not enough. One degree less apart is.
TEST_F(CMorvekGeometryTextureCoordinates, SeamNeedsMoreThanHalfATurnBeyondTheAngle)
{
    const struct
    {
        double first_degrees;
        std::size_t coordinates;
    } cases[] = {{315, 3}, {316, 5}};
    for (const auto& c : cases)
    {
        // The third corner lies in the second's direction, so only the edges to and from the first can cross.
        CMorvekGeometry* geometry = Build({AtAngle(c.first_degrees), AtAngle(45), AtAngle(45, 2.0)}, {{0, 1, 2}});
        MapCylinder(geometry, nullptr);
        EXPECT_EQ(m_table->Size(), c.coordinates) << "first corner at " << c.first_degrees;
    }
}

// Vertices 7 and 9 are used by no polygon: the first duplicate takes 9, the second 7, the third is appended.
TEST_F(CMorvekGeometryTextureCoordinates, DuplicatesReuseUnusedVerticesFromTheLast)
{
    std::vector<Point> vertices = Ring({342, 18, 90, 342, 18, 90, 342, 0, 18, 0});
    vertices[7] = {5, 5, 5};
    vertices[9] = {6, 6, 6};
    // Each triangle crosses the wrap line once, from its first corner to its second.
    CMorvekGeometry* geometry = Build(vertices, {{0, 1, 2}, {3, 4, 5}, {6, 8, 2}});
    Changed changed;
    MapCylinder(geometry, &changed);

    EXPECT_EQ(changed, (Changed{{1, 9}, {4, 7}, {8, 10}}));
    const CMorvekPolygonsTable* polygons = geometry->PolygonsTable();
    EXPECT_EQ(SlotsOf(polygons->At(0)), (std::vector<std::uint32_t>{0, 9, 2}));
    EXPECT_EQ(SlotsOf(polygons->At(1)), (std::vector<std::uint32_t>{3, 7, 5}));
    EXPECT_EQ(SlotsOf(polygons->At(2)), (std::vector<std::uint32_t>{6, 10, 2}));
    const std::vector<Point> moved = ValuesOf(geometry->VerticiesTable());
    ASSERT_EQ(moved.size(), 11u);
    EXPECT_EQ(geometry->VerticiesNormalsTable()->Size(), 11u);
    ASSERT_EQ(m_table->Size(), 11u);
    for (const auto& [source, duplicate] : changed)
    {
        EXPECT_EQ(moved[duplicate], moved[source]);
        ExpectCoordinate(CoordinatesOf(m_table)[duplicate], CoordinatesOf(m_table)[source].first + 1.0, 0.5);
    }
}

// The first duplicate comes in the second triangle: vertex 9, which only the first triangle uses, and vertex 8,
// which only a geometry sharing the vertices uses, are not free; 7 is the last that is.
TEST_F(CMorvekGeometryTextureCoordinates, DuplicatesLeaveVerticesOfEarlierPolygonsAndSharingGeometries)
{
    std::vector<Point> vertices = Ring({342, 18, 90, 18, 0, 90, 0, 0, 0, 36});
    CMorvekGeometry* geometry = Build(vertices, {{3, 9, 5}, {0, 1, 2}});
    CMorvekGeometry* sharing = BuildGeometry(m_document, {}, {{8, 8, 8}});
    sharing->SetVerticiesTable(geometry->VerticiesTable());
    Changed changed;
    MapCylinder(geometry, &changed);

    EXPECT_EQ(changed, (Changed{{1, 7}}));
    EXPECT_EQ(SlotsOf(geometry->PolygonsTable()->At(0)), (std::vector<std::uint32_t>{3, 9, 5}));
    EXPECT_EQ(SlotsOf(geometry->PolygonsTable()->At(1)), (std::vector<std::uint32_t>{0, 7, 2}));
    EXPECT_EQ(m_table->Size(), 10u);
}

// Every crossing edge makes a duplicate of its own, also of a vertex already duplicated for another polygon, and a
// quad straddling the wrap line has all its corners renumbered.
TEST_F(CMorvekGeometryTextureCoordinates, EveryCrossingPolygonGetsDuplicatesOfItsOwn)
{
    std::vector<Point> vertices = Ring({342, 18, 90, 330});
    vertices.push_back(AtAngle(18, 2.0));
    vertices.push_back(AtAngle(342, 2.0));
    CMorvekGeometry* geometry = Build(vertices, {{0, 1, 2}, {3, 1, 2}, {0, 1, 4, 5}});
    Changed changed{{0, 0}, {2, 2}, {3, 3}, {5, 5}};
    MapCylinder(geometry, &changed);

    const CMorvekPolygonsTable* polygons = geometry->PolygonsTable();
    EXPECT_EQ(SlotsOf(polygons->At(0)), (std::vector<std::uint32_t>{0, 6, 2}));
    EXPECT_EQ(SlotsOf(polygons->At(1)), (std::vector<std::uint32_t>{3, 7, 2}));
    EXPECT_EQ(SlotsOf(polygons->At(2)), (std::vector<std::uint32_t>{0, 8, 9, 5}));
    // The public map keeps a vertex's last duplicate, and nothing of what it held before.
    EXPECT_EQ(changed, (Changed{{1, 8}, {4, 9}}));
    const auto coordinates = CoordinatesOf(m_table);
    ASSERT_EQ(coordinates.size(), 10u);
    for (const std::size_t duplicate : {6, 7, 8, 9})
    {
        ExpectCoordinate(coordinates[duplicate], 1.05, 0.5);
    }
}

// A map already listing the repair's sources takes their new duplicates; one of the same size listing others, or
// listing a source twice over, holds the new pairs alone.
TEST_F(CMorvekGeometryTextureCoordinates, AMapListingTheSameSourcesTakesTheNewDuplicates)
{
    const Changed before[] = {
        {{1, 30}, {2, 40}},
        {{1, 30}, {5, 40}},
        {{0, 30}, {2, 40}},
    };
    for (const Changed& start : before)
    {
        CMorvekGeometry* geometry = Build(Ring({342, 18, 36}), {{0, 1, 2}});
        Changed changed = start;
        MapCylinder(geometry, &changed);
        EXPECT_EQ(changed, (Changed{{1, 3}, {2, 4}}));
    }
    // Two polygons sharing a seam vertex each take a duplicate of it: the source repeats, and the map keeps the
    // last.
    CMorvekGeometry* geometry = Build(Ring({342, 18, 90, 330}), {{0, 1, 2}, {3, 1, 2}});
    Changed changed{{1, 30}, {2, 40}};
    MapCylinder(geometry, &changed);
    EXPECT_EQ(changed, (Changed{{1, 5}}));
}

TEST_F(CMorvekGeometryTextureCoordinates, CornersNamingNoVertexAreSkipped)
{
    CMorvekGeometry* geometry = Build(Ring({342, 18, 36}), {{0, 77, 1, 2}, {}});
    Changed changed;
    MapCylinder(geometry, &changed);
    EXPECT_EQ(SlotsOf(geometry->PolygonsTable()->At(0)), (std::vector<std::uint32_t>{0, 77, 3, 4}));
    EXPECT_EQ(changed, (Changed{{1, 3}, {2, 4}}));

    CMorvekBoundingBox box(CMorvek3DVertex(-1, -1, -1), CMorvek3DVertex(1, 1, 1));
    geometry->CreateTextureCoordinatesBox(m_table, box, false, nullptr, CMorvek3DVertex(0, 0, 1),
                                          CMorvek3DVertex(1, 0, 0), &changed);
    EXPECT_EQ(m_table->Size(), geometry->VerticiesTable()->Size());
}

// The repair needs the vertices, normals and texture tables of one size; without it the table is still filled and
// the changed map left as it was. A repair that runs and finds nothing empties the map.
TEST_F(CMorvekGeometryTextureCoordinates, RepairRunsOnlyOnTablesOfOneSize)
{
    const struct
    {
        const char* name;
        std::vector<Point> normals;
        bool without_normals_table;
        std::vector<double> degrees;
        Changed changed;
    } cases[] = {
        {"no normals table", {}, true, {342, 18, 36}, {{7, 7}}},
        {"fewer normals", Normals(2), false, {342, 18, 36}, {{7, 7}}},
        {"nothing to repair", Normals(3), false, {10, 18, 36}, {}},
        {"repaired", Normals(3), false, {342, 18, 36}, {{1, 3}, {2, 4}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMorvekGeometry* geometry =
            BuildGeometry(m_document, Ring(c.degrees), {{0, 1, 2}}, c.without_normals_table ? nullptr : &c.normals);
        m_table = CMorvekTextureCoordinatesTable::Create(m_document, true);
        Changed changed{{7, 7}};
        MapCylinder(geometry, &changed);
        EXPECT_EQ(changed, c.changed);
        const auto coordinates = CoordinatesOf(m_table);
        ASSERT_EQ(coordinates.size(), geometry->VerticiesTable()->Size());
        ExpectCoordinate(coordinates[1], 0.05, 0.5);
    }
}

TEST_F(CMorvekGeometryTextureCoordinates, TableTakesOneCoordinatePerVertex)
{
    CMorvekGeometry* geometry = Build(Ring({0, 90, 180}), {{0, 1, 2}});
    for (int k = 0; k < 5; ++k)
    {
        m_table->PushBack(9, 9);
    }
    geometry->CreateTextureCoordinatesSurface(m_table, nullptr);
    EXPECT_EQ(CoordinatesOf(m_table), (std::vector<std::pair<double, double>>(3, {0.0, 0.0})));

    // Without polygons the positions alone give the coordinates; without vertices there are none.
    geometry->SetPolygonsTable(nullptr);
    MapCylinder(geometry, nullptr);
    ASSERT_EQ(m_table->Size(), 3u);
    ExpectCoordinate(CoordinatesOf(m_table)[1], 0.25, 0.5);
    geometry->SetVerticiesTable(nullptr);
    MapCylinder(geometry, nullptr);
    EXPECT_EQ(m_table->Size(), 0u);

    // A null table is no table to fill.
    Changed changed{{7, 7}};
    geometry->CreateTextureCoordinatesSphere(nullptr, CMorvek3DVertex(0, 0, 0), 1.0, nullptr, &changed);
    EXPECT_EQ(changed, (Changed{{7, 7}}));
}

// The matrix moves the vertices before the mapping and the seam test see them: turned by a quarter, corners at 252,
// 288 and 306 degrees lie at 342, 18 and 36.
TEST_F(CMorvekGeometryTextureCoordinates, MatrixMovesTheVerticesForMappingAndSeam)
{
    const CMorvekMatrix turn = CMorvekMatrix::CreateRotaionAroundZ(std::numbers::pi / 2);
    for (const bool sphere : {false, true})
    {
        CMorvekGeometry* geometry = Build(Ring({252, 288, 306}), {{0, 1, 2}});
        Changed changed;
        if (sphere)
        {
            geometry->CreateTextureCoordinatesSphere(m_table, CMorvek3DVertex(0, 0, 0), 1.0, &turn, &changed);
        }
        else
        {
            MapCylinder(geometry, &changed, &turn);
        }
        EXPECT_EQ(changed, (Changed{{1, 3}, {2, 4}}));
        const auto coordinates = CoordinatesOf(m_table);
        ASSERT_EQ(coordinates.size(), 5u);
        ExpectCoordinate(coordinates[0], 0.95, 0.5);
        ExpectCoordinate(coordinates[4], 1.1, 0.5);
    }
}

// Sized to its own box and capped, the cube's normals put each face on its own side: nothing to repair, and every
// face takes its side's coordinates.
TEST_F(CMorvekGeometryTextureCoordinates, CappedBoxKeepsTheCubeFacesWhole)
{
    CMorvekGeometry* geometry = CMorvekGeometry::CreateBox(m_document);
    m_table = CMorvekTextureCoordinatesTable::Create(m_document, true);
    Changed changed{{7, 7}};
    geometry->CreateTextureCoordinatesBox(m_table, geometry->BoundingBox(), true, nullptr, CMorvek3DVertex(0, 0, 1),
                                          CMorvek3DVertex(1, 0, 0), &changed);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(geometry->VerticiesTable()->Size(), 24u);
    const auto coordinates = CoordinatesOf(m_table);
    ASSERT_EQ(coordinates.size(), 24u);
    // The first vertex of each face, (+Y, +X, -Y, -X, +Z, -Z), and the face's second one.
    const std::pair<double, double> expected[][2] = {
        {{1, 1}, {0, 1}}, {{1, 1}, {0, 1}}, {{1, 1}, {0, 1}}, {{1, 1}, {0, 1}}, {{1, 1}, {0, 1}}, {{1, 0}, {1, 1}},
    };
    for (std::size_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        ExpectCoordinate(coordinates[4 * face], expected[face][0].first, expected[face][0].second);
        ExpectCoordinate(coordinates[4 * face + 1], expected[face][1].first, expected[face][1].second);
    }
}

// Uncapped, the ends are no sides: their corners fall to sides 1 and 2 by position, and each of their triangles
// takes the coordinates of side 1.
TEST_F(CMorvekGeometryTextureCoordinates, UncappedBoxRepairsTheEnds)
{
    CMorvekGeometry* geometry = CMorvekGeometry::CreateBox(m_document);
    m_table = CMorvekTextureCoordinatesTable::Create(m_document, true);
    Changed changed;
    geometry->CreateTextureCoordinatesBox(m_table, geometry->BoundingBox(), false, nullptr, CMorvek3DVertex(0, 0, 1),
                                          CMorvek3DVertex(1, 0, 0), &changed);
    EXPECT_EQ(geometry->VerticiesTable()->Size(), 30u);
    EXPECT_EQ(m_table->Size(), 30u);
    EXPECT_EQ(changed.size(), 4u);
    const auto coordinates = CoordinatesOf(m_table);
    const std::vector<Point> vertices = ValuesOf(geometry->VerticiesTable());
    // Side 1 of the cube doubled onto [-1, 1]: s = -2y, t = 2z.
    for (std::uint32_t i = 8; i < 12; ++i)
    {
        for (const std::uint32_t corner : SlotsOf(geometry->PolygonsTable()->At(i)))
        {
            ExpectCoordinate(coordinates[corner], 0.5 - vertices[corner][1], 0.5 + vertices[corner][2]);
        }
    }
}

// Corners on sides 3, 3 and 5 (by their normals): the polygon's side is 3, and the corner on side 5 gets a
// duplicate with its coordinates on side 3.
TEST_F(CMorvekGeometryTextureCoordinates, BoxPolygonTakesItsSmallestSide)
{
    const std::vector<Point> vertices{{-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {0.2, -0.5, -0.5}};
    const std::vector<Point> normals{{0, -1, 0}, {0, -1, 0}, {0, 0, -1}};
    CMorvekGeometry* geometry = BuildGeometry(m_document, vertices, {{0, 1, 2}}, &normals);
    m_table = CMorvekTextureCoordinatesTable::Create(m_document, true);
    Changed changed;
    const CMorvekBoundingBox box(CMorvek3DVertex(-0.5, -0.5, -0.5), CMorvek3DVertex(0.5, 0.5, 0.5));
    geometry->CreateTextureCoordinatesBox(m_table, box, true, nullptr, CMorvek3DVertex(0, 0, 1),
                                          CMorvek3DVertex(1, 0, 0), &changed);
    EXPECT_EQ(changed, (Changed{{2, 3}}));
    const auto coordinates = CoordinatesOf(m_table);
    ASSERT_EQ(coordinates.size(), 4u);
    // On side 5: s = -x, t = y; on side 3: s = x, t = z.
    ExpectCoordinate(coordinates[2], 0.3, 0.0);
    ExpectCoordinate(coordinates[3], 0.7, 0.0);
}

// Corners on sides 3, 3, 5 and 6 (by their normals): the quad's side is 3, and its last two corners take
// duplicates with their coordinates on side 3, the first in vertex 4, which no polygon uses, the second appended.
// Each duplicate copies its source's position and normal, in either precision.
TEST_F(CMorvekGeometryTextureCoordinates, BoxDuplicatesReuseUnusedVerticesAndCopyTheirSource)
{
    const std::vector<Point> vertices{
        {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {0.2, -0.5, -0.5}, {-0.1, -0.5, 0.3}, {9, 9, 9}};
    const std::vector<Point> normals{{0, -1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}};
    const CMorvekBoundingBox box(CMorvek3DVertex(-0.5, -0.5, -0.5), CMorvek3DVertex(0.5, 0.5, 0.5));
    for (const bool single_precision : {true, false})
    {
        SCOPED_TRACE(single_precision ? "single precision" : "double precision");
        CMorvekGeometry* geometry = BuildGeometry(m_document, vertices, {{0, 1, 2, 3}}, &normals);
        if (!single_precision)
        {
            UseDoublePrecision(geometry);
        }
        m_table = CMorvekTextureCoordinatesTable::Create(m_document, single_precision);
        Changed changed{{7, 7}};
        geometry->CreateTextureCoordinatesBox(m_table, box, true, nullptr, CMorvek3DVertex(0, 0, 1),
                                              CMorvek3DVertex(1, 0, 0), &changed);

        EXPECT_EQ(changed, (Changed{{2, 4}, {3, 5}}));
        EXPECT_EQ(SlotsOf(geometry->PolygonsTable()->At(0)), (std::vector<std::uint32_t>{0, 1, 4, 5}));
        const std::vector<Point> positions = ValuesOf(geometry->VerticiesTable());
        const std::vector<Point> moved_normals = ValuesOf(geometry->VerticiesNormalsTable());
        ASSERT_EQ(positions.size(), 6u);
        ASSERT_EQ(moved_normals.size(), 6u);
        for (const auto& [source, duplicate] : changed)
        {
            EXPECT_EQ(positions[duplicate], positions[source]);
            EXPECT_EQ(moved_normals[duplicate], moved_normals[source]);
        }
        const auto coordinates = CoordinatesOf(m_table);
        ASSERT_EQ(coordinates.size(), 6u);
        // On side 5: s = -x, t = y; on side 6: s = x, t = y; on side 3: s = x, t = z; all doubled onto the cube.
        ExpectCoordinate(coordinates[2], 0.3, 0.0);
        ExpectCoordinate(coordinates[3], 0.4, 0.0);
        ExpectCoordinate(coordinates[4], 0.7, 0.0);
        ExpectCoordinate(coordinates[5], 0.4, 0.8);
    }
}

// Enough triangles for words of used-vertex marks (64 vertices each), on one face but for five corners on side 5
// by their normals: some within one word, one of a triangle across two words, one in the last word, which is not
// whole. Vertices 100 to 102 and 199 are used by no polygon; the last corners make a quad. The five duplicates
// take the unused vertices from the last, then the fifth is appended: a used vertex left unmarked would be taken
// instead.
TEST_F(CMorvekGeometryTextureCoordinates, BoxRepairOfManyTrianglesMarksEveryUsedVertex)
{
    constexpr std::uint32_t kVertexCount = 200;
    const std::vector<std::uint32_t> off_side{10, 30, 64, 150, 197};
    std::vector<Point> vertices;
    std::vector<Point> normals;
    std::vector<int> used;
    for (std::uint32_t v = 0; v < kVertexCount; ++v)
    {
        vertices.push_back({-0.5 + (v % 10) / 10.0, -0.5, -0.5 + (v / 10 % 10) / 10.0});
        const bool on_side_5 = std::find(off_side.begin(), off_side.end(), v) != off_side.end();
        normals.push_back(on_side_5 ? Point{0, 0, -1} : Point{0, -1, 0});
        if ((v < 100 || v > 102) && v != 199)
        {
            used.push_back(int(v));
        }
    }
    std::vector<std::vector<int>> polygons;
    for (std::size_t k = 0; k + 4 < used.size(); k += 3)
    {
        polygons.push_back({used[k], used[k + 1], used[k + 2]});
    }
    polygons.push_back(std::vector<int>(used.end() - 4, used.end()));
    CMorvekGeometry* geometry = BuildGeometry(m_document, vertices, polygons, &normals);
    m_table = CMorvekTextureCoordinatesTable::Create(m_document, true);
    Changed changed;
    const CMorvekBoundingBox box(CMorvek3DVertex(-0.5, -0.5, -0.5), CMorvek3DVertex(0.5, 0.5, 0.5));
    geometry->CreateTextureCoordinatesBox(m_table, box, true, nullptr, CMorvek3DVertex(0, 0, 1),
                                          CMorvek3DVertex(1, 0, 0), &changed);

    EXPECT_EQ(changed, (Changed{{10, 199}, {30, 102}, {64, 101}, {150, 100}, {197, 200}}));
    const auto coordinates = CoordinatesOf(m_table);
    ASSERT_EQ(coordinates.size(), kVertexCount + 1);
    // On side 3: s = x, t = z, doubled onto the cube.
    for (const auto& [source, duplicate] : changed)
    {
        ExpectCoordinate(coordinates[duplicate], vertices[source][0] + 0.5, vertices[source][2] + 0.5);
    }
    const CMorvekPolygonsTable* table = geometry->PolygonsTable();
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < table->Size(); ++i)
    {
        const std::vector<std::uint32_t> slots = SlotsOf(table->At(i));
        named.insert(named.end(), slots.begin(), slots.end());
    }
    std::vector<std::uint32_t> expected(used.begin(), used.end());
    for (const auto& [source, duplicate] : changed)
    {
        std::replace(expected.begin(), expected.end(), source, duplicate);
    }
    EXPECT_EQ(named, expected);
}

TEST_F(CMorvekGeometryTextureCoordinates, PlaneFollowsItsFrame)
{
    // A unit square in z = 0, and a vertex at (1, 2).
    CMorvekGeometry* geometry = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}}, {{0, 1, 2, 3}});
    const CMorvekMatrix mirror = CMorvekMatrix::CreateScalling(-1, 1, 1);
    const struct
    {
        const char* name;
        const CMorvekMatrix* matrix;
        CMorvek3DVertex u_axis;
        double u, v;
    } sized[] = {
        {"width 2 and height 4", nullptr, {1, 0, 0}, 1.0, 1.0},
        // The mirror reverses the normal before the v direction is formed: u runs along -x.
        {"mirrored", &mirror, {1, 0, 0}, 0.0, 1.0},
        // A u direction along the normal makes no plane: the raw coordinates.
        {"degenerate", nullptr, {0, 0, 3}, 1.0, 1.5},
    };
    for (const auto& c : sized)
    {
        SCOPED_TRACE(c.name);
        geometry->CreateTextureCoordinatesPlane(m_table, c.matrix, 2.0, 4.0, CMorvek3DVertex(0, 0, 0),
                                                CMorvek3DVertex(0, 0, 1), c.u_axis);
        ExpectCoordinate(CoordinatesOf(m_table)[4], c.u, c.v);
    }

    // An empty box has no centre: the raw coordinates.
    geometry->CreateTextureCoordinatesPlane(m_table, CMorvekBoundingBox(), nullptr, CMorvek3DVertex(0, 0, 1),
                                            CMorvek3DVertex(1, 0, 0));
    ExpectCoordinate(CoordinatesOf(m_table)[4], 1.0, 1.5);

    // A u direction leaning out of the plane: the box is measured along the mapping's own orthonormal axes, so v
    // spans the square exactly.
    const CMorvekBoundingBox square(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(1, 1, 0));
    geometry->CreateTextureCoordinatesPlane(m_table, square, nullptr, CMorvek3DVertex(0, 0, 1),
                                            CMorvek3DVertex(1, 0, 1));
    const auto coordinates = CoordinatesOf(m_table);
    ExpectCoordinate(coordinates[0], 0.0, 0.0);
    ExpectCoordinate(coordinates[2], 1.0, 1.0);
}

// Another user's table shorter than the repaired one takes its values up to its size, then each duplicate takes the
// coordinate its source has in that table, every duplicate of a source alike.
TEST_F(CMorvekGeometryTextureCoordinates, OtherTablesFollowTheDuplicates)
{
    CMorvekTextureCoordinatesTable* generated = CMorvekTextureCoordinatesTable::Create(m_document, true);
    for (int k = 0; k < 6; ++k)
    {
        generated->PushBack(k, 10 + k);
    }
    CMorvekTextureCoordinatesTable* other = CMorvekTextureCoordinatesTable::Create(m_document, false);
    other->PushBack(0.5, 0.25);
    other->PushBack(0.75, 0.125);
    const std::pair<unsigned, unsigned> duplicates[] = {{1, 3}, {0, 4}, {1, 5}};
    other->ExtendForDuplicates(*generated, duplicates);
    EXPECT_EQ(CoordinatesOf(other),
              (std::vector<std::pair<double, double>>{
                  {0.5, 0.25}, {0.75, 0.125}, {2, 12}, {0.75, 0.125}, {0.5, 0.25}, {0.75, 0.125}}));
    // The repaired table itself is not another table.
    generated->ExtendForDuplicates(*generated, duplicates);
    EXPECT_EQ(CoordinatesOf(generated)[3], (std::pair<double, double>{3, 13}));
}

} // namespace
} // namespace Morvek
