// The 3D objects a material knows as its users.
#include "appearance/CMorvekMaterial.h"

#include "scenegraph/CMorvekNodePath.h"
#include "scenegraph/ObjectsTest.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

using Testing::UsersOf;

class CMorvekMaterialUsersTest : public ObjectsTest
{
protected:
    // A material of three users: a plain one, a hidden one below a group, and a deleted one.
    void SetUp() override
    {
        // The base set-up runs first because the Material, Node and Object helpers used below
        // build on it.
        ObjectsTest::SetUp();
        m_material = Material();
        m_group = Node();
        m_plain = Object();
        m_hidden = Object(nullptr, m_group);
        m_deleted = Object();
        // SetMaterial alone registers the users. Hiding and deleting come afterwards, so the
        // counts below also show that a later change of state reaches the listings.
        for (CMorvek3DObject* object : {m_plain, m_hidden, m_deleted})
        {
            object->SetMaterial(m_material);
        }
        m_hidden->Hide();
        m_deleted->MarkAsDeleted(true);
    }

    std::vector<CMorvek3DObject*> Listed(bool skip_deleted, bool skip_hidden) const
    {
        // The vector starts with a null entry to check that the material appends to it. Had the
        // call emptied the vector first, the erase would drop a real user and the comparison would
        // come out one short.
        std::vector<CMorvek3DObject*> objects{nullptr};
        m_material->GetObjectsReferencingThisMaterial(objects, skip_deleted, skip_hidden);
        objects.erase(objects.begin());
        return objects;
    }

    CMorvekMaterial* m_material = nullptr;
    CMorvekTransformNode* m_group = nullptr;
    CMorvek3DObject* m_plain = nullptr;
    CMorvek3DObject* m_hidden = nullptr;
    CMorvek3DObject* m_deleted = nullptr;
};

TEST_F(CMorvekMaterialUsersTest, ListingsAndCountsLeaveOutWhatIsAskedFor)
{
    EXPECT_EQ(Listed(false, false), Objects({m_plain, m_hidden, m_deleted}));
    EXPECT_EQ(Listed(true, false), Objects({m_plain, m_hidden}));
    EXPECT_EQ(Listed(true, true), Users{m_plain});
    EXPECT_EQ(m_material->NumberOfObjectsReferencingThisMaterial(false, false), 3u);
    // The two filters work independently: skipping only hidden users leaves the plain and the
    // deleted one, 2 of 3.
    EXPECT_EQ(m_material->NumberOfObjectsReferencingThisMaterial(false, true), 2u);
    EXPECT_EQ(m_material->NumberOfObjectsReferencingThisMaterial(true, true), 1u);

    std::vector<CMorvekNodePath> paths;
    m_material->GetObjectsReferencingThisMaterial(paths, true, false);
    ASSERT_EQ(paths.size(), 2u);
    for (const CMorvekNodePath& path : paths)
    {
        // A path runs from the topmost node down to the user, so the hidden object gives group
        // then object, and the parentless plain one just itself.
        const std::vector<CMorvekSceneNode*> expected =
            path.SceneNode() == m_hidden ? Nodes({m_group, m_hidden}) : Nodes({m_plain});
        EXPECT_EQ(path.nodes, expected);
    }
}

// Users, deleted and hidden ones too, all move; both sets agree with the objects afterwards.
TEST_F(CMorvekMaterialUsersTest, ReplaceWithMovesEveryUser)
{
    CMorvekMaterial* other = Material();
    CMorvek3DObject* already = Object();
    // The target has a user beforehand, so the moved ones must join it: 3 + 1 = 4.
    already->SetMaterial(other);
    m_material->ReplaceWith(other);
    EXPECT_TRUE(UsersOf(m_material).empty());
    EXPECT_EQ(m_material->NumberOfObjectsReferencingThisMaterial(false, false), 0u);
    EXPECT_EQ(UsersOf(other), Objects({m_plain, m_hidden, m_deleted, already}));
    for (CMorvek3DObject* object : {m_plain, m_hidden, m_deleted})
    {
        EXPECT_EQ(object->Material(), other);
    }
}

TEST_F(CMorvekMaterialUsersTest, NullObjectsAreIgnoredAndAnObjectIsListedOnce)
{
    m_material->Insert3DObjectReference(nullptr);
    m_material->Remove3DObjectReference(nullptr);
    // SetMaterial has already registered this object. The second insertion leaves the count at 3,
    // and a single removal then takes the object out altogether, so insertions are not counted.
    m_material->Insert3DObjectReference(m_plain);
    EXPECT_EQ(m_material->NumberOfObjectsReferencingThisMaterial(false, false), 3u);
    m_material->Remove3DObjectReference(m_plain);
    EXPECT_EQ(Listed(false, false), Objects({m_hidden, m_deleted}));
}

} // namespace
} // namespace Morvek
