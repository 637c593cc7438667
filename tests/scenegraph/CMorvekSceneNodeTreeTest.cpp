/*
 * Checks how nodes are moved, placed through document instances, given transforms and replaced,
 * with the aim that child lists and parent references agree and no node comes to lie below itself.
 * Trees are built in one or more documents, one operation is made, and the lists, parents and
 * returned identifiers are compared with what is expected. SetParent answers with the identifier
 * of the parent the node has afterwards, so a refused move shows as the old parent, or as the
 * default identifier for a root. The replacement tests take a snapshot of the whole scene as text.
 * The tests at the end repeat the loop checks across a chain of documents.
 */
#include "scenegraph/CMorvekSceneNode.h"

#include "SceneGraphTest.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekNodePath.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

class CMorvekSceneNodeTreeTest : public SceneGraphTest
{
protected:
    static std::vector<CMorvekSceneNode*> PathToRoot(const CMorvekSceneNode* node, bool include_self)
    {
        return node->NodePathToRoot(include_self).nodes;
    }

    // With skip_deleted left at false, nodes marked deleted are listed too: they still hold the
    // transform and can be restored.
    static std::vector<CMorvekSceneNode*> UsersOf(const CMorvekTransform* transform, bool skip_deleted = false)
    {
        std::vector<CMorvekSceneNode*> users;
        transform->ListSceneNodesReferencingThisTransform(users, skip_deleted);
        return users;
    }

    // Transforms that a calculation returns are made in the container's temporary document, so the
    // growth of this table tells how many were made.
    unsigned ScratchTransforms() const { return Container()->TheTempDocument()->TableSize(ENTITY_TRANSFORM); }
};

TEST_F(CMorvekSceneNodeTreeTest, SetParentMovesTheNodeToTheEndOfItsNewParent)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* a = Node(root);
    CMorvekTransformNode* b = Node(root);
    EXPECT_EQ(ChildrenOf(root), Nodes({a, b}));
    // The parent stays the same, yet the node goes to the end: the list {a, b} becomes {b, a},
    // with no second entry for a.
    EXPECT_EQ(a->SetParent(root), root->ID());
    EXPECT_EQ(ChildrenOf(root), Nodes({b, a}));
    a->SetParent(b);
    EXPECT_EQ(ChildrenOf(root), Nodes({b}));
    EXPECT_EQ(ChildrenOf(b), Nodes({a}));
    EXPECT_EQ(a->Parent(false), b);
    // root has no parent to begin with, so this must do nothing and still answer with the default
    // identifier.
    EXPECT_TRUE(root->SetParent(nullptr).IsDefault());
    EXPECT_TRUE(a->SetParent(nullptr).IsDefault());
    EXPECT_TRUE(ChildrenOf(b).empty());
    EXPECT_EQ(b->getNumChildren(false), 0);
}

TEST_F(CMorvekSceneNodeTreeTest, TreesStayTrees)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* child = Node(root);
    CMorvekTransformNode* grandchild = Node(child);
    // A root may go neither under itself nor under anything below it. The answer is the default
    // identifier because the root keeps having no parent.
    for (CMorvekSceneNode* refused : {static_cast<CMorvekSceneNode*>(root), static_cast<CMorvekSceneNode*>(child),
                                      static_cast<CMorvekSceneNode*>(grandchild)})
    {
        EXPECT_TRUE(root->SetParent(refused).IsDefault());
    }
    // Refused as well, and the answer names the parent that child keeps, not the one asked for.
    EXPECT_EQ(child->SetParent(grandchild), root->ID());
    EXPECT_EQ(ChildrenOf(root), Nodes({child}));
    EXPECT_EQ(ChildrenOf(child), Nodes({grandchild}));
    EXPECT_TRUE(grandchild->IsChildOf(root, false));
    // The second argument says whether a node counts as a child of itself. It makes no difference
    // for a null ancestor, which is below nothing and above nothing.
    EXPECT_TRUE(grandchild->IsChildOf(grandchild, true));
    EXPECT_FALSE(grandchild->IsChildOf(grandchild, false));
    EXPECT_FALSE(root->IsChildOf(child, true));
    EXPECT_FALSE(root->IsChildOf(nullptr, true));
    // The path runs from the root down. Without the node itself it ends at its parent, and for a
    // root it is then empty.
    EXPECT_EQ(PathToRoot(grandchild, true), Nodes({root, child, grandchild}));
    EXPECT_EQ(PathToRoot(grandchild, false), Nodes({root, child}));
    EXPECT_TRUE(PathToRoot(root, false).empty());
}

TEST_F(CMorvekSceneNodeTreeTest, AChildlessInstanceIsKeptOutOfTheDocumentItPlaces)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekTransformNode* inner = Node(nullptr, definition);
    CMorvekTransformNode* innerChild = Node(inner, definition);
    CMorvekTransformNode* root = Node();
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetParent(root);
    instance->SetDefinitionDocument(definition);
    // instance has no entry in its own child list, but the roots of its definition count as lying
    // below it. Moving it under inner or innerChild would close the loop instance, inner,
    // instance.
    for (CMorvekTransformNode* refused : {inner, innerChild})
    {
        EXPECT_EQ(instance->SetParent(refused), root->ID());
    }
    EXPECT_EQ(ChildrenOf(root), Nodes({instance}));
    EXPECT_EQ(ChildrenOf(inner), Nodes({innerChild}));
    EXPECT_TRUE(ChildrenOf(innerChild).empty());
    // Without a definition it places nothing and goes anywhere.
    instance->SetDefinitionDocument(nullptr);
    EXPECT_EQ(instance->SetParent(innerChild), innerChild->ID());
    EXPECT_EQ(ChildrenOf(innerChild), Nodes({instance}));
}

TEST_F(CMorvekSceneNodeTreeTest, ReattachingAChildRevivesItWhenItWentWithItsOldParent)
{
    CMorvekTransformNode* old_parent = Node();
    CMorvekTransformNode* child = Node(old_parent);
    CMorvekTransformNode* grandchild = Node(child);
    old_parent->MarkAsDeleted(true);
    ASSERT_TRUE(child->IsDeleted() && grandchild->IsDeleted());
    // child was taken by its parent's deletion and not deleted by itself, so a live new parent
    // brings it back, and its subtree with it. old_parent is not touched.
    child->SetParent(Node());
    EXPECT_FALSE(child->IsDeleted());
    EXPECT_FALSE(grandchild->IsDeleted());
    EXPECT_TRUE(old_parent->IsDeleted());
}

