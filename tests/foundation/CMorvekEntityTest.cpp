#include "foundation/CMorvekEntity.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "operations/SceneFileRead.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::B;
using Testing::S;
using Testing::U;

// An entity of another kind, never stored: enough to be refused where kinds must match.
class OtherKindEntity : public CMorvekEntity
{
public:
    enumEntityType EntityType() const override { return ENTITY_MATERIAL; }
};

class CMorvekEntityTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        // Records naming the test document read back naming it, as in a file read whole.
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(m_document->UUID(), m_document->UUID());
    }

    static std::vector<CMorvekID*> Referrers(CMorvekEntity* entity, bool include_own = false)
    {
        std::vector<CMorvekID*> ids;
        entity->ListIDsReferencingThisEntity(ids, include_own);
        return ids;
    }

    std::wstring UUIDText() const { return m_document->UUID().ToText(); }

    CMorvekDocument* m_document = nullptr;
};

TEST_F(CMorvekEntityTest, StoreNamesByTypeAndIndexAndResolvesTheOwnIdentifier)
{
    CMorvekTransform* first = CMorvekTransform::Create(m_document);
    CMorvekTransform* second = CMorvekTransform::Create(m_document);
    EXPECT_EQ(first->Name(), CMorvekString(L"Transform~1"));
    EXPECT_EQ(second->Name(), CMorvekString(L"Transform~2"));
    EXPECT_EQ(second->ID().Index(), 2u);
    EXPECT_EQ(second->ID().EntityType(), ENTITY_TRANSFORM);
    EXPECT_EQ(second->ID().DocumentUUID(), m_document->UUID());
    EXPECT_EQ(second->ID().Entity(), second);
    EXPECT_FALSE(second->IsDefault());
    EXPECT_EQ(second->UniqueName(), CMorvekString((L"64_" + UUIDText() + L"_2").c_str()));
    EXPECT_EQ(Referrers(second, true), std::vector<CMorvekID*>{Referrers(second, true).back()});
}

TEST_F(CMorvekEntityTest, DefaultEntityIsNamedWithIndexZeroAndStaysUnresolved)
{
    CMorvekEntity* default_transform = m_document->Transforms(0);
    ASSERT_NE(default_transform, nullptr);
    EXPECT_EQ(default_transform->Name(), CMorvekString(L"Transform~0"));
    EXPECT_TRUE(default_transform->IsDefault());
    EXPECT_EQ(default_transform->ID().Entity(), nullptr);
    EXPECT_TRUE(Referrers(default_transform, false).empty());
}

TEST_F(CMorvekEntityTest, NamedEntityKeepsItsNameAndCopiesTakeIt)
{
    CMorvekTransform* source = CMorvekTransform::Create(m_document);
    source->SetName(L"Placement");
    CMorvekTransform* copy = source->CreateCopy(m_document);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), CMorvekString(L"Placement"));
    EXPECT_EQ(copy->ID().Index(), 2u);

    // A plain copy is not stored: default own identifier and no referrers.
    const CMorvekTransform unstored(*source);
    EXPECT_TRUE(unstored.IsDefault());
    EXPECT_EQ(unstored.Name(), CMorvekString(L"Placement"));
    EXPECT_FALSE(unstored.ID().DocumentUUID().IsValid());
}

TEST_F(CMorvekEntityTest, TheNameGivenByStoreActsAsAnyNameBeforeAndAfterItIsAskedFor)
{
    // Each reaches the name first in another way, before anything else asks for it.
    CMorvekTransform* written = CMorvekTransform::Create(m_document);
    CMorvekTransform* copied = CMorvekTransform::Create(m_document);
    CMorvekTransform* edited = CMorvekTransform::Create(m_document);
    CMorvekTransform* renumbered = CMorvekTransform::Create(m_document);

    const Testing::ArchiveTokens record =
        Testing::WrittenTokens([&](CMorvekArchiveBase* archive) { return written->WriteIntoArchive(archive); });
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front(), S(L"Transform~1"));
    EXPECT_EQ(written->Name(), CMorvekString(L"Transform~1"));

    const CMorvekTransform copy(*copied);
    EXPECT_EQ(copy.Name(), CMorvekString(L"Transform~2"));
    EXPECT_EQ(copied->Name(), CMorvekString(L"Transform~2"));

    // The property's address is the name's own storage, which a change writes through.
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString property;
    const auto* storage = static_cast<const CMorvekString*>(edited->DataMember(0, &kind, &property, false));
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(*storage, CMorvekString(L"Transform~3"));
    edited->DataMemberValueChanged(CMorvekString(L"Edited"), 0);
    EXPECT_EQ(edited->Name(), CMorvekString(L"Edited"));

    // The name is the one of the index the entity was stored at.
    renumbered->ModifyID(9);
    EXPECT_EQ(renumbered->Name(), CMorvekString(L"Transform~4"));
    renumbered->ModifyID(4);
}

