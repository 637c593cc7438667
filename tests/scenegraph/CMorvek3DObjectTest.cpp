#include "scenegraph/CMorvek3DObject.h"

#include "ObjectsTest.h"
#include "foundation/CMorvekString.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::UsersOf;
using Users = std::vector<CMorvek3DObject*>;

class CMorvek3DObjectTest : public ObjectsTest
{
};

// One reference that keeps a set of users, seen through its setter, its getter and the users' set.
struct ReferenceCase
{
    const char* name;
    std::function<CMorvekEntity*(CMorvekDocument*)> make;
    std::function<void(CMorvek3DObject*, CMorvekEntity*)> set;
    std::function<CMorvekEntity*(CMorvek3DObject*)> get;
    std::function<Users(CMorvekEntity*)> users;
};

const ReferenceCase kReferenceCases[] = {
    {"Geometry", [](CMorvekDocument* document) { return Testing::Triangle(document); },
     [](CMorvek3DObject* o, CMorvekEntity* e) { o->SetGeometry(dynamic_cast<CMorvekGeometry*>(e)); },
     [](CMorvek3DObject* o) -> CMorvekEntity* { return o->Geometry(); },
     [](CMorvekEntity* e) { return Testing::UsersOf(dynamic_cast<CMorvekGeometry*>(e)); }},
    {"Material", [](CMorvekDocument* document) { return CMorvekMaterial::Create(document); },
     [](CMorvek3DObject* o, CMorvekEntity* e) { o->SetMaterial(dynamic_cast<CMorvekMaterial*>(e)); },
     [](CMorvek3DObject* o) -> CMorvekEntity* { return o->Material(); },
     [](CMorvekEntity* e) { return Testing::UsersOf(dynamic_cast<CMorvekMaterial*>(e)); }},
    {"DiffuseTable", [](CMorvekDocument* document) { return Testing::Coordinates(document); },
     [](CMorvek3DObject* o, CMorvekEntity* e)
     { o->SetTextureCoordinatesTable(dynamic_cast<CMorvekTextureCoordinatesTable*>(e), TextureDiffuse); },
     [](CMorvek3DObject* o) -> CMorvekEntity* { return o->TextureCoordinatesTable(TextureDiffuse); },
     [](CMorvekEntity* e) { return Testing::UsersOf(dynamic_cast<CMorvekTextureCoordinatesTable*>(e)); }},
    {"Decal", [](CMorvekDocument* document) { return CMorvekDecal::Create(document); },
     [](CMorvek3DObject* o, CMorvekEntity* e) { o->SetDecal(dynamic_cast<CMorvekDecal*>(e), 0); },
     [](CMorvek3DObject* o) -> CMorvekEntity* { return o->Decal(0); },
     [](CMorvekEntity* e) { return Testing::UsersOf(dynamic_cast<CMorvekDecal*>(e)); }},
};

class CMorvek3DObjectReferenceTest : public CMorvek3DObjectTest, public ::testing::WithParamInterface<ReferenceCase>
{
};

// New, same again, replace, null: the getter answers what was set and every set of users holds exactly the
// objects that refer to it; a second user keeps its own entry throughout. Deletion by traversal follows the live
// references: the resource goes with the last object holding it and comes back with it.
TEST_P(CMorvek3DObjectReferenceTest, SettersKeepTheUsersAndDeletionFollowsTheReference)
{
    const ReferenceCase& reference = GetParam();
    CMorvekEntity* first = reference.make(m_document);
    CMorvekEntity* second = reference.make(m_document);
    CMorvek3DObject* object = Object();
    CMorvek3DObject* other = Object();
    reference.set(other, first);

    reference.set(object, first);
    EXPECT_EQ(reference.get(object), first);
    EXPECT_EQ(reference.users(first), Objects({object, other}));
    reference.set(object, first);
    EXPECT_EQ(reference.users(first), Objects({object, other}));
    reference.set(object, second);
    EXPECT_EQ(reference.get(object), second);
    EXPECT_EQ(reference.users(first), Users{other});
    EXPECT_EQ(reference.users(second), Users{object});
    reference.set(object, nullptr);
    EXPECT_EQ(reference.get(object), nullptr);
    EXPECT_TRUE(reference.users(second).empty());
    EXPECT_EQ(reference.users(first), Users{other});

    reference.set(object, first);
    object->MarkAsDeleted(true);
    EXPECT_FALSE(first->IsDeleted()) << "the other object still holds it";
    other->MarkAsDeleted(true);
    EXPECT_TRUE(first->IsDeleted());
    EXPECT_TRUE(first->WasDeletedByIDTraversal());
    object->MarkAsDeleted(false);
    EXPECT_FALSE(first->IsDeleted());
}

