// An entity that others use (a transform, a material, a light, a material group, a decal) keeps the set of its
// users beside each user's reference to it. Replacing either side keeps both in step: the replacement of a used
// entity lists its users with its own, and a replaced user leaves the set of what it used, where its replacement
// is listed only by what it uses itself.

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekLightSource.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "document/CMorvekDocument.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/FreshContainerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace Morvek
{
namespace
{

using Users = std::vector<const CMorvekEntity*>;

// A kind of used entity and the kind of its users, through their public calls.
struct UsedKind
{
    // Ends up as the last part of each generated test name, so it has to be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    // Lambdas without captures convert to these plain function pointers, so an entry holds no
    // state and works only on its arguments.
    CMorvekEntity* (*make_used)(CMorvekDocument* document);
    CMorvekEntity* (*make_user)(CMorvekDocument* document);
    // Both sides come in as base pointers and the entry casts them down, so they have to come from
    // the make functions of the same entry.
    void (*use)(CMorvekEntity* user, CMorvekEntity* used);
    // What the user's reference names.
    const CMorvekEntity* (*used_by)(const CMorvekEntity* user);
    // The used entity's set of users, in any order.
    Users (*users)(const CMorvekEntity* used);
};

// GoogleTest finds this by argument-dependent lookup and prints the name, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const UsedKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// A vector of derived pointers doesn't convert to a vector of base pointers, so the range
// constructor converts them one by one, in the same order and with duplicates kept.
template <class Entity> Users AsUsers(const std::vector<Entity*>& entities)
{
    return Users(entities.begin(), entities.end());
}

// Serves the two entries whose users are 3D objects. The geometry is set before the object is
// handed out, so it is in place when use assigns a material or a decal.
CMorvekEntity* AnObject(CMorvekDocument* document)
{
    CMorvek3DObject* object = CMorvek3DObject::Create(document);
    object->SetGeometry(CMorvekGeometry::CreateBox(document));
    return object;
}

// The fields are filled by position: name, make_used, make_user, use, used_by, users. The two make
// functions have the same type, so swapping them would still compile and show up only when the
// casts give null.
const UsedKind kUsedKinds[] = {
    {"TransformOfNodes", [](CMorvekDocument* document) -> CMorvekEntity* { return CMorvekTransform::Create(document); },
     [](CMorvekDocument* document) -> CMorvekEntity* { return CMorvekTransformNode::Create(document); },
     [](CMorvekEntity* user, CMorvekEntity* used)
     { dynamic_cast<CMorvekSceneNode*>(user)->SetLocalTransform(dynamic_cast<CMorvekTransform*>(used)); },
     [](const CMorvekEntity* user) -> const CMorvekEntity*
     { return dynamic_cast<const CMorvekSceneNode*>(user)->LocalTransform(); },
     [](const CMorvekEntity* used)
     {
         std::vector<CMorvekSceneNode*> nodes;
         dynamic_cast<const CMorvekTransform*>(used)->ListSceneNodesReferencingThisTransform(nodes, false);
         return AsUsers(nodes);
     }},
    {"MaterialOfObjects", [](CMorvekDocument* document) -> CMorvekEntity* { return CMorvekMaterial::Create(document); },
     AnObject,
     [](CMorvekEntity* user, CMorvekEntity* used)
     { dynamic_cast<CMorvek3DObject*>(user)->SetMaterial(dynamic_cast<CMorvekMaterial*>(used)); },
     [](const CMorvekEntity* user) -> const CMorvekEntity*
     { return dynamic_cast<const CMorvek3DObject*>(user)->Material(); },
     [](const CMorvekEntity* used)
     {
         std::vector<CMorvek3DObject*> objects;
         dynamic_cast<const CMorvekMaterial*>(used)->GetObjectsReferencingThisMaterial(objects, false, false);
         return AsUsers(objects);
     }},
    {"LightOfSources",
     [](CMorvekDocument* document) -> CMorvekEntity*
     { return CMorvekLight::Create(document, L"CMorvekBasicPointLight"); },
     [](CMorvekDocument* document) -> CMorvekEntity* { return CMorvekLightSource::Create(document, true); },
     [](CMorvekEntity* user, CMorvekEntity* used)
     { dynamic_cast<CMorvekLightSource*>(user)->SetLight(dynamic_cast<CMorvekLight*>(used)); },
     [](const CMorvekEntity* user) -> const CMorvekEntity*
     { return dynamic_cast<const CMorvekLightSource*>(user)->Light(); },
     [](const CMorvekEntity* used)
     {
         std::vector<CMorvekLightSource*> sources;
         dynamic_cast<const CMorvekLight*>(used)->GetLightSourcesReferencingThisLight(sources);
         return AsUsers(sources);
     }},
    {"GroupOfMaterials",
     [](CMorvekDocument* document) -> CMorvekEntity* { return CMorvekMaterialGroup::Create(document); },
     [](CMorvekDocument* document) -> CMorvekEntity* { return CMorvekMaterial::Create(document); },
     [](CMorvekEntity* user, CMorvekEntity* used)
     { dynamic_cast<CMorvekMaterial*>(user)->SetGroup(dynamic_cast<CMorvekMaterialGroup*>(used)); },
     [](const CMorvekEntity* user) -> const CMorvekEntity*
     { return dynamic_cast<const CMorvekMaterial*>(user)->Group(); },
     [](const CMorvekEntity* used)
     {
         // Materials change sides here: objects use them in the second entry, while in this one
         // they are the users of a group.
         std::vector<CMorvekMaterial*> materials;
         dynamic_cast<const CMorvekMaterialGroup*>(used)->ListMaterialsWithinThisGroup(materials, true);
         return AsUsers(materials);
     }},
    {"DecalOfObjects", [](CMorvekDocument* document) -> CMorvekEntity* { return CMorvekDecal::Create(document); },
     AnObject,
     [](CMorvekEntity* user, CMorvekEntity* used)
     { dynamic_cast<CMorvek3DObject*>(user)->SetDecal(dynamic_cast<CMorvekDecal*>(used), 0); },
     [](const CMorvekEntity* user) -> const CMorvekEntity*
     { return dynamic_cast<const CMorvek3DObject*>(user)->Decal(0); },
     [](const CMorvekEntity* used)
     {
         // The list call takes no index, while use and used_by both work at index 0; those two
         // have to name the same index.
         std::vector<CMorvek3DObject*> objects;
         dynamic_cast<const CMorvekDecal*>(used)->List3DObjectsReferencingThisDecal(objects);
         return AsUsers(objects);
     }},
};

// Two used entities a and b, each with a user of its own (user_a, user_b), in one document.
class ReplacedUsersTest : public FreshContainerTest, public ::testing::WithParamInterface<UsedKind>
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        CMorvekDocument* document = CMorvekDocument::Create(true);
        const UsedKind& kind = GetParam();
        a = kind.make_used(document);
        b = kind.make_used(document);
        user_a = kind.make_user(document);
        user_b = kind.make_user(document);
        // Checked before use runs: a dynamic_cast passes null on as null, so a failed make_used
        // would otherwise become a call that sets a null reference.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        kind.use(user_a, a);
        kind.use(user_b, b);
        // Pins the starting point, one user in each set. A fatal failure in SetUp skips the test
        // body, so what the body finds can be laid to ReplaceEntity.
        ASSERT_EQ(Sorted(kind.users(a)), Users{user_a});
        ASSERT_EQ(Sorted(kind.users(b)), Users{user_b});
    }

    // Works on its own copy, so a braced list or a temporary can be passed. The order is that of
    // addresses, which differs between runs but is the same for both sides of a comparison.
    // Duplicates survive, so a user listed twice makes the comparison fail.
    static Users Sorted(Users users)
    {
        std::sort(users.begin(), users.end());
        return users;
    }

    CMorvekEntity* a = nullptr;
    CMorvekEntity* b = nullptr;
    CMorvekEntity* user_a = nullptr;
    CMorvekEntity* user_b = nullptr;
};