TEST_F(CMorvekEntityTest, AnEntityIsStoredOnlyOnce)
{
    CMorvekTransform* transform = CMorvekTransform::Create(m_document);
    EXPECT_EQ(m_document->Store(transform), 0u);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), 2u);
    EXPECT_EQ(m_document->Store(m_document->Transforms(0)), 0u);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), 2u);
    // Another document would become a second owner, and both would delete it.
    CMorvekDocument* other = CMorvekDocument::Create(true);
    EXPECT_EQ(other->Store(transform), 0u);
    EXPECT_EQ(other->TableSize(ENTITY_TRANSFORM), 1u);
}

TEST_F(CMorvekEntityTest, CreateWithoutDocumentUsesTheActiveDocument)
{
    CMorvekTransform* transform = CMorvekTransform::Create(nullptr);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->ID().Document(), m_document);
}

TEST_F(CMorvekEntityTest, DestroyNullsReferrersAndTheSlotAndKeepsOtherIndexes)
{
    CMorvekTransform* first = CMorvekTransform::Create(m_document);
    CMorvekTransform* second = CMorvekTransform::Create(m_document);
    CMorvekID reference = first->ID();
    CMorvekEntity::Destroy(first);
    EXPECT_TRUE(reference.IsDefault());
    EXPECT_EQ(m_document->Transforms(1), nullptr);
    EXPECT_EQ(m_document->Transforms(2), second);
    EXPECT_EQ(second->ID().Entity(), second);
    EXPECT_EQ(CMorvekTransform::Create(m_document)->ID().Index(), 3u);
    CMorvekEntity::Destroy(nullptr);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), 4u);
}

// Destroy is the way to delete a stored entity; a plain delete still takes it out of its slot, which would otherwise
// hold freed memory that the document's teardown frees again.
TEST_F(CMorvekEntityTest, DeletingAStoredEntityEmptiesItsSlot)
{
    CMorvekTransform* first = CMorvekTransform::Create(m_document);
    CMorvekTransform* second = CMorvekTransform::Create(m_document);
    delete first;
    EXPECT_EQ(m_document->Transforms(1), nullptr);
    EXPECT_EQ(m_document->Transforms(2), second);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), 3u);
}

TEST_F(CMorvekEntityTest, DestroyOfAnEntityNotInItsSlotLeavesTheTableAlone)
{
    CMorvekEntity* default_transform = m_document->Transforms(0);
    auto* unstored = new OtherKindEntity();
    CMorvekEntity::Destroy(unstored);
    CMorvekTransform* source = CMorvekTransform::Create(m_document);
    CMorvekEntity::Destroy(new CMorvekTransform(*source));
    EXPECT_EQ(m_document->Transforms(0), default_transform);
    EXPECT_EQ(m_document->Transforms(1), source);
}

TEST_F(CMorvekEntityTest, ReplaceEntityMovesEveryReferrerWithItsMark)
{
    CMorvekTransform* old_transform = CMorvekTransform::Create(m_document);
    CMorvekTransform* new_transform = CMorvekTransform::Create(m_document);
    CMorvekID live = old_transform->ID();
    live.MarkAsDeleted(false);
    CMorvekID marked = old_transform->ID();
    CMorvekID other = old_transform->ID();

    OtherKindEntity other_kind;
    EXPECT_FALSE(CMorvekEntity::ReplaceEntity(old_transform, &other_kind));
    EXPECT_FALSE(CMorvekEntity::ReplaceEntity(old_transform, nullptr));
    EXPECT_EQ(live.Entity(), old_transform);
    EXPECT_TRUE(CMorvekEntity::ReplaceEntity(old_transform, old_transform));
    EXPECT_EQ(live.Entity(), old_transform);

    EXPECT_TRUE(CMorvekEntity::ReplaceEntity(old_transform, new_transform));
    for (const CMorvekID* id : {&live, &marked, &other})
    {
        EXPECT_EQ(*id, new_transform->ID());
        EXPECT_EQ(id->Entity(), new_transform);
    }
    EXPECT_FALSE(live.IsMarkedAsDeleted());
    EXPECT_TRUE(marked.IsMarkedAsDeleted());
    EXPECT_EQ(m_document->Transforms(1), nullptr);
    EXPECT_EQ(Referrers(new_transform).size(), 3u);
}

