/*
 * Checks how scene objects are flattened into parallel lists, with one entry per added object for
 * its matrix, tables, material index and used vertex indices, while materials, decals and lights
 * are held once each. The first group of tests mostly fills a collection through Add; the second
 * builds a scene and lets the document walk it with LoadIntoTablesCollection, which may also
 * append further collections. Sorting reorders the per-entry lists but leaves the object list in
 * addition order, so objectIndexMap is the link from an object to its entry afterwards. Used
 * indices come from the polygons and must follow their entry through sorting, copying and the
 * split over several collections.
 */
#include "appearance/CMorvekTablesCollection.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekLightSource.h"

#include "appearance/CMorvekTablesCollector.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/ObjectsTest.h"

#include <gtest/gtest.h>

#include <utility>

namespace Morvek
{
namespace
{

using Sizes = std::vector<std::uint64_t>;

class CMorvekTablesCollectionTest : public ObjectsTest
{
};

TEST_F(CMorvekTablesCollectionTest, NewCollectionHoldsOnlyTheDefaultMaterialsEntry)
{
    const CMorvekTablesCollection collection;
    // Index 0 belongs to the null material from the start, which lets objects without a material
    // use it and gives the first real material index 1.
    EXPECT_EQ(collection.materials, std::vector<CMorvekMaterial*>{nullptr});
    EXPECT_EQ(collection.materialIndexMap, (std::map<CMorvekMaterial*, std::uint64_t>{{nullptr, 0}}));
    EXPECT_TRUE(collection.objects.empty() && collection.worldMatrices.empty() && collection.usedIndexes.empty());
    EXPECT_FALSE(collection.HasVisibleVerticies());
}

// Entries follow additions; a material gets one entry, an object without one index 0; an object without geometry
// has null tables and no used indices; an object added twice has two entries and the map names the later one; a
// polygons table shared by two objects gains its triangles once.
TEST_F(CMorvekTablesCollectionTest, AddKeepsTheParallelListsAndTheDistinctOnes)
{
    CMorvekMaterial* material = Material();
    CMorvekDecal* decal = Decal();
    // The fifth vertex, at (9, 9, 9), is a corner of no polygon. It is what separates the full
    // vertex count of 5 from the used count of 4 further down.
    CMorvekGeometry* quad =
        Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}}, {{0, 1, 2, 3}});
    CMorvek3DObject* first = Object(quad);
    first->SetMaterial(material);
    first->SetDecal(decal, 0);
    CMorvek3DObject* second = Object(quad);
    second->SetMaterial(material);
    second->SetDecal(decal, 0);
    // One coordinate for a geometry of five vertices keeps the table's own size, 1, distinct from
    // the number of used vertices, 4.
    CMorvekTextureCoordinatesTable* coordinates = Coordinates({{0, 0}});
    second->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
    CMorvek3DObject* bare = Object();

    CMorvekTablesCollection collection;
    EXPECT_EQ(collection.Add(first, CMorvekMatrix::CreateTranslation(1, 0, 0)), 0u);
    EXPECT_EQ(collection.Add(second, CMorvekMatrix()), 1u);
    EXPECT_EQ(collection.Add(bare, CMorvekMatrix()), 2u);
    EXPECT_EQ(collection.Add(first, CMorvekMatrix()), 3u);
    // The cast selects the overload for objects, as a bare nullptr would fit the one for light
    // sources equally well. A null object adds no entry, yet the result 0 equals the index of a
    // first entry, so the return value alone does not tell the two apart.
    EXPECT_EQ(collection.Add(static_cast<CMorvek3DObject*>(nullptr), CMorvekMatrix()), 0u);

    EXPECT_EQ(collection.materials, (std::vector<CMorvekMaterial*>{nullptr, material}));
    // Each number is a position in the materials list, not a count: 1 points to the material and 0
    // to the null entry.
    EXPECT_EQ(collection.materialIndexes, (Sizes{1, 1, 0, 1}));
    EXPECT_EQ(collection.decals, std::vector<CMorvekDecal*>{decal});
    EXPECT_EQ(collection.objects, (std::vector<CMorvek3DObject*>{first, second, bare, first}));
    EXPECT_EQ(collection.objectIndexMap.at(first), 3u);
    EXPECT_EQ(collection.worldMatrices[0], CMorvekMatrix::CreateTranslation(1, 0, 0));
    EXPECT_EQ(collection.geometries[1], quad);
    EXPECT_EQ(collection.textureTables[1], coordinates);
    EXPECT_EQ(collection.vertexTables[0], quad->VerticiesTable());
    EXPECT_EQ(collection.polygonTables[0], quad->PolygonsTable());
    EXPECT_EQ(collection.geometries[2], nullptr);
    EXPECT_EQ(collection.vertexTables[2], nullptr);
    EXPECT_EQ(collection.normalTables[2], nullptr);
    EXPECT_EQ(collection.polygonTables[2], nullptr);
    EXPECT_TRUE(collection.usedIndexes[2].empty());
    // Adding an object changes its polygons table, to which the triangles of larger polygons are
    // appended. Three entries refer to this table, so splitting it for each of them would give 1 +
    // 3 = 4 polygons instead of 2.
    EXPECT_EQ(quad->PolygonsTable()->Size(), 2u) << "the quad and its one added triangle";
    EXPECT_EQ(collection.usedIndexes[0], (Sizes{0, 1, 2, 3}));
    EXPECT_EQ(collection.usedIndexes[3], collection.usedIndexes[0]);
    EXPECT_TRUE(collection.HasVisibleVerticies());

    EXPECT_EQ(*collection.TablesSizes(ENTITY_VERTICES_TABLE, false), (Sizes{5, 5, 0, 5}));
    // With true, the size is the number of vertices the polygons use, so vertex 4 drops out and 5
    // becomes 4.
    EXPECT_EQ(*collection.TablesSizes(ENTITY_VERTICES_TABLE, true), (Sizes{4, 4, 0, 4}));
    EXPECT_EQ(*collection.TablesSizes(ENTITY_VERTICES_NORMALS_TABLE, false), (Sizes{0, 0, 0, 0}));
    EXPECT_EQ(*collection.TablesSizes(ENTITY_TEXTURE_COORDINATES_TABLE, false), (Sizes{0, 1, 0, 0}));
    // Here the used size exceeds the table's own: it is the entry's 4 used vertices, although the
    // table holds 1 coordinate. Entries without a coordinates table stay at 0.
    EXPECT_EQ(*collection.TablesSizes(ENTITY_TEXTURE_COORDINATES_TABLE, true), (Sizes{0, 4, 0, 0}));
    EXPECT_EQ(*collection.TablesSizes(ENTITY_POLYGONS_TABLE, true), (Sizes{2, 2, 0, 2}));
    // A type that has no table list gives an empty result, not a null pointer or a list of zeros.
    EXPECT_TRUE(collection.TablesSizes(ENTITY_GEOMETRY, false)->empty());
}

