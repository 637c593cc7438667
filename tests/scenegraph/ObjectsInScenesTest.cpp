// What the scene walks, listings and geometry operations make of 3D objects.
#include "ObjectsTest.h"
#include "scenegraph/CMorvekDocumentInstance.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>

namespace Morvek
{
namespace
{

using Testing::Point;

class ObjectsInScenesTest : public ObjectsTest
{
protected:
    // The cube from (-1, 0, -1) to (1, 2, 1), its bottom face at y = 0, and a vertex (9, -9, 9) no polygon uses.
    CMorvekGeometry* Cube() const
    {
        return Testing::BuildGeometry(m_document,
                                      {{-1, 0, -1},
                                       {1, 0, -1},
                                       {1, 0, 1},
                                       {-1, 0, 1},
                                       {-1, 2, -1},
                                       {1, 2, -1},
                                       {1, 2, 1},
                                       {-1, 2, 1},
                                       {9, -9, 9}},
                                      {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}});
    }

    static double Distance(CMorvekSceneNode* node, const CMorvek3DVertex& normal, CMorvek3DVertex& nearest, int& count)
    {
        return node->ComputeDistanceToPlane(CMorvek3DVertex(0, 0, 0), normal, CMorvekMatrix(), &nearest, &count);
    }
};

TEST_F(ObjectsInScenesTest, VisibleVerticesAreThoseOfShownObjectsWithVertices)
{
    CMorvekTransformNode* root = Node();
    CMorvek3DObject* object = Object(Triangle(), root);
    EXPECT_TRUE(root->HasVisibleVerticies());
    EXPECT_TRUE(m_document->HasVisibleVerticies());
    object->Hide();
    EXPECT_FALSE(root->HasVisibleVerticies());
    object->UnHide();
    object->MarkAsDeleted(true);
    EXPECT_FALSE(root->HasVisibleVerticies());
    Object(Testing::BuildGeometry(m_document, {}, {}), root);
    Object(nullptr, root);
    EXPECT_FALSE(root->HasVisibleVerticies());
}

// Deleted objects prune their subtrees, hidden ones count, and an instanced document counts once per placement.
TEST_F(ObjectsInScenesTest, CountsAddTheTablesOfEveryPlacement)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvek3DObject* placed = CMorvek3DObject::Create(definition);
    placed->SetGeometry(Cube());
    CMorvekTransformNode* root = Node();
    for (int k = 0; k < 2; ++k)
    {
        auto* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetDefinitionDocument(definition);
        instance->SetParent(root);
    }
    CMorvek3DObject* hidden = Object(Triangle(), root);
    hidden->Hide();
    CMorvek3DObject* deleted = Object(Triangle(), root);
    Object(Cube(), deleted);
    deleted->MarkAsDeleted(true);
    long vertices = 0;
    long polygons = 0;
    root->VerticesAndPolygonsCount(vertices, polygons);
    EXPECT_EQ(vertices, 2 * 9 + 3);
    EXPECT_EQ(polygons, 2 * 4 + 1);
}

// The candidates are the vertices the polygons use, each once: the bottom face's four corners average to its
// centre, and the unused vertex below the plane is no candidate.
TEST_F(ObjectsInScenesTest, DistanceToAPlaneTakesTheUsedVertices)
{
    CMorvek3DObject* cube = Object(Cube());
    CMorvek3DVertex nearest;
    int count = 0;
    EXPECT_EQ(Distance(cube, CMorvek3DVertex(0, 1, 0), nearest, count), 0);
    ExpectNear(nearest, 0, 0, 0);
    EXPECT_EQ(count, 4);
    Place(cube, CMorvekMatrix::CreateTranslation(0, 2, 0));
    EXPECT_EQ(Distance(cube, CMorvek3DVertex(0, 1, 0), nearest, count), 2);
    ExpectNear(nearest, 0, 2, 0);
    EXPECT_EQ(Distance(cube, CMorvek3DVertex(0, -1, 0), nearest, count), -4);
    ExpectNear(nearest, 0, 4, 0);
    EXPECT_EQ(count, 4);
}

TEST_F(ObjectsInScenesTest, ReferencedEntitiesOfOneResourceKindIncludeTheObjectsResources)
{
    CMorvekTransformNode* root = Node();
    CMorvekGeometry* geometry = Triangle();
    CMorvekMaterial* material = Material();
    CMorvek3DObject* object = Object(geometry, root);
    object->SetMaterial(material);
    Object(geometry, root);
    std::set<CMorvekEntity*> found;
    root->ListAllReferencedEntities(found, ENTITY_GEOMETRY);
    EXPECT_EQ(found, (std::set<CMorvekEntity*>{geometry}));
    found.clear();
    root->ListAllReferencedEntities(found, ENTITY_MATERIAL);
    EXPECT_EQ(found, (std::set<CMorvekEntity*>{material}));
    found.clear();
    root->ListAllReferencedEntities(found, ENTITY_MATERIAL | ENTITY_GEOMETRY);
    EXPECT_TRUE(found.empty()) << "resources are asked for one kind at a time";
}

// Two nodes share the transform: an object and a group holding an object. Both objects are listed once, deleted
// ones too; the listing only appends.
TEST_F(ObjectsInScenesTest, ATransformAffectsTheObjectsAtAndBelowItsNodes)
{
    CMorvekTransform* shared = Place(nullptr, CMorvekMatrix::CreateTranslation(1, 0, 0));
    CMorvek3DObject* object = Object(Triangle());
    object->SetLocalTransform(shared);
    CMorvekTransformNode* group = Node();
    group->SetLocalTransform(shared);
    CMorvek3DObject* below = Object(Triangle(), group);
    below->MarkAsDeleted(true);
    std::vector<CMorvek3DObject*> affected{object};
    shared->ListAll3DObjectsThisTransformAffect(affected);
    EXPECT_EQ(std::multiset<CMorvek3DObject*>(affected.begin(), affected.end()),
              (std::multiset<CMorvek3DObject*>{object, object, below}));
}

// A normal split duplicates vertices; the coordinates of every object using the geometry follow, each shared
// table once.
TEST_F(ObjectsInScenesTest, SplittingNormalsExtendsTheUsersCoordinates)
{
    CMorvekGeometry* hinge =
        Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}});
    CMorvekTextureCoordinatesTable* shared = Coordinates({{0, 0}, {0.25, 0}, {0, 0.25}, {0.5, 0.5}});
    CMorvekTextureCoordinatesTable* own = Coordinates({{1, 1}, {0.75, 1}});
    Object(hinge)->SetTextureCoordinatesTable(shared, TextureDiffuse);
    Object(hinge)->SetTextureCoordinatesTable(shared, TextureDiffuse);
    Object(hinge)->SetTextureCoordinatesTable(own, TextureDiffuse);
    Object(hinge);
    hinge->GenerateNormals(true, true, std::numbers::pi / 4);
    ASSERT_EQ(hinge->VerticiesTable()->Size(), 6u);
    ASSERT_EQ(shared->Size(), 6u);
    EXPECT_EQ(shared->At(4)->U(), 0.25);
    EXPECT_EQ(shared->At(5)->U(), 0);
    ASSERT_EQ(own->Size(), 6u);
    EXPECT_EQ(own->At(3)->U(), 0) << "entries the table lacked become (0, 0)";
    EXPECT_EQ(own->At(4)->U(), 0.75);
}

} // namespace
} // namespace Morvek