TEST_F(CMorvekEntityTest, ReplaceEntityRefusesAnEntityNoDocumentHolds)
{
    // A copy no document stores has no identifier: every reference handed to it would name nothing.
    CMorvekTransform* old_transform = CMorvekTransform::Create(m_document);
    CMorvekID reference = old_transform->ID();
    reference.MarkAsDeleted(false);
    CMorvekTransform unstored(*old_transform);
    EXPECT_FALSE(CMorvekEntity::ReplaceEntity(old_transform, &unstored));
    EXPECT_EQ(reference.Entity(), old_transform);
    EXPECT_EQ(m_document->Transforms(1), old_transform);
    EXPECT_EQ(Referrers(old_transform), std::vector<CMorvekID*>{&reference});
}

struct ModifyIDCase
{
    const char* name;
    // The index asked for, past the end of the table of 5 slots by this much when far is set.
    unsigned index;
    bool far;
    bool moves;
};

const ModifyIDCase kModifyIDCases[] = {
    {"ToAnEmptySlot", 3, false, true},
    {"PastTheEnd", 9, false, true},
    {"AsFarPastTheEndAsItMay", CMorvekDocument::kSlotsAModifyIDMayAdd - 1, true, true},
    {"ToItsOwnSlot", 1, false, true},
    {"ToZero", 0, false, false},
    {"OntoASlotAnotherEntityHolds", 2, false, false},
    {"FurtherPastTheEnd", CMorvekDocument::kSlotsAModifyIDMayAdd, true, false},
};

class CMorvekEntityModifyID : public CMorvekEntityTest, public ::testing::WithParamInterface<ModifyIDCase>
{
};

// The transforms [default, renumbered, other, empty, last], the renumbered one named by two identifiers and by a
// back-reference collection beside the other two. An entity's index is the slot it sits in: ModifyID moves it there,
// every identifier and collection element following, or refuses and changes nothing.
TEST_P(CMorvekEntityModifyID, MovesTheEntityToTheSlotItsIndexNamesOrRefuses)
{
    const ModifyIDCase& c = GetParam();
    CMorvekTransform* renumbered = CMorvekTransform::Create(m_document);
    CMorvekTransform* other = CMorvekTransform::Create(m_document);
    CMorvekEntity::Destroy(CMorvekTransform::Create(m_document));
    CMorvekTransform* last = CMorvekTransform::Create(m_document);
    CMorvekID first = renumbered->ID();
    CMorvekID second = renumbered->ID();
    CMorvekIDCollection users;
    for (const CMorvekTransform* user : {last, renumbered, other})
    {
        users.Insert(user->ID());
    }
    const unsigned size = m_document->TableSize(ENTITY_TRANSFORM);
    ASSERT_EQ(size, 5u);
    const unsigned index = c.far ? size + c.index : c.index;

    EXPECT_EQ(renumbered->ModifyID(index), c.moves);
    const unsigned slot = c.moves ? index : 1;
    EXPECT_EQ(m_document->Transforms(slot), renumbered);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), std::max(size, slot + 1));
    if (slot != 1)
    {
        EXPECT_EQ(m_document->Transforms(1), nullptr);
    }
    EXPECT_EQ(m_document->Transforms(2), other);
    EXPECT_EQ(m_document->Transforms(4), last);
    EXPECT_EQ(other->ID().Index(), 2u);
    for (const CMorvekID* id : std::vector<const CMorvekID*>{&renumbered->ID(), &first, &second})
    {
        EXPECT_EQ(id->Index(), slot);
        EXPECT_EQ(id->Entity(), renumbered);
    }
    // The collection's element followed, filed again under its new index: it is found, in order.
    EXPECT_TRUE(users.Contains(renumbered->ID()));
    EXPECT_TRUE(users.Contains(other->ID()));
    std::vector<unsigned> indexes;
    users.ForEachEntry([&indexes](const CMorvekID& id) { indexes.push_back(id.Index()); });
    std::vector<unsigned> expected{2, 4, slot};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(indexes, expected);
    // Every referrer is listed, once, and the own identifier last.
    std::vector<CMorvekID*> ids{nullptr};
    renumbered->ListIDsReferencingThisEntity(ids, false);
    EXPECT_EQ(ids.size(), 4u);
    renumbered->ListIDsReferencingThisEntity(ids, true);
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(ids.back(), &renumbered->ID());
    // What sits in a slot is what the slot's index names.
    EXPECT_EQ(CMorvekID(renumbered->ID()).Entity(), m_document->Transforms(renumbered->ID().Index()));
}