TEST_F(CMorvekTablesCollectionTest, VerticesUsedWithoutPolygonsAreNone)
{
    CMorvekGeometry* geometry = Testing::BuildGeometry(m_document, {{0, 0, 0}}, {});
    // Used vertices are found through the polygons. Without that table the one vertex counts as
    // unused and both sizes are 0, and Add has to cope with the null table.
    geometry->SetPolygonsTable(nullptr);
    CMorvekTablesCollection collection;
    collection.Add(Object(geometry), CMorvekMatrix());
    EXPECT_EQ(*collection.TablesSizes(ENTITY_VERTICES_TABLE, true), Sizes{0});
    EXPECT_EQ(*collection.TablesSizes(ENTITY_POLYGONS_TABLE, false), Sizes{0});
}

// Material indexes [2, 0, 2, 1] give the entry order 1, 3, 0, 2; objects stay in addition order.
TEST_F(CMorvekTablesCollectionTest, SortByMaterialIsStableAndRenumbersTheObjects)
{
    CMorvekTablesCollection empty;
    // Sorting a collection without entries must leave it as it is.
    empty.SortByMaterial();
    EXPECT_TRUE(empty.materialIndexes.empty());
    CMorvekMaterial* late = Material();
    CMorvekMaterial* early = Material();
    // early has index 1 before any object comes; late, added first, gets 2.
    CMorvekTablesCollection collection;
    std::vector<CMorvek3DObject*> objects;
    CMorvekMaterial* order[] = {late, nullptr, late, early};
    for (CMorvekMaterial* material : order)
    {
        // The object without a material also gets no geometry, so its used list is empty while the
        // others hold 3 indices. Together with the translation by k, this marks each entry so that
        // its move can be followed.
        objects.push_back(Object(material == nullptr ? nullptr : Triangle()));
        objects.back()->SetMaterial(material);
    }
    // The map holds each material's position in the list, so both are set together; with only one
    // of them changed, the indexes handed out by Add would not match the list.
    collection.materials.push_back(early);
    collection.materialIndexMap[early] = 1;
    for (int k = 0; k < 4; ++k)
    {
        collection.Add(objects[k], CMorvekMatrix::CreateTranslation(k, 0, 0));
    }
    ASSERT_EQ(collection.materialIndexes, (Sizes{2, 0, 2, 1}));
    collection.SortByMaterial();
    EXPECT_EQ(collection.materialIndexes, (Sizes{0, 1, 2, 2}));
    // The value at k is the addition index of the entry that ends up at k. Both entries with
    // material index 2, added as 0 and 2, keep their relative order.
    const double moved[] = {1, 3, 0, 2};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(collection.worldMatrices[k], CMorvekMatrix::CreateTranslation(moved[k], 0, 0));
        EXPECT_EQ(collection.geometries[k], objects[static_cast<int>(moved[k])]->Geometry());
        EXPECT_EQ(collection.usedIndexes[k].size(), moved[k] == 1 ? 0u : 3u);
    }
    // The map is the inverse of the entry order: the object added first now has entry 2, the
    // second entry 0, the third entry 3 and the fourth entry 1.
    EXPECT_EQ(collection.objectIndexMap, (std::map<CMorvek3DObject*, std::uint64_t>{
                                             {objects[0], 2}, {objects[1], 0}, {objects[2], 3}, {objects[3], 1}}));
    // After sorting, the object at position k no longer belongs to entry k; code that needs its
    // matrix or tables has to go through objectIndexMap.
    EXPECT_EQ(collection.objects, objects);
}

