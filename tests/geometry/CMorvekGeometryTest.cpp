/*
 * Checks how a geometry owns, shares, deletes, copies and stores its vertices, normals and
 * polygons tables, and how it finds its bounding box and unused vertices. Tests build geometries
 * in the fixture's document, change them through setters, deletion marks or an archive, and then
 * read the effect back from the tables: their back-references, deletion flags and values. Some
 * tests swap state that outlives a single call, namely the global tables creator, the flag for
 * reading a file and a table's storage. That state has to be put back before the test ends,
 * because the replacements are locals or would affect later work.
 */
#include "geometry/CMorvekGeometry.h"

#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekFloatTablesCreator.h"
#include "geometry/GeometryBuilder.h"
#include "geometry/GeometryDocumentTest.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::BuildGeometry;
using Testing::D;
using Testing::Point;
using Testing::SlotsOf;
using Testing::U;
using Testing::ValuesOf;

class CMorvekGeometryTest : public GeometryDocumentTest
{
protected:
    // Expected lists depend on the order the table yields, which is not the order of attachment:
    // SettersKeepTheTablesGeometrySets expects first ahead of other_owner, although first joined
    // that table later.
    static std::vector<CMorvekGeometry*> Listed(const CMorvek3DVectorsTable* table)
    {
        std::vector<CMorvekGeometry*> listed;
        table->ListGeometriesReferencingThisTable(listed);
        return listed;
    }
};

TEST_F(CMorvekGeometryTest, CreateBoxMakesTheUnitCube)
{
    CMorvekGeometry* box = CMorvekGeometry::CreateBox(m_document);
    ASSERT_NE(box, nullptr);
    CMorvekVerticiesTable* vertices = box->VerticiesTable();
    CMorvekVerticiesNormalsTable* normals = box->VerticiesNormalsTable();
    CMorvekPolygonsTable* polygons = box->PolygonsTable();
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(normals, nullptr);
    ASSERT_NE(polygons, nullptr);
    // Index 0 holds the default entity of a kind, so the first table made in the document gets
    // index 1.
    EXPECT_EQ(vertices->ID().Index(), 1u);
    EXPECT_EQ(normals->ID().Index(), 1u);
    EXPECT_NE(dynamic_cast<CMorvekBasicFloatVerticesTable*>(vertices->BasicTable()), nullptr);
    EXPECT_NE(dynamic_cast<CMorvekBasicFloatVerticesTable*>(normals->BasicTable()), nullptr);
    // Six faces with four corners each give 24 vertices. Corners are not shared between faces,
    // since each face needs its own normal at them. Two triangles per face give 12 polygons.
    ASSERT_EQ(vertices->Size(), 24u);
    ASSERT_EQ(normals->Size(), 24u);
    ASSERT_EQ(polygons->Size(), 12u);
    // Face f owns vertices 4f to 4f+3 and triangles 2f and 2f+1. Vertex 20 and triangle 10
    // therefore both belong to face 5, and vertex 9 to face 2, the one facing -Y.
    EXPECT_EQ(ValuesOf(vertices)[20], (Point{-0.5, -0.5, -0.5}));
    EXPECT_EQ(ValuesOf(normals)[9], (Point{0, -1, 0}));
    EXPECT_EQ(SlotsOf(polygons->At(10)), (std::vector<std::uint32_t>{21, 22, 20}));
    // Every triangle winds with its stored normal, which points away from the centre.
    for (std::uint32_t i = 0; i < polygons->Size(); ++i)
    {
        EXPECT_TRUE(polygons->At(i)->IsForwordFace(vertices, normals)) << "triangle " << i;
        // This is the position of the triangle's first corner. The cube is centred on the origin,
        // so the product with an outward normal is positive: vertex 9 has y = -0.5 and normal (0,
        // -1, 0), which gives 0.5.
        const CMorvek3DVertex centre = *vertices->At(polygons->At(i)->VertexIndex(0));
        const CMorvek3DVertex normal = *normals->At(polygons->At(i)->VertexIndex(0));
        EXPECT_GT(centre * normal, 0.0) << "triangle " << i;
    }
    const CMorvekBoundingBox& bounds = box->BoundingBox();
    EXPECT_TRUE(bounds.IsValid());
    EXPECT_EQ(bounds.Min(), CMorvek3DVertex(-0.5, -0.5, -0.5));
    EXPECT_EQ(bounds.Max(), CMorvek3DVertex(0.5, 0.5, 0.5));
}

