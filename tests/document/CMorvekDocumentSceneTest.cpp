/*
 * Checks what a document answers about the scene it holds: which nodes are its roots, how nodes
 * are listed, which boxes count, and what deleting, copying and scaling the scene do to it. The
 * tests build a small scene through helpers such as Node, Place and Plane, ask the document, and
 * compare the answer with the pointers they kept. Lists follow the document's tables kind by kind,
 * not the order of creation, so the expected lists are written in table order. The unit tests at
 * the end use a fixture derived from the first one, which adds only the millimetre scale.
 */
#include "document/CMorvekDocument.h"

#include "foundation/CMorvekUnit.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

// Adds two helpers to the scene graph fixture: Roots turns the document's output parameter into a
// value that can be compared directly, and Plane makes a placed section plane, a node that has a
// bounding box of its own.
class CMorvekDocumentSceneTest : public SceneGraphTest
{
protected:
    // Starts from an empty vector on each call, so two calls can be compared without entries left
    // over from the first.
    std::vector<CMorvekSceneNode*> Roots(const CMorvekDocument* document) const
    {
        std::vector<CMorvekSceneNode*> roots;
        document->ListRootSceneNodes(roots);
        return roots;
    }

    // A null parent makes the plane a root. Without a document the plane goes into m_document.
    CMorvekSectionPlane* Plane(CMorvekSceneNode* parent, const CMorvekMatrix& placement,
                               CMorvekDocument* document = nullptr) const
    {
        CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(document != nullptr ? document : m_document);
        plane->SetParent(parent);
        // The transform is made in the plane's own document, not in m_document, so that a plane
        // built for a definition document does not refer to a transform of another document.
        CMorvekTransform* transform = CMorvekTransform::Create(plane->ID().Document());
        transform->LoadMatrix(placement);
        plane->SetLocalTransform(transform);
        return plane;
    }
};

// A node is a root when its parent reference leads to no scene node. A parent that is only marked
// as deleted still counts as a parent, while a destroyed one, or a reference to an entity of
// another kind, does not.
TEST_F(CMorvekDocumentSceneTest, RootsAreNodesWhoseParentIsNoSceneNode)
{
    CMorvekTransformNode* plain_root = Node();
    CMorvekTransformNode* deleted_parent = Node();
    CMorvekTransformNode* below_deleted = Node(deleted_parent);
    deleted_parent->MarkAsDeleted(true);
    CMorvekTransformNode* gone_parent = Node();
    CMorvekTransformNode* below_gone = Node(gone_parent);
    // Unlike the mark above, this removes the parent itself, so below_gone moves up to the roots.
    CMorvekEntity::Destroy(gone_parent);
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
    // A parent reference naming a transform, as a file may hold it.
    CMorvekTransformNode* named_transform = Node();
    const CMorvekTransform* transform = Place(nullptr, CMorvekMatrix());
    Testing::ArchiveTokens tokens = RecordFor(named_transform, named_transform);
    const Testing::ArchiveTokens transform_id = IDRecord(transform);
    // Overwrites the record's tokens from position 8 on with the transform's identifier, so that
    // reading the record gives the node a parent reference to an entity that is no scene node.
    std::copy(transform_id.begin(), transform_id.end(), tokens.begin() + 8);
    // Read as a scene file's read takes it, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(named_transform->ReadFromArchive(&archive));

    // below_deleted is the one left out. The plane was created before named_transform but comes
    // last, because transform nodes are listed before section planes.
    EXPECT_EQ(Roots(m_document), Nodes({plain_root, deleted_parent, below_gone, named_transform, plane}));
    EXPECT_FALSE(below_deleted->Parent(false) == nullptr);
    EXPECT_EQ(m_document->getNumRootSceneNodes(), 5);
    std::vector<CMorvekSceneNode*> written(5, nullptr);
    // The second argument limits how many pointers are written, and the result is the number
    // written: 2 of the 5 roots, with the other three elements left null.
    EXPECT_EQ(m_document->getRootSceneNodes(written.data(), 2), 2);
    EXPECT_EQ(written, Nodes({plain_root, deleted_parent, nullptr, nullptr, nullptr}));
    // Without a limit all roots are written, so the buffer needs room for getNumRootSceneNodes()
    // pointers, 5 here.
    m_document->getRootSceneNodes(written.data());
    EXPECT_EQ(written, Roots(m_document));
}