TEST_F(CMorvekSceneNodeTreeTest, AMovedChildGoesWithItsNewParentOnly)
{
    CMorvekTransformNode* old_parent = Node();
    CMorvekTransformNode* new_parent = Node();
    CMorvekTransformNode* child = Node(old_parent);
    child->SetParent(new_parent);
    // The cascade follows the child lists, so a child that has moved away must be out of the old
    // list before this point, or it would go with a parent it no longer has.
    old_parent->MarkAsDeleted(true);
    EXPECT_FALSE(child->IsDeleted());
    EXPECT_TRUE(ChildrenOf(old_parent).empty());
    new_parent->MarkAsDeleted(true);
    EXPECT_TRUE(child->IsDeleted());
    new_parent->MarkAsDeleted(false);
    EXPECT_FALSE(child->IsDeleted());
    EXPECT_EQ(ChildrenOf(new_parent), Nodes({child}));
}

struct MoveInsideABracketCase
{
    // Becomes part of the test's name through the generator below, so it must be unique among the
    // rows and made of letters, digits or underscores.
    const char* name;
    // The old parent alone is marked deleted, or with its subtree, the child included.
    bool subtree_deleted;
    // The child moves to no parent, to a live root or to a root marked deleted.
    enum class To
    {
        None,
        LiveRoot,
        DeletedRoot
    } to;
};

const MoveInsideABracketCase kMovesInsideABracket[] = {
    {"ToNoneFromADeletedParent", false, MoveInsideABracketCase::To::None},
    {"ToALiveRootFromADeletedParent", false, MoveInsideABracketCase::To::LiveRoot},
    {"ToADeletedRootFromADeletedParent", false, MoveInsideABracketCase::To::DeletedRoot},
    {"ToNoneFromADeletedSubtree", true, MoveInsideABracketCase::To::None},
    {"ToALiveRootFromADeletedSubtree", true, MoveInsideABracketCase::To::LiveRoot},
};

class CMorvekSceneNodeTreeMoveInsideABracket : public CMorvekSceneNodeTreeTest,
                                               public ::testing::WithParamInterface<MoveInsideABracketCase>
{
};

// Inside the write bracket a node marked deleted is named by index 0, so the child's reference to its parent
// resolves to none: the move must still take the child out of that parent's list, so that after the undo the lists
// and the parent references agree.
TEST_P(CMorvekSceneNodeTreeMoveInsideABracket, LeavesTheListsAndParentReferencesAgreeingAfterTheUndo)
{
    const MoveInsideABracketCase& c = GetParam();
    CMorvekTransformNode* old_parent = Node();
    CMorvekTransformNode* sibling = Node(old_parent);
    CMorvekTransformNode* child = Node(old_parent);
    CMorvekTransformNode* grandchild = Node(child);
    CMorvekTransformNode* live_root = Node();
    CMorvekTransformNode* deleted_root = Node();
    // Marks this node alone. deleted_root has no children here, so it serves as a deleted target
    // without bringing others into the case.
    deleted_root->MarkAsDeletedNoTraversal(true);
    if (c.subtree_deleted)
    {
        old_parent->MarkAsDeleted(true);
        ASSERT_TRUE(child->IsDeleted());
    }
    else
    {
        old_parent->MarkAsDeletedNoTraversal(true);
    }
    // The deletions above and this choice are made before the bracket opens, so that the move
    // itself is the one change inside it.
    CMorvekSceneNode* const to = c.to == MoveInsideABracketCase::To::None       ? nullptr
                                 : c.to == MoveInsideABracketCase::To::LiveRoot ? live_root
                                                                                : deleted_root;
    Container()->PrepareToWriteIntoArchive();
    child->SetParent(to);
    Container()->PrepareToWriteIntoArchiveUndo();

    // The child must be gone from the old list although its parent reference read as none during
    // the move. sibling stays, which shows that one entry was taken out and not the whole list.
    EXPECT_EQ(ChildrenOf(old_parent), Nodes({sibling}));
    EXPECT_EQ(sibling->Parent(false), old_parent);
    EXPECT_EQ(child->Parent(false), to);
    EXPECT_EQ(ChildrenOf(child), Nodes({grandchild}));
    EXPECT_EQ(grandchild->Parent(false), child);
    EXPECT_EQ(ChildrenOf(live_root), to == live_root ? Nodes({child}) : Nodes({}));
    EXPECT_EQ(ChildrenOf(deleted_root), to == deleted_root ? Nodes({child}) : Nodes({}));
    // A node without a parent must be found among the document's roots exactly once, and a node
    // with one must not be found there at all.
    std::vector<CMorvekSceneNode*> roots;
    m_document->ListRootSceneNodes(roots);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), child), to == nullptr ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(CMorvekSceneNodeTree, CMorvekSceneNodeTreeMoveInsideABracket,
                         ::testing::ValuesIn(kMovesInsideABracket),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMorvekSceneNodeTreeTest, ListsAllChildrenTreesInBlocks)
{
    CMorvekTransformNode* node = Node();
    CMorvekTransformNode* a = Node(node);
    CMorvekTransformNode* b = Node(node);
    CMorvekTransformNode* a1 = Node(a);
    CMorvekTransformNode* a2 = Node(a);
    CMorvekTransformNode* x = Node(a1);
    CMorvekTransformNode* b1 = Node(b);
    b1->MarkAsDeleted(true);
    // A node's children come as a block, then each child's tree in turn: a and b, then a1 and a2
    // from a, x from a1, and b1 from b. Going level by level would put b1 before x. b1 is marked
    // deleted and is listed all the same.
    EXPECT_EQ(node->ListAllChildrenTrees(), Nodes({a, b, a1, a2, x, b1}));
    // The same call again, to show that the walk leaves nothing behind that would change a later
    // answer.
    EXPECT_EQ(node->ListAllChildrenTrees(), Nodes({a, b, a1, a2, x, b1}));
    EXPECT_TRUE(x->ListAllChildrenTrees().empty());
}

TEST_F(CMorvekSceneNodeTreeTest, ChildrenAndParentsGoThroughDocumentInstances)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    std::vector<CMorvekSceneNode*> roots;
    for (int k = 0; k < 3; ++k)
    {
        roots.push_back(Node(nullptr, definition));
    }
    CMorvekDocumentInstance* second = CMorvekDocumentInstance::Create(m_document);
    CMorvekDocumentInstance* first = CMorvekDocumentInstance::Create(m_document);
    // No instance places the definition yet, so even the parent asked for through instances is
    // none.
    EXPECT_EQ(roots[0]->Parent(true), nullptr);
    first->SetDefinitionDocument(definition);
    second->SetDefinitionDocument(definition);
    CMorvekTransformNode* own_a = Node(first);
    CMorvekTransformNode* own_b = Node(first);
    EXPECT_EQ(ChildrenOf(first, false), Nodes({own_a, own_b}));
    // An instance's own children come first, then the roots of the document it places: 2 + 3 gives
    // the count of 5 below.
    EXPECT_EQ(ChildrenOf(first, true), Nodes({own_a, own_b, roots[0], roots[1], roots[2]}));
    EXPECT_EQ(first->getNumChildren(true), 5);
    std::vector<CMorvekSceneNode*> written(5, nullptr);
    // With room for three, the call writes both own children and the first root and leaves the
    // last two places null. The overload without a size, used next, writes all five, so its buffer
    // must be large enough.
    EXPECT_EQ(first->getChildren(written.data(), 3, true), 3);
    EXPECT_EQ(written, Nodes({own_a, own_b, roots[0], nullptr, nullptr}));
    first->getChildren(written.data(), true);
    EXPECT_EQ(written, ChildrenOf(first, true));
    // The first instance in identifier order: second was made first, so its index is smaller.
    EXPECT_EQ(roots[1]->Parent(false), nullptr);
    EXPECT_EQ(roots[1]->Parent(true), second);
    EXPECT_EQ(PathToRoot(roots[1], true), Nodes({second, roots[1]}));
    EXPECT_TRUE(roots[1]->IsChildOf(second, false));
}

