/*
 * Checks the operations that rebuild the mesh of 3D objects: merging several into one, breaking
 * one into its connected pieces, listing the objects that share a geometry, and turning normals
 * that disagree with the faces. The tests build small geometries, put them under objects of the
 * fixture's document, run one operation and then compare whole tables, users and documents with
 * expected values. Pointer comparisons tell what is shared from what is copied, so equal contents
 * in another table do not pass for sharing. The sources stay readable after an operation, and
 * several tests go back to them to see what became of them.
 */
#include "scenegraph/CMorvek3DObject.h"

#include "ObjectsTest.h"
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace Morvek
{

// Reaches the flip test of an object.
class CMorvek3DObjectMeshOperationsTestAccess : public CMorvek3DObject
{
public:
    static bool NeedsFlip(const CMorvek3DObject* object)
    {
        // The member is named through the derived class because that is how C++ grants access to a
        // protected member. The pointer still has the base's type, so it applies to an object of
        // the base class without a cast.
        return (object->*&CMorvek3DObjectMeshOperationsTestAccess::DoesObjectNeedToFlipNormals)();
    }
};

namespace
{

using Testing::Point;
using Testing::UsersOf;

// Copies the table into plain pairs in index order, so that a test can compare a whole table or
// pick one vertex's entry. The table must not be null, as its size is read at once.
std::vector<std::pair<double, double>> PairsOf(const CMorvekTextureCoordinatesTable* table)
{
    std::vector<std::pair<double, double>> pairs;
    for (std::uint64_t k = 0; k < table->Size(); ++k)
    {
        const CMorvekTextureCoordinate uv = *table->At(k);
        pairs.emplace_back(uv.U(), uv.V());
    }
    return pairs;
}

// Takes the first list by value and extends that copy, so the caller's list stays as it was. The
// order matters: merged tables hold the sources' entries one source after the other.
std::vector<Point> Concat(std::vector<Point> first, const std::vector<Point>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class CMorvek3DObjectMeshOperationsTest : public ObjectsTest
{
protected:
    // A square of four vertices made of one quad.
    CMorvekGeometry* Quad() const
    {
        // No normals are passed here, and the merge test relies on that to see the missing ones
        // filled in.
        return Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    }

    static bool NeedsFlip(const CMorvek3DObject* object)
    {
        return CMorvek3DObjectMeshOperationsTestAccess::NeedsFlip(object);
    }
};

// 4 + 3 vertices: the second object's corners move by 4; the quad stays a quad, single-sided with slots 0; the
// scaled source's vertices double and its normals halve (inverse transpose, not renormalised); the first source's
// missing normals and coordinates are (0, 0, 1) and (0, 0).
TEST_F(CMorvek3DObjectMeshOperationsTest, MergeRenumbersMovesAndPadsEverySourceToItsVertices)
{
    CMorvekGeometry* quad = Quad();
    // Double face and slot 3 differ from what the merged polygon must show, single-sided and slot
    // 0. Without these two settings the checks further down could not tell a reset from a copy.
    quad->PolygonsTable()->At(0)->SetDoubleFace(true);
    quad->PolygonsTable()->At(0)->SetFrontMaterialSlot(3);
    CMorvek3DObject* first = Object(quad);
    CMorvekMaterial* material = Material();
    first->SetMaterial(material);
    CMorvek3DObject* second = Object(Triangle());
    // The scaling acts on a vertex first and the translation after it: corner (1, 0, 0) becomes
    // (2, 0, 0) and then (7, 0, 0). In the other order it would end at (12, 0, 0).
    Place(second, CMorvekMatrix::CreateTranslation(5, 0, 0) * CMorvekMatrix::CreateScalling(2, 2, 2));
    second->SetTextureCoordinatesTable(Coordinates({{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}), TextureDiffuse);

    // The null between the two sources is skipped and shifts nothing: the triangle's vertices
    // still start at 4, right after the quad's.
    CMorvek3DObject* merged = CMorvek3DObject::Merge3DObjects({first, nullptr, second});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->ID().Document(), m_document);
    EXPECT_EQ(merged->Material(), material);
    EXPECT_TRUE(first->IsDeleted() && second->IsDeleted());
    const CMorvekGeometry* geometry = merged->Geometry();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(Testing::ValuesOf(geometry->VerticiesTable()),
              (std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {7, 0, 0}, {5, 2, 0}}));
    EXPECT_EQ(Testing::ValuesOf(geometry->VerticiesNormalsTable()),
              Concat(std::vector<Point>(4, Point{0, 0, 1}), std::vector<Point>(3, Point{0, 0, 0.5})));
    const CMorvekPolygonsTable* polygons = geometry->PolygonsTable();
    ASSERT_EQ(polygons->Size(), 2u);
    EXPECT_EQ(Testing::SlotsOf(polygons->At(0)), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(polygons->At(0)->IsDoubleFace());
    EXPECT_EQ(polygons->At(0)->FrontMaterialSlot(), 0);
    EXPECT_EQ(Testing::SlotsOf(polygons->At(1)), (std::vector<std::uint32_t>{4, 5, 6}));
    const CMorvekTextureCoordinatesTable* coordinates = merged->TextureCoordinatesTable(TextureDiffuse);
    ASSERT_NE(coordinates, nullptr);
    EXPECT_EQ(PairsOf(coordinates).size(), 7u);
    // Entry 3 belongs to the quad's last vertex and is padding; entry 4 is the first pair of the
    // triangle's own table. Together they show that the padding ends exactly where the second
    // source begins.
    EXPECT_EQ(PairsOf(coordinates)[3], (std::pair<double, double>{0, 0}));
    // 0.1 has no exact binary form, so it is compared with a tolerance, while the zeros above are
    // compared exactly.
    EXPECT_NEAR(PairsOf(coordinates)[4].first, 0.1, 1e-7);
}

// Tables of another length than the vertices neither shift later sources nor leave gaps: each source adds one
// normal and one coordinate per vertex.
TEST_F(CMorvek3DObjectMeshOperationsTest, MergeCutsAndPadsTablesOfAnotherLength)
{
    CMorvekGeometry* long_normals = Triangle({1, 0, 0});
    // A fourth normal for three vertices. If it were carried over, the second source's normals
    // would start at entry 4 instead of 3.
    long_normals->VerticiesNormalsTable()->PushBack(9, 9, 9);
    CMorvek3DObject* first = Object(long_normals);
    // One pair for three vertices: the merge has to add two pairs of (0, 0) before the second
    // source's pairs.
    first->SetTextureCoordinatesTable(Coordinates({{0.5, 0.5}}), TextureDiffuse);
    CMorvek3DObject* second = Object(Triangle());
    // The fourth pair, (7, 7), has no vertex and must be cut, which leaves 3 + 3 = 6 pairs in the
    // merged table.
    second->SetTextureCoordinatesTable(Coordinates({{1, 1}, {1, 1}, {1, 1}, {7, 7}}), TextureDiffuse);
    CMorvek3DObject* without = Object();

    CMorvek3DObject* merged = CMorvek3DObject::Merge3DObjects({first, without, second});
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(without->IsDeleted()) << "a source without geometry is deleted all the same";
    EXPECT_EQ(Testing::ValuesOf(merged->Geometry()->VerticiesNormalsTable()),
              Concat(std::vector<Point>(3, Point{1, 0, 0}), std::vector<Point>(3, Point{0, 0, 1})));
    EXPECT_EQ(PairsOf(merged->TextureCoordinatesTable(TextureDiffuse)),
              (std::vector<std::pair<double, double>>{{0.5, 0.5}, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 1}}));
    // With no object to merge, be the list empty or filled with null alone, the answer is null and
    // not an empty object.
    EXPECT_EQ(CMorvek3DObject::Merge3DObjects({}), nullptr);
    EXPECT_EQ(CMorvek3DObject::Merge3DObjects({nullptr}), nullptr);
}

// An instance is an object on the very same geometry whose diffuse table is compatible with the
// asking object's. The asking object is part of its own list.
TEST_F(CMorvek3DObjectMeshOperationsTest, InstancesShareTheGeometryAndACompatibleTable)
{
    CMorvekGeometry* geometry = Triangle();
    CMorvekMaterial* material = Material();
    CMorvek3DObject* object = Object(geometry);
    object->SetMaterial(material);
    CMorvek3DObject* same = Object(geometry);
    same->SetMaterial(material);
    CMorvek3DObject* other_material = Object(geometry);
    other_material->SetMaterial(Material());
    CMorvek3DObject* other_table = Object(geometry);
    other_table->SetTextureCoordinatesTable(Coordinates({{0, 0}}), TextureDiffuse);
    CMorvek3DObject* hidden = Object(geometry);
    hidden->Hide();
    // A triangle of the same shape but in a geometry of its own. It must stay out of the lists, as
    // the identity of the geometry counts and not its contents.
    Object(Triangle());

    std::vector<CMorvek3DObject*> instances;
    object->ListInstances(instances, false, false, false);
    EXPECT_EQ(instances, Objects({object, same, other_material, hidden}));
    instances.clear();
    object->ListInstances(instances, true, true, false);
    // With the first two flags set, the object with another material and the hidden one drop out.
    // other_table is in neither list, since its table holds a pair and the asking object was given
    // none.
    EXPECT_EQ(instances, Objects({object, same}));

    // Different tables pass only when both are empty.
    object->SetTextureCoordinatesTable(Coordinates(), TextureDiffuse);
    other_table->SetTextureCoordinatesTable(Coordinates(), TextureDiffuse);
    instances.clear();
    object->ListInstances(instances, false, false, false);
    // Now same, other_material and hidden drop out although nothing about them changed: they were
    // given no table, and having none does not match an empty one.
    EXPECT_EQ(instances, Objects({object, other_table}));
}

TEST_F(CMorvek3DObjectMeshOperationsTest, BreakMakesOneObjectPerPieceSharingWhatTheSourceShows)
{
    std::vector<CMorvek3DObject*> pieces;
    // A geometry in one piece and an object without geometry both answer false and leave the list
    // untouched.
    EXPECT_FALSE(Object(Triangle())->Break(pieces, false, 0, nullptr));
    EXPECT_FALSE(Object()->Break(pieces, false, 0, nullptr));
    EXPECT_TRUE(pieces.empty());

    CMorvek3DObject* object = Object(TwoPieces());
    CMorvekMaterial* material = Material();
    object->SetMaterial(material);
    CMorvekTextureCoordinatesTable* coordinates = Coordinates(std::vector<std::pair<double, double>>(6, {0.5, 0.5}));
    object->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
    CMorvekDecal* decal = Decal();
    object->SetDecal(decal, 0);
    // SetDecal makes an identity transform, so a translation is loaded to tell a copied placement
    // from a freshly made one.
    object->DecalTransform(nullptr)->LoadMatrix(CMorvekMatrix::CreateTranslation(0, 0, 1));
    CMorvekDocument* other = CMorvekDocument::Create(true);
    ASSERT_TRUE(object->Break(pieces, false, 0, other));
    ASSERT_EQ(pieces.size(), 2u);
    for (CMorvek3DObject* piece : pieces)
    {
        EXPECT_EQ(piece->ID().Document(), other);
        EXPECT_EQ(piece->Geometry()->ID().Document(), other) << "pieces and their geometries in one document";
        EXPECT_EQ(piece->Material(), material);
        EXPECT_EQ(piece->TextureCoordinatesTable(TextureDiffuse), coordinates);
        EXPECT_EQ(piece->Decal(0), decal);
        EXPECT_EQ(piece->DecalTextureCoordinatesTable(nullptr), object->DecalTextureCoordinatesTable(nullptr));
        // The decal's coordinates are shared with the source, but its transform is a copy of equal
        // value, so moving the decal on one piece leaves the source's placement alone.
        ASSERT_NE(piece->DecalTransform(nullptr), object->DecalTransform(nullptr));
        EXPECT_EQ(piece->DecalTransform(nullptr)->Matrix(), CMorvekMatrix::CreateTranslation(0, 0, 1));
        EXPECT_EQ(piece->Parent(false), nullptr);
    }
    EXPECT_EQ(pieces[0]->Geometry()->PolygonsTable()->Size(), 1u);
}

// Every piece of a break into hundreds of pieces is among the material's and the table's users once, and what the
// vector held before the break joins nothing.
TEST_F(CMorvek3DObjectMeshOperationsTest, BreakIntoManyPiecesMakesEveryPieceAUserOfTheMaterialAndTheTable)
{
    constexpr int kPieces = 700;
    std::vector<Point> vertices;
    std::vector<std::vector<int>> polygons;
    for (int k = 0; k < kPieces; ++k)
    {
        // Must be read before the insertion below: for k = 2 it is 6, and the polygon becomes {6,
        // 7, 8}.
        const int first = static_cast<int>(vertices.size());
        // Triangle k spans x from 2k to 2k + 1 and the next one starts at 2k + 2. No two triangles
        // touch or share a vertex, so each is a piece of its own.
        vertices.insert(vertices.end(), {{2.0 * k, 0, 0}, {2.0 * k + 1, 0, 0}, {2.0 * k, 1, 0}});
        polygons.push_back({first, first + 1, first + 2});
    }
    const std::vector<Point> normals(vertices.size(), Point{0, 0, 1});
    CMorvek3DObject* object = Object(Testing::BuildGeometry(m_document, vertices, polygons, &normals));
    CMorvekMaterial* material = Material();
    object->SetMaterial(material);
    CMorvekTextureCoordinatesTable* coordinates =
        Coordinates(std::vector<std::pair<double, double>>(vertices.size(), {0.5, 0.5}));
    object->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
    CMorvek3DObject* held_before = Object();

    std::vector<CMorvek3DObject*> pieces{held_before};
    ASSERT_TRUE(object->Break(pieces, false, 0, nullptr));
    // Break appends: the 700 pieces follow the object that was already there, 701 entries in all.
    ASSERT_EQ(pieces.size(), std::size_t{kPieces} + 1);
    // Leaves out held_before, which refers to neither resource, and adds the source, which keeps
    // both after the break. The sort by ID is needed because the sets of users are compared
    // position by position.
    std::vector<CMorvek3DObject*> users(pieces.begin() + 1, pieces.end());
    users.push_back(object);
    std::sort(users.begin(), users.end(),
              [](const CMorvek3DObject* a, const CMorvek3DObject* b) { return a->ID() < b->ID(); });
    EXPECT_EQ(UsersOf(material), users);
    EXPECT_EQ(UsersOf(coordinates), users);
    for (const CMorvek3DObject* piece : users)
    {
        EXPECT_EQ(piece->Material(), material);
        EXPECT_EQ(piece->TextureCoordinatesTable(TextureDiffuse), coordinates);
    }
}

// The number of times the list's capacity changes over that many calls of break_once.
template <class T, class BreakOnce> int CapacityChanges(const std::vector<T>& list, int breaks, BreakOnce break_once)
{
    int changes = 0;
    for (int k = 0; k < breaks; ++k)
    {
        // Read before the call, since break_once grows the very vector that list refers to.
        const std::size_t capacity = list.capacity();
        EXPECT_TRUE(break_once());
        changes += list.capacity() != capacity ? 1 : 0;
    }
    return changes;
}

// Many breaks gathered into one list grow it as appending grows it, so that it is copied a logarithmic number of
// times in all: room made for exactly each break's pieces copied the whole list at every break, quadratic in the
// breaks. The geometry's own break gathers its parts alike.
TEST_F(CMorvek3DObjectMeshOperationsTest, BreaksGatheredIntoOneListGrowItGeometrically)
{
    constexpr int kBreaks = 2000;
    // Two pieces a break: capacities 2, 4, 8 ... up to the first power of two that holds them all.
    const int most_changes = std::bit_width(2u * kBreaks);
    CMorvek3DObject* object = Object(TwoPieces());
    std::vector<CMorvek3DObject*> pieces;
    EXPECT_LE(CapacityChanges(pieces, kBreaks, [&] { return object->Break(pieces, false, 0, nullptr); }), most_changes);
    EXPECT_EQ(pieces.size(), 2u * kBreaks);
    std::vector<CMorvekGeometry*> parts;
    EXPECT_LE(CapacityChanges(parts, kBreaks, [&] { return object->Geometry()->Break(parts, false, 0, nullptr); }),
              most_changes);
    EXPECT_EQ(parts.size(), 2u * kBreaks);
}

// Material and object live in the container's temp document while the pieces go to the fixture's.
// Each piece takes a copy there, and the two copies are distinct.
TEST_F(CMorvek3DObjectMeshOperationsTest, BreakingOutOfTheScratchDocumentGivesEveryPieceACopyOfTheMaterial)
{
    CMorvekDocument* scratch = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    CMorvek3DObject* object = CMorvek3DObject::Create(scratch);
    CMorvekMaterial* material = CMorvekMaterial::Create(scratch);
    object->SetGeometry(TwoPieces());
    object->SetMaterial(material);
    std::vector<CMorvek3DObject*> pieces;
    ASSERT_TRUE(object->Break(pieces, false, 0, m_document));
    ASSERT_EQ(pieces.size(), 2u);
    for (CMorvek3DObject* piece : pieces)
    {
        ASSERT_NE(piece->Material(), nullptr);
        EXPECT_NE(piece->Material(), material);
        EXPECT_EQ(piece->Material()->ID().Document(), m_document);
    }
    EXPECT_NE(pieces[0]->Material(), pieces[1]->Material());
    // The test made both in the container's temp document and removes them itself, the object
    // before the material it refers to.
    CMorvekEntity::Destroy(object);
    CMorvekEntity::Destroy(material);
}

// Each instance gets a group under its own parent with its name, transform and material; the first group holds
// the pieces, the second is an instance of it.
TEST_F(CMorvek3DObjectMeshOperationsTest, BreakingAllInstancesGroupsThePiecesOfEachInstance)
{
    CMorvekGeometry* geometry = TwoPieces();
    CMorvekTransformNode* first_parent = Node();
    CMorvekTransformNode* second_parent = Node();
    // Starts as a part so that the later check sees the break turn the parent into an assembly
    // once it holds a group.
    first_parent->SetNodeTypePart();
    CMorvek3DObject* first = Object(geometry, first_parent);
    CMorvek3DObject* second = Object(geometry, second_parent);
    first->SetName(L"first");
    second->SetName(L"second");
    CMorvekMaterial* first_material = Material();
    CMorvekMaterial* second_material = Material();
    first->SetMaterial(first_material);
    second->SetMaterial(second_material);
    CMorvekTransform* placement = Place(second, CMorvekMatrix::CreateTranslation(0, 3, 0));

    // Broken from the second instance, whose parent is not the first's.
    const std::vector<CMorvekSceneNode*> groups = second->Break(false, true, 0, nullptr);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_TRUE(groups[0] != nullptr && groups[1] != nullptr);
    // The groups follow the order of the instances, not the object Break was called on: the first
    // instance's group comes first although the second was asked.
    EXPECT_EQ(groups[0]->Parent(false), first_parent);
    EXPECT_EQ(groups[1]->Parent(false), second_parent);
    EXPECT_TRUE(first_parent->IsAssembly());
    EXPECT_EQ(groups[0]->Name(), CMorvekString(L"first"));
    EXPECT_EQ(groups[1]->Name(), CMorvekString(L"second"));
    // The same transform node is used, not a copy of it.
    EXPECT_EQ(groups[1]->LocalTransform(), placement);
    EXPECT_TRUE(groups[1]->IsAssembly());
    for (int k = 0; k < 2; ++k)
    {
        const std::vector<CMorvekSceneNode*> pieces = ChildrenOf(groups[k]);
        ASSERT_EQ(pieces.size(), 2u);
        for (CMorvekSceneNode* piece : pieces)
        {
            EXPECT_EQ(dynamic_cast<CMorvek3DObject*>(piece)->Material(), k == 0 ? first_material : second_material);
        }
    }
    EXPECT_FALSE(first->IsDeleted());
    EXPECT_EQ(first->Parent(false), first_parent) << "the instances stay as they are";
    // A geometry in one piece yields no groups at all, even when all instances are to be broken.
    EXPECT_TRUE(Object(Triangle())->Break(false, true, 0, nullptr).empty());
}

// The triangle's corners (0, 0, 0), (1, 0, 0), (0, 1, 0) wind so that the face looks along +z. A
// normal of (0, 0, -1) opposes it and asks for a flip; an object without geometry does not.
TEST_F(CMorvek3DObjectMeshOperationsTest, FlipTestComparesTheMeanNormalWithTheFirstFace)
{
    EXPECT_FALSE(NeedsFlip(Object(Triangle({0, 0, 1}))));
    EXPECT_TRUE(NeedsFlip(Object(Triangle({0, 0, -1}))));
    EXPECT_FALSE(NeedsFlip(Object()));

    // A mirrored placement turns the answer.
    CMorvek3DObject* mirrored = Object(Triangle({0, 0, 1}));
    Place(mirrored, CMorvekMatrix::CreateScalling(1, 1, -1));
    EXPECT_TRUE(NeedsFlip(mirrored));

    // A degenerate first polygon: the second decides, the mean taken over both.
    const std::vector<Point> normals(4, Point{0, 0, -1});
    // Polygon {0, 1, 3} has its corners on one line, x = 0, 1 and 2, so it has no direction.
    // Polygon {0, 1, 2} looks along +z against normals of -z, hence the flip.
    CMorvek3DObject* degenerate = Object(Testing::BuildGeometry(
        m_document, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 3}, {0, 1, 2}}, &normals));
    EXPECT_TRUE(NeedsFlip(degenerate));
}

