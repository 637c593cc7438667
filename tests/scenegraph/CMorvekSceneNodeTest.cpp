/*
 * Checks a scene node by itself and together with its nearest neighbours: its defaults, type
 * names, hide property, deletion with undo, destruction, and the record it leaves in an archive.
 * The tests build small trees in the fixture's document. Where a record matters, they turn one
 * node into a list of tokens, edit that list if the case needs it, and let a second node read it.
 * What the second node then holds is compared with the first node or with values set beforehand.
 * Older records hold fewer fields, so one test steps through several versions.
 */
#include "scenegraph/CMorvekSceneNode.h"

#include "SceneGraphTest.h"
#include "foundation/CMorvekString.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::S;
using Testing::U;

class CMorvekSceneNodeTest : public SceneGraphTest
{
protected:
    // m_node below m_parent, with a transform, a pivot and the children m_first and m_second.
    void MakeLinkedNode()
    {
        // m_first is made before m_second, and the record tests count on that order in the child
        // list. The pivot is not the identity, so one lost on the way would show.
        m_parent = Node();
        m_node = Node(m_parent);
        m_transform = Place(m_node, CMorvekMatrix::CreateTranslation(1, 2, 3));
        m_first = Node(m_node);
        m_second = Node(m_node);
        m_node->SetPivoteTransform(CMorvekMatrix::CreateScalling(2, 3, 4));
    }

    CMorvekTransformNode* m_parent = nullptr;
    CMorvekTransformNode* m_node = nullptr;
    CMorvekTransform* m_transform = nullptr;
    CMorvekTransformNode* m_first = nullptr;
    CMorvekTransformNode* m_second = nullptr;
};

// memberCount is 1 for the name alone and 2 once the hide property joins it. A node without such
// geometry counts as hidden from the start, which is why hiddenAtFirst is the opposite of
// hasGeometry in both rows.
struct GeometryCase
{
    bool hasGeometry;
    int memberCount;
    bool hiddenAtFirst;
};

class CMorvekSceneNodeGeometryTest : public CMorvekSceneNodeTest, public ::testing::WithParamInterface<GeometryCase>
{
};

TEST_P(CMorvekSceneNodeGeometryTest, HideGeometryIsAPropertyOnlyWithNonRenderableGeometry)
{
    const GeometryCase& which = GetParam();
    UnstoredNode node(ENTITY_TRANSFORM_NODE, which.hasGeometry);
    EXPECT_EQ(node.HasNonRenderableGeometry(), which.hasGeometry);
    EXPECT_EQ(node.IsNonRenderableGeometryHidden(), which.hiddenAtFirst);
    EXPECT_EQ(node.DataMembersCount(), which.memberCount);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    EXPECT_NE(node.DataMember(0, &kind, &name, false), nullptr);
    EXPECT_EQ(name, CMorvekString(L"Name"));
    // Index 2 lies past the end in both rows, as the larger count is 2. Index 1 is asked for last,
    // so kind and name hold its answer when they are checked below.
    EXPECT_EQ(node.DataMember(2, &kind, &name, false), nullptr);
    const void* hide = node.DataMember(1, &kind, &name, false);
    if (!which.hasGeometry)
    {
        EXPECT_EQ(hide, nullptr);
        return;
    }
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_BOOL);
    EXPECT_EQ(name, CMorvekString(L"Hide Geometry"));
    // The row with geometry starts out not hidden, so the flag found true afterwards must come
    // from this change.
    node.DataMemberValueChanged(true, 1);
    EXPECT_TRUE(node.IsNonRenderableGeometryHidden());
}

INSTANTIATE_TEST_SUITE_P(Geometry, CMorvekSceneNodeGeometryTest,
                         ::testing::Values(GeometryCase{false, 1, true}, GeometryCase{true, 2, false}));