// A creator whose normals tables cannot be made, as when the document does not take them.
class NoNormalsTablesCreator : public CMorvekTablesCreator
{
public:
    // Vertices tables still come from the real creator, so a creation that fails over its normals
    // can already have made entities that it must take back.
    CMorvekVerticiesTable* CreateFloatVerticiesTable(CMorvekDocument* document) override
    {
        return m_creator.CreateFloatVerticiesTable(document);
    }
    CMorvekVerticiesNormalsTable* CreateFloatVerticiesNormalsTable(CMorvekDocument*) override { return nullptr; }
    CMorvekTextureCoordinatesTable* CreateFloatTextureCoordinatesTable(CMorvekDocument* document) override
    {
        return m_creator.CreateFloatTextureCoordinatesTable(document);
    }

private:
    CMorvekFloatTablesCreator m_creator;
};

// The entities of a kind that are in the document, the default at index 0 included.
unsigned LiveCount(const CMorvekDocument* document, enumEntityType kind)
{
    unsigned count = 0;
    // The table size counts slots, and a slot may be empty, so each one is looked up instead of
    // trusting the size.
    for (unsigned i = 0; i < document->TableSize(kind); ++i)
    {
        count += document->EntityAt(kind, i) != nullptr ? 1 : 0;
    }
    return count;
}

TEST_F(CMorvekGeometryTest, CreationsThatCannotMakeATableAnswerNullAndLeaveNothing)
{
    CMorvekGeometry* source = BuildGeometry(m_document, {{1, 2, 3}}, {{0, 0, 0}});
    const std::vector<Point> normal{{0, 1, 0}};
    // The source needs a normals table for its copy to ask the creator for one. Without it the
    // copy would succeed with null normals, as CreateCopyCopiesTheTablesIntoTheTargetDocument
    // shows.
    source->SetVerticiesNormalsTable(BuildGeometry(m_document, {}, {}, &normal)->VerticiesNormalsTable());
    const enumEntityType kinds[] = {ENTITY_GEOMETRY, ENTITY_VERTICES_TABLE, ENTITY_VERTICES_NORMALS_TABLE,
                                    ENTITY_POLYGONS_TABLE};
    // The counts are taken after all the setup, so that a difference later can come only from the
    // two failing creations.
    std::vector<unsigned> before;
    for (const enumEntityType kind : kinds)
    {
        before.push_back(LiveCount(m_document, kind));
    }
    NoNormalsTablesCreator refusing;
    CMorvekTablesCreator* const installed = CMorvekTablesCreator::Instance();
    // The global now points at a local object, so the installed creator must return before this
    // scope ends. The checks in between are EXPECT, not ASSERT, because a failing ASSERT would
    // leave the test and skip that step.
    tablesCreatorInstance = &refusing;
    EXPECT_EQ(CMorvekGeometry::CreateBox(m_document), nullptr);
    EXPECT_EQ(source->CreateCopy(m_document), nullptr);
    tablesCreatorInstance = installed;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
    {
        EXPECT_EQ(LiveCount(m_document, kinds[k]), before[k]) << "kind " << kinds[k];
    }
    // A half-made copy must not stay behind as a referrer of the source's vertices table either.
    EXPECT_EQ(Listed(source->VerticiesTable()), std::vector<CMorvekGeometry*>{source});
}

TEST_F(CMorvekGeometryTest, SettersKeepTheTablesGeometrySets)
{
    CMorvekGeometry* first = BuildGeometry(m_document, {{0, 0, 0}}, {});
    CMorvekGeometry* second = CMorvekGeometry::Create(m_document);
    CMorvekVerticiesTable* shared = first->VerticiesTable();
    second->SetVerticiesTable(shared);
    EXPECT_EQ(Listed(shared), (std::vector<CMorvekGeometry*>{first, second}));

    CMorvekGeometry* other_owner = BuildGeometry(m_document, {}, {});
    CMorvekVerticiesTable* other = other_owner->VerticiesTable();
    // Replacing a table has to do two things: take the geometry out of the old table's set and
    // enter it in the new one's.
    first->SetVerticiesTable(other);
    EXPECT_EQ(Listed(shared), std::vector<CMorvekGeometry*>{second});
    EXPECT_EQ(Listed(other), (std::vector<CMorvekGeometry*>{first, other_owner}));
    // Null is a valid argument that detaches the geometry; the other referrer of the table stays
    // listed.
    first->SetVerticiesTable(nullptr);
    EXPECT_EQ(first->VerticiesTable(), nullptr);
    EXPECT_EQ(Listed(other), std::vector<CMorvekGeometry*>{other_owner});

    // Polygons tables keep no back-reference, and a getter of the wrong class answers null.
    CMorvekPolygonsTable* polygons = first->PolygonsTable();
    second->SetPolygonsTable(polygons);
    EXPECT_EQ(second->PolygonsTable(), polygons);
    EXPECT_EQ(second->VerticiesNormalsTable(), nullptr);
}

