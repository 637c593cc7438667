#include "scenegraph/CMorvekBehavior.h"

#include "AttachmentTestKinds.h"
#include "SceneGraphTest.h"
#include "scenegraph/CMorvekBehaviorFactory.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::S;
using Testing::U;

// A behaviour whose writer fails on the describing archive (every one of whose operations answers true) and
// nowhere else.
class UndescribableBehavior : public CMorvekBehavior
{
public:
    unsigned BehaviorTypeID() override { return 5; }
    bool WriteIntoArchive(CMorvekArchiveBase*) override
    {
        const bool describing = m_firstRun;
        m_firstRun = false;
        return !describing;
    }
    bool ReadFromArchive(CMorvekArchiveBase*) override { return true; }

private:
    bool m_firstRun = true;
};

// The counting factory is the process's factory while a test runs; the library's own where a test says so.
class CMorvekBehaviorTest : public SceneGraphTest
{
protected:
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        m_replaced = CMorvekBehaviorFactory::Instance;
        CMorvekBehaviorFactory::Instance = &m_factory;
    }

    void TearDown() override
    {
        // A library factory made while the test ran stays the process's, as it would without the test.
        if (CMorvekBehaviorFactory::Instance == &m_factory)
        {
            CMorvekBehaviorFactory::Instance = m_replaced;
        }
        SceneGraphTest::TearDown();
    }

    // The library's factory, as a process that installs none has it.
    void UseLibraryFactory() const { CMorvekBehaviorFactory::Instance = m_replaced; }

    static std::vector<CMorvekBehavior*> Own(CMorvekSceneNode* node)
    {
        std::vector<CMorvekBehavior*> behaviors;
        node->ListBehaviors(behaviors, true);
        return behaviors;
    }

    static std::vector<CMorvekBehavior*> Sorted(std::vector<CMorvekBehavior*> behaviors)
    {
        std::sort(behaviors.begin(), behaviors.end());
        return behaviors;
    }

    // The tokens of the node's behaviour list record alone.
    static ArchiveTokens ListRecord(CMorvekSceneNode* node)
    {
        CMorvekBehaviorSet set;
        for (CMorvekBehavior* behavior : Own(node))
        {
            set.emplace(behavior, behavior);
        }
        return Testing::WrittenTokens([&set](CMorvekArchiveBase* archive)
                                      { return CMorvekBehavior::WriteBehaviorsIntoArchive(set, archive); });
    }

    // Reads the list record into the set; with a sentinel after the tokens, which must then follow in step.
    static bool ReadList(CMorvekBehaviorSet& set, ArchiveTokens tokens)
    {
        tokens.push_back(U(kSentinel));
        Testing::TokenArchive archive(tokens);
        if (!CMorvekBehavior::ReadBehaviorsFromArchive(set, &archive))
        {
            return false;
        }
        uint32_t sentinel = 0;
        EXPECT_TRUE(archive.ReadUnsigned(sentinel) && sentinel == kSentinel);
        return true;
    }

    // A list record as files of the version hold it, of one counting behaviour (7, "seven") or none.
    static ArchiveTokens VersionedList(unsigned version, bool with_behavior)
    {
        if (!with_behavior)
        {
            return {U(0)};
        }
        ArchiveTokens tokens{U(1), U(CountingBehavior::kTypeID)};
        if (version < 10030)
        {
            tokens.push_back(U(99));
        }
        else
        {
            Append(tokens, {B(false), U(2), U(64), U(1)});
        }
        Append(tokens, {U(7), S(L"seven")});
        return tokens;
    }

    CountingBehaviorFactory m_factory;
    Destructions m_destructions;

private:
    CMorvekBehaviorFactory* m_replaced = nullptr;
};

TEST_F(CMorvekBehaviorTest, ANodeHoldsEachBehaviourOnceAndAttachesIt)
{
    CMorvekTransformNode* node = Node();
    node->AddBehavior(nullptr);
    EXPECT_TRUE(Own(node).empty());
    auto* behavior = new CountingBehavior(&m_destructions);
    node->AddBehavior(behavior);
    node->AddBehavior(behavior);
    EXPECT_EQ(Own(node), (std::vector<CMorvekBehavior*>{behavior}));
    EXPECT_EQ(behavior->ReferenceCount(), 1);
    EXPECT_EQ(behavior->SceneNode(), node);
    // The node field holds no node alive: deleting the node by its parent still cascades.
    CMorvekTransformNode* parent = Node();
    node->SetParent(parent);
    parent->MarkAsDeleted(true);
    EXPECT_TRUE(node->IsDeleted());

    // Letting the last reference go frees it, detached first.
    node->RemoveBehavior(behavior);
    EXPECT_EQ(m_destructions.count, 1);
    EXPECT_EQ(m_destructions.detached, 1);
    EXPECT_TRUE(Own(node).empty());
}

