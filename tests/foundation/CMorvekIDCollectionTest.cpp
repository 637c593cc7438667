#include "foundation/CMorvekIDCollection.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekTransform.h"
#include "support/FreshContainerTest.h"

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