TEST_F(CMorvekGeometryTest, ReSettingATableDeletedByTraversalRevivesIt)
{
    CMorvekGeometry* geometry = BuildGeometry(m_document, {{0, 0, 0}}, {{0, 0, 0}});
    CMorvekVerticiesTable* vertices = geometry->VerticiesTable();
    CMorvekPolygonsTable* polygons = geometry->PolygonsTable();
    // This geometry is the one referrer of both tables, so the deletion reaches them too.
    geometry->MarkAsDeleted(true);
    EXPECT_TRUE(vertices->IsDeleted());
    CMorvekGeometry* other = CMorvekGeometry::Create(m_document);
    other->SetVerticiesTable(vertices);
    EXPECT_FALSE(vertices->IsDeleted());

    // A geometry whose references are already live revives the tables it is given too.
    CMorvekGeometry* holder = BuildGeometry(m_document, {{1, 1, 1}}, {{0, 0, 0}});
    // Reviving the vertices table did not bring back the rest of the deleted geometry, so its
    // polygons table is still marked.
    EXPECT_TRUE(polygons->IsDeleted());
    holder->SetPolygonsTable(polygons);
    EXPECT_FALSE(polygons->IsDeleted());
    // The first geometry still refers to the vertices table but is itself deleted, so it does not
    // count as a live referrer and the table is deleted again.
    other->MarkAsDeleted(true);
    EXPECT_TRUE(vertices->IsDeleted());
    holder->SetVerticiesTable(vertices);
    EXPECT_FALSE(vertices->IsDeleted());
}

TEST_F(CMorvekGeometryTest, MarkAsDeletedCascadesToTablesWithoutOtherLiveReferrers)
{
    const std::vector<Point> normal{{0, 1, 0}};
    CMorvekGeometry* geometry = BuildGeometry(m_document, {{0, 0, 0}}, {{0, 0, 0}}, &normal);
    CMorvekGeometry* sharing = CMorvekGeometry::Create(m_document);
    // This second live referrer is what must keep the normals table alive when the first geometry
    // is deleted.
    sharing->SetVerticiesNormalsTable(geometry->VerticiesNormalsTable());
    CMorvekVerticiesTable* vertices = geometry->VerticiesTable();
    CMorvekVerticiesNormalsTable* normals = geometry->VerticiesNormalsTable();
    CMorvekPolygonsTable* polygons = geometry->PolygonsTable();
    geometry->MarkAsDeleted(true);
    // Marking a geometry that is already deleted must change nothing, least of all take the shared
    // normals table down on the second pass.
    geometry->MarkAsDeleted(true);
    EXPECT_TRUE(geometry->IsDeleted());
    EXPECT_TRUE(vertices->IsDeleted());
    EXPECT_TRUE(polygons->IsDeleted());
    EXPECT_FALSE(normals->IsDeleted());
    // Clearing the mark runs the same cascade in reverse and revives the tables that went with the
    // geometry.
    geometry->MarkAsDeleted(false);
    EXPECT_FALSE(vertices->IsDeleted());
    EXPECT_FALSE(polygons->IsDeleted());
}

struct UnusedCase
{
    const char* name;
    std::vector<std::vector<int>> polygons;
    // Polygons of a second geometry that shares the vertices table; when empty, no second geometry
    // is built.
    std::vector<std::vector<int>> sharing_polygons;
    std::vector<std::size_t> unused;
};

