/*
 * Checks how a subtree is copied and how the things it refers to are listed, using one small tree
 * whose three children share a transform. Tree copies make new nodes but keep pointing at the
 * source's transforms, instance copies give the top node a transform of its own, and resource
 * copies leave the nodes in place and swap their transforms for new ones. Deleted children are
 * left out of tree copies but take part in resource copies and listings. Tree copying also uses a
 * static map of processed documents, which outlives a single call.
 */
#include "scenegraph/CMorvekSceneNode.h"

#include "SceneGraphTest.h"
#include "foundation/CMorvekString.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSectionPlane.h"

#include <gtest/gtest.h>

#include <set>

namespace Morvek
{
namespace
{

class CMorvekSceneNodeCopiesTest : public SceneGraphTest
{
protected:
    // A subtree: top (no transform of its own) with children a, b (deleted) and c, all three sharing one
    // transform; a has a section plane below it.
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        m_top = Node();
        m_a = Node(m_top);
        m_b = Node(m_top);
        m_c = Node(m_top);
        m_plane = CMorvekSectionPlane::Create(m_document);
        m_plane->SetParent(m_a);
        // One transform object goes to all three children, so its reference count is 3 and moving
        // it moves all of them. The deleted child keeps its reference.
        m_shared = Place(m_a, CMorvekMatrix::CreateTranslation(1, 0, 0));
        m_b->SetLocalTransform(m_shared);
        m_c->SetLocalTransform(m_shared);
        m_b->MarkAsDeleted(true);
    }

    // The set hides repeated entries, so tests that care about duplicates call the vector overload
    // directly.
    std::set<CMorvekEntity*> Referenced(const CMorvekSceneNode* node, unsigned kinds) const
    {
        std::set<CMorvekEntity*> found;
        node->ListAllReferencedEntities(found, kinds);
        return found;
    }

    CMorvekTransformNode* m_top = nullptr;
    CMorvekTransformNode* m_a = nullptr;
    CMorvekTransformNode* m_b = nullptr;
    CMorvekTransformNode* m_c = nullptr;
    CMorvekSectionPlane* m_plane = nullptr;
    CMorvekTransform* m_shared = nullptr;
};

TEST_F(CMorvekSceneNodeCopiesTest, TreeCopySharesTransformsAndLeavesDeletedChildrenOut)
{
    CMorvekDocument* target = CMorvekDocument::Create(true);
    m_a->Hide();
    m_a->Fix();
    m_a->SetPivoteTransform(CMorvekMatrix::CreateScalling(2, 2, 2));
    m_a->SetTag(5);
    m_a->SetNodeTypePart();
    m_top->SetName(L"Top");
    // The target document owns the new nodes, yet their transforms stay those of the source, so
    // editing a transform through the copy also moves the original.
    CMorvekSceneNode* copy = m_top->CreateTreeCopy(target, nullptr, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), target);
    EXPECT_EQ(copy->Name(), CMorvekString(L"Top"));
    // The source top had no transform: it gained an identity one, which the copy shares.
    ASSERT_NE(m_top->LocalTransform(), nullptr);
    EXPECT_TRUE(m_top->LocalTransform()->IsIdentity());
    EXPECT_EQ(copy->LocalTransform(), m_top->LocalTransform());
    const std::vector<CMorvekSceneNode*> children = ChildrenOf(copy);
    ASSERT_EQ(children.size(), 2u);
    CMorvekSceneNode* a_copy = children[0];
    EXPECT_EQ(a_copy->LocalTransform(), m_shared);
    EXPECT_EQ(children[1]->LocalTransform(), m_shared);
    // The three source children, the deleted one included, plus the copies of a and c.
    EXPECT_EQ(m_shared->ReferenceCount(), 3 + 2);
    EXPECT_TRUE(a_copy->IsHidden() && a_copy->IsFixed() && a_copy->IsPart());
    EXPECT_EQ(a_copy->PivoteTransform(), m_a->PivoteTransform());
    // The tag of 5 is not carried over, unlike the hidden, fixed and part states and the pivot.
    EXPECT_EQ(a_copy->Tag(), -1);
    ASSERT_EQ(ChildrenOf(a_copy).size(), 1u);
    EXPECT_EQ(ChildrenOf(a_copy)[0]->EntityType(), ENTITY_SECTION_PLANE);
    EXPECT_EQ(copy->Parent(false), nullptr);
}

TEST_F(CMorvekSceneNodeCopiesTest, ACopyUnderANodeOfItsOwnSubtreeIsCopiedOnce)
{
    // The copy is attached below a, which is itself being copied. The copied a must hold only its
    // plane; a second child there would mean the copy had picked itself up.
    CMorvekSceneNode* copy = m_top->CreateTreeCopy(nullptr, m_a, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(false), m_a);
    EXPECT_EQ(ChildrenOf(m_a), Nodes({m_plane, copy}));
    const std::vector<CMorvekSceneNode*> copied_children = ChildrenOf(copy);
    ASSERT_EQ(copied_children.size(), 2u);
    EXPECT_EQ(ChildrenOf(copied_children[0]).size(), 1u);
}