// Two objects share one geometry and one is mirrored: the mirrored one keeps the geometry, which takes a negated
// copy of the normals, and the other moves to a new geometry on the old normals.
TEST_F(CMorvek3DObjectMeshOperationsTest, GuaranteeCorrectNormalsSplitsADisputedTable)
{
    CMorvekGeometry* geometry = Triangle({0, 0, 1});
    CMorvekVerticiesNormalsTable* normals = geometry->VerticiesNormalsTable();
    CMorvekTransformNode* root = Node();
    CMorvek3DObject* straight = Object(geometry, root);
    CMorvek3DObject* mirrored = Object(geometry, root);
    Place(mirrored, CMorvekMatrix::CreateScalling(1, 1, -1));

    // The null root is there to be passed over.
    std::vector<CMorvekSceneNode*> roots{root, nullptr};
    const std::vector<CMorvekVerticiesNormalsTable*> changed = CMorvek3DObject::GuaranteeCorrectNormals(roots);
    ASSERT_EQ(changed.size(), 2u);
    // The answer names the old table too, although its values are unchanged: it now belongs to the
    // new geometry of the straight object.
    EXPECT_EQ(changed[0], normals);
    EXPECT_EQ(mirrored->Geometry(), geometry);
    EXPECT_EQ(geometry->VerticiesNormalsTable(), changed[1]);
    EXPECT_EQ(Testing::ValuesOf(changed[1]), std::vector<Point>(3, Point{0, 0, -1}));
    EXPECT_EQ(Testing::ValuesOf(normals), std::vector<Point>(3, Point{0, 0, 1}));
    ASSERT_NE(straight->Geometry(), geometry);
    EXPECT_EQ(straight->Geometry()->VerticiesNormalsTable(), normals);
    // Only the normals are disputed, so the new geometry shares the vertices and polygons with the
    // old one.
    EXPECT_EQ(straight->Geometry()->VerticiesTable(), geometry->VerticiesTable());
    EXPECT_EQ(straight->Geometry()->PolygonsTable(), geometry->PolygonsTable());
}