// Every case runs on six vertices, 0 to 5. In the first case the two triangles use 0 to 4, with 2
// in both, which leaves 5.
const UnusedCase kUnusedCases[] = {
    {"OneLeftOver", {{0, 1, 2}, {2, 3, 4}}, {}, {5}},
    {"AllUsed", {{0, 1, 2}, {3, 4, 5}}, {}, {}},
    {"SharingGeometriesCount", {{0, 1, 2}}, {{3, 4, 5}}, {}},
    // Corners past the vertices name none and hide no unused vertex.
    {"CornersPastTheEnd", {{0, 1, 2}, {3, 4, 9}}, {}, {5}},
};

class CMorvekGeometryUnusedIndexes : public CMorvekGeometryTest, public ::testing::WithParamInterface<UnusedCase>
{
};

TEST_P(CMorvekGeometryUnusedIndexes, ListsWhatNoSharingPolygonUses)
{
    const UnusedCase& c = GetParam();
    // All six vertices lie at the same point, so the result can depend on their indexes alone and
    // not on their positions.
    const std::vector<Point> six(6, Point{0, 0, 0});
    CMorvekGeometry* geometry = BuildGeometry(m_document, six, c.polygons);
    if (!c.sharing_polygons.empty())
    {
        // It is built without vertices and then given the shared table, so its corner numbers
        // refer to the six vertices of the first geometry.
        CMorvekGeometry* sharing = BuildGeometry(m_document, {}, c.sharing_polygons);
        sharing->SetVerticiesTable(geometry->VerticiesTable());
    }
    // The 99 put in beforehand must disappear: the call replaces the contents of the list and does
    // not append to them.
    std::vector<std::size_t> unused{99};
    geometry->ListUnUsedIndexes(unused);
    EXPECT_EQ(unused, c.unused);
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, which binds the name of any case added to the table.
INSTANTIATE_TEST_SUITE_P(CMorvekGeometry, CMorvekGeometryUnusedIndexes, ::testing::ValuesIn(kUnusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Around the end of a 64-vertex word: every vertex but the three a triangle uses, up to the vertex count and no
// further.
TEST_F(CMorvekGeometryTest, UnusedIndexesRunAcrossWordEnds)
{
    // One vertex short of a word, exactly one word, one vertex into the second word, and one
    // vertex past two whole words.
    for (const std::uint32_t count : {63u, 64u, 65u, 129u})
    {
        SCOPED_TRACE(count);
        // The last vertex stays unused while its neighbour is used. With 65 vertices, 63 is used
        // at the end of the first word and 64 must be reported from a second word that holds
        // nothing else.
        const int used[] = {0, 1, int(count) - 2};
        CMorvekGeometry* geometry =
            BuildGeometry(m_document, std::vector<Point>(count, Point{0, 0, 0}), {{used[0], used[1], used[2]}});
        std::vector<std::size_t> expected;
        for (std::size_t i = 2; i < count; ++i)
        {
            if (i != count - 2)
            {
                expected.push_back(i);
            }
        }
        std::vector<std::size_t> unused;
        geometry->ListUnUsedIndexes(unused);
        EXPECT_EQ(unused, expected);
    }
}

TEST_F(CMorvekGeometryTest, BoundingBoxCountsOnlyUsedVerticesAndIsCached)
{
    // Corner 9 names no vertex and vertex 2 is named by no corner, so the box covers vertices 0
    // and 1: x from -1 to 1, y from 0 to 2, z from 3 to 5.
    CMorvekGeometry* geometry = BuildGeometry(m_document, {{1, 2, 3}, {-1, 0, 5}, {100, 100, 100}}, {{0, 1, 9}});
    const CMorvekBoundingBox& bounds = geometry->BoundingBox();
    EXPECT_EQ(bounds.Min(), CMorvek3DVertex(-1, 0, 3));
    EXPECT_EQ(bounds.Max(), CMorvek3DVertex(1, 2, 5));
    // Changing a vertex through its table does not reach the cached box, so the minimum stays at
    // -1 until InvalidateBoundingBox is called. Code that edits vertices has to make that call
    // itself.
    geometry->VerticiesTable()->ModifyAt(0, CMorvek3DVertex(-7, 0, 3));
    EXPECT_EQ(geometry->BoundingBox().Min().X(), -1.0);
    geometry->InvalidateBoundingBox();
    // The reference taken earlier is to the geometry's own box, so it shows the cleared flag
    // without a new request, and a request would recompute the box.
    EXPECT_FALSE(bounds.IsValid());
    EXPECT_EQ(geometry->BoundingBox().Min().X(), -7.0);

    CMorvekGeometry* empty = CMorvekGeometry::Create(m_document);
    EXPECT_TRUE(empty->BoundingBox().IsValid());
    // With no vertices the box counts as computed, yet its minimum lies above its maximum. A valid
    // flag therefore does not mean that the box encloses anything.
    EXPECT_GT(empty->BoundingBox().Min().X(), empty->BoundingBox().Max().X());
}

// The box over the single-precision records is the box of including each used vertex in turn: the first of +0 and
// -0 stays, NaN never enters, whatever the storage.
TEST_F(CMorvekGeometryTest, BoundingBoxOverTheRecordsMatchesTheBoxOverEachVertex)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fourth point is used by no polygon and would pull the minimum to -5 if it were counted.
    const std::vector<Point> points{{0.0, nan, 1}, {-0.0, 2, nan}, {-0.0, 3, 4}, {-5, -5, -5}};
    CMorvekGeometry* geometry = BuildGeometry(m_document, points, {{0, 1, 2}});
    // Taken by value, because the same cached object is recomputed below from the other storage.
    const CMorvekBoundingBox over_records = geometry->BoundingBox();
    CMorvekBasicVerticesTable doubles;
    for (const Point& p : points)
    {
        doubles.PushBackValue(CMorvek3DVertex(p[0], p[1], p[2]));
    }
    geometry->VerticiesTable()->SetBasicTable(&doubles);
    geometry->InvalidateBoundingBox();
    const CMorvekBoundingBox over_vertices = geometry->BoundingBox();
    // The double-precision storage is a local, so the table must go back to its own storage before
    // the local is destroyed.
    geometry->VerticiesTable()->SetBasicTable(nullptr);
    EXPECT_FALSE(std::signbit(over_records.Min().X()));
    EXPECT_FALSE(std::signbit(over_records.Max().X()));
    for (const auto& [records, vertices] :
         {std::pair(over_records.Min(), over_vertices.Min()), std::pair(over_records.Max(), over_vertices.Max())})
    {
        EXPECT_EQ(records, vertices);
        // Zero and negative zero compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(records.X()), std::signbit(vertices.X()));
    }
    // Without the NaNs, y comes from 2 and 3 and z from 1 and 4, which gives the minimum (0, 2, 1)
    // and the maximum (0, 3, 4).
    EXPECT_EQ(over_records.Min(), CMorvek3DVertex(0, 2, 1));
    EXPECT_EQ(over_records.Max(), CMorvek3DVertex(0, 3, 4));
}

TEST_F(CMorvekGeometryTest, RecordRoundTripsReferencesAndTheBoxAsCached)
{
    CMorvekGeometry* geometry = BuildGeometry(m_document, {{1, 2, 3}}, {{0, 0, 0}});
    // Called for its side effect: it fills the cache, so that the record carries a valid box.
    geometry->BoundingBox();
    ArchiveTokens head = EntityRecord(geometry);
    Append(head, IDRecord(geometry->VerticiesTable()));
    ArchiveTokens tail = IDRecord(geometry->PolygonsTable());
    Append(tail, {U(0)});
    const ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return geometry->WriteIntoArchive(a); });
    // Head, the null normals reference (index 0, a UUID, a type), tail, then the box: the valid flag, minimum,
    // maximum and the eight corners.
    ASSERT_EQ(written.size(), head.size() + 3 + tail.size() + 1 + 30);
    const auto at = [&](std::size_t k) { return written.begin() + static_cast<long>(k); };
    EXPECT_EQ(ArchiveTokens(at(0), at(head.size())), head);
    EXPECT_EQ(written[head.size()], U(0));
    EXPECT_EQ(ArchiveTokens(at(head.size() + 3), at(head.size() + 3 + tail.size())), tail);
    // The box takes 31 tokens from here: one flag, then ten points of three coordinates each. The
    // single vertex (1, 2, 3) makes the first coordinate of the minimum 1.
    const std::size_t box = head.size() + 3 + tail.size();
    EXPECT_EQ(written[box], B(true));
    EXPECT_EQ(written[box + 1], D(1));
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return geometry->WriteIntoArchive(a); }));
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Read as the reader of another geometry finds it, naming that geometry's slot.
    CMorvekGeometry* target = CMorvekGeometry::Create(m_document);
    const ArchiveTokens for_target = Testing::RecordNaming(written, *geometry, *target);
    EXPECT_TRUE(
        Testing::ReaderStopsAtEveryCall([&](CMorvekArchiveBase* a) { return target->ReadFromArchive(a); }, for_target));

    // The reads before this were cut short on purpose; the same target must still accept the whole
    // record afterwards.
    Testing::TokenArchive archive(for_target);
    ASSERT_TRUE(target->ReadFromArchive(&archive));
    EXPECT_TRUE(target->BoundingBox().IsValid());
    EXPECT_EQ(target->BoundingBox().Max(), CMorvek3DVertex(1, 2, 3));
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return target->WriteIntoArchive(a); }).size(),
              written.size());
}

