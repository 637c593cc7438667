/*
 * Checks how a helper holds, writes and reads its basic helper, and how a scene node numbers,
 * owns, stores and copies its helpers. Objects are written to lists of typed tokens, which the
 * tests compare whole, or change in single places before reading them back. A helper's record runs
 * in a fixed order: properties, index, owner, first flag, class name, description, the basic
 * helper's own record and the last flag. The token positions used in the tests rest on that order.
 */
#include "scenegraph/CMorvekHelper.h"

#include "AttachmentTestKinds.h"
#include "SceneGraphTest.h"
#include "foundation/CMorvekStructureDescription.h"
#include "foundation/CMorvekUUID.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekHelper3DPoint.h"
#include "scenegraph/CMorvekHelperArrow.h"
#include "scenegraph/CMorvekHelperRect.h"
#include "scenegraph/CMorvekHelperXYZAxes.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::S;
using Testing::U;

// Supplies records as token lists, so that two objects can be compared by all they write without a
// comparison of their own, and builds records of older versions by hand.
class CMorvekHelperTest : public SceneGraphTest
{
protected:
    static ArchiveTokens RecordOf(CMorvekDataMembersManager& object)
    {
        return Testing::WrittenTokens([&object](CMorvekArchiveBase* archive)
                                      { return object.WriteIntoArchive(archive); });
    }

    // The record of a helper whose basic helper is a default 3D point helper, after the basic helper's class name:
    // the description and the record.
    static ArchiveTokens DefaultPointDescriptionAndRecord()
    {
        CMorvekHelper3DPoint point;
        ArchiveTokens tokens =
            Testing::WrittenTokens([&point](CMorvekArchiveBase* archive)
                                   { return CMorvekStructureDescription(&point).WriteIntoArchive(archive); });
        // The description has to come first: it tells a reader the layout of the record that
        // follows, as it does in a helper's record.
        Append(tokens, RecordOf(point));
        return tokens;
    }

    static void ExpectDefaultPoint(const CMorvekHelper& helper)
    {
        // A failed ASSERT leaves only this function, not the test that called it, but it does keep
        // the lines below from using a null basic helper.
        ASSERT_NE(helper.BasicHelper(), nullptr);
        CMorvekHelper3DPoint point;
        EXPECT_EQ(helper.BasicHelper()->ClassName(), CMorvekString(L"CMorvekHelper3DPoint"));
        EXPECT_EQ(RecordOf(*helper.BasicHelper()), RecordOf(point));
    }

    // A helper record as files of the version hold it, for a basic helper of the class whose own record is one
    // unsigned (a TestBasicHelper of that name), with a last flag of true where the version has one.
    static ArchiveTokens VersionedRecord(unsigned version, const wchar_t* class_name)
    {
        // Properties, index 2, three tokens for a default owner, then the first flag. Index and
        // flag differ from a new helper's -1 and false, so a test can see that they were read.
        ArchiveTokens tokens{B(false), U(2), U(0), S(CMorvekUUID().ToText()), U(0), B(true)};
        if (version < 10030)
        {
            // Older records hold one more unsigned between the first flag and the class name,
            // which the reader must take to stay in step. No test looks for its value.
            tokens.push_back(U(99));
        }
        tokens.push_back(S(class_name));
        TestBasicHelper basic(class_name);
        basic.value = 5;
        if (version >= 10030)
        {
            // From 10030 on the layout of the basic helper's record stands before it, which is
            // what lets a reader pass over a class it cannot make.
            Append(tokens,
                   Testing::WrittenTokens([&basic](CMorvekArchiveBase* archive)
                                          { return CMorvekStructureDescription(&basic).WriteIntoArchive(archive); }));
        }
        Append(tokens, RecordOf(basic));
        if (version >= 10068)
        {
            tokens.push_back(B(true));
        }
        return tokens;
    }