TEST_F(CMorvekSceneNodeTest, StartsAsATransformRootWithDefaults)
{
    CMorvekTransformNode* node = Node();
    node->SetNodeType(CMorvekSceneNode::NODE_TYPE_TRANSFORM);
    EXPECT_EQ(node->Parent(false), nullptr);
    EXPECT_EQ(node->LocalTransform(), nullptr);
    EXPECT_TRUE(ChildrenOf(node).empty());
    EXPECT_FALSE(node->IsHidden());
    EXPECT_FALSE(node->IsFixed());
    EXPECT_EQ(node->Tag(), -1);
    EXPECT_TRUE(node->PivoteTransform().IsIdentity());
    // The values differ from the defaults checked above, so a setter without effect would fail
    // here. Hiding and fixing are then taken back, to show both directions.
    node->SetPivoteTransform(CMorvekMatrix::CreateTranslation(1, 2, 3));
    node->SetTag(7);
    node->Hide();
    node->Fix();
    EXPECT_EQ(node->PivoteTransform(), CMorvekMatrix::CreateTranslation(1, 2, 3));
    EXPECT_EQ(node->Tag(), 7);
    EXPECT_TRUE(node->IsHidden() && node->IsFixed());
    node->UnHide();
    node->UnFix();
    EXPECT_FALSE(node->IsHidden() || node->IsFixed());
}

TEST_F(CMorvekSceneNodeTest, TypeNameFollowsTheNodeTypeAndAnyValueIsKept)
{
    CMorvekTransformNode* node = Node();
    // Values 7 and -3 match no named type: they give the general name and count as neither part
    // nor assembly.
    const struct
    {
        int type;
        const wchar_t* name;
    } cases[] = {{0, L"Part"}, {1, L"Assembly"}, {2, L"Transform"}, {7, L"Node"}, {-3, L"Node"}};
    for (const auto& which : cases)
    {
        node->SetNodeType(static_cast<CMorvekSceneNode::enumNodeType>(which.type));
        EXPECT_EQ(node->EntityTypeName(), CMorvekString(which.name)) << which.type;
        EXPECT_EQ(node->IsPart(), which.type == 0);
        EXPECT_EQ(node->IsAssembly(), which.type == 1);
    }
    // The loop ended on -3. Setting 7 again puts an unnamed value into the record, and the reader
    // must keep it rather than fall back to a known type.
    node->SetNodeType(static_cast<CMorvekSceneNode::enumNodeType>(7));
    CMorvekTransformNode* read = Node();
    Testing::TokenArchive archive(RecordFor(node, read));
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_EQ(static_cast<int>(read->NodeType()), 7);
    EXPECT_EQ(read->EntityTypeName(), CMorvekString(L"Node"));
}

// Root R owns its transform and has 20 children (enough to make any growing container move its entries). B was
// deleted on its own before; A shares its transform with a node outside the tree; the first child has a child.
TEST_F(CMorvekSceneNodeTest, DeletionCascadesThroughTheTreeAndRestoresExactlyWhatItTook)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransform* owned = Place(root, CMorvekMatrix::CreateTranslation(1, 0, 0));
    std::vector<CMorvekTransformNode*> children;
    for (int k = 0; k < 20; ++k)
    {
        children.push_back(Node(root));
    }
    CMorvekTransformNode* grandchild = Node(children[0]);
    CMorvekTransformNode* deleted_before = children[5];
    // Deleted by itself before the root goes, so the cascade must neither claim it as its own nor
    // bring it back with the others.
    deleted_before->MarkAsDeleted(true);
    CMorvekTransformNode* outside = Node();
    CMorvekTransform* shared = Place(outside, CMorvekMatrix::CreateTranslation(0, 1, 0));
    // This child goes with the root, but the transform keeps a live user in outside and so must
    // stay. The root's own transform has no second user and goes too.
    children[9]->SetLocalTransform(shared);

    // The second pass deletes a tree that is already deleted. The flags must come out as after the
    // first, above all for deleted_before, which must not turn into one the cascade took.
    for (int pass = 0; pass < 2; ++pass)
    {
        root->MarkAsDeleted(true);
        for (CMorvekTransformNode* child : children)
        {
            EXPECT_TRUE(child->IsDeleted());
            EXPECT_EQ(child->WasDeletedByIDTraversal(), child != deleted_before);
        }
        EXPECT_TRUE(grandchild->IsDeleted() && grandchild->WasDeletedByIDTraversal());
        EXPECT_TRUE(owned->IsDeleted() && owned->WasDeletedByIDTraversal());
        EXPECT_FALSE(shared->IsDeleted());
        EXPECT_FALSE(outside->IsDeleted());
    }
    // Here too the second pass must change nothing: deleted_before stays deleted although its
    // parent has been restored twice.
    for (int pass = 0; pass < 2; ++pass)
    {
        root->MarkAsDeleted(false);
        for (CMorvekTransformNode* child : children)
        {
            EXPECT_EQ(child->IsDeleted(), child == deleted_before);
        }
        EXPECT_FALSE(grandchild->IsDeleted());
        EXPECT_FALSE(owned->IsDeleted() || owned->WasDeletedByIDTraversal());
    }
}