// Destroying the object takes it out of every set it is in.
TEST_P(CMorvek3DObjectReferenceTest, DestroyingTheObjectLeavesTheUsers)
{
    const ReferenceCase& reference = GetParam();
    CMorvekEntity* resource = reference.make(m_document);
    CMorvek3DObject* object = Object();
    CMorvek3DObject* other = Object();
    reference.set(object, resource);
    reference.set(other, resource);
    CMorvekEntity::Destroy(object);
    EXPECT_EQ(reference.users(resource), Users{other});
}

INSTANTIATE_TEST_SUITE_P(References, CMorvek3DObjectReferenceTest, ::testing::ValuesIn(kReferenceCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

TEST_F(CMorvek3DObjectTest, IsAStoredSceneNodeNamedAfterItsKind)
{
    CMorvek3DObject* object = Object();
    EXPECT_EQ(object->EntityType(), ENTITY_3D_OBJECT);
    EXPECT_EQ(object->EntityTypeName(), CMorvekString(L"3DGeom"));
    EXPECT_EQ(object->Name(), CMorvekString((L"3DGeom~" + std::to_wstring(object->ID().Index())).c_str()));
    EXPECT_FALSE(object->HasNonRenderableGeometry());
    EXPECT_EQ(object->DataMembersCount(), 1);
    EXPECT_NE(m_document->Objects(0), nullptr) << "new documents hold the default object";
    EXPECT_EQ(object->Geometry(), nullptr);
    EXPECT_EQ(object->Material(), nullptr);
    EXPECT_EQ(object->Decal(0), nullptr);
    EXPECT_EQ(object->DecalTransform(nullptr), nullptr);
}

TEST_F(CMorvek3DObjectTest, OnlyTheDiffuseTextureHasCoordinates)
{
    CMorvek3DObject* object = Object();
    CMorvekTextureCoordinatesTable* diffuse = Coordinates();
    object->SetTextureCoordinatesTable(diffuse, TextureDiffuse);
    object->SetTextureCoordinatesTable(Coordinates(), TextureBump);
    EXPECT_EQ(object->TextureCoordinatesTable(TextureDiffuse), diffuse);
    EXPECT_EQ(object->TextureCoordinatesTable(TextureBump), nullptr);
}

// Each resource lists the objects that use it: an object replaced leaves the lists of what it used, and its
// replacement stays in those of what it uses, not joining the others'.
TEST_F(CMorvek3DObjectTest, AReplacedObjectLeavesTheUsersOfWhatItUsed)
{
    struct Uses
    {
        CMorvekGeometry* geometry;
        CMorvekMaterial* material;
        CMorvekDecal* decal;
        CMorvekTextureCoordinatesTable* coordinates;
    };
    std::vector<Uses> uses;
    std::vector<CMorvek3DObject*> objects;
    for (int k = 0; k < 2; ++k)
    {
        uses.push_back({Triangle(), Material(), Decal(), Coordinates()});
        objects.push_back(Object(uses.back().geometry));
        objects.back()->SetMaterial(uses.back().material);
        objects.back()->SetDecal(uses.back().decal, 0);
        objects.back()->SetTextureCoordinatesTable(uses.back().coordinates, TextureDiffuse);
    }
    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(objects[0], objects[1]));
    EXPECT_TRUE(UsersOf(uses[0].geometry).empty());
    EXPECT_TRUE(UsersOf(uses[0].material).empty());
    EXPECT_TRUE(UsersOf(uses[0].decal).empty());
    EXPECT_TRUE(UsersOf(uses[0].coordinates).empty());
    EXPECT_EQ(UsersOf(uses[1].geometry), Objects({objects[1]}));
    EXPECT_EQ(UsersOf(uses[1].material), Objects({objects[1]}));
    EXPECT_EQ(UsersOf(uses[1].decal), Objects({objects[1]}));
    EXPECT_EQ(UsersOf(uses[1].coordinates), Objects({objects[1]}));
}

// A table held by one object alone is deleted when the object leaves it and revived when taken again.
TEST_F(CMorvek3DObjectTest, ReplacingTheOnlyReferenceToATableDeletesItAndTakingItAgainRevivesIt)
{
    CMorvek3DObject* object = Object();
    CMorvekTextureCoordinatesTable* table = Coordinates();
    object->SetTextureCoordinatesTable(table, TextureDiffuse);
    object->SetTextureCoordinatesTable(Coordinates(), TextureDiffuse);
    EXPECT_TRUE(table->IsDeleted());
    object->SetTextureCoordinatesTable(table, TextureDiffuse);
    EXPECT_FALSE(table->IsDeleted());
}

TEST_F(CMorvek3DObjectTest, AScratchMaterialIsCopiedIntoTheObjectsDocument)
{
    CMorvek3DObject* object = Object();
    CMorvekMaterial* scratch = CMorvekMaterial::Create(Container()->TheTempDocument());
    object->SetMaterial(scratch);
    CMorvekMaterial* taken = object->Material();
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken, scratch);
    EXPECT_EQ(taken->ID().Document(), m_document);
    EXPECT_EQ(UsersOf(taken), Users{object});
    EXPECT_TRUE(UsersOf(scratch).empty());
}