TEST_F(CMorvekSceneNodeTreeTest, KeepsTheTransformsCountAndNodes)
{
    CMorvekTransformNode* node = Node();
    CMorvekTransformNode* other = Node();
    CMorvekTransform* first = Place(node, CMorvekMatrix::CreateTranslation(1, 0, 0));
    EXPECT_EQ(first->ReferenceCount(), 1);
    // Giving a node the transform it already has must not count it a second time.
    node->SetLocalTransform(first);
    EXPECT_EQ(first->ReferenceCount(), 1);
    EXPECT_EQ(UsersOf(first), Nodes({node}));
    other->SetLocalTransform(first);
    EXPECT_EQ(first->ReferenceCount(), 2);
    // A deleted user drops out of the list when deleted ones are skipped, but it is still a user.
    other->MarkAsDeleted(true);
    EXPECT_EQ(UsersOf(first, true), Nodes({node}));
    EXPECT_EQ(UsersOf(first, false), Nodes({node, other}));
    // node lets go of first when it takes the new transform: the count falls from 2 to 1, and the
    // user left is other, though it is deleted.
    CMorvekTransform* second = Place(node, CMorvekMatrix());
    EXPECT_EQ(first->ReferenceCount(), 1);
    EXPECT_EQ(UsersOf(first), Nodes({other}));
    EXPECT_EQ(node->LocalTransform(), second);
    node->SetLocalTransform(nullptr);
    EXPECT_EQ(second->ReferenceCount(), 0);
    EXPECT_TRUE(UsersOf(second).empty());
    EXPECT_EQ(node->LocalTransform(), nullptr);
}

TEST_F(CMorvekSceneNodeTreeTest, ANodeOfADocumentTakesACopyOfAScratchTransform)
{
    CMorvekTransformNode* node = Node();
    CMorvekTransform* scratch = CMorvekTransform::Create(Container()->TheTempDocument());
    scratch->Translation(1, 2, 3);
    // The transform lives in the temporary document and the node does not, so the node gets an
    // equal one in its own document. The count belongs to that copy, and scratch keeps 0.
    node->SetLocalTransform(scratch);
    CMorvekTransform* taken = node->LocalTransform();
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken, scratch);
    EXPECT_EQ(taken->ID().Document(), m_document);
    EXPECT_EQ(taken->Matrix(), scratch->Matrix());
    EXPECT_EQ(taken->ReferenceCount(), 1);
    EXPECT_EQ(scratch->ReferenceCount(), 0);
}

TEST_F(CMorvekSceneNodeTreeTest, TakingATransformDeletedByTraversalRevivesIt)
{
    CMorvekTransformNode* owner = Node();
    CMorvekTransform* transform = Place(owner, CMorvekMatrix::CreateTranslation(1, 0, 0));
    CMorvekTransformNode* node = Node();
    Place(node, CMorvekMatrix());
    node->SetLocalTransform(nullptr);
    // owner is the transform's one user, so the transform goes with it. That makes it deleted by a
    // cascade, the state from which a new user brings it back.
    owner->MarkAsDeleted(true);
    ASSERT_TRUE(transform->IsDeleted());
    node->SetLocalTransform(transform);
    EXPECT_FALSE(transform->IsDeleted());
}

// A rotation on the root and a translation on the child do not commute, so every product order shows.
TEST_F(CMorvekSceneNodeTreeTest, ComposesMatricesRootFirst)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* child = Node(root);
    const CMorvekMatrix rotation = CMorvekMatrix::CreateRotaionAroundZ(0.5);
    const CMorvekMatrix translation = CMorvekMatrix::CreateTranslation(1, 2, 3);
    Place(root, rotation);
    Place(child, translation);
    // The root's matrix stands on the left. With the factors swapped, the translation part would
    // not be turned by the rotation.
    const CMorvekMatrix world = rotation * translation;
    const CMorvekMatrix extra = CMorvekMatrix::CreateScalling(2, 2, 2);

    const unsigned scratch_before = ScratchTransforms();
    CMorvekTransform* calculated = child->CalculateTransform();
    ASSERT_NE(calculated, nullptr);
    ExpectNear(calculated->Matrix(), world);
    // The answer is a new transform in the temporary document, and one call makes exactly one.
    EXPECT_EQ(ScratchTransforms(), scratch_before + 1);
    // The extra matrix acts like a parent above the root. It stands left of the world matrix and
    // so scales the translation part too, which it would not do from the right.
    ExpectNear(child->CalculateTransformIncluding(extra), extra * world);
    CMorvekTransform* extra_transform = Place(nullptr, extra);
    ExpectNear(child->CalculateTransformIncluding(extra_transform)->Matrix(), extra * world);
    ExpectNear(child->LocalToWorldMatrix(true), world);
    // false leaves out the node's own matrix: for child the root's rotation remains, and for root,
    // with nothing above it, the identity.
    ExpectNear(child->LocalToWorldMatrix(false), rotation);
    ExpectNear(root->LocalToWorldMatrix(false), CMorvekMatrix());
    ExpectNear(root->LocalToWorldMatrix(true), rotation);
    const std::vector<CMorvekSceneNode*> path = Nodes({root, nullptr, child});
    // The null entry in the path is skipped. This call stops before the last node and so gives the
    // rotation alone, while the next one takes in child as well.
    ExpectNear(CMorvekSceneNode::ComputeNodePathPreFinalTransform(path), rotation);
    ExpectNear(CMorvekSceneNode::ComputeNodePathFinalTransform(path), world);
    // Nothing to multiply gives the identity, for an empty path as for a path of one node whose
    // last entry is left out.
    EXPECT_TRUE(CMorvekSceneNode::ComputeNodePathFinalTransform({}).IsIdentity());
    EXPECT_TRUE(CMorvekSceneNode::ComputeNodePathPreFinalTransform(Nodes({child})).IsIdentity());
}