TEST_P(ReplacedUsersTest, TheReplacementOfAUsedEntityListsItsUsersWithItsOwn)
{
    const UsedKind& kind = GetParam();
    // The replaced entity comes first, its replacement second. From here on only b is read, not a.
    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(a, b));
    EXPECT_EQ(kind.used_by(user_a), b);
    // The set of b held user_b alone after SetUp; now it has to hold both users, each of them
    // once.
    EXPECT_EQ(Sorted(kind.users(b)), Sorted({user_a, user_b}));
}

TEST_P(ReplacedUsersTest, AReplacedUserLeavesTheSetOfWhatItUsed)
{
    const UsedKind& kind = GetParam();
    // Before this call user_a names a, and user_b names b. Each of the three checks below covers
    // one way the link could go wrong.
    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(user_a, user_b));
    // An empty set has no order, so this one needs no sorting.
    EXPECT_EQ(kind.users(a), Users{});
    EXPECT_EQ(Sorted(kind.users(b)), Users{user_b});
    // Had the replacement taken over the reference of user_a, this would give a instead of b.
    EXPECT_EQ(kind.used_by(user_b), b);
}

// Two tests over five kinds make ten, with names such as
// Kinds/ReplacedUsersTest.AReplacedUserLeavesTheSetOfWhatItUsed/DecalOfObjects.
INSTANTIATE_TEST_SUITE_P(Kinds, ReplacedUsersTest, ::testing::ValuesIn(kUsedKinds),
                         [](const ::testing::TestParamInfo<UsedKind>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Morvek
