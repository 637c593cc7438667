/*
 * Checks how a geometry is cut into connected pieces. ComputeConnectedFaces lists the faces of
 * each piece, joining faces over shared or coinciding vertices and dealing large pieces out by a
 * face limit. Break then makes a geometry per group, which has its own polygons but shares the
 * vertex and normal tables with the source. Both append to the caller's list, so many tests start
 * with a marker entry that must survive. The last tests cover the cases where nothing can be made.
 */
#include "geometry/CMorvekGeometry.h"

#include "geometry/GeometryBuilder.h"
#include "geometry/GeometryDocumentTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

using Testing::BuildGeometry;
using Testing::Point;
using Testing::SlotsOf;

using Groups = std::vector<std::vector<int>>;

// Triangle 0 at the origin; triangle 1 either shares its edge (vertices 1 and 2) or sits apart.
const std::vector<Point> kTwoApart{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
// Vertices 3 and 4 repeat the positions of 1 and 2, so triangles {0, 1, 2} and {4, 3, 5} touch
// along an edge without sharing an index.
const std::vector<Point> kTouching{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const std::vector<Point> kUp(6, Point{0, 0, 1});
// The coinciding vertices 1 and 3, and 2 and 4, get opposite normals here, which keeps them apart
// when normals count.
const std::vector<Point> kUpThenDown{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};

// One run of ComputeConnectedFaces: the geometry to build, the two options and the groups of face
// indices expected in order.
struct GroupCase
{
    const char* name;
    const std::vector<Point>* vertices;
    std::vector<std::vector<int>> polygons;
    // Null builds the geometry without passing any normals.
    const std::vector<Point>* normals;
    bool use_normals;
    // The most faces in one group; 0 sets no limit, and a negative value acts as its absolute
    // value.
    int max_faces;
    Groups expected;
};

// The limit cuts within a piece and never fills up a group from the next one. With a limit of 2,
// two pieces of three faces give {0, 1}, {2}, {3, 4}, {5}: face 3 does not join face 2, though
// there is room.
const GroupCase kGroupCases[] = {
    {"SeparateTriangles", &kTwoApart, {{0, 1, 2}, {3, 4, 5}}, nullptr, false, 0, {{0}, {1}}},
    {"SharedEdge", &kTwoApart, {{0, 1, 2}, {2, 1, 3}}, nullptr, false, 0, {{0, 1}}},
    {"CoincidentPositionsWeld", &kTouching, {{0, 1, 2}, {4, 3, 5}}, nullptr, true, 0, {{0, 1}}},
    {"EqualNormalsWeld", &kTouching, {{0, 1, 2}, {4, 3, 5}}, &kUp, true, 0, {{0, 1}}},
    {"DifferentNormalsStayApart", &kTouching, {{0, 1, 2}, {4, 3, 5}}, &kUpThenDown, true, 0, {{0}, {1}}},
    {"DifferentNormalsIgnored", &kTouching, {{0, 1, 2}, {4, 3, 5}}, &kUpThenDown, false, 0, {{0, 1}}},
    // A fan of five triangles about vertex 0, dealt two by two.
    {"DealtByTheLimit",
     &kTwoApart,
     {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}},
     nullptr,
     false,
     2,
     {{0, 1}, {2, 3}, {4}}},
    {"NegativeLimitActsAsItsSize", &kTwoApart, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, nullptr, false, -2, {{0, 1}, {2}}},
    {"EveryPieceStartsAGroup",
     &kTwoApart,
     {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {3, 4, 5}, {3, 4, 5}, {3, 4, 5}},
     nullptr,
     false,
     2,
     {{0, 1}, {2}, {3, 4}, {5}}},
    // Quads connect through all their corners; corners naming no vertex and short polygons join nothing.
    {"QuadsAndHostileCorners",
     &kTwoApart,
     {{0, 1, 2, 3}, {3, 4, 5}, {77, 88, 99}, {4, 5}},
     nullptr,
     false,
     0,
     {{0, 1}}},
};

class CMorvekGeometryConnectedFaces : public GeometryDocumentTest, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(CMorvekGeometryConnectedFaces, GroupsThePieces)
{
    const GroupCase& c = GetParam();
    CMorvekGeometry* geometry = BuildGeometry(m_document, *c.vertices, c.polygons, c.normals);
    // The marker group shows that results are appended and that earlier content is not cleared.
    Groups groups{{42}};
    geometry->ComputeConnectedFaces(groups, c.use_normals, c.max_faces);
    Groups expected{{42}};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(groups, expected);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(CMorvekGeometry, CMorvekGeometryConnectedFaces, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CMorvekGeometryBreak : public GeometryDocumentTest
{
};

TEST_F(CMorvekGeometryBreak, GroupOrderFollowsTheWeldedNumbering)
{
    // Piece A (faces 0 and 2) lies at x >= 5, piece B (face 1) near the origin. Vertex 6 repeats a position of A,
    // so something welds and the larger positions are numbered first: A's group comes first.
    std::vector<Point> vertices = kTwoApart;
    vertices.push_back({5, 0, 0});
    vertices.push_back({7, 7, 0});
    // Faces 0 and 2 share vertex 4 outright and would join even without welding; what the repeated
    // vertex 6 changes is the order of the groups.
    CMorvekGeometry* geometry = BuildGeometry(m_document, vertices, {{3, 4, 5}, {0, 1, 2}, {6, 4, 7}});
    Groups groups;
    geometry->ComputeConnectedFaces(groups, false, 0);
    EXPECT_EQ(groups, (Groups{{0, 2}, {1}}));
}

TEST_F(CMorvekGeometryBreak, MakesOneGeometryPerGroupSharingTheVectorTables)
{
    const std::vector<Point> vertices = kTwoApart;
    CMorvekGeometry* source = BuildGeometry(m_document, vertices, {{0, 1, 2}, {3, 4, 5}});
    CMorvekPolygonsTable* source_polygons = source->PolygonsTable();
    CMorvek3DPolygon* quad = source_polygons->AddPolygon(true, 2, 3);
    // The quad uses the second triangle's vertices, so there are still two pieces. Its repeated
    // corner 3 must come through the copying as it is.
    for (const int corner : {3, 4, 5, 3})
    {
        quad->AddCorner(corner);
    }
    // The null entry must stay in front, so the two new parts are at 1 and 2.
    std::vector<CMorvekGeometry*> parts{nullptr};
    ASSERT_TRUE(source->Break(parts, false, 0, nullptr));
    ASSERT_EQ(parts.size(), 3u);
    // The normals table made on the way is shared too.
    ASSERT_NE(source->VerticiesNormalsTable(), nullptr);
    for (CMorvekGeometry* part : {parts[1], parts[2]})
    {
        EXPECT_EQ(part->VerticiesTable(), source->VerticiesTable());
        EXPECT_EQ(part->VerticiesNormalsTable(), source->VerticiesNormalsTable());
        EXPECT_NE(part->PolygonsTable(), source_polygons);
        EXPECT_EQ(part->ID().Document(), m_document);
    }
    std::vector<CMorvekGeometry*> listed;
    source->VerticiesTable()->ListGeometriesReferencingThisTable(listed);
    // The shared table knows its users: the source first, then the parts in the order they were
    // made.
    EXPECT_EQ(listed, (std::vector<CMorvekGeometry*>{source, parts[1], parts[2]}));
    EXPECT_EQ(parts[1]->PolygonsTable()->Size(), 1u);
    // The second part keeps the quad with its flags and material slots.
    const CMorvekPolygonsTable* second = parts[2]->PolygonsTable();
    ASSERT_EQ(second->Size(), 2u);
    EXPECT_EQ(SlotsOf(second->At(1)), (std::vector<std::uint32_t>{3, 4, 5, 3}));
    EXPECT_TRUE(second->At(1)->IsDoubleFace());
    EXPECT_EQ(second->At(1)->BackMaterialSlot(), 3);
    // Breaking copies polygons into the parts and takes none from the source.
    EXPECT_EQ(source_polygons->Size(), 3u);
}

TEST_F(CMorvekGeometryBreak, OnePieceMakesNothing)
{
    CMorvekGeometry* source = BuildGeometry(m_document, kTwoApart, {{0, 1, 2}, {2, 1, 3}});
    // Counted before the call to show that a break giving one piece leaves no stray geometry or
    // polygon table in the document.
    const unsigned geometries = m_document->TableSize(ENTITY_GEOMETRY);
    const unsigned polygon_tables = m_document->TableSize(ENTITY_POLYGONS_TABLE);
    std::vector<CMorvekGeometry*> parts;
    EXPECT_FALSE(source->Break(parts, false, 0, nullptr));
    EXPECT_TRUE(parts.empty());
    EXPECT_EQ(m_document->TableSize(ENTITY_GEOMETRY), geometries);
    EXPECT_EQ(m_document->TableSize(ENTITY_POLYGONS_TABLE), polygon_tables);
}

TEST_F(CMorvekGeometryBreak, PartsWithNowhereToGoMakeNothing)
{
    // A geometry whose document outlived its container (a document that cannot be reset survives the container's
    // end), broken into its own document while there is no active one: no part can be stored.
    CMorvekDocument* kept = CMorvekDocument::Create(true);
    // Must come before Terminate, which this document has to outlive.
    kept->MarkAsCannotBeReseted(true);
    CMorvekGeometry* geometry = CMorvekGeometry::Create(kept);
    CMorvekDocumentsContainer::Terminate();
    CMorvekDocument* document = CMorvekDocument::Create(true);
    const CMorvekGeometry* source = BuildGeometry(document, kTwoApart, {{0, 1, 2}, {3, 4, 5}});
    // The geometry in the kept document borrows its tables from another document. They hold two
    // separate pieces, so Break fails for lack of a place to store parts, not for lack of pieces.
    geometry->SetVerticiesTable(source->VerticiesTable());
    geometry->SetPolygonsTable(source->PolygonsTable());
    CMorvekDocumentsContainerTestAccess::SetActiveUUIDOfNoDocument();
    std::vector<CMorvekGeometry*> parts{nullptr};
    EXPECT_FALSE(geometry->Break(parts, false, 0, nullptr));
    // The marker alone is left, so a failed break does not hand out half of its parts.
    EXPECT_EQ(parts, std::vector<CMorvekGeometry*>{nullptr});
    // The container this document belonged to has ended, so the test has to free it.
    delete kept;
}

TEST_F(CMorvekGeometryBreak, WithoutPolygonsThereIsNoGroupButANormalsTable)
{
    CMorvekGeometry* geometry = CMorvekGeometry::Create(m_document);
    // The vertices table is empty but present, which is enough for a normals table to be made,
    // also of size 0.
    geometry->SetVerticiesTable(CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(m_document));
    Groups groups;
    geometry->ComputeConnectedFaces(groups, true, 0);
    EXPECT_TRUE(groups.empty());
    ASSERT_NE(geometry->VerticiesNormalsTable(), nullptr);
    EXPECT_EQ(geometry->VerticiesNormalsTable()->Size(), 0u);
}

} // namespace
} // namespace Morvek
