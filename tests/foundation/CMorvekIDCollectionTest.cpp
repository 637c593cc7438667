#include "foundation/CMorvekIDCollection.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace Morvek
{
namespace
{

std::vector<unsigned> IndexesOf(const CMorvekIDCollection& collection)
{
    std::vector<unsigned> indexes;
    for (const CMorvekID* id : collection.Entries())
    {
        indexes.push_back(id->Index());
    }
    return indexes;
}

class CMorvekIDCollectionTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        for (int k = 0; k < 8; ++k)
        {
            m_users.push_back(CMorvekTransform::Create(m_document));
        }
    }

    std::vector<unsigned> Indexes() const { return IndexesOf(m_collection); }

    void AddUsers(std::size_t count)
    {
        while (m_users.size() < count)
        {
            m_users.push_back(CMorvekTransform::Create(m_document));
        }
    }

    CMorvekDocument* m_document = nullptr;
    std::vector<CMorvekTransform*> m_users; // at indexes 1 to 8
    CMorvekIDCollection m_collection;
};

TEST_F(CMorvekIDCollectionTest, KeepsOneCopyOfEachIdentifierInIdentifierOrder)
{
    EXPECT_TRUE(m_collection.Insert(m_users[6]->ID()));
    EXPECT_TRUE(m_collection.Insert(m_users[2]->ID()));
    EXPECT_TRUE(m_collection.Insert(m_users[4]->ID()));
    EXPECT_FALSE(m_collection.Insert(m_users[2]->ID()));
    EXPECT_FALSE(m_collection.Insert(CMorvekID()));
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{3, 5, 7}));
    EXPECT_TRUE(m_collection.Contains(m_users[4]->ID()));
    EXPECT_TRUE(m_collection.Remove(m_users[4]->ID()));
    EXPECT_FALSE(m_collection.Remove(m_users[4]->ID()));
    EXPECT_EQ(m_collection.Count(), 2u);
    // The elements are marked copies: they never keep their entities alive in a deletion by traversal.
    for (const CMorvekID* id : m_collection.Entries())
    {
        EXPECT_TRUE(id->IsMarkedAsDeleted());
    }
}

TEST_F(CMorvekIDCollectionTest, InsertsManyEntitiesAsOneByOneSkippingNullAndHeldOnes)
{
    m_collection.Insert(m_users[1]->ID());
    const std::vector<CMorvekTransform*> entities = {m_users[4], nullptr,    m_users[0],
                                                     m_users[6], m_users[4], m_users[7]};
    m_collection.InsertEach(entities);
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{1, 2, 5, 7, 8}));
}

TEST_F(CMorvekIDCollectionTest, GivesItsElementsOrderedByTypeThenDocumentThenIndex)
{
    // The type is compared signed, and it decides before the document and the index do.
    const wchar_t* const kInOrder[] = {
        L"1.-2147483648.00000003-0000-0000-0000-000000000000",
        L"2.1.00000001-0000-0000-0000-000000000000",
        L"9.1.00000001-0000-0000-0000-000000000000",
        L"1.1.00000002-0000-0000-0000-000000000000",
    };
    for (const int k : {3, 0, 2, 1})
    {
        EXPECT_TRUE(m_collection.Insert(CMorvekID(CMorvekString(kInOrder[k]))));
    }
    const std::vector<const CMorvekID*> entries = m_collection.Entries();
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        EXPECT_EQ(CMorvekString(*entries[k]), CMorvekString(kInOrder[k])) << "element " << k;
    }
}

TEST_F(CMorvekIDCollectionTest, RemovalFindsItsElementAfterAnotherOneWasNulled)
{
    for (int k : {2, 4, 6})
    {
        m_collection.Insert(m_users[k]->ID());
    }
    const CMorvekID third = m_users[2]->ID();
    CMorvekEntity::Destroy(m_users[4]);
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{3, 7}));
    EXPECT_TRUE(m_collection.Remove(third));
    EXPECT_FALSE(m_collection.Contains(third));
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{7}));
}

