/*
 * Checks that a material group and its materials agree on membership, deletion, copying and
 * archiving. Materials are put in either straight through the group or by SetGroup on the
 * material, and Members reads the list back with or without deleted entries. The deletion test
 * uses a material that counts its marks, since the final state alone would not show a repeated
 * call. The record test feeds in a mixed member list and checks what is kept and what is written
 * again.
 */
#include "appearance/CMorvekMaterialGroup.h"

#include "appearance/AppearanceTest.h"
#include "appearance/CMorvekMaterial.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

using Testing::Append;
using Testing::ArchiveTokens;
using Testing::S;
using Testing::U;

// A material that counts how often it is marked deleted.
class SpyMaterial : public CMorvekMaterial
{
public:
    // CMorvekMaterial::Create would make a plain material, so this one is built and stored by
    // hand. If the document does not take it, the test fails.
    static SpyMaterial* Create(CMorvekDocument* document)
    {
        auto* material = new SpyMaterial();
        EXPECT_TRUE(material->Store(document));
        return material;
    }
    void MarkAsDeleted(bool deleted) override
    {
        // Counted before the base class acts, so a call that changes nothing is counted too.
        ++marks;
        CMorvekMaterial::MarkAsDeleted(deleted);
    }

    int marks = 0;
};

class CMorvekMaterialGroupTest : public AppearanceTest
{
protected:
    static std::vector<CMorvekMaterial*> Members(const CMorvekMaterialGroup* group, bool include_deleted)
    {
        std::vector<CMorvekMaterial*> members;
        group->ListMaterialsWithinThisGroup(members, include_deleted);
        return members;
    }
};

TEST_F(CMorvekMaterialGroupTest, NewGroupIsNamedByItsTypeAndOffersOnlyItsName)
{
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name(), L"MaterialGroup~1");
    EXPECT_EQ(group->EntityType(), ENTITY_MATERIAL_GROUP);
    EXPECT_EQ(group->DataMembersCount(), 1);
    CMorvekString name;
    group->DataMember(0, nullptr, &name, false);
    EXPECT_EQ(name, L"Name");
}

TEST_F(CMorvekMaterialGroupTest, MembersAreListedOnceAndRemovingAStrangerChangesNothing)
{
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    CMorvekMaterial* live = CMorvekMaterial::Create(m_document);
    CMorvekMaterial* deleted = CMorvekMaterial::Create(m_document);
    deleted->MarkAsDeleted(true);
    group->AddMaterialToGroup(live);
    // The repeated add and the null one must leave no trace, so the list is exactly live and
    // deleted, in that order. A deleted member stays in the group and is just filtered out when
    // include_deleted is false.
    group->AddMaterialToGroup(live);
    group->AddMaterialToGroup(deleted);
    group->AddMaterialToGroup(nullptr);
    group->RemoveMaterialFromGroup(CMorvekMaterial::Create(m_document));
    group->RemoveMaterialFromGroup(nullptr);
    EXPECT_EQ(Members(group, true), (std::vector<CMorvekMaterial*>{live, deleted}));
    EXPECT_EQ(Members(group, false), std::vector<CMorvekMaterial*>{live});
    group->RemoveMaterialFromGroup(live);
    EXPECT_EQ(Members(group, true), std::vector<CMorvekMaterial*>{deleted});
}

TEST_F(CMorvekMaterialGroupTest, DeletingCascadesToLiveMembersOnly)
{
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    SpyMaterial* live = SpyMaterial::Create(m_document);
    SpyMaterial* deleted = SpyMaterial::Create(m_document);
    deleted->MarkAsDeleted(true);
    // Marking it deleted above counted 1, which is cleared so that the check sees the marks of the
    // cascade alone.
    deleted->marks = 0;
    live->SetGroup(group);
    deleted->SetGroup(group);

    group->MarkAsDeleted(true);
    EXPECT_TRUE(live->IsDeleted());
    EXPECT_EQ(live->marks, 1);
    EXPECT_EQ(deleted->marks, 0);
    // A second deletion of a deleted group does not reach the members again, and taking the
    // deletion back revives the group alone: live stays deleted with its count at 1.
    group->MarkAsDeleted(true);
    EXPECT_EQ(live->marks, 1);
    group->MarkAsDeleted(false);
    EXPECT_FALSE(group->IsDeleted());
    EXPECT_TRUE(live->IsDeleted());
    EXPECT_EQ(live->marks, 1);
}

