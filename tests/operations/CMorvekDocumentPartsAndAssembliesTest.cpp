/*
 * Checks how SetPartsAndAssemblies regroups a scene into parts and assemblies without moving any
 * object in the world. The tests build trees from named nodes, shared or missing transforms and
 * documents placed in one another, run the operation and then look at parents, node types,
 * deletion marks and matrices. Three effects recur: automatically named groups with one child are
 * folded into that child, groups without live content are removed, and top-level objects are
 * gathered under a new part.
 */
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/SceneGraphTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Morvek
{

namespace
{

class PartsAndAssembliesTest : public SceneGraphTest
{
protected:
    // Without a document the object goes into m_document; a definition's own content needs the
    // second argument.
    CMorvek3DObject* Object(CMorvekSceneNode* parent, CMorvekDocument* document = nullptr) const
    {
        CMorvek3DObject* object = CMorvek3DObject::Create(document != nullptr ? document : m_document);
        object->SetParent(parent);
        return object;
    }

    CMorvekTransformNode* Named(const wchar_t* name, CMorvekSceneNode* parent) const
    {
        CMorvekTransformNode* node = Node(parent);
        node->SetName(name);
        return node;
    }

    static CMorvekMatrix Move(double x, double y, double z) { return CMorvekMatrix::CreateTranslation(x, y, z); }

    // Combines a rotation with a shift. Such products depend on their order, so a fold that
    // multiplies the wrong way round gives a different placement, which plain shifts would hide.
    static CMorvekMatrix Turn(double angle, double x)
    {
        return Move(x, 0, 0) * CMorvekMatrix::CreateRotaionAroundZ(angle);
    }

    // Keyed by the object itself, so a placement can be compared after the object has been given
    // another parent.
    std::map<CMorvekSceneNode*, CMorvekMatrix> WorldOfLiveObjects() const
    {
        std::map<CMorvekSceneNode*, CMorvekMatrix> worlds;
        for (unsigned index = 1; index < m_document->TableSize(ENTITY_3D_OBJECT); ++index)
        {
            auto* object = dynamic_cast<CMorvekSceneNode*>(m_document->Objects(index));
            if (object != nullptr && !object->IsDeleted())
            {
                worlds.emplace(object, object->LocalToWorldMatrix(true));
            }
        }
        return worlds;
    }
};

TEST_F(PartsAndAssembliesTest, KeepsEveryWorldPlacementOfAVariedTree)
{
    // Shared and missing transforms, automatic and other names, nested assemblies, top-level objects.
    CMorvekTransformNode* root = Named(L"Gearbox", nullptr);
    Place(root, Move(1, 0, 0));
    CMorvekTransformNode* wrapper = Named(L"Assembly~7", root);
    CMorvekTransform* sharedT = Place(wrapper, Turn(0.5, 2));
    CMorvekTransformNode* twin = Named(L"Transform~9", root);
    // T now has two holders. Folding the wrapper must not write a changed matrix into T, or
    // everything under this twin would move with it.
    twin->SetLocalTransform(sharedT);
    CMorvekTransformNode* twinChild = Node(twin);
    Place(twinChild, Move(0, 3, 0));
    Object(twinChild);
    CMorvekTransformNode* part = Node(wrapper);
    CMorvekTransform* sharedU = Place(part, Turn(1.0, -1));
    Object(part);
    Object(part);
    CMorvekTransformNode* elsewhere = Named(L"Gear", root);
    Object(elsewhere);
    // A node elsewhere under a holder of T shares U as well.
    CMorvekTransformNode* sharer = Node(twin);
    sharer->SetLocalTransform(sharedU);
    Object(sharer);

    CMorvekTransformNode* outer = Named(L"", nullptr);
    Place(outer, Move(0, 0, 5));
    CMorvekTransformNode* middle = Named(L"3DGeom~2", outer);
    Place(middle, Turn(0.25, 4));
    // An automatic name, no transform and a single child: this node has to be folded away, which
    // is checked at the end.
    CMorvekTransformNode* inner = Named(L"Assembly", middle);
    CMorvekTransformNode* leaf = Named(L"~3", inner);
    Place(leaf, Move(7, 0, 0));
    Object(leaf);
    // A top-level object with a transform of its own, next to one without; both must keep their
    // place when they are gathered under a part.
    Object(nullptr)->SetLocalTransform(Place(nullptr, Move(9, 9, 9)));
    Object(nullptr);
    Place(Object(Named(L"Bracket", Named(L"Assembly~4", root))), Turn(2.0, 1));

    const std::map<CMorvekSceneNode*, CMorvekMatrix> before = WorldOfLiveObjects();
    m_document->SetPartsAndAssemblies();
    const std::map<CMorvekSceneNode*, CMorvekMatrix> after = WorldOfLiveObjects();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [object, world] : before)
    {
        // Looking the object up with at() makes the test fail if an object was replaced by
        // another, even when the counts agree.
        ExpectNear(after.at(object), world);
    }
    EXPECT_TRUE(inner->IsDeleted());
    EXPECT_FALSE(root->IsDeleted());
}

TEST_F(PartsAndAssembliesTest, FoldsAnAutomaticAssemblyWithASingleChild)
{
    enum class Child
    {
        PrivateTransform,
        SharedTransform,
        NoTransform,
        NotAutomatic,
        NoChild
    };
    for (const Child kind :
         {Child::PrivateTransform, Child::SharedTransform, Child::NoTransform, Child::NotAutomatic, Child::NoChild})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        m_document->Reset();
        CMorvekTransformNode* top = Named(L"Top", nullptr);
        CMorvekTransformNode* assembly = Named(kind == Child::NotAutomatic ? L"Gearbox" : L"Assembly~4", top);
        assembly->SetNodeType(CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
        CMorvekTransform* t = Place(assembly, Move(1, 2, 3));
        // Gives the top node a second child, so that it still holds something live when the
        // assembly goes without leaving a child behind.
        Object(top);
        if (kind == Child::NoChild)
        {
            m_document->SetPartsAndAssemblies();
            EXPECT_TRUE(assembly->IsDeleted());
            EXPECT_EQ(ChildrenOf(top).size(), 1u);
            continue;
        }
        CMorvekTransformNode* child = Node(assembly);
        Object(child);
        CMorvekTransform* u = kind == Child::NoTransform ? nullptr : Place(child, Move(0, 0, 1));
        if (kind == Child::SharedTransform)
        {
            // A second holder of U, so the fold may not change U in place.
            Node(top)->SetLocalTransform(u);
        }

        m_document->SetPartsAndAssemblies();
        if (kind == Child::NotAutomatic)
        {
            EXPECT_FALSE(assembly->IsDeleted());
            EXPECT_EQ(child->Parent(false), assembly);
            continue;
        }
        EXPECT_TRUE(assembly->IsDeleted());
        EXPECT_EQ(child->Parent(false), top);
        // The assembly's shift and the child's add up to (1, 2, 3) + (0, 0, 1) = (1, 2, 4). A
        // child without a transform gets the assembly's (1, 2, 3) alone.
        ExpectNear(child->LocalTransform()->Matrix(), Move(1, 2, 4 - (kind == Child::NoTransform ? 1 : 0)));
        switch (kind)
        {
        case Child::PrivateTransform:
            // A transform used by this child alone is reused for the product, and the assembly's
            // is left as the identity.
            EXPECT_EQ(child->LocalTransform(), u);
            EXPECT_TRUE(t->Matrix().IsIdentity());
            break;
        case Child::SharedTransform:
            // The child gets another transform for the product, while U keeps its matrix for the
            // other holder.
            EXPECT_NE(child->LocalTransform(), u);
            ExpectNear(u->Matrix(), Move(0, 0, 1));
            break;
        default:
            // Reached by the child without a transform, as the two remaining kinds have left the
            // loop body above. It takes over the assembly's transform object itself.
            EXPECT_EQ(child->LocalTransform(), t);
            break;
        }
    }
}

TEST_F(PartsAndAssembliesTest, GathersTopLevelObjectsUnderOnePartOnce)
{
    CMorvek3DObject* objects[] = {Object(nullptr), Object(nullptr), Object(nullptr)};
    CMorvekTransformNode* assembly = Node();
    assembly->SetNodeType(CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
    Object(assembly);
    // Counted before the call, so the difference shows how many nodes the operation creates.
    const unsigned nodes = m_document->TableSize(ENTITY_TRANSFORM_NODE);

    m_document->SetPartsAndAssemblies();
    CMorvekSceneNode* part = objects[0]->Parent(false);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->NodeType(), CMorvekSceneNode::NODE_TYPE_PART);
    EXPECT_EQ(ChildrenOf(part), Nodes({objects[0], objects[1], objects[2]}));
    EXPECT_EQ(part->Parent(false), nullptr);
    EXPECT_EQ(assembly->Parent(false), nullptr);
    // One part for all three objects, not one for each.
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM_NODE), nodes + 1);
    // The default node at index 0 holds nothing.
    EXPECT_TRUE(m_document->TransformNodes(0)->IsDeleted());

    m_document->SetPartsAndAssemblies();
    // A second run finds the objects under their part and must not wrap them again.
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM_NODE), nodes + 1);
    EXPECT_EQ(objects[0]->Parent(false), part);
}