TEST_F(CMorvekIDCollectionTest, FollowsRenumberedAndReplacedElements)
{
    for (int k : {0, 1, 2})
    {
        m_collection.Insert(m_users[k]->ID());
    }
    ASSERT_TRUE(m_users[0]->ModifyID(9));
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{2, 3, 9}));
    EXPECT_TRUE(m_collection.Contains(m_users[0]->ID()));
    EXPECT_FALSE(m_collection.Insert(m_users[0]->ID()));
    // Onto the index of another user: refused, so that the two stay apart.
    EXPECT_FALSE(m_users[0]->ModifyID(2));
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{2, 3, 9}));
    EXPECT_TRUE(m_collection.Contains(m_users[1]->ID()));
    ASSERT_TRUE(m_users[0]->ModifyID(1));

    // The element of users[1] now names users[2], which the collection already holds: one of them goes.
    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(m_users[1], m_users[2]));
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{1, 3}));
    EXPECT_TRUE(m_collection.Remove(m_users[2]->ID()));
    EXPECT_FALSE(m_collection.Contains(m_users[2]->ID()));
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{1}));
}

TEST_F(CMorvekIDCollectionTest, ElementsRenumberedOneByOneStayFindable)
{
    for (CMorvekTransform* user : m_users)
    {
        m_collection.Insert(user->ID());
    }
    // Each user in turn, with lookups in between.
    for (std::size_t k = 0; k < m_users.size(); ++k)
    {
        ASSERT_TRUE(m_users[k]->ModifyID(static_cast<unsigned>(100 - k)));
        EXPECT_TRUE(m_collection.Contains(m_users[k]->ID()));
        EXPECT_EQ(m_collection.Count(), m_users.size());
    }
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{93, 94, 95, 96, 97, 98, 99, 100}));
    // And back to the slots they left.
    for (std::size_t k = 0; k < m_users.size(); ++k)
    {
        ASSERT_TRUE(m_users[k]->ModifyID(static_cast<unsigned>(k + 1)));
    }
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CMorvekIDCollectionTest, RecordRoundTripsAndReadingReplacesTheElementsKeepingTheAskedKinds)
{
    using Testing::S;
    using Testing::U;
    m_collection.Insert(m_users[1]->ID());
    m_collection.Insert(m_users[0]->ID());
    const std::wstring uuid = m_document->UUID().ToText();
    const Testing::ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* archive) { return m_collection.WriteIntoArchive(archive); });
    EXPECT_EQ(written,
              (Testing::ArchiveTokens{U(2), U(1), S(uuid), U(ENTITY_TRANSFORM), U(2), S(uuid), U(ENTITY_TRANSFORM)}));

    // A null reference and a reference of another kind are dropped; what the collection held before goes.
    CMorvekIDCollection read;
    read.Insert(m_users[7]->ID());
    Testing::TokenArchive archive({U(3), U(5), S(uuid), U(ENTITY_TRANSFORM), U(0), S(uuid), U(ENTITY_TRANSFORM), U(6),
                                   S(uuid), U(ENTITY_GEOMETRY)});
    ASSERT_TRUE(read.ReadFromArchive(&archive, ENTITY_TRANSFORM));
    EXPECT_TRUE(archive.AllRead());
    const std::vector<const CMorvekID*> entries = read.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->Index(), 5u);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(
        [](CMorvekArchiveBase* in) { return CMorvekIDCollection().ReadFromArchive(in, ENTITY_TRANSFORM); }, written));
}

TEST_F(CMorvekIDCollectionTest, CopiesAreIndependent)
{
    m_collection.Insert(m_users[0]->ID());
    CMorvekIDCollection copy(m_collection);
    copy.Insert(m_users[1]->ID());
    EXPECT_EQ(m_collection.Count(), 1u);
    EXPECT_EQ(copy.Count(), 2u);
    m_collection = copy;
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{1, 2}));
    m_collection.Clear();
    EXPECT_TRUE(m_collection.IsEmpty());
    EXPECT_EQ(copy.Count(), 2u);
}