TEST_F(CMorvekSceneNodeTreeTest, WorldMatricesGoThroughInstances)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekTransformNode* inner = Node(nullptr, definition);
    Place(inner, CMorvekMatrix::CreateTranslation(0, 0, 5));
    CMorvekTransformNode* root = Node();
    Place(root, CMorvekMatrix::CreateRotaionAroundX(1.0));
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetParent(root);
    instance->SetDefinitionDocument(definition);
    Place(instance, CMorvekMatrix::CreateTranslation(1, 0, 0));
    // From inner the way up crosses from the definition to the instance that places it, then to
    // root. The three matrices therefore stand in the order root, instance, inner.
    ExpectNear(inner->LocalToWorldMatrix(true), CMorvekMatrix::CreateRotaionAroundX(1.0) *
                                                    CMorvekMatrix::CreateTranslation(1, 0, 0) *
                                                    CMorvekMatrix::CreateTranslation(0, 0, 5));
    // Parent references alone end at the definition's root.
    ExpectNear(inner->CalculateTransform()->Matrix(), CMorvekMatrix::CreateTranslation(0, 0, 5));
}

TEST_F(CMorvekSceneNodeTreeTest, ASharedCopyHoldsNoChildAliveAndHasItsOwnTransform)
{
    CMorvekTransformNode* parent = Node();
    CMorvekDocumentInstance* original = CMorvekDocumentInstance::Create(m_document);
    original->SetParent(parent);
    original->SetName(L"Original");
    CMorvekTransform* transform = Place(original, CMorvekMatrix::CreateTranslation(1, 2, 3));
    CMorvekTransformNode* child = Node(original);
    CMorvekDocumentInstance* twin = original->CreateCopy(m_document);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Name(), CMorvekString(L"Original"));
    // The copy refers to the same parent but is not entered in that parent's list, and it lists
    // child although child still refers to original. The two sides differ on purpose here.
    EXPECT_EQ(twin->Parent(false), parent);
    EXPECT_EQ(ChildrenOf(parent), Nodes({original}));
    EXPECT_EQ(ChildrenOf(twin), Nodes({child}));
    ASSERT_NE(twin->LocalTransform(), nullptr);
    EXPECT_NE(twin->LocalTransform(), transform);
    EXPECT_EQ(twin->LocalTransform()->Matrix(), transform->Matrix());
    // twin still lists child, but child belongs to original and goes with it: an entry in a copy's
    // list does not keep a node alive.
    original->MarkAsDeleted(true);
    EXPECT_TRUE(child->IsDeleted());
}

TEST_F(CMorvekSceneNodeTreeTest, ChildrenReadFromAFileLeaveTheirParentLikeAnyOther)
{
    CMorvekTransformNode* parent = Node();
    std::vector<CMorvekTransformNode*> children;
    for (int k = 0; k < 4; ++k)
    {
        children.push_back(Node(parent));
    }
    // A copy of the parent as a reader makes it: its entries point at no child yet, one names a node twice.
    CMorvekTransformNode* read = Node();
    Testing::TokenArchive archive(RecordFor(parent, read));
    {
        // Read as a scene file's read takes it, links and all.
        const SceneFileRead file;
        // The reading object ends with this block, so the moves below run outside a scene file's
        // read.
        ASSERT_TRUE(read->ReadFromArchive(&archive));
    }
    for (CMorvekTransformNode* child : children)
    {
        // Each child still refers to parent, so it is taken out of that list and added to read's,
        // where the record has already entered it once.
        child->SetParent(read);
    }
    EXPECT_TRUE(ChildrenOf(parent).empty());
    // The four entries from the record come first, then the four added by the moves, which makes
    // eight for four nodes.
    EXPECT_EQ(ChildrenOf(read), Nodes({children[0], children[1], children[2], children[3], children[0], children[1],
                                       children[2], children[3]}));
    // A node that leaves must take all its entries along. After children 1 and 0 have gone, both
    // entries each of 2 and 3 remain.
    children[1]->SetParent(nullptr);
    children[0]->SetParent(parent);
    EXPECT_EQ(ChildrenOf(read), Nodes({children[2], children[3], children[2], children[3]}));
    children[2]->SetParent(nullptr);
    children[3]->SetParent(nullptr);
    EXPECT_TRUE(ChildrenOf(read).empty());
}

TEST_F(CMorvekSceneNodeTreeTest, ADocumentPlacedTwiceLiesBelowBothInstances)
{
    CMorvekDocument* shared = CMorvekDocument::Create(true);
    CMorvekTransformNode* inner = Node(nullptr, shared);
    CMorvekTransformNode* innerChild = Node(inner, shared);
    std::vector<CMorvekSceneNode*> roots;
    std::vector<CMorvekDocumentInstance*> instances;
    for (int k = 0; k < 2; ++k)
    {
        CMorvekDocument* placing = CMorvekDocument::Create(true);
        roots.push_back(Node(nullptr, placing));
        instances.push_back(CMorvekDocumentInstance::Create(placing));
        instances.back()->SetParent(roots.back());
        instances.back()->SetDefinitionDocument(shared);
    }
    // The path to the root runs through the first instance only; the other places the document as well.
    const std::size_t other = inner->Parent(true) == instances[0] ? 1 : 0;
    // The test finds out which instance the path goes through instead of assuming it. If it is
    // instances[0], other is 1 and 1 - other is 0.
    ASSERT_EQ(inner->Parent(true), instances[1 - other]);
    // IsChildOf follows that single path, so the other instance and its root do not appear as
    // ancestors of innerChild.
    EXPECT_FALSE(innerChild->IsChildOf(roots[other], false));
    EXPECT_FALSE(innerChild->IsChildOf(instances[other], false));
    for (CMorvekTransformNode* refused : {inner, innerChild})
    {
        // The move must be refused nonetheless, since shared also lies below this root through
        // instances[other]. A loop check that went by IsChildOf alone would let it through.
        EXPECT_TRUE(roots[other]->SetParent(refused).IsDefault());
        EXPECT_EQ(instances[other]->SetParent(refused), roots[other]->ID());
    }
    EXPECT_EQ(ChildrenOf(roots[other]), Nodes({instances[other]}));
    EXPECT_EQ(ChildrenOf(inner), Nodes({innerChild}));
    EXPECT_TRUE(ChildrenOf(innerChild).empty());
}

// A scene to replace nodes in: a tree R -> (M -> L, S -> I) in the test document, where the instance I places a
// document P holding P -> (Q -> J), J an instance placing nothing; and a node U of R's kind that no document
// holds. Every node is named after its letter.
class ReplaceEntityTest : public SceneGraphTest
{
protected:
    void SetUp() override
    {
        // The base must run first, because Node and m_document are used right after it.
        SceneGraphTest::SetUp();
        m_placed = CMorvekDocument::Create(true);
        CMorvekSceneNode* r = Named("R", Node());
        // Read from the inside out: M is made under R, then L under M. Q is made under P in the
        // same way.
        Named("L", Node(Named("M", Node(r))));
        CMorvekSceneNode* s = Named("S", Node(r));
        CMorvekSceneNode* q = Named("Q", Node(Named("P", Node(nullptr, m_placed)), m_placed));
        CMorvekDocumentInstance* i = CMorvekDocumentInstance::Create(m_document);
        i->SetParent(s);
        i->SetDefinitionDocument(m_placed);
        Named("I", i);
        CMorvekDocumentInstance* j = CMorvekDocumentInstance::Create(m_placed);
        j->SetParent(q);
        Named("J", j);
        m_unheld.SetName(L"U");
        // The map does not own its nodes. U belongs to the fixture itself and is the one entry
        // outside any document's tables.
        m_nodes["U"] = &m_unheld;
    }