TEST_F(CMorvekGeometryTest, ReferencesReadWithAnotherKindThanTheirTableAreNull)
{
    // A file that makes every geometry's vertices reference name the next geometry: a chain that deleting the
    // first one would walk down.
    constexpr std::size_t kChainLength = 100000;
    std::vector<CMorvekGeometry*> chain;
    // All geometries are created before any record is read, so that each reference names an entity
    // that exists.
    for (std::size_t k = 0; k < kChainLength; ++k)
    {
        chain.push_back(CMorvekGeometry::Create(m_document));
    }
    CMorvekID::SetReadingMvkFile(true);
    for (std::size_t k = 0; k + 1 < kChainLength; ++k)
    {
        ArchiveTokens record =
            Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return chain[k]->WriteIntoArchive(a); });
        const ArchiveTokens next = IDRecord(chain[k + 1]);
        // The vertices reference directly follows the entity's own record, so writing over the
        // tokens there redirects it and leaves the rest of the record intact.
        std::copy(next.begin(), next.end(), record.begin() + static_cast<long>(EntityRecord(chain[k]).size()));
        Testing::TokenArchive archive(record);
        ASSERT_TRUE(chain[k]->ReadFromArchive(&archive));
    }
    CMorvekID::SetReadingMvkFile(false);

    const std::size_t vertices_at = EntityRecord(chain[0]).size();
    const ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return chain[0]->WriteIntoArchive(a); });
    // The reference was dropped on reading and not merely hidden by the getter, so it is written
    // back as null.
    EXPECT_EQ(written[vertices_at], U(0));
    // Had the links been kept, a deletion that recursed through them would go 99,999 geometries
    // deep. The next geometry staying live shows that there is nothing to follow.
    chain[0]->MarkAsDeleted(true);
    EXPECT_FALSE(chain[1]->IsDeleted());
    chain[0]->MarkAsDeleted(false);
    EXPECT_FALSE(chain[0]->IsDeleted());
}