// The decal comes with the transform and coordinates that place it, made once and kept when the decal goes.
TEST_F(CMorvek3DObjectTest, SetDecalMakesThePlacementOnceAndKeepsItWithoutDecal)
{
    CMorvek3DObject* object = Object();
    CMorvekDecal* decal = Decal();
    object->SetDecal(decal, 3);
    CMorvekTransform* transform = object->DecalTransform(decal);
    CMorvekTextureCoordinatesTable* coordinates = object->DecalTextureCoordinatesTable(decal);
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(coordinates, nullptr);
    EXPECT_TRUE(transform->IsIdentity());
    EXPECT_EQ(coordinates->Size(), 0u);
    EXPECT_EQ(transform->ID().Document(), m_document);
    EXPECT_EQ(object->Decal(5), decal);
    EXPECT_EQ(object->DecalSlot(decal), 0);
    object->SetDecal(Decal(), 0);
    EXPECT_EQ(object->DecalTransform(nullptr), transform);
    object->SetDecal(nullptr, 0);
    EXPECT_EQ(object->Decal(0), nullptr);
    EXPECT_EQ(object->DecalTransform(nullptr), transform);
    EXPECT_EQ(object->DecalTextureCoordinatesTable(nullptr), coordinates);
}

// Moving one object to another decal leaves the old decal's other objects with it; the decal an object was
// given stays live while that object shows it, whatever happens to the decal's other objects.
TEST_F(CMorvek3DObjectTest, SetDecalMovesOnlyThisObjectAndHoldsTheDecalLive)
{
    CMorvekDecal* old_decal = Decal();
    CMorvek3DObject* object = Object();
    CMorvek3DObject* second = Object();
    CMorvek3DObject* third = Object();
    for (CMorvek3DObject* carrier : {object, second, third})
    {
        carrier->SetDecal(old_decal, 0);
    }
    CMorvekDecal* new_decal = Decal();
    object->SetDecal(new_decal, 0);
    EXPECT_EQ(UsersOf(old_decal), Objects({second, third}));
    EXPECT_EQ(UsersOf(new_decal), Users{object});
    EXPECT_EQ(second->Decal(0), old_decal);

    second->MarkAsDeleted(true);
    EXPECT_FALSE(old_decal->IsDeleted());
    third->MarkAsDeleted(true);
    EXPECT_TRUE(old_decal->IsDeleted());
}