// Listing all nodes keeps the empty slot of a destroyed node as a null entry, so callers must
// expect nulls. The listing of roots leaves such slots out.
TEST_F(CMorvekDocumentSceneTest, ListsEveryNodeTableInOrderWithDefinitionsAfterEachInstance)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekTransformNode* inner = Node(nullptr, definition);
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
    CMorvekTransformNode* node = Node();
    CMorvekTransformNode* gone = Node();
    CMorvekEntity::Destroy(gone);
    CMorvekDocumentInstance* first = CMorvekDocumentInstance::Create(m_document);
    CMorvekDocumentInstance* second = CMorvekDocumentInstance::Create(m_document);
    // Both instances share one definition, so its single node has to turn up once for each of
    // them.
    first->SetDefinitionDocument(definition);
    second->SetDefinitionDocument(definition);
    std::vector<CMorvekSceneNode*> nodes;
    m_document->ListAllSceneNodes(nodes, false);
    EXPECT_EQ(nodes, Nodes({node, nullptr, plane, first, second}));
    nodes.clear();
    m_document->ListAllSceneNodes(nodes, true);
    // With true, the definition's nodes follow directly after the instance that uses them. inner
    // therefore appears twice, and the list grows from 5 entries to 7.
    EXPECT_EQ(nodes, Nodes({node, nullptr, plane, first, inner, second, inner}));
    EXPECT_EQ(Roots(m_document), Nodes({node, plane, first, second}));
}

TEST_F(CMorvekDocumentSceneTest, RootsAreListedFromTheTablesFilledSinceTheDocumentWasEmptied)
{
    // A listing reads only the tables that have held more than their default since the document was last
    // emptied: each kind is found from its first node on, also after a reset and when filed while prepared.
    Node();
    // Hiding a node does not take it off the list of roots, hence the count of 2.
    Node()->Hide();
    EXPECT_EQ(Roots(m_document).size(), 2u);
    m_document->Reset();
    EXPECT_EQ(Roots(m_document), Nodes({}));
    // The three kinds are created in the reverse of their table order, so a listing that followed
    // the order in which the tables were first filled would fail below.
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    EXPECT_EQ(Roots(m_document), Nodes({instance}));
    CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
    CMorvekTransformNode* node = Node();
    EXPECT_EQ(Roots(m_document), Nodes({node, plane, instance}));
    // Preparing rearranges the tables for the writer, yet the listing must give the same roots
    // before, during and after it.
    m_document->PrepareToWriteIntoArchive();
    EXPECT_EQ(Roots(m_document), Nodes({node, plane, instance}));
    m_document->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(Roots(m_document), Nodes({node, plane, instance}));
}

// Covers the box of an empty document and then the union over a nested plane, a hidden one, a
// deleted one and one reached through an instance.
TEST_F(CMorvekDocumentSceneTest, TheBoxIsValidOnlyWithValidBoxes)
{
    CMorvekBoundingBox box = m_document->BoundingBox(0);
    EXPECT_FALSE(box.IsValid());
    // An empty box is inverted: its minimum is the largest double and its maximum the negative of
    // it, which is how IsValid can tell that nothing was added.
    ExpectNear(box.Min(), 1.79769313e308, 1.79769313e308, 1.79769313e308);
    ExpectNear(box.Max(), -1.79769313e308, -1.79769313e308, -1.79769313e308);

    CMorvekTransformNode* root = Node();
    Place(root, CMorvekMatrix::CreateTranslation(100, 0, 0));
    Plane(root, CMorvekMatrix::CreateTranslation(1, 0, 0));
    Plane(nullptr, CMorvekMatrix::CreateTranslation(-50, 0, 0))->Hide();
    Plane(nullptr, CMorvekMatrix::CreateTranslation(-60, 0, 0))->MarkAsDeleted(true);
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    // Lies in the definition document, so it reaches m_document's box only through the instance
    // made below.
    Plane(nullptr, CMorvekMatrix::CreateTranslation(0, 0, 7), definition);
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetDefinitionDocument(definition);
    Place(instance, CMorvekMatrix::CreateTranslation(0, 20, 0));

    box = m_document->BoundingBox(0);
    EXPECT_TRUE(box.IsValid());
    // A plane spans 0.5 to each side in x and z and has no extent in y. The nested one sits at x =
    // 100 + 1, giving 100.5 to 101.5. The one in the instance sits at (0, 20, 7), giving x from
    // -0.5, y = 20 and z up to 7.5. The hidden and the deleted plane would have pulled the minimum
    // to about -50 and -60.
    ExpectNear(box.Min(), -0.5, 0, -0.5);
    ExpectNear(box.Max(), 101.5, 20, 7.5);
    // Both planes that counted with 0 give no box with this argument, so the result is as invalid
    // as that of the empty document.
    EXPECT_FALSE(m_document->BoundingBox(ENTITY_SECTION_PLANE).IsValid());
    std::vector<CMorvekBoundingBox> boxes;
    m_document->ListBoundingBoxes(boxes, ENTITY_DOCUMENT_INSTANCE);
    EXPECT_EQ(boxes.size(), 1u);
}