// A collection emptied by removals from both ends towards the middle starts again as new: its elements, one of
// them renumbered while held, keep their order round after round.
TEST_F(CMorvekIDCollectionTest, EmptiedByRemovalsItFillsAgainInOrder)
{
    constexpr unsigned kUsers = 100;
    AddUsers(kUsers);
    for (int round = 0; round < 3; ++round)
    {
        for (CMorvekTransform* user : m_users)
        {
            ASSERT_TRUE(m_collection.Insert(user->ID())) << round;
        }
        ASSERT_TRUE(m_users[50]->ModifyID(kUsers + 1 + unsigned(round)));
        std::vector<unsigned> expected;
        for (CMorvekTransform* user : m_users)
        {
            expected.push_back(user->ID().Index());
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Indexes(), expected) << round;
        for (std::size_t k = 0; k < kUsers / 2; ++k)
        {
            EXPECT_TRUE(m_collection.Remove(m_users[k]->ID())) << round;
            EXPECT_TRUE(m_collection.Remove(m_users[kUsers - 1 - k]->ID())) << round;
        }
        EXPECT_TRUE(m_collection.IsEmpty()) << round;
        EXPECT_TRUE(Indexes().empty()) << round;
        ASSERT_TRUE(m_users[50]->ModifyID(51));
    }
}

// Many elements, changed in every way in a random order, against a plain ordered set of their indexes: insertions
// before, between and after the elements held, removals anywhere, renumberings up and down onto free slots (and
// refused ones onto held slots), and users that go away.
TEST_F(CMorvekIDCollectionTest, StaysInOrderThroughRandomInsertionsRemovalsRenumberingsAndDeletions)
{
    constexpr unsigned kUsers = 300;
    AddUsers(kUsers);
    // Each live user's index, the slot it sits in; the slots up to four times the users' are free or held.
    std::map<CMorvekTransform*, unsigned> indexes;
    for (CMorvekTransform* user : m_users)
    {
        indexes[user] = user->ID().Index();
    }
    std::set<unsigned> free_indexes;
    for (unsigned index = kUsers + 1; index <= 4 * kUsers; ++index)
    {
        free_indexes.insert(index);
    }
    std::set<unsigned> expected;
    std::mt19937 random(20261216);
    const auto any_user = [&]
    {
        auto user = indexes.begin();
        std::advance(user, std::uniform_int_distribution<std::size_t>(0, indexes.size() - 1)(random));
        return user;
    };
    for (int step = 0; step < 4000 && !indexes.empty(); ++step)
    {
        const auto [user, index] = *any_user();
        switch (std::uniform_int_distribution<int>(0, 9)(random))
        {
        case 0: // goes away, from wherever it sits
            CMorvekEntity::Destroy(user);
            indexes.erase(user);
            free_indexes.insert(index);
            expected.erase(index);
            break;
        case 1:
        case 2: // renumbered to a free slot below, between or above the ones held
        {
            auto to = free_indexes.begin();
            std::advance(to, std::uniform_int_distribution<std::size_t>(0, free_indexes.size() - 1)(random));
            const unsigned renumbered = *to;
            free_indexes.erase(to);
            free_indexes.insert(index);
            ASSERT_TRUE(user->ModifyID(renumbered)) << "step " << step;
            indexes[user] = renumbered;
            if (expected.erase(index) != 0)
            {
                expected.insert(renumbered);
            }
            break;
        }
        case 3: // onto the slot another user holds (or its own, which changes nothing)
        {
            const unsigned held = any_user()->second;
            EXPECT_EQ(user->ModifyID(held), held == index) << "step " << step;
            EXPECT_EQ(user->ID().Index(), index);
            break;
        }
        case 4:
        case 5: // removed
            EXPECT_EQ(m_collection.Remove(user->ID()), expected.erase(index) != 0) << "step " << step;
            break;
        default: // inserted
            EXPECT_EQ(m_collection.Insert(user->ID()), expected.insert(index).second) << "step " << step;
            break;
        }
        ASSERT_EQ(Indexes(), std::vector<unsigned>(expected.begin(), expected.end())) << "step " << step;
        ASSERT_EQ(m_collection.Count(), expected.size());
    }
    for (const auto& [user, index] : indexes)
    {
        EXPECT_EQ(m_collection.Contains(user->ID()), expected.contains(index));
        EXPECT_EQ(m_document->Transforms(index), user);
    }
}