TEST_F(CMorvekTablesCollectionTest, IndexOfIsTheFirstPositionNotBelowTheValue)
{
    const Sizes sorted{1, 3, 5, 7};
    EXPECT_EQ(CMorvekTablesCollection::IndexOf(5, sorted), 2u);
    // The value 4 is absent and gets the position of 5, so a result does not prove that the value
    // was found.
    EXPECT_EQ(CMorvekTablesCollection::IndexOf(4, sorted), 2u);
    // A value above all others gives the list's size, 4, which is one past the last valid index.
    EXPECT_EQ(CMorvekTablesCollection::IndexOf(9, sorted), 4u);
    EXPECT_EQ(CMorvekTablesCollection::IndexOf(0, {}), 0u);
}

// Copies share the entity pointers and have lists of their own; Reset makes the collection new again.
TEST_F(CMorvekTablesCollectionTest, CopiesOwnTheirListsAndResetStartsAfresh)
{
    CMorvekTablesCollection collection;
    CMorvek3DObject* object = Object(Triangle());
    object->SetMaterial(Material());
    collection.Add(object, CMorvekMatrix::CreateTranslation(1, 2, 3));
    CMorvekTablesCollection copy(collection);
    // The inner lists must be separate too; shared ones would change or vanish with the source.
    EXPECT_NE(&copy.usedIndexes[0], &collection.usedIndexes[0]);
    copy.worldMatrices[0] = CMorvekMatrix();
    EXPECT_EQ(collection.worldMatrices[0], CMorvekMatrix::CreateTranslation(1, 2, 3));
    EXPECT_EQ(copy.geometries, collection.geometries);
    EXPECT_EQ(copy.materials, collection.materials);
    CMorvekTablesCollection assigned;
    assigned = collection;
    const CMorvekTablesCollection& same = assigned;
    // The reference names the object itself, making this a self-assignment. The lists must survive
    // it, which they would not if the target were emptied before the copying.
    assigned = same;
    EXPECT_EQ(assigned.objects, collection.objects);
    CMorvekTablesCollection moved(std::move(assigned));
    EXPECT_EQ(moved.objectIndexMap, collection.objectIndexMap);

    // The copy is made before the reset and read after it, to show that it depends on nothing held
    // by the source.
    collection.Reset();
    const CMorvekTablesCollection fresh;
    EXPECT_EQ(collection.materials, fresh.materials);
    EXPECT_EQ(collection.materialIndexMap, fresh.materialIndexMap);
    EXPECT_TRUE(collection.objects.empty() && collection.usedIndexes.empty() && collection.decals.empty());
    EXPECT_EQ(copy.usedIndexes[0], (Sizes{0, 1, 2})) << "the copy's lists outlive the source's";
    // This replaces entry 0, which is null in a new collection, so objects without a material then
    // refer to the given one.
    collection.SetDefaultMaterial(object->Material());
    EXPECT_EQ(collection.materials[0], object->Material());
}