// Deleting the document marks the nodes it deletes as deleted by the traversal. Undeleting brings
// back those alone, so a node deleted beforehand, which never got that mark, stays deleted.
TEST_F(CMorvekDocumentSceneTest, DeletingTheSceneKeepsWhatWasDeletedBefore)
{
    CMorvekTransformNode* kept_deleted = Node();
    kept_deleted->MarkAsDeleted(true);
    CMorvekTransformNode* live = Node();
    CMorvekTransformNode* below = Node(live);
    m_document->MarkAsDeleted(true);
    EXPECT_TRUE(live->IsDeleted() && live->WasDeletedByIDTraversal() && below->IsDeleted());
    EXPECT_FALSE(kept_deleted->WasDeletedByIDTraversal());
    m_document->MarkAsDeleted(false);
    EXPECT_FALSE(live->IsDeleted() || below->IsDeleted());
    EXPECT_TRUE(kept_deleted->IsDeleted());
}

TEST_F(CMorvekDocumentSceneTest, ListsReferencedEntitiesOfRootsAndBelow)
{
    CMorvekTransformNode* root = Node();
    CMorvekSectionPlane* plane = Plane(root, CMorvekMatrix());
    CMorvekSectionPlane* root_plane = Plane(nullptr, CMorvekMatrix());
    std::vector<CMorvekEntity*> found;
    m_document->ListAllReferencedEntities(found, ENTITY_SECTION_PLANE);
    // Compared as sets, so the test fixes which planes are found, one below a root and one a root
    // itself, but not their order.
    EXPECT_EQ(std::set<CMorvekEntity*>(found.begin(), found.end()), (std::set<CMorvekEntity*>{plane, root_plane}));
}

// The deleted root between the two live ones is not copied, and the names show that the copies
// keep the order of their sources.
TEST_F(CMorvekDocumentSceneTest, TreeCopyCopiesTheLiveRootsIntoANewActiveDocument)
{
    CMorvekTransformNode* a = Node();
    Node()->MarkAsDeleted(true);
    CMorvekTransformNode* c = Node();
    a->SetName(L"A");
    c->SetName(L"C");
    CMorvekDocument* copy = m_document->CreateTreeCopy(true);
    ASSERT_NE(copy, m_document);
    EXPECT_EQ(Container()->ActiveDocument(), copy);
    const std::vector<CMorvekSceneNode*> roots = Roots(copy);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Name(), CMorvekString(L"A"));
    EXPECT_EQ(roots[1]->Name(), CMorvekString(L"C"));
    // The copy also has its defaults at index 0, even for section planes, of which the source
    // scene holds none.
    ASSERT_NE(copy->TransformNodes(0), nullptr);
    EXPECT_NE(copy->SectionPlane(0), nullptr);

    CMorvekDocument* only_deleted = CMorvekDocument::Create(true);
    Node(nullptr, only_deleted)->MarkAsDeleted(true);
    // With no live root to copy the result is still a new document, empty and active, rather than
    // null.
    CMorvekDocument* empty = only_deleted->CreateTreeCopy(true);
    EXPECT_TRUE(Roots(empty).empty());
    EXPECT_EQ(Container()->ActiveDocument(), empty);
}

// The kind mask decides what is copied: with geometry alone the root's transform stays and the
// answer is false, and with the transform bit added the root gets a new transform and the answer
// is true. A document without roots answers true.
TEST_F(CMorvekDocumentSceneTest, ResourcesCopyAnswersForTheFirstRoot)
{
    CMorvekDocument* empty = CMorvekDocument::Create(true);
    EXPECT_TRUE(empty->CreateReferencedResourcesCopy(empty, ENTITY_GEOMETRY, true));
    CMorvekTransformNode* root = Node();
    CMorvekTransform* transform = Place(root, CMorvekMatrix());
    EXPECT_FALSE(m_document->CreateReferencedResourcesCopy(m_document, ENTITY_GEOMETRY, true));
    EXPECT_EQ(root->LocalTransform(), transform);
    EXPECT_TRUE(m_document->CreateReferencedResourcesCopy(m_document, ENTITY_GEOMETRY | ENTITY_TRANSFORM, true));
    EXPECT_NE(root->LocalTransform(), transform);
}

// Holds the scale expected for a document in millimetres. The factor 0.001 turns lengths into
// metres.
class CMorvekDocumentUnitTest : public CMorvekDocumentSceneTest
{
protected:
    static constexpr double kMillimetre = 0.001;
    const CMorvekMatrix m_scale = CMorvekMatrix::CreateScalling(kMillimetre, kMillimetre, kMillimetre);
};