    // Passes its node through, so that calls can be nested. A name used twice would replace the
    // earlier entry, so names must be unique within a test.
    CMorvekSceneNode* Named(const char* name, CMorvekSceneNode* node)
    {
        node->SetName(CMorvekString(name));
        m_nodes[name] = node;
        return node;
    }

    CMorvekSceneNode* At(const std::string& name) const { return m_nodes.at(name); }

    // Each node's parent and children, through instances, by name; and the instances each document lists.
    std::string Shape() const
    {
        // The map is ordered by name with capitals first, so the text does not depend on the order
        // in which nodes were made. In the starting scene M gives "M<R>:L " and the root gives
        // "R<->:MS ", where "-" stands for no parent.
        std::string shape;
        for (const auto& [name, node] : m_nodes)
        {
            shape += name;
            shape += '<';
            shape += NameOf(node->Parent(true));
            shape += ">:";
            for (const CMorvekSceneNode* child : ChildrenOf(node, true))
            {
                shape += NameOf(child);
            }
            shape += " ";
        }
        for (const CMorvekDocument* document : {m_document, m_placed})
        {
            std::vector<CMorvekDocumentInstance*> instances;
            document->ListInstancesReferencingThisDocument(instances);
            shape += "placed by";
            for (const CMorvekDocumentInstance* instance : instances)
            {
                shape += ' ';
                shape += NameOf(instance);
            }
            shape += "; ";
        }
        return shape;
    }

    // What the container writes reads back true, each document's nodes in their slots with the same names, parents
    // and children: the documents read outline as the documents written do.
    static void ExpectTheFileReadsBackTheSame()
    {
        std::vector<CMorvekDocument*> documents;
        Container()->ListDocuments(documents);
        // A multiset, because documents may have equal outlines and must then be found as many
        // times after the read as before the write.
        std::multiset<std::string> written_outlines;
        for (const CMorvekDocument* document : documents)
        {
            written_outlines.insert(Outline(document));
        }
        Testing::TokenArchive written;
        // ASSERT leaves this helper and not the test that called it, so the caller runs on after a
        // failure here.
        ASSERT_TRUE(Container()->WriteIntoArchive(&written));
        Testing::TokenArchive archive(written.Tokens());
        EXPECT_TRUE(Container()->ReadFromArchive(&archive));
        std::vector<CMorvekDocument*> all;
        Container()->ListDocuments(all);
        std::multiset<std::string> read_outlines;
        for (const CMorvekDocument* document : all)
        {
            // The written documents stay in the container while it reads, so the new ones are
            // those not in the list taken before.
            if (std::find(documents.begin(), documents.end(), document) == documents.end())
            {
                read_outlines.insert(Outline(document));
            }
        }
        EXPECT_EQ(read_outlines, written_outlines);
    }

    // The document's nodes in slot order, each with its parent and children by name.
    static std::string Outline(const CMorvekDocument* document)
    {
        std::vector<CMorvekSceneNode*> nodes;
        document->ListAllSceneNodes(nodes, false);
        std::string outline;
        for (const CMorvekSceneNode* node : nodes)
        {
            // A null entry gives "-" and nothing more, so a node that had changed its slot would
            // alter the outline. Parents are asked for without instances, which keeps one
            // document's outline independent of the others.
            outline += NameOf(node);
            if (node != nullptr)
            {
                outline += '<';
                outline += NameOf(node->Parent(false));
                outline += ">:";
                for (const CMorvekSceneNode* child : ChildrenOf(node))
                {
                    outline += NameOf(child);
                }
            }
            outline += " ";
        }
        return outline;
    }

    static std::string NameOf(const CMorvekSceneNode* node)
    {
        if (node == nullptr)
        {
            return "-";
        }
        // Each wide character is cut down to a char, which suits the plain one-letter names used
        // here.
        const std::wstring name(node->Name());
        return std::string(name.begin(), name.end());
    }

    CMorvekDocument* m_placed = nullptr;
    UnstoredNode m_unheld{ENTITY_TRANSFORM_NODE};
    std::map<std::string, CMorvekSceneNode*> m_nodes;
};

struct RefusedReplacement
{
    const char* name;
    const char* old_node;
    const char* new_node;
};

class RefusedReplacementTest : public ReplaceEntityTest, public ::testing::WithParamInterface<RefusedReplacement>
{
};

TEST_P(RefusedReplacementTest, AnswersFalseAndChangesNothing)
{
    CMorvekSceneNode* old_node = At(GetParam().old_node);
    CMorvekSceneNode* new_node = At(GetParam().new_node);
    // Both nodes must be of one kind, so that the refusal is not merely due to a difference in
    // type.
    ASSERT_EQ(old_node->EntityType(), new_node->EntityType());
    const std::string before = Shape();
    // Taken before the attempt: an identifier held elsewhere must still lead to the old node after
    // the refusal, just as the document's own slot does.
    const CMorvekID reference = old_node->ID();
    ASSERT_EQ(reference.Entity(), old_node);

    EXPECT_FALSE(CMorvekEntity::ReplaceEntity(old_node, new_node));
    EXPECT_EQ(Shape(), before);
    EXPECT_EQ(reference.Entity(), old_node);
    EXPECT_EQ(old_node->ID().Document()->EntityAt(old_node->EntityType(), old_node->ID().Index()), old_node);
    EXPECT_TRUE(FormTrees({m_document, m_placed}));
}

// The replacement would lie below itself: it is the old node's descendant or ancestor, through the instance too.
// Or no document holds it, so its identifier names nothing and every reference to the old node would be lost.
constexpr RefusedReplacement kRefusedReplacements[] = {
    {"ARootByItsChild", "R", "M"},
    {"ARootByItsLeaf", "R", "L"},
    {"AMiddleNodeByItsChild", "M", "L"},
    {"ALeafByItsParent", "L", "M"},
    {"ALeafByTheRoot", "L", "R"},
    {"AnInstanceByANodeOfTheDocumentItPlaces", "I", "J"},
    {"ANodeOfAPlacedDocumentByTheInstancePlacingIt", "J", "I"},
    {"ARootOfAPlacedDocumentByTheRootAboveTheInstance", "P", "R"},
    {"AnAncestorOfTheInstanceByARootOfThePlacedDocument", "S", "P"},
    {"ANodeByOneNoDocumentHolds", "L", "U"},
};

INSTANTIATE_TEST_SUITE_P(Replacements, RefusedReplacementTest, ::testing::ValuesIn(kRefusedReplacements),
                         [](const ::testing::TestParamInfo<RefusedReplacement>& info) { return info.param.name; });