TEST_F(PartsAndAssembliesTest, RemovesGroupsThatHoldNothingLive)
{
    CMorvekTransformNode* top = Named(L"Top", nullptr);
    CMorvekTransformNode* wrapper = Named(L"Assembly~2", top);
    wrapper->SetNodeType(CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
    Place(wrapper, Move(1, 0, 0));
    // While this empty part counts as a child, the wrapper has two. It can be folded into the
    // other child only once the empty one is out of the way, and a single call has to manage both.
    CMorvekTransformNode* emptyPart = Node(wrapper);
    emptyPart->SetNodeType(CMorvekSceneNode::NODE_TYPE_PART);
    CMorvekTransformNode* kept = Node(wrapper);
    CMorvek3DObject* object = Object(kept);
    CMorvekTransformNode* ghosts = Named(L"Ghosts", top);
    // The group has an ordinary name and still holds an object, but one marked as deleted, so it
    // must be treated as empty.
    Object(ghosts)->MarkAsDeleted(true);

    const CMorvekMatrix world = object->LocalToWorldMatrix(true);
    m_document->SetPartsAndAssemblies();
    EXPECT_TRUE(emptyPart->IsDeleted());
    EXPECT_TRUE(wrapper->IsDeleted());
    EXPECT_TRUE(ghosts->IsDeleted());
    EXPECT_EQ(kept->Parent(false), top);
    // The kept node moved up past the wrapper, so the wrapper's shift of 1 along x has to be
    // carried on below it.
    ExpectNear(object->LocalToWorldMatrix(true), world);
}

TEST_F(PartsAndAssembliesTest, ProcessesEachDefinitionOnceAndEndsOnMutualInstances)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvek3DObject* inside = Object(nullptr, definition);
    CMorvekTransformNode* top = Named(L"Top", nullptr);
    for (int k = 0; k < 2; ++k)
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetDefinitionDocument(definition);
        instance->SetParent(top);
    }
    // The definition places the document back, as a file may have it.
    CMorvekDocumentInstance* back = CMorvekDocumentInstance::Create(definition);
    // Closes a loop from the document to the definition and back. A walk that followed placements
    // without remembering the documents it had visited would not end.
    PlaceAsAFileMay(back, m_document);
    const unsigned definitionNodes = definition->TableSize(ENTITY_TRANSFORM_NODE);

    m_document->SetPartsAndAssemblies();
    // Two instances lead to the definition, yet its one top-level object gets a single new part.
    EXPECT_EQ(definition->TableSize(ENTITY_TRANSFORM_NODE), definitionNodes + 1);
    EXPECT_EQ(inside->Parent(false)->NodeType(), CMorvekSceneNode::NODE_TYPE_PART);
    EXPECT_EQ(back->NodeType(), CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
    EXPECT_FALSE(top->IsDeleted());
    EXPECT_EQ(ChildrenOf(top).size(), 2u);
}