TEST_F(CMorvekMaterialGroupTest, CopiesTakeTheNameOnly)
{
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    group->SetName(L"metals");
    group->AddMaterialToGroup(CMorvekMaterial::Create(m_document));
    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekMaterialGroup* copy = group->CreateCopy(other);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), other);
    EXPECT_EQ(copy->Name(), L"metals");
    EXPECT_TRUE(Members(copy, true).empty());
    // MakeCopy gives a group of the scratch document, as does CreateCopy without a target.
    auto* snapshot = dynamic_cast<CMorvekMaterialGroup*>(group->MakeCopy());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->ID().Document(), Container()->TheTempDocument());
    EXPECT_EQ(group->CreateCopy(nullptr)->ID().Document(), Container()->TheTempDocument());
}

TEST_F(CMorvekMaterialGroupTest, AssignmentKeepsTheIdentityAndTakesTheMembers)
{
    CMorvekMaterialGroup* target = CMorvekMaterialGroup::Create(m_document);
    CMorvekMaterialGroup* source = CMorvekMaterialGroup::Create(m_document);
    source->SetName(L"source");
    CMorvekMaterial* member = CMorvekMaterial::Create(m_document);
    source->AddMaterialToGroup(member);
    // The identifier is noted first because assignment must not take over that of the source.
    // Otherwise two groups would claim one slot, and destroying the source could clear the wrong
    // one.
    const CMorvekID identity = target->ID();
    *target = *source;
    EXPECT_EQ(target->ID(), identity);
    EXPECT_EQ(target->Name(), L"source");
    EXPECT_EQ(Members(target, true), std::vector<CMorvekMaterial*>{member});
    CMorvekEntity::Destroy(source);
    EXPECT_EQ(m_document->MaterialGroup(identity.Index()), target);

    const CMorvekMaterialGroup copy(*target);
    EXPECT_EQ(Members(&copy, true), std::vector<CMorvekMaterial*>{member});
}

TEST_F(CMorvekMaterialGroupTest, RecordWritesLiveMaterialsOnly)
{
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    CMorvekMaterial* live = CMorvekMaterial::Create(m_document);
    CMorvekMaterial* deleted = CMorvekMaterial::Create(m_document);
    deleted->MarkAsDeleted(true);
    // Members read from a file: a live and a deleted material, and one naming no material.
    ArchiveTokens read = EntityRecord(group);
    Append(read, {U(3)});
    Append(read, IDRecord(live));
    Append(read, IDRecord(deleted));
    // Index 99 has no material in the document, so this identifier resolves to nothing. Of the
    // three members read two are listed, and the write that follows drops the deleted one as well
    // and gives a count of 1.
    Append(read, {U(99), S(m_document->UUID().ToText()), U(ENTITY_MATERIAL)});
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(read);
    ASSERT_TRUE(group->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(Members(group, true), (std::vector<CMorvekMaterial*>{live, deleted}));

    ArchiveTokens expected = EntityRecord(group);
    Append(expected, {U(1)});
    Append(expected, IDRecord(live));
    EXPECT_EQ(RecordOf(*group), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return group->WriteIntoArchive(a); }));
    // The record names the slot of the group, which alone takes it.
    const auto read_again = [group](CMorvekArchiveBase* a) { return group->ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, read));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, read));
}

} // namespace
} // namespace Morvek