struct UnrelatedReplacement
{
    const char* name;
    const char* old_node;
    // Makes the replacement, with a child of its own, where it hangs: under the named node (in the document of that
    // node), or a root of the test document (nullptr) or of a document of its own ("other").
    const char* new_parent;
    // The shape afterwards.
    const char* expected;
};

class UnrelatedReplacementTest : public ReplaceEntityTest, public ::testing::WithParamInterface<UnrelatedReplacement>
{
};

TEST_P(UnrelatedReplacementTest, TakesTheOldNodesPlaceAndChildren)
{
    const UnrelatedReplacement& row = GetParam();
    CMorvekSceneNode* old_node = At(row.old_node);
    // Made in every row, though not every row uses it, so that the checks at the end can take the
    // same three documents.
    CMorvekDocument* other = CMorvekDocument::Create(true);
    KeepUUIDWhenRead(m_placed);
    KeepUUIDWhenRead(other);
    CMorvekSceneNode* new_node = nullptr;
    // nullptr is tested first, as a std::string must not be built from it.
    if (row.new_parent == nullptr)
    {
        new_node = Named("N", Node());
    }
    else if (std::string(row.new_parent) == "other")
    {
        new_node = Named("N", Node(nullptr, other));
    }
    else
    {
        CMorvekSceneNode* parent = At(row.new_parent);
        new_node = Named("N", Node(parent, parent->ID().Document()));
    }
    // With a child of its own, the replacement shows whether it keeps what it had and where the
    // old node's children are added.
    Named("n", Node(new_node, new_node->ID().Document()));
    // Two children, so that their order shows.
    Named("l", Node(old_node, old_node->ID().Document()));
    // The identifier and its slot are noted now, since the replacement takes the old node out of
    // its slot.
    const CMorvekID reference = old_node->ID();
    const unsigned old_slot = reference.Index();
    // Shape visits all named nodes, so the old node must leave the map before it is replaced.
    m_nodes.erase(row.old_node);

    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(old_node, new_node));
    // In the row ASibling, R starts with M, S, N and ends with "NS": N moves into M's place and
    // its former entry goes. N's children read "nLl", its own first and then those of M in their
    // order.
    EXPECT_EQ(Shape(), row.expected);
    // References are carried over to the replacement, which keeps its own slot. The old node's
    // slot in the test document is left empty.
    EXPECT_EQ(reference.Entity(), new_node);
    EXPECT_EQ(m_document->EntityAt(ENTITY_TRANSFORM_NODE, old_slot), nullptr);
    EXPECT_TRUE(FormTrees({m_document, m_placed, other}));

    ExpectTheFileReadsBackTheSame();
}

// Nodes and documents by name (Shape): R -> (M -> L, S -> I), I placing P -> (Q -> J); the old node gets a child l
// after its own, the replacement N a child n.
constexpr UnrelatedReplacement kUnrelatedReplacements[] = {
    {"ASibling", "M", "R",
     "I<S>:P J<Q>: L<N>: N<R>:nLl P<I>:Q Q<P>:J R<->:NS S<R>:I U<->: l<N>: n<N>: placed by; placed by I; "},
    {"ANodeOfAnotherSubtree", "M", "S",
     "I<S>:P J<Q>: L<N>: N<R>:nLl P<I>:Q Q<P>:J R<->:NS S<R>:I U<->: l<N>: n<N>: placed by; placed by I; "},
    {"AnotherRoot", "M", nullptr,
     "I<S>:P J<Q>: L<N>: N<R>:nLl P<I>:Q Q<P>:J R<->:NS S<R>:I U<->: l<N>: n<N>: placed by; placed by I; "},
    {"ARootOfAnotherDocument", "L", "other",
     "I<S>:P J<Q>: M<R>:N N<M>:nl P<I>:Q Q<P>:J R<->:MS S<R>:I U<->: l<N>: n<N>: placed by; placed by I; "},
    {"ANodeOfThePlacedDocument", "L", "Q",
     "I<S>:P J<Q>: M<R>:N N<M>:nl P<I>:Q Q<P>:J R<->:MS S<R>:I U<->: l<N>: n<N>: placed by; placed by I; "},
    {"ARootByANodeOfAnotherTree", "R", "other",
     "I<S>:P J<Q>: L<M>: M<N>:L N<->:nMSl P<I>:Q Q<P>:J S<N>:I U<->: l<N>: n<N>: placed by; placed by I; "},
};

INSTANTIATE_TEST_SUITE_P(Replacements, UnrelatedReplacementTest, ::testing::ValuesIn(kUnrelatedReplacements),
                         [](const ::testing::TestParamInfo<UnrelatedReplacement>& info) { return info.param.name; });

TEST_F(ReplaceEntityTest, ReplacingAnInstanceLeavesEachDocumentListingTheInstancesPlacingIt)
{
    // I places P; K, beside it, places another document; L places P too.
    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekSceneNode* root_of_other = Named("O", Node(nullptr, other));
    CMorvekDocumentInstance* k = CMorvekDocumentInstance::Create(m_document);
    k->SetParent(At("S"));
    ASSERT_TRUE(k->SetDefinitionDocument(other));
    Named("K", k);
    CMorvekDocumentInstance* twin = CMorvekDocumentInstance::Create(m_document);
    twin->SetParent(At("L"));
    ASSERT_TRUE(twin->SetDefinitionDocument(m_placed));
    Named("T", twin);
    CMorvekSceneNode* instance = At("I");
    // Taken out of the map for the same reason as in the test above: the entry must not outlive
    // the node.
    m_nodes.erase("I");

    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(instance, k));
    std::vector<CMorvekDocumentInstance*> placing;
    m_placed->ListInstancesReferencingThisDocument(placing);
    EXPECT_EQ(placing, std::vector<CMorvekDocumentInstance*>{twin});
    other->ListInstancesReferencingThisDocument(placing);
    EXPECT_EQ(placing, std::vector<CMorvekDocumentInstance*>{k});
    EXPECT_EQ(At("P")->Parent(true), twin);
    EXPECT_EQ(root_of_other->Parent(true), k);
    EXPECT_EQ(ChildrenOf(At("S")), Nodes({k}));
    EXPECT_TRUE(FormTrees({m_document, m_placed, other}));

    // Two instances of one document: the one left is listed once.
    m_nodes.erase("T");
    // This instance has no parent yet and places the same document as T. It must inherit T's place
    // under L without being entered a second time as placing that document.
    CMorvekDocumentInstance* third = CMorvekDocumentInstance::Create(m_document);
    ASSERT_TRUE(third->SetDefinitionDocument(m_placed));
    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(twin, third));
    m_placed->ListInstancesReferencingThisDocument(placing);
    EXPECT_EQ(placing, std::vector<CMorvekDocumentInstance*>{third});
    EXPECT_EQ(third->Parent(false), At("L"));
    EXPECT_TRUE(FormTrees({m_document, m_placed, other}));
}