// A resource the object alone holds live goes with it, with the transform and tables of the geometry, and comes
// back with it; a material another live object uses stays.
TEST_F(CMorvek3DObjectTest, DeletionCarriesTheResourcesOnlyThisObjectHolds)
{
    CMorvekGeometry* geometry = Triangle();
    CMorvekMaterial* shared = Material();
    CMorvek3DObject* object = Object(geometry);
    object->SetMaterial(shared);
    Object()->SetMaterial(shared);
    CMorvekTextureCoordinatesTable* coordinates = Coordinates();
    object->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
    object->SetDecal(Decal(), 0);
    const std::vector<CMorvekEntity*> held{geometry, geometry->VerticiesTable(), coordinates,
                                           object->DecalTransform(nullptr)};

    object->MarkAsDeleted(true);
    for (const CMorvekEntity* entity : held)
    {
        EXPECT_TRUE(entity->IsDeleted() && entity->WasDeletedByIDTraversal());
    }
    EXPECT_FALSE(shared->IsDeleted());
    object->MarkAsDeleted(false);
    for (const CMorvekEntity* entity : held)
    {
        EXPECT_FALSE(entity->IsDeleted());
    }
}

TEST_F(CMorvek3DObjectTest, DestroyingTheReferenceObjectPassesTheDecalsReferenceOn)
{
    CMorvekDecal* decal = Decal();
    CMorvek3DObject* reference = Object();
    CMorvek3DObject* other = Object();
    Place(other, CMorvekMatrix::CreateTranslation(0, 0, 5));
    reference->SetDecal(decal, 0);
    other->SetDecal(decal, 0);
    Place(reference, CMorvekMatrix::CreateTranslation(1, 0, 0));
    const CMorvekMatrix moved = decal->ComputeReference3DObjectModificationMatrix(false);
    CMorvekEntity::Destroy(reference);
    EXPECT_EQ(UsersOf(decal), Users{other});
    ExpectNear(decal->ComputeReference3DObjectModificationMatrix(false), moved);
}

// The record is the node record and six identifier records; each one names only its own kind and is live once
// read, so that a read object holds what it refers to.
TEST_F(CMorvek3DObjectTest, RecordRoundTripsSixReferencesAndStopsAtEveryCall)
{
    CMorvek3DObject* object = Object(Triangle());
    object->SetMaterial(Material());
    object->SetTextureCoordinatesTable(Coordinates({{0.5, 0.5}}), TextureDiffuse);
    object->SetDecal(Decal(), 0);
    ArchiveTokens expected = Testing::WrittenTokens([&](CMorvekArchiveBase* archive)
                                                    { return object->CMorvekSceneNode::WriteIntoArchive(archive); });
    for (const CMorvekEntity* entity : std::initializer_list<const CMorvekEntity*>{
             object->Geometry(), object->Material(), object->TextureCoordinatesTable(TextureDiffuse), object->Decal(0),
             object->DecalTransform(nullptr), object->DecalTextureCoordinatesTable(nullptr)})
    {
        Append(expected, IDRecord(entity));
    }
    EXPECT_EQ(Record(object), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* archive)
                                                { return object->WriteIntoArchive(archive); }));

    CMorvek3DObject* read = Object();
    const ArchiveTokens tokens = RecordFor(object, read);
    Testing::TokenArchive archive(tokens);
    {
        // Read as a scene file's read takes it, links and all.
        const SceneFileRead file;
        ASSERT_TRUE(read->ReadFromArchive(&archive));
    }
    EXPECT_EQ(read->Geometry(), object->Geometry());
    EXPECT_EQ(read->Material(), object->Material());
    EXPECT_EQ(read->TextureCoordinatesTable(TextureDiffuse), object->TextureCoordinatesTable(TextureDiffuse));
    EXPECT_EQ(read->Decal(0), object->Decal(0));
    EXPECT_EQ(read->DecalTransform(nullptr), object->DecalTransform(nullptr));
    EXPECT_EQ(read->DecalTextureCoordinatesTable(nullptr), object->DecalTextureCoordinatesTable(nullptr));
    EXPECT_TRUE(UsersOf(object->Geometry()) == Users{object}) << "reading changes no set of users";

    CMorvekEntity::Destroy(object);
    read->MarkAsDeleted(true);
    EXPECT_TRUE(read->TextureCoordinatesTable(TextureDiffuse)->IsDeleted()) << "read references are live";

    // The record names the slot of read, which alone takes it.
    const auto read_again = [read](CMorvekArchiveBase* archive) { return read->ReadFromArchive(archive); };
    {
        // Read as a scene file's read takes it, the deleted flag too.
        const SceneFileRead file;
        EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, tokens));
        EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, tokens));
    }
}