    // A node with two helpers: a point at (1, 2, 3) and axes.
    CMorvekTransformNode* NodeWithHelpers()
    {
        CMorvekTransformNode* node = Node();
        node->AddNewHelper(
            new CMorvekHelper3DPoint(CMorvek3DVertex(1, 2, 3), 2.0, CMorvekMatrix(), CMorvekColor(1, 0, 0, 1), true));
        node->AddNewHelper(new CMorvekHelperXYZAxes());
        return node;
    }

    static std::vector<CMorvekHelper*> HelpersOf(CMorvekSceneNode* node)
    {
        std::vector<CMorvekHelper*> helpers;
        node->ListHelpers(helpers);
        return helpers;
    }
};

TEST_F(CMorvekHelperTest, HoldsACopyOfItsOwn)
{
    CMorvekPtr<CMorvekHelper3DPoint> given =
        new CMorvekHelper3DPoint(CMorvek3DVertex(1, 2, 3), 1.0, CMorvekMatrix(), CMorvekColor(), false);
    CMorvekHelper helper(given.Get());
    // Moved after the helper was made: a shared point would now stand at (9, 9, 9), while the
    // helper's copy must stay at (1, 2, 3).
    given->SetPosition(CMorvek3DVertex(9, 9, 9));
    // One reference, the test's own: the helper has kept no hold on the point it was given.
    EXPECT_EQ(given->ReferenceCount(), 1);
    ASSERT_NE(helper.BasicHelper(), given.Get());
    auto* held = dynamic_cast<CMorvekHelper3DPoint*>(helper.BasicHelper());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Position(), CMorvek3DVertex(1, 2, 3));
    EXPECT_EQ(held->ReferenceCount(), 1);
    EXPECT_EQ(helper.Index(), -1);
    EXPECT_TRUE(helper.Owner().IsDefault());
    EXPECT_FALSE(helper.FirstFlag() || helper.LastFlag());
}

TEST_F(CMorvekHelperTest, StandsADefaultPointInForWhatGivesNoCopy)
{
    Destructions destructions;
    // The destruction counter serves all three cases and is not reset between them, so the
    // expected numbers are running totals: 0, then 0 + 1 = 1, then 1 + 2 = 3.
    const struct
    {
        const char* what;
        CMorvekBasicHelper* given;
        int destroyed;
    } cases[] = {
        {"none", nullptr, 0},
        {"a null copy", new TestBasicHelper(L"T", TestBasicHelper::Copy::Null, &destructions), 1},
        // The copy of another class and the basic helper given are both freed.
        {"a copy of another class", new TestBasicHelper(L"T", TestBasicHelper::Copy::OtherClass, &destructions), 3},
    };
    for (const auto& which : cases)
    {
        {
            // The inner scope ends the helper before the total is read. Nothing in the test frees
            // the basic helpers given, so the count shows that the helper's handling of them did.
            CMorvekHelper helper(which.given);
            ExpectDefaultPoint(helper);
        }
        EXPECT_EQ(destructions.count, which.destroyed) << which.what;
    }
}

TEST_F(CMorvekHelperTest, HoldsACopiedArrowOnce)
{
    CMorvekPtr<CMorvekHelperArrow> arrow = new CMorvekHelperArrow();
    CMorvekHelper helper(arrow.Get());
    ASSERT_NE(dynamic_cast<CMorvekHelperArrow*>(helper.BasicHelper()), nullptr);
    EXPECT_NE(helper.BasicHelper(), arrow.Get());
    // The copy constructor does not carry the source's count over, so the helper's hold is the only one.
    EXPECT_EQ(helper.BasicHelper()->ReferenceCount(), 1);
}

TEST_F(CMorvekHelperTest, WritesItsRecord)
{
    CMorvekHelper helper(nullptr);
    // The index of a helper that no node has numbered is -1, written as the unsigned 4294967295.
    // The class name is the seventh token, at position 6.
    ArchiveTokens expected{
        B(false), U(4294967295u), U(0), S(CMorvekUUID().ToText()), U(0), B(false), S(L"CMorvekHelper3DPoint")};
    const ArchiveTokens described = DefaultPointDescriptionAndRecord();
    // Two leading tokens, the second of them the member count 27, then one token for each member's
    // kind, then the 27 tokens of the point's own record: 56 in all.
    ASSERT_EQ(described.size(), 2u + 27u + 27u);
    EXPECT_EQ(described[1], U(27));
    Append(expected, described);
    expected.push_back(B(false));
    EXPECT_EQ(RecordOf(helper), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&helper](CMorvekArchiveBase* archive)
                                                { return helper.WriteIntoArchive(archive); }));
}