// Uses the same scene helpers, but the collections are mainly filled by walking a document instead
// of by direct calls to Add.
class CMorvekTablesCollectorTest : public CMorvekTablesCollectionTest
{
};

// Hidden, deleted and unstored nodes are pruned with their subtrees; objects carrying a live decal go alone into
// new collections when a list is given, their children to the main collection; transform nodes add nothing.
TEST_F(CMorvekTablesCollectorTest, RoutesObjectsAndPrunesWhatIsNotShown)
{
    CMorvekTransformNode* root = Node();
    Place(root, CMorvekMatrix::CreateTranslation(0, 1, 0));
    CMorvek3DObject* plain = Object(Triangle(), root);
    Place(plain, CMorvekMatrix::CreateTranslation(1, 0, 0));
    CMorvekDecal* live = Decal();
    CMorvekDecal* deleted = Decal();
    CMorvek3DObject* decorated = Object(Triangle(), root);
    decorated->SetDecal(live, 0);
    CMorvek3DObject* decorated_child = Object(Triangle(), decorated);
    CMorvek3DObject* second_decorated = Object(Triangle(), root);
    second_decorated->SetDecal(live, 0);
    CMorvek3DObject* dead_decal = Object(Triangle(), root);
    dead_decal->SetDecal(deleted, 0);
    // The decal is deleted after it was set, so the object still carries it when the walk comes
    // by. As the decal is not live, the object stays in the main collection.
    deleted->MarkAsDeleted(true);
    CMorvekTransformNode* hidden = Node(root);
    hidden->Hide();
    // No pointer is kept to this object or to the one under the deleted node; if either subtree
    // were walked, an extra object would show up in the main list.
    Object(Triangle(), hidden);
    CMorvekTransformNode* gone = Node(root);
    Object(Triangle(), gone);
    gone->MarkAsDeleted(true);

    CMorvekTablesCollection main;
    // The list starts with one collection so that appending can be told from overwriting: 1
    // present + 2 decorated objects = 3.
    std::vector<CMorvekTablesCollection> collections(1);
    m_document->LoadIntoTablesCollection(main, CMorvekMatrix::CreateTranslation(0, 0, 1), &collections);
    EXPECT_EQ(main.objects, (std::vector<CMorvek3DObject*>{plain, decorated_child, dead_decal}));
    // The start matrix, the root's and the object's own are combined: (0, 0, 1), (0, 1, 0) and (1,
    // 0, 0) give (1, 1, 1).
    EXPECT_EQ(main.worldMatrices[0], CMorvekMatrix::CreateTranslation(1, 1, 1));
    // The walk puts the document's material 0 into entry 0 of the main collection, whereas the
    // appended collections keep null there.
    EXPECT_EQ(main.materials[0], m_document->Materials(0));
    ASSERT_EQ(collections.size(), 3u);
    EXPECT_TRUE(collections[0].objects.empty()) << "the list is appended to";
    EXPECT_EQ(collections[1].objects, std::vector<CMorvek3DObject*>{decorated});
    EXPECT_EQ(collections[2].objects, std::vector<CMorvek3DObject*>{second_decorated});
    EXPECT_EQ(collections[1].decals, std::vector<CMorvekDecal*>{live});
    EXPECT_EQ(collections[1].materials[0], nullptr);

    // Without a list every object goes to the main collection, which is not emptied first.
    m_document->LoadIntoTablesCollection(main, CMorvekMatrix(), nullptr);
    // The second walk adds all five shown objects, the two decorated ones included, to the three
    // already there.
    EXPECT_EQ(main.objects.size(), 3u + 5u);
}