TEST_F(CMorvek3DObjectTest, ReadReferencesNamingNothingOrAnotherKindAreNull)
{
    CMorvek3DObject* source = Object();
    CMorvekMaterial* material = Material();
    ArchiveTokens tokens = Testing::WrittenTokens([&](CMorvekArchiveBase* archive)
                                                  { return source->CMorvekSceneNode::WriteIntoArchive(archive); });
    CMorvek3DObject* read = Object();
    tokens[4] = Testing::U(read->ID().Index());
    // A geometry of index 0, then a material where the geometry's table is expected, then four null references.
    Append(tokens, NullIDRecord());
    Append(tokens, IDRecord(material));
    Append(tokens, IDRecord(material));
    for (int k = 0; k < 3; ++k)
    {
        Append(tokens, NullIDRecord());
    }
    Testing::TokenArchive archive(tokens);
    {
        // Read as a scene file's read takes it, links and all.
        const SceneFileRead file;
        ASSERT_TRUE(read->ReadFromArchive(&archive));
    }
    EXPECT_EQ(read->Geometry(), nullptr);
    EXPECT_EQ(read->Material(), material);
    EXPECT_EQ(read->TextureCoordinatesTable(TextureDiffuse), nullptr);
}

TEST_F(CMorvek3DObjectTest, BoxesAreTheGeometrysInTheObjectsFrameUnlessEmptyExcludedOrHidden)
{
    CMorvek3DObject* object = Object(Triangle());
    CMorvek3DObject* child =
        Object(Testing::BuildGeometry(m_document, {{2, 2, 2}, {3, 3, 3}, {2, 3, 2}}, {{0, 1, 2}}), object);
    Place(child, CMorvekMatrix::CreateTranslation(10, 0, 0));
    std::vector<CMorvekBoundingBox> boxes;
    object->ListBoundingBoxes(boxes, 0);
    ASSERT_EQ(boxes.size(), 2u);
    ExpectNear(boxes[0].Min(), 12, 2, 2);
    ExpectNear(boxes[1].Max(), 1, 1, 0);

    boxes.clear();
    object->ListBoundingBoxes(boxes, ENTITY_3D_OBJECT);
    EXPECT_TRUE(boxes.empty());

    boxes.clear();
    Object(Testing::BuildGeometry(m_document, {}, {}))->ListBoundingBoxes(boxes, 0);
    EXPECT_TRUE(boxes.empty()) << "a geometry without vertices has no box";

    object->Hide();
    object->ListBoundingBoxes(boxes, 0);
    EXPECT_TRUE(boxes.empty()) << "not even the children's";
}