TEST_F(CMorvekSceneNodeCopiesTest, ADeletedNodeGivesNoCopyAndLeavesThePassAlone)
{
    CMorvekDocument* sentinel = CMorvekDocument::Create(true);
    // A marker entry in the static map shows whether a pass has begun. A deleted node returns null
    // before the map is cleared, while a real copy clears it, which also keeps the marker from
    // reaching later tests.
    CMorvekSceneNode::documentsProcessed[sentinel] = sentinel;
    EXPECT_EQ(m_b->CreateTreeCopy(nullptr, nullptr, true), nullptr);
    EXPECT_EQ(CMorvekSceneNode::documentsProcessed.count(sentinel), 1u);
    m_top->CreateTreeCopy(nullptr, nullptr, true);
    EXPECT_EQ(CMorvekSceneNode::documentsProcessed.count(sentinel), 0u);
}

TEST_F(CMorvekSceneNodeCopiesTest, AnInstanceCopyMovesOnItsOwn)
{
    Place(m_top, CMorvekMatrix::CreateTranslation(0, 5, 0));
    CMorvekSceneNode* instance = m_top->CreateInstance(nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    // Only the top node gets a separate transform with an equal matrix. The children still share
    // theirs with the source, so moving one of those would affect both trees.
    ASSERT_NE(instance->LocalTransform(), m_top->LocalTransform());
    EXPECT_EQ(instance->LocalTransform()->Matrix(), m_top->LocalTransform()->Matrix());
    instance->LocalTransform()->Translation(9, 9, 9);
    EXPECT_EQ(m_top->LocalTransform()->Matrix(), CMorvekMatrix::CreateTranslation(0, 5, 0));
    EXPECT_EQ(ChildrenOf(instance)[0]->LocalTransform(), m_shared);
}

TEST_F(CMorvekSceneNodeCopiesTest, ResourcesCopyGivesSharersOneSharedCopy)
{
    CMorvekDocument* target = CMorvekDocument::Create(true);
    // The mask names no kind this tree can copy, so the call reports false and leaves the
    // transforms alone.
    EXPECT_FALSE(m_top->CreateReferencedResourcesCopy(target, ENTITY_GEOMETRY, true));
    EXPECT_EQ(m_a->LocalTransform(), m_shared);
    ASSERT_TRUE(m_top->CreateReferencedResourcesCopy(target, ENTITY_TRANSFORM, true));
    CMorvekTransform* first_copy = m_a->LocalTransform();
    ASSERT_NE(first_copy, m_shared);
    EXPECT_EQ(first_copy->ID().Document(), target);
    EXPECT_EQ(first_copy->Matrix(), m_shared->Matrix());
    // Deleted nodes take part.
    EXPECT_EQ(m_b->LocalTransform(), first_copy);
    EXPECT_EQ(m_c->LocalTransform(), first_copy);
    EXPECT_EQ(first_copy->ReferenceCount(), 3);
    // A further pass makes a fresh copy instead of reusing the first, and the nodes that shared
    // before still share afterwards.
    ASSERT_TRUE(m_top->CreateReferencedResourcesCopy(target, ENTITY_TRANSFORM, true));
    EXPECT_NE(m_a->LocalTransform(), first_copy);
    EXPECT_EQ(m_c->LocalTransform(), m_a->LocalTransform());
}

TEST_F(CMorvekSceneNodeCopiesTest, ListsWhatTheSubtreeRefersTo)
{
    const std::set<CMorvekEntity*> transforms = Referenced(m_top, ENTITY_TRANSFORM);
    EXPECT_EQ(transforms, (std::set<CMorvekEntity*>{m_shared}));
    EXPECT_EQ(Referenced(m_top, ENTITY_TRANSFORM), transforms);
    // The node the listing starts from is not in its own result, but the deleted child is.
    EXPECT_EQ(Referenced(m_top, ENTITY_TRANSFORM_NODE), (std::set<CMorvekEntity*>{m_a, m_b, m_c}));
    EXPECT_EQ(Referenced(m_top, ENTITY_MATERIAL), std::set<CMorvekEntity*>{});
    // The vector overload appends without looking at what is already there, so the plane appears
    // twice.
    std::vector<CMorvekEntity*> appended{m_plane};
    m_top->ListAllReferencedEntities(appended, ENTITY_SECTION_PLANE);
    EXPECT_EQ(appended, (std::vector<CMorvekEntity*>{m_plane, m_plane}));
    std::vector<CMorvekSceneNode*> nodes;
    m_top->ListAllReferencedSceneNodes(nodes);
    // Compared as a set because the order of the listing is not part of what is checked.
    EXPECT_EQ(std::set<CMorvekSceneNode*>(nodes.begin(), nodes.end()),
              (std::set<CMorvekSceneNode*>{m_a, m_b, m_c, m_plane}));
}

TEST_F(CMorvekSceneNodeCopiesTest, ADefinitionPlacedTwiceIsListedOnce)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekTransformNode* inner = Node(nullptr, definition);
    for (int k = 0; k < 2; ++k)
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetDefinitionDocument(definition);
        instance->SetParent(m_c);
    }
    std::vector<CMorvekEntity*> found;
    m_top->ListAllReferencedEntities(found, ENTITY_TRANSFORM_NODE);
    // Counting in the vector is what proves the single visit, as a set would drop the second entry
    // by itself.
    EXPECT_EQ(std::count(found.begin(), found.end(), inner), 1);
    EXPECT_EQ(Referenced(m_top, ENTITY_TRANSFORM_NODE).count(inner), 1u);
}

} // namespace
} // namespace Morvek