// A single transform node as root takes the scale into its own transform, so no assembly is added
// above it.
TEST_F(CMorvekDocumentUnitTest, ScalesTheSingleTransformNodeRootAfterItsPlacement)
{
    m_document->SetLengthUnit(LENGTH_UNIT_MILLIMETER);
    CMorvekTransformNode* root = Node();
    const CMorvekMatrix placement = CMorvekMatrix::CreateTranslation(10, 20, 30);
    Place(root, placement);
    CMorvekTransformNode* child = Node(root);
    Place(child, CMorvekMatrix::CreateRotaionAroundZ(0.3));
    const CMorvekMatrix child_world = child->LocalToWorldMatrix(true);
    m_document->ApplyUnitToDocument();
    // The scale stands on the left and so acts after the placement: the offset (10, 20, 30)
    // becomes (0.01, 0.02, 0.03).
    ExpectNear(root->LocalTransform()->Matrix(), m_scale * placement);
    // The child's own transform needs no change, since it inherits the scale through its root.
    ExpectNear(child->LocalToWorldMatrix(true), m_scale * child_world);
    // A second call must do nothing, otherwise the scale would be applied twice and reach
    // 0.000001.
    m_document->ApplyUnitToDocument();
    ExpectNear(root->LocalTransform()->Matrix(), m_scale * placement);
    EXPECT_EQ(Roots(m_document), Nodes({root}));
}

// Several roots cannot take the scale in one place, so they move below a new assembly that carries
// it and becomes the only root.
TEST_F(CMorvekDocumentUnitTest, PutsSeveralRootsBelowANewAssembly)
{
    m_document->SetLengthUnit(LENGTH_UNIT_MILLIMETER);
    CMorvekSectionPlane* first = Plane(nullptr, CMorvekMatrix::CreateTranslation(1, 0, 0));
    CMorvekTransformNode* second = Node();
    m_document->ApplyUnitToDocument();
    const std::vector<CMorvekSceneNode*> roots = Roots(m_document);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(roots[0]->IsAssembly());
    // In list order: transform nodes before section planes.
    EXPECT_EQ(ChildrenOf(roots[0]), Nodes({second, first}));
    ExpectNear(roots[0]->LocalTransform()->Matrix(), m_scale);
    // The plane keeps its own transform and gets the scale from the assembly: its offset of 1 ends
    // up at 0.001.
    ExpectNear(first->LocalToWorldMatrix(true), m_scale * CMorvekMatrix::CreateTranslation(1, 0, 0));
}

// The flag records that the unit was applied. A document in its initial unit sets it without
// touching the root, so a later change to millimetres has no effect. A document without roots
// leaves it clear, so the first call after a node arrives still scales.
TEST_F(CMorvekDocumentUnitTest, MetresOnlySetTheFlagAndNoRootsLeaveItClear)
{
    CMorvekTransformNode* root = Node();
    m_document->ApplyUnitToDocument();
    EXPECT_EQ(root->LocalTransform(), nullptr);
    m_document->SetLengthUnit(LENGTH_UNIT_MILLIMETER);
    m_document->ApplyUnitToDocument();
    EXPECT_EQ(root->LocalTransform(), nullptr);

    CMorvekDocument* empty = CMorvekDocument::Create(true);
    empty->SetLengthUnit(LENGTH_UNIT_MILLIMETER);
    empty->ApplyUnitToDocument();
    CMorvekTransformNode* later = Node(nullptr, empty);
    // The node had no transform, so it is given one that holds the scale alone.
    empty->ApplyUnitToDocument();
    ASSERT_NE(later->LocalTransform(), nullptr);
    ExpectNear(later->LocalTransform()->Matrix(), m_scale);
}

// A tree copy shares its source's transforms: scaling the copy must not move the source.
TEST_F(CMorvekDocumentUnitTest, LeavesATransformSharedWithOtherNodesAsItIs)
{
    CMorvekTransformNode* root = Node();
    const CMorvekMatrix placement = CMorvekMatrix::CreateTranslation(10, 0, 0);
    CMorvekTransform* shared = Place(root, placement);
    CMorvekDocument* copy = m_document->CreateTreeCopy(true);
    copy->SetLengthUnit(LENGTH_UNIT_MILLIMETER);
    copy->ApplyUnitToDocument();
    // Compared exactly, not nearly: the source's transform must not have been written to at all.
    EXPECT_EQ(shared->Matrix(), placement);
    const std::vector<CMorvekSceneNode*> roots = Roots(copy);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NE(roots[0]->LocalTransform(), shared);
    // The replacement transform belongs to the copy's document, so the copy no longer depends on
    // the source for its placement.
    EXPECT_EQ(roots[0]->LocalTransform()->ID().Document(), copy);
    ExpectNear(roots[0]->LocalTransform()->Matrix(), m_scale * placement);
    // The copy has let go of the shared transform, which leaves the source's root as its one user.
    EXPECT_EQ(shared->ReferenceCount(), 1);
}

} // namespace
} // namespace Morvek