// Moves made while the document is filed nowhere (kept past the container's end), where references into it resolve
// to nothing: nodes a and b, the child c made under a while filed.
struct MoveFiledNowhere
{
    const char* name;
    void (*moves)(CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode* c);
    // The parent of c once the document is filed again: a, b or none.
    char parent;
};

class MovesFiledNowhereTest : public SceneGraphTest, public ::testing::WithParamInterface<MoveFiledNowhere>
{
};

TEST_P(MovesFiledNowhereTest, LeaveListsAndParentsAgreeingOnceFiledAgain)
{
    CMorvekTransformNode* a = Node();
    CMorvekTransformNode* b = Node();
    CMorvekTransformNode* c = Node(a);
    // The row with the refused loop needs this child below c.
    Node(c);
    // Must be set before the container ends, or the document would not be kept for the moves. The
    // mark is taken back once the document is filed again.
    m_document->MarkAsCannotBeReseted(true);
    CMorvekDocumentsContainer::Terminate();
    // Makes sure of the state under test: c was made under a, yet its reference leads nowhere now.
    ASSERT_EQ(c->Parent(false), nullptr);
    GetParam().moves(a, b, c);
    Container()->SetActiveDocument(m_document);
    m_document->MarkAsCannotBeReseted(false);
    KeepUUIDWhenRead(m_document);

    // Any letter other than a and b, such as the '-' used in the row ToNone, means no parent.
    CMorvekSceneNode* parent = GetParam().parent == 'a' ? a : GetParam().parent == 'b' ? b : nullptr;
    EXPECT_EQ(c->Parent(false), parent);
    // c must be in exactly the list its parent reference names. An entry left in the other list,
    // or a second one in the same list, fails here.
    EXPECT_EQ(ChildrenOf(a), parent == a ? Nodes({c}) : Nodes({}));
    EXPECT_EQ(ChildrenOf(b), parent == b ? Nodes({c}) : Nodes({}));
    EXPECT_TRUE(FormTrees({m_document}));
    Testing::TokenArchive written;
    // A round trip as a final check: the document just put in order is written by itself and read
    // back, and the one active afterwards must form trees too.
    ASSERT_TRUE(m_document->WriteStandAloneIntoArchive(&written));
    Testing::TokenArchive archive(written.Tokens());
    EXPECT_TRUE(Container()->ReadFromArchive(&archive));
    EXPECT_TRUE(FormTrees({Container()->ActiveDocument()}));
}

constexpr MoveFiledNowhere kMovesFiledNowhere[] = {
    {"ToTheSameParentTwice",
     [](CMorvekSceneNode* a, CMorvekSceneNode*, CMorvekSceneNode* c)
     {
         // a already lists c, but c's parent cannot be resolved here. Neither move may leave a
         // second entry behind.
         c->SetParent(a);
         c->SetParent(a);
     },
     'a'},
    {"ToAnotherParent", [](CMorvekSceneNode*, CMorvekSceneNode* b, CMorvekSceneNode* c) { c->SetParent(b); }, 'b'},
    {"ToAnotherParentAndBack",
     [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode* c)
     {
         c->SetParent(b);
         c->SetParent(a);
     },
     'a'},
    {"ToNone", [](CMorvekSceneNode*, CMorvekSceneNode*, CMorvekSceneNode* c) { c->SetParent(nullptr); }, '-'},
    {"ToNoneAndUnderAnother",
     [](CMorvekSceneNode*, CMorvekSceneNode* b, CMorvekSceneNode* c)
     {
         c->SetParent(nullptr);
         // The second of these two moves finds c already entered under b by a move that was itself
         // made unfiled.
         c->SetParent(b);
         c->SetParent(b);
     },
     'b'},
    // The move that would close a loop is refused there as well: a lies below c's child once a hangs there.
    {"BelowItsOwnDescendantRefused",
     [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode* c)
     {
         std::vector<CMorvekSceneNode*> children;
         c->Children(children, false);
         // b now hangs below c's child, which makes the chain a, c, child, b. Putting a under b
         // would close it, although no parent reference in it resolves.
         b->SetParent(children.front());
         EXPECT_TRUE(a->SetParent(b).IsDefault());
         // c is put under a again and b is made a root, so that the row ends in a state the common
         // checks can describe.
         c->SetParent(a);
         b->SetParent(nullptr);
     },
     'a'},
};

INSTANTIATE_TEST_SUITE_P(Moves, MovesFiledNowhereTest, ::testing::ValuesIn(kMovesFiledNowhere),
                         [](const ::testing::TestParamInfo<MoveFiledNowhere>& info) { return info.param.name; });

// The orders in which callers build a chain of documents, each document's root holding one document instance that
// places the next document: from the first document down (each instance places a document made empty for it and
// filled next), from the last document up (each places the part of the chain made before it), and every level
// made first, then linked in a shuffled order that joins pieces of the chain.
enum class ChainOrder
{
    TopDown,
    BottomUp,
    Shuffled
};

struct ChainCase
{
    const char* name;
    ChainOrder order;
};

constexpr ChainCase kChainCases[] = {
    {"TopDown", ChainOrder::TopDown},
    {"BottomUp", ChainOrder::BottomUp},
    {"Shuffled", ChainOrder::Shuffled},
};

class DocumentChainTest : public SceneGraphTest, public ::testing::WithParamInterface<ChainCase>
{
protected:
    // Six documents need five links, 0 to 4. The last document gets a root but no instance.
    static constexpr std::size_t kDocuments = 6;
    // Link k joins document k to k + 1. 2, 0 and 4 make the pairs 2-3, 0-1 and 4-5, then 1 joins
    // the first two into 0 to 3, and 3 adds the rest. Each link must occur exactly once.
    static constexpr std::size_t kShuffledLinks[] = {2, 0, 4, 1, 3};

    // One document of the chain: its root and the instance under it (null in the last document).
    struct Level
    {
        CMorvekDocument* document = nullptr;
        CMorvekSceneNode* root = nullptr;
        CMorvekDocumentInstance* instance = nullptr;
    };

    void SetUp() override
    {
        SceneGraphTest::SetUp();
        m_levels.resize(kDocuments);
        switch (GetParam().order)
        {
        case ChainOrder::TopDown:
            m_levels[0].document = CMorvekDocument::Create(true);
            for (std::size_t k = 0; k < kDocuments; ++k)
            {
                // The level is filled before the next document exists. Link then places that
                // document while it is still empty, and the next turn of the loop fills it.
                MakeLevel(k);
                if (k + 1 < kDocuments)
                {
                    m_levels[k + 1].document = CMorvekDocument::Create(true);
                    Link(k);
                }
            }
            break;
        case ChainOrder::BottomUp:
            // The test comes before the decrement, so the body sees 5 down to 0 and the unsigned
            // counter is not used after it wraps.
            for (std::size_t k = kDocuments; k-- > 0;)
            {
                m_levels[k].document = CMorvekDocument::Create(true);
                MakeLevel(k);
                if (k + 1 < kDocuments)
                {
                    Link(k);
                }
            }
            break;
        case ChainOrder::Shuffled:
            for (std::size_t k = 0; k < kDocuments; ++k)
            {
                m_levels[k].document = CMorvekDocument::Create(true);
                MakeLevel(k);
            }
            for (const std::size_t k : kShuffledLinks)
            {
                Link(k);
            }
            break;
        }
    }