// Every user looks inwards: the table is negated in place and answered once. A geometry without normals gets
// them first.
TEST_F(CMorvek3DObjectMeshOperationsTest, GuaranteeCorrectNormalsNegatesATableAllUsersDisagreeWith)
{
    CMorvekGeometry* geometry = Triangle({0, 0, -1});
    CMorvek3DObject* root = Object(geometry);
    Object(geometry, root);
    CMorvekGeometry* bare = Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    Object(bare, root);
    std::vector<CMorvekSceneNode*> roots{root};
    const std::vector<CMorvekVerticiesNormalsTable*> changed = CMorvek3DObject::GuaranteeCorrectNormals(roots);
    // Two objects use the table, yet it is negated and listed once; a second negation would undo
    // the first. The table made for the bare geometry is not in the answer.
    ASSERT_EQ(changed, std::vector<CMorvekVerticiesNormalsTable*>{geometry->VerticiesNormalsTable()});
    EXPECT_EQ(Testing::ValuesOf(changed[0]), std::vector<Point>(3, Point{0, 0, 1}));
    ASSERT_NE(bare->VerticiesNormalsTable(), nullptr);
    // The normals made for it follow the winding of its face, so they need no turning.
    EXPECT_EQ(Testing::ValuesOf(bare->VerticiesNormalsTable()), std::vector<Point>(3, Point{0, 0, 1}));
}

} // namespace
} // namespace Morvek