TEST_F(CMorvekHelperTest, ReadsItsRecord)
{
    CMorvekTransformNode* owner = Node();
    // Class, index, owner and both flags are all set away from what a helper made from null starts
    // with, so none of the checks on the helper read can pass by default.
    CMorvekHelper helper(new CMorvekHelperRect(CMorvek3DVertex(1, 2, 3), 4, CMorvekColor(), 5, false, true));
    helper.SetIndex(3);
    helper.SetOwner(owner->ID());
    helper.SetFirstFlag(true);
    helper.SetLastFlag(true);
    const ArchiveTokens tokens = RecordOf(helper);

    CMorvekHelper read(nullptr);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read.ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(read.Index(), 3);
    EXPECT_EQ(read.Owner(), owner->ID());
    EXPECT_TRUE(read.Owner().IsMarkedAsDeleted());
    EXPECT_TRUE(read.FirstFlag() && read.LastFlag());
    EXPECT_EQ(RecordOf(read), tokens);

    // A new helper for each call, so that a read which failed halfway leaves nothing behind for
    // the next one.
    const auto reader = [](CMorvekArchiveBase* in) { return CMorvekHelper(nullptr).ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
}

// A class that no kind makes fails files before 10030; later ones step over it and read on in step.
TEST_F(CMorvekHelperTest, StepsOverAnUnknownClassFrom10030)
{
    // The versions lie on both sides of the two changes of format: 10029 and 10030 for the
    // description, 10067 and 10068 for the last flag.
    for (const unsigned version : {10029u, 10030u, 10067u, 10068u})
    {
        const Testing::ScopedLastReadVersion reading(version);
        ArchiveTokens tokens = VersionedRecord(version, L"XHelper");
        // A value behind the record shows whether the reader stopped exactly at its end: one token
        // too many or too few and the sentinel is not what comes next.
        tokens.push_back(U(kSentinel));
        Testing::TokenArchive archive(tokens);
        CMorvekHelper helper(nullptr);
        const bool read = helper.ReadFromArchive(&archive);
        if (version < 10030)
        {
            EXPECT_FALSE(read);
            // This has to be checked before the record is written, since writing is what puts the
            // default point in place of the null.
            EXPECT_EQ(helper.BasicHelper(), nullptr);
            // Written again, it holds a default point.
            EXPECT_EQ(RecordOf(helper)[6], S(L"CMorvekHelper3DPoint"));
            ExpectDefaultPoint(helper);
            continue;
        }
        ASSERT_TRUE(read) << version;
        ExpectDefaultPoint(helper);
        EXPECT_EQ(helper.Index(), 2);
        EXPECT_TRUE(helper.FirstFlag());
        // Records before 10068 end without this flag, and the helper keeps the false it was made
        // with.
        EXPECT_EQ(helper.LastFlag(), version >= 10068) << version;
        uint32_t sentinel = 0;
        EXPECT_TRUE(archive.ReadUnsigned(sentinel) && sentinel == kSentinel) << version;
    }
}

TEST_F(CMorvekHelperTest, ReadsAKnownClassOfAnyVersion)
{
    const wchar_t* const name = L"Known";
    // With a function that makes the class, a file of version 10029 can be read too: the class
    // reads its own record and needs no description. Null is the answer for names the function
    // does not know.
    const ScopedCreationFunctions functions({[](const CMorvekString& class_name) -> CMorvekBasicHelper* {
        return class_name == L"Known" ? new TestBasicHelper(L"Known") : nullptr;
    }});
    for (const unsigned version : {10029u, 10030u, 10068u})
    {
        const Testing::ScopedLastReadVersion reading(version);
        Testing::TokenArchive archive(VersionedRecord(version, name));
        CMorvekHelper helper(nullptr);
        ASSERT_TRUE(helper.ReadFromArchive(&archive)) << version;
        EXPECT_TRUE(archive.AllRead());
        auto* basic = dynamic_cast<TestBasicHelper*>(helper.BasicHelper());
        ASSERT_NE(basic, nullptr);
        EXPECT_EQ(basic->value, 5u);
    }
}

TEST_F(CMorvekHelperTest, ADescriptionOfAnUnknownKindFailsTheRead)
{
    // The description announces two members, of kinds 64 and 8, and the values 1 and 2 follow.
    // Without a known length for a kind, the unknown class cannot be stepped over, so the read has
    // to fail instead of going on out of step.
    ArchiveTokens tokens{
        B(false), U(0), U(0),    S(CMorvekUUID().ToText()), U(0), B(false), S(L"XHelper"), B(false), U(2), U(64), U(8),
        U(1),     U(2), B(false)};
    Testing::TokenArchive archive(tokens);
    CMorvekHelper helper(nullptr);
    EXPECT_FALSE(helper.ReadFromArchive(&archive));
}

TEST_F(CMorvekHelperTest, ANodeNumbersItsHelpersAndOwnsThem)
{
    CMorvekTransformNode* node = Node();
    // A null basic helper adds nothing here, whereas a helper built directly from null holds a
    // default point.
    EXPECT_EQ(node->AddNewHelper(nullptr), nullptr);
    EXPECT_EQ(node->Helper(0), nullptr);
    EXPECT_TRUE(HelpersOf(node).empty());
    CMorvekPtr<CMorvekBasicHelper> given = new CMorvekHelper3DPoint();
    // The same basic helper is given twice, and each helper must still end up with a copy of its
    // own.
    CMorvekHelper* first = node->AddNewHelper(given);
    CMorvekHelper* second = node->AddNewHelper(given);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(first->Index(), 0);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(first->Owner(), node->ID());
    EXPECT_EQ(second->Owner(), node->ID());
    EXPECT_NE(first->BasicHelper(), second->BasicHelper());
    EXPECT_NE(first->BasicHelper(), given.Get());
    EXPECT_EQ(HelpersOf(node), (std::vector<CMorvekHelper*>{first, second}));
    EXPECT_EQ(node->Helper(1), second);
    EXPECT_EQ(node->Helper(-1), nullptr);
    EXPECT_EQ(node->Helper(2), nullptr);
    // An owner reference holds no node alive: deleting the node by its parent still cascades.
    CMorvekTransformNode* parent = Node();
    node->SetParent(parent);
    parent->MarkAsDeleted(true);
    EXPECT_TRUE(node->IsDeleted());

    // Destroying the node frees its helpers and with them their basic helpers.
    Destructions destructions;
    CMorvekTransformNode* other = Node();
    other->AddNewHelper(new TestBasicHelper(L"T", TestBasicHelper::Copy::Same, &destructions));
    // The basic helper given is freed once it has been copied, which makes one. The copy the
    // node's helper holds goes with the node, which makes two.
    EXPECT_EQ(destructions.count, 1);
    CMorvekEntity::Destroy(other);
    EXPECT_EQ(destructions.count, 2);
}

TEST_F(CMorvekHelperTest, ANodeRecordCarriesItsHelpersNumberedByPosition)
{
    CMorvekTransformNode* node = NodeWithHelpers();
    CMorvekTransformNode* target = Node();
    // A helper that is there before the read shows that reading replaces a node's helpers: two are
    // expected afterwards, not three.
    target->AddNewHelper(new CMorvekHelperArrow());
    ArchiveTokens tokens = RecordFor(node, target);
    // The helper count, then the first helper's properties record and its index, which the reader replaces.
    const std::size_t first_start =
        tokens.size() - RecordOf(*node->Helper(0)).size() - RecordOf(*node->Helper(1)).size();
    ASSERT_EQ(tokens[first_start - 1], U(2));
    ASSERT_EQ(tokens[first_start + 1], U(0));
    tokens[first_start + 1] = U(7);

    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(target->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    const std::vector<CMorvekHelper*> helpers = HelpersOf(target);
    ASSERT_EQ(helpers.size(), 2u);
    EXPECT_EQ(helpers[0]->Index(), 0);
    EXPECT_EQ(helpers[1]->Index(), 1);
    // The owners are those the file names.
    EXPECT_EQ(helpers[0]->Owner(), node->ID());
    EXPECT_EQ(RecordOf(*helpers[0]->BasicHelper()), RecordOf(*node->Helper(0)->BasicHelper()));
    EXPECT_EQ(RecordOf(*helpers[1]->BasicHelper()), RecordOf(*node->Helper(1)->BasicHelper()));

    // A record without helpers leaves the node none.
    Testing::TokenArchive empty(RecordFor(Node(), target));
    ASSERT_TRUE(target->ReadFromArchive(&empty));
    EXPECT_TRUE(HelpersOf(target).empty());

    // The record names the slot of target, which alone takes it.
    const auto reader = [target](CMorvekArchiveBase* in) { return target->ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
}

TEST_F(CMorvekHelperTest, AHelperRecordThatFailsIsDroppedWithTheNodesRead)
{
    CMorvekTransformNode* node = NodeWithHelpers();
    node->AddNewHelper(new CMorvekHelperRect());
    CMorvekTransformNode* target = Node();
    ArchiveTokens tokens = RecordFor(node, target);
    // The second helper's description (after properties, index, owner, first flag and class name) names a kind
    // no record holds.
    const std::size_t third_length = RecordOf(*node->Helper(2)).size();
    // Counted from the end again: the third record's length and the second's taken off the whole
    // leave the start of the second.
    const std::size_t second_start = tokens.size() - third_length - RecordOf(*node->Helper(1)).size();
    ASSERT_EQ(tokens[second_start + 6], S(L"CMorvekHelperXYZAxes"));
    tokens[second_start + 6] = S(L"XHelper");
    // From the record's start, the class name is at 6, the description's two leading tokens are at
    // 7 and 8, and the first member's kind is at 9. The name must be unknown as well, so that the
    // reader depends on the description.
    tokens[second_start + 9] = U(8);

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(tokens);
    EXPECT_FALSE(target->ReadFromArchive(&archive));
    const std::vector<CMorvekHelper*> helpers = HelpersOf(target);
    // The first helper was complete and stays, the second is dropped, and the third is not reached
    // because the read ends at the failure.
    ASSERT_EQ(helpers.size(), 1u);
    EXPECT_EQ(RecordOf(*helpers[0]->BasicHelper()), RecordOf(*node->Helper(0)->BasicHelper()));
}

TEST_F(CMorvekHelperTest, TreeCopiesGiveEachCopiedNodeHelpersOfItsOwn)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* child = NodeWithHelpers();
    child->SetParent(root);
    CMorvekSceneNode* copy_root = root->CreateTreeCopy(nullptr, nullptr, true);
    ASSERT_NE(copy_root, nullptr);
    const std::vector<CMorvekSceneNode*> children = ChildrenOf(copy_root);
    ASSERT_EQ(children.size(), 1u);
    CMorvekSceneNode* copy = children[0];
    EXPECT_TRUE(HelpersOf(copy_root).empty());
    const std::vector<CMorvekHelper*> helpers = HelpersOf(copy);
    ASSERT_EQ(helpers.size(), 2u);
    for (int k = 0; k < 2; ++k)
    {
        CMorvekHelper* source = child->Helper(k);
        EXPECT_NE(helpers[k], source);
        EXPECT_NE(helpers[k]->BasicHelper(), source->BasicHelper());
        EXPECT_EQ(RecordOf(*helpers[k]->BasicHelper()), RecordOf(*source->BasicHelper()));
        EXPECT_EQ(helpers[k]->Index(), k);
        // A copied helper belongs to the node copied with it. This differs from reading a record,
        // where the owner named in the file is kept.
        EXPECT_EQ(helpers[k]->Owner(), copy->ID());
    }
    EXPECT_EQ(HelpersOf(child).size(), 2u);
}

} // namespace
} // namespace Morvek
