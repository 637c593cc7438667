#include "foundation/CMorvekIDCollection.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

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

    std::vector<unsigned> Indexes() const
    {
        std::vector<unsigned> indexes;
        for (const CMorvekID* id : m_collection.Entries())
        {
            indexes.push_back(id->Index());
        }
        return indexes;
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
    m_users[0]->ModifyID(9);
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{2, 3, 9}));
    EXPECT_TRUE(m_collection.Contains(m_users[0]->ID()));
    EXPECT_FALSE(m_collection.Insert(m_users[0]->ID()));
    m_users[0]->ModifyID(1);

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
    // As a write preparation renumbers: each user in turn, with lookups in between.
    for (std::size_t k = 0; k < m_users.size(); ++k)
    {
        m_users[k]->ModifyID(static_cast<unsigned>(100 - k));
        EXPECT_TRUE(m_collection.Contains(m_users[k]->ID()));
        EXPECT_EQ(m_collection.Count(), m_users.size());
    }
    EXPECT_EQ(Indexes(), (std::vector<unsigned>{93, 94, 95, 96, 97, 98, 99, 100}));
    // Back to the indexes of their slots, which the tear-down deletes them by.
    for (std::size_t k = 0; k < m_users.size(); ++k)
    {
        m_users[k]->ModifyID(static_cast<unsigned>(k + 1));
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

} // namespace
} // namespace Morvek