// Folding a chain moves its last node up one step at a time; off every loop the moves skip SetParent's walk up,
// which where documents place each other in a loop they all take. Either way the chain folds alike.
TEST_F(PartsAndAssembliesTest, FoldsAChainAlikeWhetherItsMovesAreCheckedOrNot)
{
    constexpr int kDepth = 40;
    std::vector<std::vector<CMorvekMatrix>> folded;
    // The case without a loop has to run first: the looped document made in the second pass is not
    // removed here, so it would still be there for a pass after it.
    for (const bool placementsLoop : {false, true})
    {
        SCOPED_TRACE(placementsLoop ? "documents placing each other in a loop" : "no loop");
        CMorvekDocument* document = CMorvekDocument::Create(true);
        if (placementsLoop)
        {
            CMorvekDocument* looped = CMorvekDocument::Create(true);
            CMorvekDocumentInstance* self = CMorvekDocumentInstance::Create(looped);
            // The loop is a document that places itself and has no link to the chain's document,
            // so it can affect the fold only through a check that covers more than the document
            // being folded.
            self->SetDefinitionDocument(looped);
        }
        CMorvekSceneNode* level = CMorvekTransformNode::Create(document);
        CMorvekSceneNode* chainTop = level;
        for (int k = 1; k < kDepth; ++k)
        {
            CMorvekSceneNode* next = CMorvekTransformNode::Create(document);
            next->SetParent(level);
            level = next;
            CMorvekTransform* transform = CMorvekTransform::Create(document);
            // Every level below the top gets a different angle, and shifts that cycle through 1, 2
            // and 0; k = 4 gives 0.4 and 1. A level skipped or applied twice would change the
            // product.
            transform->LoadMatrix(Turn(0.1 * k, k % 3));
            level->SetLocalTransform(transform);
        }
        CMorvek3DObject* object = Object(level, document);
        const CMorvekMatrix world = object->LocalToWorldMatrix(true);
        document->SetPartsAndAssemblies();
        EXPECT_TRUE(chainTop->IsDeleted());
        ExpectNear(object->LocalToWorldMatrix(true), world);
        // What is left of the chain above the object, nearest first.
        std::vector<CMorvekMatrix> above;
        for (const CMorvekSceneNode* node = object->Parent(false); node != nullptr; node = node->Parent(false))
        {
            // A node without a transform counts as the identity, so both runs give lists that can
            // be compared entry by entry.
            above.push_back(node->LocalTransform() != nullptr ? node->LocalTransform()->Matrix() : CMorvekMatrix());
        }
        folded.push_back(above);
    }
    ASSERT_EQ(folded[0].size(), folded[1].size());
    for (std::size_t k = 0; k < folded[0].size(); ++k)
    {
        // Compared exactly and not within a tolerance: both ways must multiply the same matrices
        // in the same order, since another order of rounding could already differ in the last
        // digits.
        EXPECT_EQ(folded[0][k], folded[1][k]);
    }
}

} // namespace

} // namespace Morvek