// While the document is prepared for a write, users deleted before it are named by index 0 and left out of the
// write, and the others carry their places in it: collections holding both kinds go through insertions, removals,
// copies, destructions, replacements and renumberings of either kind of user, each checked against a plain set of
// the users it holds (those left out neither counted nor listed, but found), and after the undo every element
// carries its user's own index again, in order, which removing them all one by one relies on.
TEST_F(CMorvekIDCollectionTest, InsideAWriteBracketAndAfterItFollowsPlainSetsOfUsers)
{
    constexpr unsigned kUsers = 240;
    constexpr std::size_t kCollections = 6;
    AddUsers(kUsers);
    std::mt19937 random(20270101);
    const auto any = [&random](std::size_t count)
    { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    // Holes, so that the write's places differ from the slots, and every third user deleted.
    std::vector<CMorvekTransform*> users;
    for (std::size_t k = 0; k < m_users.size(); ++k)
    {
        if (k % 7 == 3)
        {
            CMorvekEntity::Destroy(m_users[k]);
            continue;
        }
        m_users[k]->MarkAsDeletedNoTraversal(k % 3 == 0);
        users.push_back(m_users[k]);
    }
    std::set<const CMorvekEntity*> left_out;
    for (const CMorvekTransform* user : users)
    {
        if (user->IsDeleted())
        {
            left_out.insert(user);
        }
    }
    std::vector<CMorvekIDCollection> collections(kCollections);
    std::vector<std::set<CMorvekEntity*>> members(kCollections);
    for (std::size_t c = 0; c < kCollections; ++c)
    {
        for (CMorvekTransform* user : users)
        {
            if (any(2) == 0)
            {
                collections[c].Insert(user->ID());
                members[c].insert(user);
            }
        }
    }
    const auto check = [&](std::size_t c, bool prepared, int step)
    {
        std::vector<const CMorvekID*> entries = collections[c].Entries();
        std::set<CMorvekEntity*> listed;
        for (std::size_t k = 0; k < entries.size(); ++k)
        {
            EXPECT_TRUE(k == 0 || *entries[k - 1] < *entries[k]) << "in order, step " << step;
            CMorvekEntity* entity = entries[k]->Entity();
            ASSERT_NE(entity, nullptr) << "step " << step;
            // The compacted table inside the bracket, the table as it was outside it.
            EXPECT_EQ(m_document->Transforms(entries[k]->Index()), entity) << "step " << step;
            listed.insert(entity);
        }
        std::set<CMorvekEntity*> counted;
        for (CMorvekEntity* member : members[c])
        {
            EXPECT_TRUE(collections[c].Contains(member->ID())) << "step " << step;
            if (!prepared || !left_out.contains(member))
            {
                counted.insert(member);
            }
        }
        EXPECT_EQ(listed, counted) << "step " << step;
        EXPECT_EQ(collections[c].Count(), counted.size()) << "step " << step;
    };

    m_document->PrepareToWriteIntoArchive();
    for (int step = 0; step < 3000 && users.size() > 2; ++step)
    {
        const std::size_t c = any(kCollections);
        const std::size_t u = any(users.size());
        CMorvekTransform* user = users[u];
        switch (any(20))
        {
        case 0: // destroyed
            for (std::set<CMorvekEntity*>& held : members)
            {
                held.erase(user);
            }
            left_out.erase(user);
            users.erase(users.begin() + static_cast<std::ptrdiff_t>(u));
            CMorvekEntity::Destroy(user);
            break;
        case 1: // replaced by another user: it leaves every collection, where the replacement stays as it was
        {
            CMorvekTransform* replacement = users[(u + 1 + any(users.size() - 1)) % users.size()];
            for (std::set<CMorvekEntity*>& held : members)
            {
                held.erase(user);
            }
            left_out.erase(user);
            users.erase(users.begin() + static_cast<std::ptrdiff_t>(u));
            ASSERT_TRUE(CMorvekEntity::ReplaceEntity(user, replacement)) << "step " << step;
            break;
        }
        case 2: // moved in the table as the undo puts it back: nothing changes until the undo
            user->ModifyID(static_cast<unsigned>(m_document->TableSize(ENTITY_TRANSFORM) + 1 + any(8)));
            break;
        case 3: // a new user, stored inside the bracket
            users.push_back(CMorvekTransform::Create(m_document));
            break;
        case 4: // a copy over another collection
        {
            const std::size_t into = any(kCollections);
            collections[into] = collections[c];
            members[into] = members[c];
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            EXPECT_EQ(collections[c].Remove(user->ID()), members[c].erase(user) != 0) << "step " << step;
            break;
        default:
            EXPECT_EQ(collections[c].Insert(user->ID()), members[c].insert(user).second) << "step " << step;
            break;
        }
        check(c, true, step);
    }
    m_document->PrepareToWriteIntoArchiveUndo();
    for (std::size_t c = 0; c < kCollections; ++c)
    {
        check(c, false, -1);
        for (CMorvekEntity* member : members[c])
        {
            EXPECT_TRUE(collections[c].Remove(member->ID()));
        }
        EXPECT_TRUE(collections[c].IsEmpty());
    }
}

// Many collections changed at random, each against a plain set of its indexes, while other memory comes and goes
// between the changes, so that a heap which hands a freed address out again at once (glibc's without its thread
// cache, as the tests are also run) gives the memory of an element gone to whatever a collection asks for next.
// Each collection passes again and again from empty through one element to many, and is emptied, refilled and copied
// over; removals favour the element a collection took when it was empty, which goes first while the others stay.
TEST_F(CMorvekIDCollectionTest, ManyCollectionsFollowPlainSetsThroughRandomChangesAmongOtherHeapTraffic)
{
    constexpr std::size_t kUsers = 100;
    constexpr std::size_t kCollections = 32;
    constexpr std::size_t kHeapBlocks = 64;
    constexpr int kChanges = 1000000;
    AddUsers(kUsers);
    std::vector<CMorvekIDCollection> collections(kCollections);
    std::vector<std::set<unsigned>> expected(kCollections);
    std::vector<CMorvekID> taken_when_empty(kCollections);
    std::vector<std::unique_ptr<unsigned char[]>> heap_blocks(kHeapBlocks);
    std::mt19937 random(20260512);
    const auto any = [&random](std::size_t count)
    { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    for (int change = 0; change < kChanges;)
    {
        // Between bursts of changes to one collection, a block of the size of an element or of a few replaces one
        // made before, so that blocks are freed in another order than they were made.
        if (any(2) == 0)
        {
            heap_blocks[any(kHeapBlocks)] = std::make_unique<unsigned char[]>(8 * (1 + any(64)));
        }
        const std::size_t c = any(kCollections);
        CMorvekIDCollection& collection = collections[c];
        std::set<unsigned>& held = expected[c];
        for (std::size_t burst = 1 + any(4); burst > 0; --burst, ++change)
        {
            const CMorvekID& user = m_users[any(kUsers)]->ID();
            const std::size_t kind = any(1000);
            if (kind < 20)
            {
                collection.Clear();
                held.clear();
            }
            else if (kind < 170)
            {
                const CMorvekID& first = taken_when_empty[c];
                ASSERT_EQ(collection.Remove(first), !first.IsDefault() && held.erase(first.Index()) != 0)
                    << "change " << change;
            }
            else if (kind < 500)
            {
                if (held.empty())
                {
                    taken_when_empty[c] = user;
                }
                ASSERT_EQ(collection.Insert(user), held.insert(user.Index()).second) << "change " << change;
            }
            else if (kind < 970)
            {
                ASSERT_EQ(collection.Remove(user), held.erase(user.Index()) != 0) << "change " << change;
            }
            else if (kind < 990)
            {
                const std::size_t source = any(kCollections);
                collection = collections[source];
                held = expected[source];
            }
            else
            {
                // A copy made and dropped: its room comes and goes among the others'.
                const std::size_t source = any(kCollections);
                const CMorvekIDCollection copy(collections[source]);
                ASSERT_EQ(IndexesOf(copy), std::vector<unsigned>(expected[source].begin(), expected[source].end()))
                    << "change " << change;
            }
            ASSERT_EQ(IndexesOf(collection), std::vector<unsigned>(held.begin(), held.end())) << "change " << change;
            ASSERT_EQ(collection.Count(), held.size()) << "change " << change;
        }
    }
}

} // namespace
} // namespace Morvek