TEST_F(CMorvekBehaviorTest, RemovingDetachesOnlyWhatTheNodeHoldsAndWhatIsAttachedToIt)
{
    CMorvekTransformNode* first = Node();
    CMorvekTransformNode* second = Node();
    CMorvekPtr<CountingBehavior> kept = new CountingBehavior(&m_destructions);
    first->RemoveBehavior(kept.Get());
    second->AddBehavior(kept.Get());
    first->RemoveBehavior(kept.Get());
    EXPECT_EQ(kept->SceneNode(), second);
    // Held by both, attached to the latest.
    first->AddBehavior(kept.Get());
    second->AddBehavior(kept.Get());
    EXPECT_EQ(kept->ReferenceCount(), 3);
    first->RemoveBehavior(kept.Get());
    EXPECT_EQ(kept->SceneNode(), second);
    EXPECT_EQ(kept->ReferenceCount(), 2);
    second->RemoveBehavior(kept.Get());
    EXPECT_TRUE(kept->SceneNodeID().IsDefault());
    EXPECT_EQ(m_destructions.count, 0);
}

TEST_F(CMorvekBehaviorTest, ADestroyedNodeDetachesItsBehavioursAndLetsThemGo)
{
    CMorvekTransformNode* node = Node();
    node->AddBehavior(new CountingBehavior(&m_destructions));
    CMorvekPtr<CountingBehavior> kept = new CountingBehavior(&m_destructions);
    node->AddBehavior(kept.Get());
    CMorvekEntity::Destroy(node);
    EXPECT_EQ(m_destructions.count, 1);
    EXPECT_EQ(kept->ReferenceCount(), 1);
    EXPECT_TRUE(kept->SceneNodeID().IsDefault());
}

TEST_F(CMorvekBehaviorTest, TheSubtreeListingLeavesOutHiddenAndDeletedNodes)
{
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* shown = Node(root);
    CMorvekTransformNode* hidden = Node(root);
    CMorvekTransformNode* below_hidden = Node(hidden);
    CMorvekTransformNode* deleted = Node(root);
    auto* at_root = new CountingBehavior();
    auto* at_shown = new CountingBehavior();
    auto* at_hidden = new CountingBehavior();
    root->AddBehavior(at_root);
    shown->AddBehavior(at_shown);
    hidden->AddBehavior(at_hidden);
    below_hidden->AddBehavior(new CountingBehavior());
    deleted->AddBehavior(new CountingBehavior());
    hidden->Hide();
    deleted->MarkAsDeleted(true);
    std::vector<CMorvekBehavior*> found;
    root->ListBehaviors(found, false);
    EXPECT_EQ(found, (std::vector<CMorvekBehavior*>{at_root, at_shown}));
    found.clear();
    hidden->ListBehaviors(found, false);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(Own(hidden), (std::vector<CMorvekBehavior*>{at_hidden}));
}

TEST_F(CMorvekBehaviorTest, WritesItsListWithTheDescriptionOfEachRecord)
{
    CMorvekTransformNode* node = Node();
    EXPECT_EQ(ListRecord(node), (ArchiveTokens{U(0)}));
    auto* behavior = new CountingBehavior(nullptr, 7, L"seven");
    node->AddBehavior(behavior);
    const ArchiveTokens tokens = ListRecord(node);
    EXPECT_EQ(tokens,
              (ArchiveTokens{U(1), U(CountingBehavior::kTypeID), B(false), U(2), U(64), U(1), U(7), S(L"seven")}));
    // The node record carries the list after the flags of non-renderable geometry, before the helpers.
    const ArchiveTokens record = Record(node);
    EXPECT_TRUE(
        std::equal(tokens.begin(), tokens.end(), record.end() - 1 - static_cast<std::ptrdiff_t>(tokens.size())));
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([node](CMorvekArchiveBase* archive)
                                                { return node->WriteIntoArchive(archive); }));
    // Two behaviours write two entries, in an order of their own.
    node->AddBehavior(new CountingBehavior(nullptr, 8, L"eight"));
    EXPECT_EQ(ListRecord(node)[0], U(2));
}

// The set is a public type the caller may fill: a null member is neither called nor counted, alone or beside a
// behaviour.
TEST_F(CMorvekBehaviorTest, ASetHoldingANullMemberWritesTheOthers)
{
    CMorvekPtr<CountingBehavior> behavior = new CountingBehavior(nullptr, 7, L"seven");
    const ArchiveTokens one{U(1), U(CountingBehavior::kTypeID), B(false), U(2), U(64), U(1), U(7), S(L"seven")};
    const struct
    {
        const char* name;
        std::vector<CMorvekBehavior*> members;
        ArchiveTokens expected;
    } cases[] = {
        {"null alone", {nullptr}, {U(0)}},
        {"null and a behaviour", {nullptr, behavior.Get()}, one},
    };
    for (const auto& c : cases)
    {
        CMorvekBehaviorSet set;
        for (CMorvekBehavior* member : c.members)
        {
            set.emplace(member, member);
        }
        const auto write = [&set](CMorvekArchiveBase* archive)
        { return CMorvekBehavior::WriteBehaviorsIntoArchive(set, archive); };
        EXPECT_EQ(Testing::WrittenTokens(write), c.expected) << c.name;
        EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write)) << c.name;
    }
}