// Light sources are collected with their world matrices; two placing one light give one light.
TEST_F(CMorvekTablesCollectorTest, LightSourcesJoinWithTheirDistinctLights)
{
    CMorvekTransformNode* root = Node();
    Place(root, CMorvekMatrix::CreateTranslation(0, 2, 0));
    CMorvekLight* light = CMorvekLight::Create(m_document, L"CMorvekBasicPointLight");
    std::vector<CMorvekLightSource*> sources;
    for (int k = 0; k < 2; ++k)
    {
        CMorvekLightSource* source = CMorvekLightSource::Create(m_document, true);
        source->SetLight(light);
        source->SetParent(root);
        sources.push_back(source);
    }
    CMorvekLightSource* hidden = CMorvekLightSource::Create(m_document, true);
    // The hidden source has a light of its own, so if it were not pruned both the node list and
    // the light list would be longer.
    hidden->SetLight(CMorvekLight::Create(m_document, L"CMorvekBasicPointLight"));
    hidden->SetParent(root);
    hidden->Hide();

    CMorvekTablesCollection collection;
    m_document->LoadIntoTablesCollection(collection, CMorvekMatrix(), nullptr);
    EXPECT_EQ(collection.lightSourceNodes, sources);
    EXPECT_EQ(collection.lights, std::vector<CMorvekLight*>{light});
    // Matrices run parallel to the source nodes, not to the lights: two matrices for a single
    // light, each taken from the root at (0, 2, 0).
    ASSERT_EQ(collection.lightMatrices.size(), 2u);
    EXPECT_EQ(collection.lightMatrices[1], CMorvekMatrix::CreateTranslation(0, 2, 0));
    EXPECT_EQ(collection.Add(static_cast<CMorvekLightSource*>(nullptr), CMorvekMatrix()), 0u);
    EXPECT_EQ(collection.lightSourceNodes.size(), 2u);
}