// Tree copies share what the source refers to; with the resources copy of materials, geometries and decals, each
// resource is copied once per pass, each object takes copies of its own decal placement, and the diffuse table
// stays shared.
TEST_F(CMorvek3DObjectTest, CopiesShareResourcesUntilTheResourcesCopyGivesThemOwnOnes)
{
    CMorvekTransformNode* root = Node();
    CMorvekGeometry* geometry = Triangle();
    CMorvekMaterial* material = Material();
    CMorvekDecal* decal = Decal();
    CMorvekTextureCoordinatesTable* coordinates = Coordinates({{0, 0}, {1, 0}, {0, 1}});
    for (int k = 0; k < 2; ++k)
    {
        CMorvek3DObject* object = Object(geometry, root);
        object->SetMaterial(material);
        object->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
        object->SetDecal(decal, 0);
        object->DecalTextureCoordinatesTable(nullptr)->PushBack(0.25, 0.75);
    }
    CMorvekSceneNode* copy = root->CreateTreeCopy(m_document, nullptr, true);
    std::vector<CMorvekSceneNode*> copies = ChildrenOf(copy);
    ASSERT_EQ(copies.size(), 2u);
    auto* first = dynamic_cast<CMorvek3DObject*>(copies[0]);
    auto* second = dynamic_cast<CMorvek3DObject*>(copies[1]);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(first->Geometry(), geometry);
    EXPECT_EQ(first->Material(), material);
    EXPECT_EQ(first->Decal(0), decal);
    EXPECT_EQ(UsersOf(geometry).size(), 4u);

    CMorvekDocument* target = CMorvekDocument::Create(true);
    ASSERT_TRUE(copy->CreateReferencedResourcesCopy(target, ENTITY_MATERIAL | ENTITY_GEOMETRY | ENTITY_DECAL, true));
    EXPECT_EQ(first->Geometry(), second->Geometry());
    EXPECT_EQ(first->Geometry()->ID().Document(), target);
    EXPECT_EQ(first->Material(), second->Material());
    EXPECT_EQ(first->Material()->ID().Document(), target);
    EXPECT_EQ(first->Decal(0), second->Decal(0));
    EXPECT_EQ(UsersOf(first->Decal(0)), Objects({first, second}));
    EXPECT_EQ(UsersOf(decal).size(), 2u) << "the sources keep the old decal";
    EXPECT_NE(first->DecalTransform(nullptr), second->DecalTransform(nullptr));
    EXPECT_EQ(first->DecalTransform(nullptr)->ID().Document(), target);
    EXPECT_EQ(first->DecalTextureCoordinatesTable(nullptr)->Size(), 1u);
    EXPECT_NE(first->DecalTextureCoordinatesTable(nullptr), second->DecalTextureCoordinatesTable(nullptr));
    EXPECT_EQ(first->TextureCoordinatesTable(TextureDiffuse), coordinates);
}

// A read object may carry a decal without decal transform: the copy keeps what SetDecal makes for it.
TEST_F(CMorvek3DObjectTest, ResourcesCopyOfADecalWithoutPlacementMakesOne)
{
    CMorvek3DObject* source = Object();
    CMorvekDecal* decal = Decal();
    ArchiveTokens tokens = Testing::WrittenTokens([&](CMorvekArchiveBase* archive)
                                                  { return source->CMorvekSceneNode::WriteIntoArchive(archive); });
    CMorvek3DObject* read = Object();
    tokens[4] = Testing::U(read->ID().Index());
    for (int k = 0; k < 3; ++k)
    {
        Append(tokens, NullIDRecord());
    }
    Append(tokens, IDRecord(decal));
    Append(tokens, NullIDRecord());
    Append(tokens, NullIDRecord());
    Testing::TokenArchive archive(tokens);
    {
        // Read as a scene file's read takes it, links and all.
        const SceneFileRead file;
        ASSERT_TRUE(read->ReadFromArchive(&archive));
    }
    ASSERT_EQ(read->DecalTransform(nullptr), nullptr);

    ASSERT_TRUE(read->CreateReferencedResourcesCopy(m_document, ENTITY_DECAL, true));
    EXPECT_NE(read->Decal(0), decal);
    ASSERT_NE(read->DecalTransform(nullptr), nullptr);
    EXPECT_TRUE(read->DecalTransform(nullptr)->IsIdentity());
    EXPECT_NE(read->DecalTextureCoordinatesTable(nullptr), nullptr);
}

} // namespace
} // namespace Morvek