TEST_F(CMorvekBehaviorTest, AWriterThatFailsToDescribeItselfFailsTheWriteAfterItsTypeNumber)
{
    CMorvekTransformNode* node = Node();
    node->AddBehavior(new UndescribableBehavior());
    Testing::TokenArchive archive;
    EXPECT_FALSE(node->WriteIntoArchive(&archive));
    ASSERT_GE(archive.Tokens().size(), 2u);
    EXPECT_EQ(archive.Tokens().end()[-2], U(1));
    EXPECT_EQ(archive.Tokens().back(), U(5));
}

TEST_F(CMorvekBehaviorTest, ReadsEachVersionsLayout)
{
    for (const unsigned version : {10016u, 10029u, 10030u, 10068u})
    {
        const Testing::ScopedLastReadVersion reading(version);
        CMorvekBehaviorSet set;
        ASSERT_TRUE(ReadList(set, VersionedList(version, false))) << version;
        EXPECT_TRUE(set.empty());
        ASSERT_TRUE(ReadList(set, VersionedList(version, true))) << version;
        ASSERT_EQ(set.size(), 1u);
        auto* read = dynamic_cast<CountingBehavior*>(set.begin()->first);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->value, 7u);
        EXPECT_EQ(read->name, CMorvekString(L"seven"));
    }
    EXPECT_EQ(m_destructions.count, 0);
    EXPECT_EQ(m_factory.destructions.count, 4);
}

// The library's factory makes no behaviour: recent files step over them, older ones cannot be read.
TEST_F(CMorvekBehaviorTest, TheLibrarysFactoryStepsOverBehavioursFrom10030)
{
    UseLibraryFactory();
    for (const unsigned version : {10016u, 10029u, 10030u, 10068u})
    {
        const Testing::ScopedLastReadVersion reading(version);
        CMorvekBehaviorSet set;
        EXPECT_TRUE(ReadList(set, VersionedList(version, false))) << version;
        EXPECT_EQ(ReadList(set, VersionedList(version, true)), version >= 10030) << version;
        EXPECT_TRUE(set.empty());
    }
    EXPECT_NE(CMorvekBehaviorFactory::Instance, nullptr);
    EXPECT_EQ(CMorvekBehaviorFactory::Instance->Create(CountingBehavior::kTypeID), nullptr);
}

TEST_F(CMorvekBehaviorTest, ADescriptionOfAnUnknownKindFailsTheRead)
{
    CMorvekBehaviorSet set;
    Testing::TokenArchive archive({U(1), U(3), B(false), U(2), U(64), U(8), U(7), U(8)});
    EXPECT_FALSE(CMorvekBehavior::ReadBehaviorsFromArchive(set, &archive));
}

TEST_F(CMorvekBehaviorTest, ReadingANodeReplacesItsBehavioursAndAttachesThoseRead)
{
    CMorvekTransformNode* source = Node();
    source->AddBehavior(new CountingBehavior(nullptr, 7, L"seven"));
    CMorvekTransformNode* target = Node();
    // Held by the set alone: reading frees them; held elsewhere too: reading detaches it.
    target->AddBehavior(new CountingBehavior(&m_destructions));
    target->AddBehavior(new CountingBehavior(&m_destructions));
    CMorvekPtr<CountingBehavior> held_elsewhere = new CountingBehavior(&m_destructions);
    target->AddBehavior(held_elsewhere.Get());

    const ArchiveTokens tokens = RecordFor(source, target);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(target->ReadFromArchive(&archive));
    EXPECT_EQ(m_destructions.count, 2);
    EXPECT_TRUE(held_elsewhere->SceneNodeID().IsDefault());
    const std::vector<CMorvekBehavior*> read = Own(target);
    ASSERT_EQ(read.size(), 1u);
    auto* behavior = dynamic_cast<CountingBehavior*>(read[0]);
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(behavior->value, 7u);
    EXPECT_EQ(behavior->SceneNode(), target);

    // The record names the slot of target, which alone takes it.
    const auto reader = [target](CMorvekArchiveBase* in) { return target->ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
    // Every behaviour made by a read that failed within its record was freed, and so was each one a later read
    // replaced: those held are the node's own.
    std::vector<CMorvekSceneNode*> nodes;
    m_document->ListAllSceneNodes(nodes, false);
    int held = 0;
    for (CMorvekSceneNode* node : nodes)
    {
        held += node != nullptr && node != source ? static_cast<int>(Own(node).size()) : 0;
    }
    EXPECT_EQ(m_factory.destructions.count + held, m_factory.created);
}

} // namespace
} // namespace Morvek