// Objects placing one polygons table have its used indices in whichever collection they land, through a sort and a
// copy that outlives the walked collection.
TEST_F(CMorvekTablesCollectorTest, UsedIndicesFollowTheirEntriesIntoEveryCollection)
{
    // No polygon uses vertex 1, so this table's used indices are 0, 2, 3, while those of a plain
    // triangle are 0, 1, 2. The gap makes a mixed-up entry visible.
    CMorvekGeometry* gapped =
        Testing::BuildGeometry(m_document, {{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 3}});
    CMorvek3DObject* first = Object(gapped);
    first->SetMaterial(Material());
    CMorvek3DObject* decorated = Object(gapped);
    decorated->SetDecal(Decal(), 0);
    CMorvek3DObject* other = Object(Triangle());
    CMorvek3DObject* last = Object(gapped);

    CMorvekTablesCollection main;
    std::vector<CMorvekTablesCollection> collections;
    m_document->LoadIntoTablesCollection(main, CMorvekMatrix(), &collections);
    main.SortByMaterial();
    const CMorvekTablesCollection copy(main);
    main.Reset();
    // The objects keep the order of the walk, while the used lists below follow the sorted
    // entries: other, last, first. Index k therefore means a different object in each.
    ASSERT_EQ(copy.objects, (std::vector<CMorvek3DObject*>{first, other, last}));
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(collections[0].objects, std::vector<CMorvek3DObject*>{decorated});
    EXPECT_EQ(collections[0].usedIndexes[0], (Sizes{0, 2, 3}));
    ASSERT_EQ(copy.usedIndexes.size(), 3u);
    EXPECT_EQ(copy.usedIndexes[0], (Sizes{0, 1, 2})) << "the entry without material sorts first";
    EXPECT_EQ(copy.usedIndexes[1], (Sizes{0, 2, 3}));
    EXPECT_EQ(copy.usedIndexes[2], (Sizes{0, 2, 3}));
}

// A table first met by an object that goes alone into a collection of its own still has its indices in the main
// collection's entries and in further such collections.
TEST_F(CMorvekTablesCollectorTest, UsedIndicesOfATableFirstMetAloneReachEveryCollection)
{
    CMorvekGeometry* gapped =
        Testing::BuildGeometry(m_document, {{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 3}});
    CMorvekDecal* decal = Decal();
    CMorvek3DObject* first = Object(gapped);
    // The walk meets this object first, so the shared table is first handled while a separate
    // collection is filled. The main collection must still receive the indices when it meets the
    // table later.
    first->SetDecal(decal, 0);
    CMorvek3DObject* plain = Object(gapped);
    CMorvek3DObject* second = Object(gapped);
    second->SetDecal(decal, 0);
    CMorvek3DObject* plain_again = Object(gapped);

    CMorvekTablesCollection main;
    std::vector<CMorvekTablesCollection> collections;
    m_document->LoadIntoTablesCollection(main, CMorvekMatrix(), &collections);
    ASSERT_EQ(main.objects, (std::vector<CMorvek3DObject*>{plain, plain_again}));
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0].objects, std::vector<CMorvek3DObject*>{first});
    EXPECT_EQ(collections[1].objects, std::vector<CMorvek3DObject*>{second});
    for (const CMorvekUsedIndexLists* lists :
         {&main.usedIndexes, &collections[0].usedIndexes, &collections[1].usedIndexes})
    {
        for (std::uint64_t entry = 0; entry < lists->size(); ++entry)
        {
            EXPECT_EQ((*lists)[entry], (Sizes{0, 2, 3}));
        }
    }
}

// A definition document is collected once per placement, each time with the placement's matrix.
TEST_F(CMorvekTablesCollectorTest, InstancedObjectsAppearOncePerPlacement)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvek3DObject* placed = CMorvek3DObject::Create(definition);
    placed->SetGeometry(Triangle());
    for (int k = 0; k < 2; ++k)
    {
        auto* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetDefinitionDocument(definition);
        // The object itself has no matrix set, so its world matrix equals that of the placement,
        // with x = 0 for the first and x = 1 for the second.
        Place(instance, CMorvekMatrix::CreateTranslation(k, 0, 0));
    }
    CMorvekTablesCollection collection;
    m_document->LoadIntoTablesCollection(collection, CMorvekMatrix(), nullptr);
    // One object pointer appears twice, so entries are told apart by position and matrix, not by
    // object.
    ASSERT_EQ(collection.objects, (std::vector<CMorvek3DObject*>{placed, placed}));
    EXPECT_EQ(collection.worldMatrices[1], CMorvekMatrix::CreateTranslation(1, 0, 0));
}

} // namespace
} // namespace Morvek