    // The level's document must be set already. The instance is left without parent and definition
    // until Link gives it both.
    void MakeLevel(std::size_t k)
    {
        m_levels[k].root = Node(nullptr, m_levels[k].document);
        if (k + 1 < kDocuments)
        {
            m_levels[k].instance = CMorvekDocumentInstance::Create(m_levels[k].document);
        }
    }

    // The definition first, so that the move is what keeps the scene a tree.
    void Link(std::size_t k) const
    {
        m_levels[k].instance->SetDefinitionDocument(m_levels[k + 1].document);
        // If the move were refused, the answer would be the default identifier, so a chain that
        // failed to build is reported here and not later.
        EXPECT_EQ(m_levels[k].instance->SetParent(m_levels[k].root), m_levels[k].root->ID());
    }

    // Each instance under its document's root, placing the next document, whose root it leads up to; the last
    // root's path to the top runs through every document.
    void ExpectThePlacementsBuilt() const
    {
        // Collects the path expected at the end: root and instance of each of the first five
        // documents, then the last root, 11 nodes in all.
        std::vector<CMorvekSceneNode*> path;
        for (std::size_t k = 0; k < kDocuments; ++k)
        {
            const Level& level = m_levels[k];
            path.push_back(level.root);
            EXPECT_EQ(level.root->Parent(false), nullptr) << k;
            if (level.instance == nullptr)
            {
                EXPECT_TRUE(ChildrenOf(level.root).empty());
                continue;
            }
            path.push_back(level.instance);
            EXPECT_EQ(ChildrenOf(level.root), Nodes({level.instance})) << k;
            EXPECT_EQ(level.instance->Parent(false), level.root) << k;
            EXPECT_EQ(level.instance->DefinitionDocument(), m_levels[k + 1].document) << k;
            // The instance has no children of its own, so what it lists is the root of the
            // document it places. The check after this one goes the same way upwards.
            EXPECT_EQ(ChildrenOf(level.instance, true), Nodes({m_levels[k + 1].root})) << k;
            EXPECT_EQ(m_levels[k + 1].root->Parent(true), level.instance) << k;
        }
        EXPECT_EQ(m_levels.back().root->NodePathToRoot(true).nodes, path);
    }

    std::vector<Level> m_levels;
};

TEST_P(DocumentChainTest, HasThePlacementsItWasBuiltWith)
{
    ExpectThePlacementsBuilt();
}

TEST_P(DocumentChainTest, RefusesEveryPlacementThatClosesALoop)
{
    // A node of the chain below itself or anything below it, near and across the whole chain.
    const struct
    {
        CMorvekSceneNode* node;
        CMorvekSceneNode* parent;
    } refused[] = {
        {m_levels[0].root, m_levels[kDocuments - 1].root},
        {m_levels[0].instance, m_levels[kDocuments - 1].root},
        {m_levels[2].root, m_levels[3].instance},
        {m_levels[2].instance, m_levels[3].root},
        {m_levels[1].instance, m_levels[2].root},
        {m_levels[3].root, m_levels[3].instance},
        {m_levels[4].root, m_levels[4].root},
    };
    for (std::size_t k = 0; k < std::size(refused); ++k)
    {
        // Noted before the attempt, because the refused call must answer with the parent the node
        // had: the root of its document for an instance, the default identifier for a root.
        const CMorvekSceneNode* before = refused[k].node->Parent(false);
        EXPECT_EQ(refused[k].node->SetParent(refused[k].parent), before != nullptr ? before->ID() : CMorvekID()) << k;
    }
    ExpectThePlacementsBuilt();
    // Beside the chain, above none of it, a root may go anywhere below.
    CMorvekTransformNode* side = Node(nullptr, m_levels[2].document);
    // side gets a child so that it is moved as a tree and not as a single node.
    Node(side, m_levels[2].document);
    EXPECT_EQ(side->SetParent(m_levels[kDocuments - 1].root), m_levels[kDocuments - 1].root->ID());
    // The way up from side now runs through all six documents. That is why the first root may no
    // longer go below it.
    EXPECT_TRUE(side->IsChildOf(m_levels[0].root, false));
    EXPECT_TRUE(m_levels[0].root->SetParent(side).IsDefault());
}

TEST_P(DocumentChainTest, RefusesEveryDefinitionThatClosesARing)
{
    // An instance of the chain placing its own document, the one placing it, or one further up.
    const struct
    {
        std::size_t instance;
        std::size_t definition;
    } refused[] = {{0, 0}, {2, 2}, {2, 1}, {3, 0}, {kDocuments - 2, 0}, {kDocuments - 2, kDocuments - 3}};
    for (const auto& [instance, definition] : refused)
    {
        EXPECT_FALSE(m_levels[instance].instance->SetDefinitionDocument(m_levels[definition].document))
            << instance << " placing " << definition;
    }
    ExpectThePlacementsBuilt();
    // From the last document, whatever of the chain an instance placed would close a ring through all below it.
    CMorvekDocumentInstance* back = CMorvekDocumentInstance::Create(m_levels.back().document);
    // back hangs under no node at all. The refusal goes by its document, which lies below every
    // other one in the chain, and for the last row is the very document to be placed.
    for (const Level& level : m_levels)
    {
        EXPECT_FALSE(back->SetDefinitionDocument(level.document));
    }
    // A refused definition must leave nothing behind, so after six refusals the instance still
    // places nothing.
    EXPECT_FALSE(back->DefinitionUUID().IsValid());
    std::vector<const CMorvekDocument*> documents;
    for (const Level& level : m_levels)
    {
        documents.push_back(level.document);
    }
    EXPECT_TRUE(FormTrees(documents));
    // Skipping down the chain closes none.
    EXPECT_TRUE(m_levels[0].instance->SetDefinitionDocument(m_levels[3].document));
    // Instance 0 now places document 3 instead of 1. Instance 2 still does so as well, hence two
    // entries, and the documents run 0, 3, 4, 5 and 1, 2, 3 without a ring.
    std::vector<CMorvekDocumentInstance*> placing;
    m_levels[3].document->ListInstancesReferencingThisDocument(placing);
    EXPECT_EQ(placing.size(), 2u);
    EXPECT_TRUE(FormTrees(documents));
}

// The whole suite runs once per building order, so a check that depended on how the chain came
// about would fail in one of them.
INSTANTIATE_TEST_SUITE_P(Orders, DocumentChainTest, ::testing::ValuesIn(kChainCases),
                         [](const ::testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

} // namespace
} // namespace Morvek