TEST_F(CMorvekSceneNodeTest, WritesItsRecord)
{
    MakeLinkedNode();
    CMorvekTransformNode* node = m_node;
    const CMorvekMatrix pivot = node->PivoteTransform();
    node->SetNodeTypePart();
    node->Fix();
    node->HideNonRenderableGeometry(false);

    // Built in the order in which the fields are written: two flags, the base entity's part,
    // parent, transform, child count and children, node type, sixteen pivot elements, and four
    // closing tokens.
    ArchiveTokens expected{B(true), B(false)};
    // The qualified call writes the base entity's part alone, so this test need not spell out that
    // layout and holds when it changes.
    Append(expected, Testing::WrittenTokens([node](CMorvekArchiveBase* archive)
                                            { return node->CMorvekEntity::WriteIntoArchive(archive); }));
    Append(expected, IDRecord(m_parent));
    Append(expected, IDRecord(m_transform));
    expected.push_back(U(2));
    Append(expected, IDRecord(m_first));
    Append(expected, IDRecord(m_second));
    expected.push_back(U(CMorvekSceneNode::NODE_TYPE_PART));
    for (int k = 0; k < 16; ++k)
    {
        expected.push_back(D(pivot.M(k)));
    }
    Append(expected, {B(false), B(false), U(0), U(0)});
    EXPECT_EQ(Record(node), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([node](CMorvekArchiveBase* archive)
                                                { return node->WriteIntoArchive(archive); }));
}

TEST_F(CMorvekSceneNodeTest, ReadsItsRecordAppendingChildrenAndDroppingNullOnesWhenWritten)
{
    MakeLinkedNode();
    CMorvekTransformNode* node = m_node;
    node->Hide();
    CMorvekTransformNode* read = Node();
    CMorvekTransformNode* kept = Node(read);
    ArchiveTokens tokens = RecordFor(node, read);
    // A third child entry of index 0, between the two.
    const std::size_t children_at = tokens.size() - 16 - 4 - 1 - 6;
    // Counted back from the end: 4 closing tokens, 16 pivot elements, 1 node type and 6 for two
    // children of three tokens each. children_at is thus the first child's first token, and the
    // token before it is the count.
    ASSERT_EQ(tokens[children_at - 1], U(2));
    tokens[children_at - 1] = U(3);
    const ArchiveTokens null_child = {U(0), S(m_document->UUID().ToText()), U(ENTITY_TRANSFORM_NODE)};
    // Three tokens past children_at lies the boundary between the first and the second child.
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(children_at) + 3, null_child.begin(), null_child.end());

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_TRUE(read->IsHidden());
    EXPECT_EQ(read->Parent(false), m_parent);
    EXPECT_EQ(read->LocalTransform(), m_transform);
    EXPECT_EQ(read->PivoteTransform(), node->PivoteTransform());
    // kept was there before the read and stays in front, as reading appends. The entry of index 0
    // yields no child.
    EXPECT_EQ(ChildrenOf(read), Nodes({kept, m_first, m_second}));
    // The transform's own record carries its users: reading a node changes neither count nor set.
    EXPECT_EQ(m_transform->ReferenceCount(), 1);
    // Of four entries (kept, m_first, the null one, m_second) three are written, so the count
    // matches the nodes that follow it.
    ArchiveTokens written = Record(read);
    EXPECT_EQ(written[children_at - 1], U(3));

    // The record names the slot of read, which alone takes it.
    const auto reader = [read](CMorvekArchiveBase* in) { return read->ReadFromArchive(in); };
    // These runs come last because they read into the same node again, and reading adds to the
    // children it already has.
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
}