INSTANTIATE_TEST_SUITE_P(CMorvekEntity, CMorvekEntityModifyID, ::testing::ValuesIn(kModifyIDCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither an entity no document holds nor a table's default, which slot 0 keeps and no identifier names, has a slot
// to move from.
TEST_F(CMorvekEntityTest, ModifyIDRefusesAnEntityNoDocumentHoldsAndADefault)
{
    CMorvekTransform* stored = CMorvekTransform::Create(m_document);
    CMorvekTransform copy(*stored);
    EXPECT_FALSE(copy.ModifyID(5));
    EXPECT_EQ(copy.ID().Index(), 0u);
    CMorvekEntity* default_transform = m_document->Transforms(0);
    EXPECT_FALSE(default_transform->ModifyID(5));
    EXPECT_EQ(m_document->Transforms(0), default_transform);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), 2u);
}

TEST_F(CMorvekEntityTest, HasTheOnePropertyName)
{
    CMorvekTransform* transform = CMorvekTransform::Create(m_document);
    EXPECT_EQ(transform->DataMembersCount(), 1);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    EXPECT_EQ(transform->DataMember(0, &kind, &name, false), &transform->Name());
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_STRING);
    EXPECT_EQ(name, CMorvekString(L"Name"));
    EXPECT_EQ(transform->DataMember(1, &kind, &name, false), nullptr);
}

TEST_F(CMorvekEntityTest, AssignmentTakesTheFlagsAndKeepsTheIdentity)
{
    CMorvekTransform* source = CMorvekTransform::Create(m_document);
    CMorvekTransform* target = CMorvekTransform::Create(m_document);
    source->MarkAsDeleted(true);
    source->SetDeletedByIDTraversal(true);
    *target = *source;
    EXPECT_TRUE(target->IsDeleted());
    EXPECT_TRUE(target->WasDeletedByIDTraversal());
    EXPECT_EQ(target->ID().Index(), 2u);
    EXPECT_EQ(target->Name(), CMorvekString(L"Transform~1"));
    target->MarkAsDeletedNoTraversal(false);
    EXPECT_FALSE(target->IsDeleted());
}

Testing::ArchiveTokens EntityRecord(const std::wstring& uuid)
{
    return {S(L"Transform~1"), B(false), U(1), S(uuid), U(ENTITY_TRANSFORM), B(true)};
}

TEST_F(CMorvekEntityTest, WritesTheEntityRecord)
{
    CMorvekTransform* transform = CMorvekTransform::Create(m_document);
    transform->MarkAsDeleted(true);
    const auto write = [transform](CMorvekArchiveBase* archive)
    { return transform->CMorvekEntity::WriteIntoArchive(archive); };
    EXPECT_EQ(Testing::WrittenTokens(write), EntityRecord(UUIDText()));
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));
}

// The file's UUID renews to the document's, as a file read makes it for the document it fills.
TEST_F(CMorvekEntityTest, ReadsTheEntityRecordWithARenewedUnresolvedIdentifier)
{
    const std::wstring file_uuid = L"0123abcd-4567-89ef-0123-456789abcdef";
    CMorvekDocumentsContainerTestAccess::SetReplacedUUID(CMorvekUUID(CMorvekString(file_uuid.c_str())),
                                                         m_document->UUID());
    CMorvekTransform* transform = CMorvekTransform::Create(m_document);
    const Testing::ScopedLastReadVersion version(10068);
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(EntityRecord(file_uuid));
    ASSERT_TRUE(transform->CMorvekEntity::ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_TRUE(transform->IsDeleted());
    EXPECT_EQ(transform->Name(), CMorvekString(L"Transform~1"));
    const CMorvekUUID renewed = Container()->ReplacedUUID(CMorvekUUID(CMorvekString(file_uuid.c_str())));
    EXPECT_EQ(transform->ID().DocumentUUID(), renewed);
    EXPECT_EQ(transform->ID().Index(), 1u);
    EXPECT_TRUE(Referrers(transform, false).empty());

    const auto read = [transform](CMorvekArchiveBase* archive)
    { return transform->CMorvekEntity::ReadFromArchive(archive); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read, EntityRecord(file_uuid)));
    EXPECT_EQ(transform->ID().Index(), 1u) << "a read stopped anywhere leaves the identifier naming the slot";
    EXPECT_EQ(m_document->Transforms(1), transform);
}

enum class Foreign
{
    NeighboursSlot,
    SlotPastTheTable,
    AnotherDocument,
    AnotherKind,
};