TEST_F(CMorvekGeometryTest, CreateCopyCopiesTheTablesIntoTheTargetDocument)
{
    CMorvekGeometry* geometry = BuildGeometry(m_document, {{1, 2, 3}}, {{0, 0, 0}});
    // A count of zero does not appear in the copy's list, which holds the 4 alone.
    geometry->PushBackImportedPolygonsCount(0);
    geometry->PushBackImportedPolygonsCount(4);
    // A null target document sends the copy to the container's temporary document.
    CMorvekGeometry* copy = geometry->CreateCopy(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), Container()->TheTempDocument());
    ASSERT_NE(copy->VerticiesTable(), nullptr);
    EXPECT_NE(copy->VerticiesTable(), geometry->VerticiesTable());
    EXPECT_EQ(ValuesOf(copy->VerticiesTable()), ValuesOf(geometry->VerticiesTable()));
    ASSERT_NE(copy->PolygonsTable(), nullptr);
    EXPECT_EQ(copy->PolygonsTable()->Size(), 1u);
    EXPECT_EQ(copy->VerticiesNormalsTable(), nullptr);
    EXPECT_EQ(copy->ImportedPolygonsCounts(), std::vector<std::size_t>{4});
    // The copied table must refer back to the copy, not to the geometry it was copied from.
    EXPECT_EQ(Listed(copy->VerticiesTable()), std::vector<CMorvekGeometry*>{copy});
}

} // namespace
} // namespace Morvek