// A pivot equal to the identity but for its bits (a negative zero, a NaN) is no identity: it is kept, written
// and read back as it was set. Setting the identity again gives the identity.
TEST_F(CMorvekSceneNodeTest, KeepsEveryBitOfAPivotThroughCopiesAndRecords)
{
    CMorvekMatrix pivot;
    pivot.M(0, 1) = -0.0;
    pivot.M(3, 2) = std::numeric_limits<double>::quiet_NaN();
    // Bytes are compared because == on doubles misjudges both values: -0.0 equals 0.0, while a NaN
    // does not equal itself.
    const auto same_bits = [](const CMorvekMatrix& a, const CMorvekMatrix& b)
    { return std::memcmp(&a.Xform(), &b.Xform(), sizeof(CMorvekXform)) == 0; };
    CMorvekTransformNode* node = Node();
    node->SetPivoteTransform(pivot);
    EXPECT_TRUE(same_bits(node->PivoteTransform(), pivot));

    CMorvekTransformNode* read = Node();
    Testing::TokenArchive archive(RecordFor(node, read));
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(same_bits(read->PivoteTransform(), pivot));
    CMorvekTransformNode* assigned = Node();
    *assigned = *read;
    EXPECT_TRUE(same_bits(assigned->PivoteTransform(), pivot));

    node->SetPivoteTransform(CMorvekMatrix());
    EXPECT_TRUE(same_bits(node->PivoteTransform(), CMorvekMatrix()));
    // read still holds the odd pivot, so the record of an identity must overwrite it and not
    // merely leave it alone.
    Testing::TokenArchive identity(RecordFor(node, read));
    ASSERT_TRUE(read->ReadFromArchive(&identity));
    EXPECT_TRUE(same_bits(read->PivoteTransform(), CMorvekMatrix()));
}

TEST_F(CMorvekSceneNodeTest, ReadsExactlyTheFieldsEachVersionHolds)
{
    const CMorvekMatrix pivot = CMorvekMatrix::CreateTranslation(4, 5, 6);
    // The pivot is absent at 10000 and present from 10011 on. 10011 and 10015 lie on either side
    // of 10012, where the hidden flag comes in, and 10030 and 10031 on either side of the
    // geometry.
    for (const unsigned version : {10000u, 10011u, 10015u, 10025u, 10030u, 10031u})
    {
        CMorvekTransformNode* node = Node();
        ArchiveTokens tokens =
            VersionedNodeRecord(version, node->ID(), L"Part", CMorvekSceneNode::NODE_TYPE_PART, pivot, true, true);
        const std::size_t length = tokens.size();
        // An extra token behind the record: a reader that took a field too many would count past
        // length, and one that skipped a field would stop short of it.
        tokens.push_back(U(0xC0FFEEu));
        const Testing::ScopedLastReadVersion reading(version);
        // Set to true beforehand, so that a record holding the flag shows by turning it off.
        node->HideNonRenderableGeometry(true);
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(node->ReadFromArchive(&archive)) << version;
        EXPECT_EQ(archive.ReadCount(), length) << version;
        EXPECT_TRUE(node->IsFixed());
        EXPECT_TRUE(node->IsPart());
        EXPECT_EQ(node->PivoteTransform().IsIdentity(), version <= 10000) << version;
        EXPECT_EQ(node->HasNonRenderableGeometry(), version >= 10031) << version;
        EXPECT_EQ(node->IsNonRenderableGeometryHidden(), version < 10012) << version;
    }
}

TEST_F(CMorvekSceneNodeTest, AGoneNodeLeavesItsTransformAndItsParent)
{
    CMorvekTransformNode* parent = Node();
    CMorvekTransformNode* first = Node(parent);
    CMorvekTransformNode* second = Node(parent);
    CMorvekTransformNode* third = Node(parent);
    CMorvekTransform* shared = Place(first, CMorvekMatrix::CreateTranslation(1, 0, 0));
    second->SetLocalTransform(shared);
    third->SetLocalTransform(shared);
    // Two ways of letting go of the shared transform: first is destroyed, second is given none.
    // third must be left as its one user.
    CMorvekEntity::Destroy(first);
    second->SetLocalTransform(nullptr);
    std::vector<CMorvekSceneNode*> users;
    shared->ListSceneNodesReferencingThisTransform(users, false);
    EXPECT_EQ(users, Nodes({third}));
    EXPECT_EQ(ChildrenOf(parent), Nodes({second, third}));
    EXPECT_EQ(parent->getNumChildren(false), 2);
    // The children outlive their parent and become roots, so second can go below its former
    // sibling third.
    CMorvekEntity::Destroy(parent);
    EXPECT_EQ(second->Parent(false), nullptr);
    EXPECT_EQ(second->SetParent(third), third->ID());
    EXPECT_EQ(ChildrenOf(third), Nodes({second}));
}

} // namespace
} // namespace Morvek