// The record names a slot that holds another entity, a slot past the table, the slot of another document or one
// of another kind. The whole-file reader refuses each; read directly into a stored entity, each would leave an
// own identifier that names another slot, and the document's teardown would meet the entity where another
// belongs.
const Foreign kForeignRecords[] = {Foreign::NeighboursSlot, Foreign::SlotPastTheTable, Foreign::AnotherDocument,
                                   Foreign::AnotherKind};

class CMorvekEntityForeignRecord : public CMorvekEntityTest, public ::testing::WithParamInterface<Foreign>
{
};

TEST_P(CMorvekEntityForeignRecord, IsRefusedAndLeavesTheEntityAsItWas)
{
    const Testing::ScopedLastReadVersion version(10068);
    CMorvekDocument* other_document = CMorvekDocument::Create(true);
    CMorvekDocumentsContainerTestAccess::SetReplacedUUID(other_document->UUID(), other_document->UUID());
    CMorvekTransform* transform = CMorvekTransform::Create(m_document);
    transform->SetName(L"Kept");
    CMorvekTransform* neighbour = CMorvekTransform::Create(m_document);
    const CMorvekID reference = transform->ID();
    const auto write = [transform](CMorvekArchiveBase* archive) { return transform->WriteIntoArchive(archive); };
    const Testing::ArchiveTokens before = Testing::WrittenTokens(write);

    // The entity part comes first: name, chooser flag, index, UUID, kind, deleted flag.
    Testing::ArchiveTokens record = before;
    record[0] = S(L"Read name");
    record[5] = B(true);
    switch (GetParam())
    {
    case Foreign::NeighboursSlot:
        record[2] = U(neighbour->ID().Index());
        break;
    case Foreign::SlotPastTheTable:
        record[2] = U(99);
        break;
    case Foreign::AnotherDocument:
        record[3] = S(other_document->UUID().ToText());
        break;
    case Foreign::AnotherKind:
        record[4] = U(ENTITY_MATERIAL);
        break;
    }
    Testing::TokenArchive archive(record);
    EXPECT_FALSE(transform->ReadFromArchive(&archive));

    EXPECT_EQ(Testing::WrittenTokens(write), before);
    EXPECT_EQ(transform->Name(), CMorvekString(L"Kept"));
    EXPECT_FALSE(transform->IsDeleted());
    EXPECT_EQ(transform->ID().Entity(), transform);
    EXPECT_EQ(reference.Entity(), transform);
    EXPECT_EQ(m_document->Transforms(1), transform);
    EXPECT_EQ(m_document->Transforms(2), neighbour);
    EXPECT_EQ(neighbour->ID().Index(), 2u);

    // Its own record is taken.
    Testing::TokenArchive own(before);
    EXPECT_TRUE(transform->ReadFromArchive(&own));
    EXPECT_TRUE(own.AllRead());
}

std::string ForeignRecordName(const ::testing::TestParamInfo<Foreign>& info)
{
    const char* const names[] = {"NeighboursSlot", "SlotPastTheTable", "AnotherDocument", "AnotherKind"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(CMorvekEntity, CMorvekEntityForeignRecord, ::testing::ValuesIn(kForeignRecords),
                         ForeignRecordName);

TEST_F(CMorvekEntityTest, AReadNameReplacesTheNameGivenByStoreWhichAFailedReadKeeps)
{
    const Testing::ScopedLastReadVersion version(10068);
    CMorvekTransform* read = CMorvekTransform::Create(m_document);
    Testing::ArchiveTokens record = EntityRecord(UUIDText());
    record.front() = S(L"Read name");
    // A record that keeps the entity's links, its deleted flag among them.
    record.back() = B(false);
    Testing::TokenArchive archive(record);
    ASSERT_TRUE(read->CMorvekEntity::ReadFromArchive(&archive));
    EXPECT_EQ(read->Name(), CMorvekString(L"Read name"));

    CMorvekTransform* failed = CMorvekTransform::Create(m_document);
    Testing::TokenArchive wrong_kind({U(1)});
    EXPECT_FALSE(failed->CMorvekEntity::ReadFromArchive(&wrong_kind));
    EXPECT_EQ(failed->Name(), CMorvekString(L"Transform~2"));
}

TEST_F(CMorvekEntityTest, ReadsTheNameAfterTheDeletedFlagBefore10022)
{
    CMorvekTransform* transform = CMorvekTransform::Create(m_document);
    const Testing::ScopedLastReadVersion version(10021);
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive({U(1), S(UUIDText()), U(ENTITY_TRANSFORM), B(true), S(L"Old name")});
    ASSERT_TRUE(transform->CMorvekEntity::ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(transform->Name(), CMorvekString(L"Old name"));
    EXPECT_TRUE(transform->IsDeleted());
}

} // namespace
} // namespace Morvek
