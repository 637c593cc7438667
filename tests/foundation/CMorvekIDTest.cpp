/*
 * Checks how an identifier, made of an entity type, a document UUID and an index, finds its
 * entity, and how the entity reaches back to it. Entity() resolves the identifier, caches the
 * result and puts the identifier in the entity's list of referrers; nulling, renumbering, handing
 * over and deletion by traversal then work through that list. The fixtures build on one another: a
 * document with one transform, then a second document kept past the end of its container, then a
 * run over several starting states for AssignLive. A copy comes out marked as deleted and an
 * assignment keeps its target's mark, so a test that needs a live reference unmarks it afterwards
 * or uses AssignLive. The last tests need no document, as they only parse, print and compare.
 */
#include "foundation/CMorvekID.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

// Holds letters as well as digits, so that the text cases can tell an upper-case form from a
// lower-case one.
const wchar_t* const kUUIDText = L"0123abcd-4567-89ef-0123-456789abcdef";

class CMorvekIDTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        // The first transform of the document takes index 1. Tests rely on this when they look up
        // Transforms(1), or build the text of an identifier for index 2 to name the transform
        // created next.
        m_transform = CMorvekTransform::Create(m_document);
    }

    // Gives the addresses of the registered identifiers, not their values, so a test can tell
    // which object is in the list and in what place. An identifier that was never resolved does
    // not appear.
    std::vector<CMorvekID*> Referrers(CMorvekEntity* entity) const
    {
        std::vector<CMorvekID*> ids;
        entity->ListIDsReferencingThisEntity(ids, false);
        return ids;
    }

    // A resolved reference to the entity that counts as live.
    static CMorvekID LiveReference(CMorvekEntity* entity)
    {
        CMorvekID id = entity->ID();
        // The copy of ID() comes out marked, so it has to be unmarked to count. Handing it back by
        // value relies on a move keeping mark and registration, where a second copy would be
        // marked again.
        id.MarkAsDeleted(false);
        return id;
    }

    CMorvekDocument* m_document = nullptr;
    CMorvekTransform* m_transform = nullptr;
};

TEST_F(CMorvekIDTest, DefaultIdentifierResolvesToNullWithoutMakingTheContainer)
{
    // The container goes first, so that the last check can tell whether resolving a null
    // identifier made a new one. That check reads the static pointer, because DocumentsContainer()
    // would itself make a container.
    CMorvekDocumentsContainer::Terminate();
    const CMorvekID id;
    EXPECT_TRUE(id.IsDefault());
    EXPECT_TRUE(id.IsMarkedAsDeleted());
    EXPECT_EQ(id.Entity(), nullptr);
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, nullptr);
}

TEST_F(CMorvekIDTest, ResolvesCachesAndJoinsTheReferringSetOnce)
{
    CMorvekID id;
    id = m_transform->ID();
    EXPECT_EQ(id.Entity(), m_transform);
    // The second call has to answer without joining again: the list below holds the identifier
    // once.
    EXPECT_EQ(id.Entity(), m_transform);
    EXPECT_EQ(Referrers(m_transform), std::vector<CMorvekID*>{&id});
    EXPECT_EQ(id.Document(), m_document);
}

TEST_F(CMorvekIDTest, UnknownDocumentResolvesToNull)
{
    // Index 1 does exist in m_document, so only the UUID can make the lookup fail. The index stays
    // readable although nothing is found.
    const CMorvekID id{CMorvekString((std::to_wstring(m_transform->ID().Index()) + L".64." + kUUIDText).c_str())};
    EXPECT_EQ(id.Index(), 1u);
    EXPECT_EQ(id.Entity(), nullptr);
    EXPECT_EQ(id.Document(), nullptr);
}

TEST_F(CMorvekIDTest, CopiesAreRegisteredAndMarkedAssignmentsKeepTheTargetsMark)
{
    const CMorvekID own = m_transform->ID();
    EXPECT_TRUE(own.IsMarkedAsDeleted());
    CMorvekID live = LiveReference(m_transform);
    EXPECT_FALSE(live.IsMarkedAsDeleted());
    CMorvekID copy(live);
    EXPECT_TRUE(copy.IsMarkedAsDeleted());
    EXPECT_EQ(copy.Entity(), m_transform);

    CMorvekTransform* other = CMorvekTransform::Create(m_document);
    // The assignment moves the identifier from one list to the other and leaves it live. Of the
    // three referrers the first transform had, own and copy remain, and the other transform has
    // one.
    live = other->ID();
    EXPECT_FALSE(live.IsMarkedAsDeleted());
    EXPECT_EQ(live.Entity(), other);
    EXPECT_EQ(Referrers(m_transform).size(), 2u); // own copy and copy
    EXPECT_EQ(Referrers(other).size(), 1u);

    // Only the reference is given up: the type and the document UUID stay, while the identifier
    // leaves the list and own remains as its one member.
    copy.setDefault();
    EXPECT_EQ(copy.Entity(), nullptr);
    EXPECT_EQ(copy.EntityType(), ENTITY_TRANSFORM);
    EXPECT_EQ(copy.DocumentUUID(), m_document->UUID());
    EXPECT_EQ(Referrers(m_transform).size(), 1u);
}

TEST_F(CMorvekIDTest, DestroyingTheEntityNullsEveryReference)
{
    CMorvekID first = m_transform->ID();
    // Made on the heap so that it can be deleted after its entity is gone. Nulling must have
    // detached it by then, or its destructor would reach into the list of a destroyed entity.
    auto* second = new CMorvekID(first);
    CMorvekEntity::Destroy(m_transform);
    EXPECT_TRUE(first.IsDefault());
    EXPECT_EQ(first.Entity(), nullptr);
    EXPECT_TRUE(second->IsDefault());
    delete second;
    EXPECT_EQ(m_document->Transforms(1), nullptr);
}

TEST_F(CMorvekIDTest, AReferenceIntoADocumentThatOutlivesItsContainerResolvesOnlyOnceTheDocumentIsFiledAgain)
{
    // An identifier trusts its cache without asking for the document, so the document's leaving must make it ask
    // again; it stays among the entity's referrers, which the entity nulls, renumbers and hands over.
    CMorvekDocument* kept = CMorvekDocument::Create(true);
    // This mark carries the document past Terminate(). Without it the transform would not be there
    // for the checks that follow.
    kept->MarkAsCannotBeReseted(true);
    CMorvekTransform* transform = CMorvekTransform::Create(kept);
    const CMorvekID reference = transform->ID();
    ASSERT_EQ(reference.Entity(), transform);

    CMorvekDocumentsContainer::Terminate();
    EXPECT_EQ(reference.Entity(), nullptr);
    // The transform still exists, but its own identifier resolves through the container too and
    // finds nothing while the document is filed nowhere.
    EXPECT_EQ(transform->ID().Entity(), nullptr);
    EXPECT_EQ(Referrers(transform), std::vector<CMorvekID*>{const_cast<CMorvekID*>(&reference)});

    // DocumentsContainer() makes the next container and SetActiveDocument files the document in
    // it, which At() confirms before the reference is resolved again.
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    container->SetActiveDocument(kept);
    ASSERT_EQ(container->At(kept->UUID()), kept);
    EXPECT_EQ(reference.Entity(), transform);
    EXPECT_EQ(reference.Index(), transform->ID().Index());
    kept->MarkAsCannotBeReseted(false);
}

// A document kept across the end of its container and filed in the next one, holding two transforms, the second
// with two live references. Nulling, renumbering, handing over and counting reach an identifier only through its
// entity's list, so the references must stay in that list while the document is filed nowhere.
class CMorvekIDKeptDocumentTest : public CMorvekIDTest
{
protected:
    void SetUp() override
    {
        CMorvekIDTest::SetUp();
        m_kept = CMorvekDocument::Create(true);
        m_kept->MarkAsCannotBeReseted(true);
        m_first = CMorvekTransform::Create(m_kept);
        m_second = CMorvekTransform::Create(m_kept);
        // The second transform of the new document has index 2, which the reset and undo tests
        // count on. AssignLive resolves, registers and unmarks in one step, so both references are
        // in the list before the container ends.
        m_reference.AssignLive(m_second);
        m_other.AssignLive(m_second);
    }

    void TearDown() override
    {
        // Comes before the base class tears down, so that the document is no longer held back when
        // the fixture ends.
        m_kept->MarkAsCannotBeReseted(false);
        CMorvekIDTest::TearDown();
    }

    // Ends the container and files the kept document in the next one, resolving no reference.
    void FileInANewContainer()
    {
        CMorvekDocumentsContainer::Terminate();
        CMorvekDocumentsContainer::DocumentsContainer()->SetActiveDocument(m_kept);
    }

    CMorvekDocument* m_kept = nullptr;
    CMorvekTransform* m_first = nullptr;
    CMorvekTransform* m_second = nullptr;
    CMorvekID m_reference;
    CMorvekID m_other;
};

TEST_F(CMorvekIDKeptDocumentTest, ResettingTheDocumentNullsTheReferencesIntoIt)
{
    FileInANewContainer();
    m_kept->Reset();
    // Two transforms are created so that the second takes index 2, the slot m_reference used to
    // name. A reference that had kept its index through the reset would now resolve to the
    // newcomer instead of null.
    CMorvekTransform::Create(m_kept);
    const CMorvekTransform* newcomer = CMorvekTransform::Create(m_kept);
    ASSERT_EQ(newcomer->ID().Index(), 2u);
    EXPECT_TRUE(m_reference.IsDefault());
    EXPECT_EQ(m_reference.Entity(), nullptr);
}

TEST_F(CMorvekIDKeptDocumentTest, ReplacingAnEntityHandsItsReferencesOver)
{
    FileInANewContainer();
    CMorvekTransform* replacement = CMorvekTransform::Create(m_kept);
    // m_reference has not been resolved since the document was filed again, so the replacement can
    // find it only in the list of m_second. It has to arrive there still live.
    ASSERT_TRUE(CMorvekEntity::ReplaceEntity(m_second, replacement));
    EXPECT_EQ(m_reference.Entity(), replacement);
    EXPECT_FALSE(m_reference.IsMarkedAsDeleted());
}

TEST_F(CMorvekIDKeptDocumentTest, AnEntityStaysLiveWhileAnyReferenceToItIsLive)
{
    FileInANewContainer();
    // Only m_reference is resolved again. m_other is not, and must still count: it keeps the
    // entity alive after the first marking and deletes it with the second.
    ASSERT_EQ(m_reference.Entity(), m_second);
    m_reference.MarkAsDeleted(true);
    EXPECT_FALSE(m_second->IsDeleted());
    m_other.MarkAsDeleted(true);
    EXPECT_TRUE(m_second->IsDeleted());
}

TEST_F(CMorvekIDKeptDocumentTest, TheUndoOfAWritePreparationGivesTheReferencesTheirIndexBack)
{
    // The deleted first transform leaves the prepared table, so the second one stands at index 1 until the undo.
    m_first->MarkAsDeleted(true);
    m_kept->PrepareToWriteIntoArchive();
    ASSERT_EQ(m_reference.Index(), 1u);
    FileInANewContainer();
    // The document changes containers between the preparation and its undo. The undo still has to
    // find the reference in the list of m_second and take its index from 1 back to 2.
    m_kept->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(m_reference.Index(), 2u);
    EXPECT_EQ(m_reference.Entity(), m_second);
}

TEST_F(CMorvekIDTest, MovesKeepMarksAndRegistrationsWhenAVectorGrows)
{
    std::vector<CMorvekID> ids;
    // Room for one element makes the vector reallocate several times during the 40 insertions. A
    // vector moves its elements then only if the move constructor is noexcept and otherwise copies
    // them; copies would come out marked, so the checks below would fail.
    ids.reserve(1);
    for (int k = 0; k < 40; ++k)
    {
        ids.push_back(LiveReference(m_transform));
    }
    std::vector<CMorvekID*> referrers = Referrers(m_transform);
    // Equal sizes, together with finding each address below, mean that the list holds the present
    // addresses and none from an earlier buffer.
    ASSERT_EQ(referrers.size(), ids.size());
    for (const CMorvekID& id : ids)
    {
        EXPECT_FALSE(id.IsMarkedAsDeleted());
        EXPECT_NE(std::find(referrers.begin(), referrers.end(), &id), referrers.end());
    }
    // Only the last live reference deletes the entity.
    for (std::size_t k = 0; k + 1 < ids.size(); ++k)
    {
        ids[k].MarkAsDeleted(true);
        EXPECT_FALSE(m_transform->IsDeleted());
    }
    ids.back().MarkAsDeleted(true);
    EXPECT_TRUE(m_transform->IsDeleted());
}

TEST_F(CMorvekIDTest, DeletionByTraversal)
{
    CMorvekID first = LiveReference(m_transform);
    CMorvekID second = LiveReference(m_transform);
    const CMorvekID marked_copy = m_transform->ID(); // already marked: does not keep the entity alive

    first.MarkAsDeleted(true);
    EXPECT_FALSE(m_transform->IsDeleted());
    second.MarkAsDeleted(true);
    EXPECT_TRUE(m_transform->IsDeleted());
    EXPECT_TRUE(m_transform->WasDeletedByIDTraversal());

    // One reference made live again is enough to revive the entity, because its deletion came from
    // traversal. The flag is cleared along with it.
    first.MarkAsDeleted(false);
    EXPECT_FALSE(m_transform->IsDeleted());
    EXPECT_FALSE(m_transform->WasDeletedByIDTraversal());

    // An entity deleted directly is not revived.
    first.MarkAsDeleted(true);
    // Clearing the flag makes the deletion look like a direct one, which leaves the next unmarking
    // nothing to undo.
    m_transform->SetDeletedByIDTraversal(false);
    first.MarkAsDeleted(false);
    EXPECT_TRUE(m_transform->IsDeleted());
}

TEST_F(CMorvekIDTest, UnresolvedIdentifierChangesOnlyItsMark)
{
    // No other reference keeps the transform alive, so only the missing cache spares it.
    CMorvekID unresolved{CMorvekString(m_transform->ID())};
    unresolved.MarkAsDeleted(false);
    unresolved.MarkAsDeleted(true);
    EXPECT_TRUE(unresolved.IsMarkedAsDeleted());
    EXPECT_FALSE(m_transform->IsDeleted());

    // Resolving fills the cache and registers the identifier. The same two markings as above now
    // reach the transform, and as this is its only live reference, the second one deletes it.
    ASSERT_EQ(unresolved.Entity(), m_transform);
    unresolved.MarkAsDeleted(false);
    unresolved.MarkAsDeleted(true);
    EXPECT_TRUE(m_transform->IsDeleted());
}

TEST_F(CMorvekIDTest, ReadingRegistryResolvesWhatWasStoredLater)
{
    // Names index 2, which is empty until stored_later is created below; index 1 belongs to
    // m_transform.
    const std::wstring text = L"2.64." + m_document->UUID().ToText();
    CMorvekID::SetReadingMvkFile(true);
    // Switched on twice but off once: the setting is a switch and not a count, so a single call
    // with false has to end the reading.
    CMorvekID::SetReadingMvkFile(true);
    CMorvekID early{CMorvekString(text.c_str())};
    // Joins the registry and is destroyed before the reading ends. It has to leave the registry as
    // it goes, or the end of the reading would resolve freed memory.
    auto* destroyed_early = new CMorvekID(early);
    CMorvekID late;
    late = early;
    delete destroyed_early;
    CMorvekTransform* stored_later = CMorvekTransform::Create(m_document);
    ASSERT_EQ(stored_later->ID().Index(), 2u);
    EXPECT_TRUE(CMorvekEntity::IsLibraryReadingMvkFile());
    CMorvekID::SetReadingMvkFile(false);
    EXPECT_FALSE(CMorvekEntity::IsLibraryReadingMvkFile());
    std::vector<CMorvekID*> referrers;
    // Listed before anything calls Entity(), so the two referrers, early and late, can only have
    // been registered by the end of the reading.
    stored_later->ListIDsReferencingThisEntity(referrers, false);
    EXPECT_EQ(referrers.size(), 2u);
    EXPECT_EQ(early.Entity(), stored_later);
}

TEST_F(CMorvekIDTest, IdentifiersJoinTheRegistryOnlyWhileReading)
{
    const std::wstring text = L"2.64." + m_document->UUID().ToText();
    // Made from the same text, but before the reading starts. Its entity is stored during the
    // reading, yet the identifier stays unresolved when the reading ends, so the list is empty.
    CMorvekID outside{CMorvekString(text.c_str())};
    CMorvekID::SetReadingMvkFile(true);
    CMorvekTransform* stored = CMorvekTransform::Create(m_document);
    CMorvekID::SetReadingMvkFile(false);
    std::vector<CMorvekID*> referrers;
    stored->ListIDsReferencingThisEntity(referrers, false);
    EXPECT_TRUE(referrers.empty());
}

TEST_F(CMorvekIDTest, WritesAndReadsItsRecord)
{
    using Testing::S;
    using Testing::U;
    const CMorvekID written = m_transform->ID();
    const auto write = [&written](CMorvekArchiveBase* archive) { return written.WriteIntoArchive(archive); };
    EXPECT_EQ(Testing::WrittenTokens(write),
              (Testing::ArchiveTokens{U(1), S(m_document->UUID().ToText()), U(ENTITY_TRANSFORM)}));
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));

    // Reading drops the cache first and renews the UUID; the identifier stays unresolved.
    const CMorvekUUID renewed = Container()->ReplacedUUID(CMorvekUUID(CMorvekString(kUUIDText)));
    // Starts live and registered with m_transform. Reading replaces the three fields and takes it
    // off that list, but leaves its mark alone, since the mark is not part of the record.
    CMorvekID id = LiveReference(m_transform);
    Testing::TokenArchive archive({U(5), S(kUUIDText), U(ENTITY_TRANSFORM_NODE)});
    ASSERT_TRUE(id.ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(id.Index(), 5u);
    EXPECT_EQ(id.DocumentUUID(), renewed);
    EXPECT_EQ(id.EntityType(), ENTITY_TRANSFORM_NODE);
    EXPECT_FALSE(id.IsMarkedAsDeleted());
    EXPECT_EQ(Referrers(m_transform), std::vector<CMorvekID*>{const_cast<CMorvekID*>(&written)});

    // A record cut short keeps the fields read before the cut.
    Testing::TokenArchive truncated({U(7), S(m_document->UUID().ToText())});
    EXPECT_FALSE(id.ReadFromArchive(&truncated));
    EXPECT_EQ(id.Index(), 7u);
    EXPECT_EQ(id.EntityType(), ENTITY_TRANSFORM_NODE);

    const auto read = [](CMorvekArchiveBase* in) { return CMorvekID().ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read, {U(5), S(kUUIDText), U(ENTITY_TRANSFORM_NODE)}));
}

TEST_F(CMorvekIDTest, AReferenceReadForOtherKindsIsTheNullReference)
{
    using Testing::S;
    using Testing::U;
    const std::wstring uuid = m_document->UUID().ToText();
    struct KindCase
    {
        std::uint32_t type;
        // A mask of the kinds the caller accepts, which may have several bits set.
        std::uint32_t kinds;
        bool kept;
    };
    // The kind must be a single bit among those asked for.
    const KindCase cases[] = {
        {ENTITY_TRANSFORM, ENTITY_TRANSFORM, true},
        {ENTITY_TRANSFORM, kSceneNodeKinds | ENTITY_TRANSFORM, true},
        {ENTITY_GEOMETRY, ENTITY_VERTICES_TABLE, false},
        {ENTITY_TRANSFORM | ENTITY_GEOMETRY, ENTITY_TRANSFORM, false},
        {0, ENTITY_TRANSFORM, false},
    };
    for (const KindCase& c : cases)
    {
        CMorvekID id;
        Testing::TokenArchive archive({U(1), S(uuid), U(c.type)});
        // The read succeeds even when the reference is dropped, and all three tokens are consumed,
        // so whatever follows in an archive would still be read from the right place. A dropped
        // reference shows as index 0. A type with two bits is dropped although one of them was
        // asked for, and so is type 0.
        ASSERT_TRUE(id.ReadFromArchive(&archive, c.kinds));
        EXPECT_TRUE(archive.AllRead());
        EXPECT_EQ(id.Index(), c.kept ? 1u : 0u) << c.type << " for " << c.kinds;
    }
    const auto read = [](CMorvekArchiveBase* in) { return CMorvekID().ReadFromArchive(in, ENTITY_TRANSFORM); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read, {U(1), S(uuid), U(ENTITY_TRANSFORM)}));
}

// An entity that refers to the next one of a chain and passes its marking on, as a scene node does to its
// children.
class ChainLink : public CMorvekEntity
{
public:
    enumEntityType EntityType() const override { return ENTITY_TRANSFORM_NODE; }
    void MarkAsDeleted(bool deleted) override
    {
        CMorvekEntity::MarkAsDeleted(deleted);
        // Runs inside the marking of this link. Were the next link marked before this call
        // returned, the calls would nest as deep as the chain is long; the test below depends on
        // that not happening.
        next.MarkAsDeleted(deleted);
    }

    CMorvekID next;
};

TEST_F(CMorvekIDTest, DeletionByTraversalRunsDownAChainOfAnyLengthWithoutRecursing)
{
    // Deep enough to overflow the stack were each link marked inside the marking of the one before.
    constexpr std::size_t kLinkCount = 200000;
    std::vector<std::unique_ptr<ChainLink>> links;
    links.reserve(kLinkCount);
    for (std::size_t k = 0; k < kLinkCount; ++k)
    {
        // Each link is held by pointer, so its next member keeps one address for as long as it is
        // registered.
        links.push_back(std::make_unique<ChainLink>());
    }
    for (std::size_t k = 0; k + 1 < kLinkCount; ++k)
    {
        // The links are stored in no document and could not be found by index, so AddReference
        // ties each next straight to its entity. The loop stops one short: the last link keeps a
        // null next, where the cascade ends.
        links[k + 1]->AddReference(links[k]->next);
        links[k]->next.MarkAsDeleted(false);
    }
    CMorvekID head;
    links.front()->AddReference(head);
    head.MarkAsDeleted(false);

    head.MarkAsDeleted(true);
    // The first, the middle and the last link stand for the whole chain: if link 199999 is marked,
    // the cascade has run through to the end.
    for (const auto& link : {links.front().get(), links[kLinkCount / 2].get(), links.back().get()})
    {
        EXPECT_TRUE(link->IsDeleted());
        EXPECT_TRUE(link->WasDeletedByIDTraversal());
    }
    head.MarkAsDeleted(false);
    for (const auto& link : {links.front().get(), links[kLinkCount / 2].get(), links.back().get()})
    {
        EXPECT_FALSE(link->IsDeleted());
        EXPECT_FALSE(link->WasDeletedByIDTraversal());
    }
    // A link that another live reference holds stops the cascade there.
    CMorvekID keeper;
    // Link 10 now has two live references, keeper and the next of link 9. When link 9 is deleted
    // its next is marked, but keeper holds link 10, so link 11 is not reached either.
    links[10]->AddReference(keeper);
    keeper.MarkAsDeleted(false);
    head.MarkAsDeleted(true);
    EXPECT_TRUE(links[9]->IsDeleted());
    EXPECT_FALSE(links[10]->IsDeleted());
    EXPECT_FALSE(links[11]->IsDeleted());
    // The head is revived first. The next of link 9 is then live again when keeper is marked, and
    // link 10 stays alive.
    head.MarkAsDeleted(false);
    keeper.MarkAsDeleted(true);

    // A link deleted directly stays deleted when the revival reaches it.
    links.back()->MarkAsDeletedNoTraversal(true);
    head.MarkAsDeleted(true);
    EXPECT_TRUE(links[kLinkCount - 2]->IsDeleted());
    head.MarkAsDeleted(false);
    EXPECT_FALSE(links[kLinkCount - 2]->IsDeleted());
    EXPECT_TRUE(links.back()->IsDeleted());
    // The flag stayed false when the cascade reached a link that was already deleted, and this is
    // what keeps the revival from touching it.
    EXPECT_FALSE(links.back()->WasDeletedByIDTraversal());
}

TEST_F(CMorvekIDTest, ReferrersAreListedInTheOrderTheyJoined)
{
    std::vector<CMorvekID> ids(5);
    // The order of joining differs from the order in memory, so a list sorted by address would not
    // pass.
    for (const std::size_t k : {3, 0, 4, 1, 2})
    {
        ids[k] = m_transform->ID();
    }
    // Takes out the third of five, an inner member, so its neighbours on both sides have to be
    // joined up.
    ids[4].setDefault();
    EXPECT_EQ(Referrers(m_transform), (std::vector<CMorvekID*>{&ids[3], &ids[0], &ids[1], &ids[2]}));
    // A moved identifier takes the place of its source, first, inner or last; the source keeps its value
    // without a cache.
    CMorvekID moved_first(std::move(ids[3]));
    CMorvekID moved_inner(std::move(ids[0]));
    CMorvekID moved_last(std::move(ids[2]));
    EXPECT_EQ(Referrers(m_transform), (std::vector<CMorvekID*>{&moved_first, &moved_inner, &ids[1], &moved_last}));
    // The source still has its index, so it can be resolved again, as the next line does.
    EXPECT_EQ(ids[0].Index(), moved_inner.Index());
    EXPECT_EQ(ids[0].Entity(), m_transform); // resolving again joins at the end
    EXPECT_EQ(Referrers(m_transform),
              (std::vector<CMorvekID*>{&moved_first, &moved_inner, &ids[1], &moved_last, &ids[0]}));
    // Removes an inner member and then the first one, since the two change the list at different
    // places.
    m_transform->RemoveReference(ids[1]);
    m_transform->RemoveReference(moved_first);
    EXPECT_EQ(Referrers(m_transform), (std::vector<CMorvekID*>{&moved_inner, &moved_last, &ids[0]}));
    // The one member of a list.
    CMorvekTransform* lone = CMorvekTransform::Create(m_document);
    CMorvekID single = lone->ID();
    // The only member is both first and last, so the move has to renew both ends. Adding another
    // identifier afterwards shows that the end is still right.
    CMorvekID only(std::move(single));
    EXPECT_EQ(Referrers(lone), std::vector<CMorvekID*>{&only});
    CMorvekID another = lone->ID();
    EXPECT_EQ(Referrers(lone), (std::vector<CMorvekID*>{&only, &another}));
}

// AssignLive must leave what an assignment followed by an unmarking leaves, whether it takes its short way (an
// identifier that caches nothing and is marked) or not. Each case starts the target in another state; the outcome
// includes what marking the target deleted afterwards does, which tells whether it was counted as live.
struct AssignLiveOutcome
{
    bool isDefault;
    // Compared by value, not by cache, so it does not tell on its own whether the target is
    // registered; the referrer counts do that.
    bool namesTransform;
    bool marked;
    std::size_t transformReferrers;
    std::size_t otherReferrers;
    bool transformDeleted;
    bool otherDeleted;
    bool transformDeletedOnceMarked;
    bool otherDeletedOnceMarked;
    // Compares every field, so a field added to the struct takes part in the test without further
    // work.
    bool operator==(const AssignLiveOutcome&) const = default;
};

enum class AssignLiveStart
{
    Fresh,
    LiveToOther,
    // The target already caches the right entity, and only its mark has to change.
    MarkedToSame,
    // The target has the right value but no cache, so it is in no list until it is assigned.
    Unresolved,
    ToEntityDeletedByTraversal,
    NullFromLive,
};

class CMorvekIDAssignLiveTest : public CMorvekIDTest, public ::testing::WithParamInterface<AssignLiveStart>
{
protected:
    // An assignment keeps the target's mark, so a target made live is assigned and then unmarked.
    static void MakeLive(CMorvekID& target, const CMorvekEntity* entity)
    {
        target = entity->ID();
        target.MarkAsDeleted(false);
    }

    // Each call makes its own pair of transforms, so the two ways of assigning, run one after the
    // other in the same document, do not affect each other. Their indexes therefore differ, which
    // is why the outcome records no index.
    template <class Assign> AssignLiveOutcome Outcome(Assign assign)
    {
        CMorvekTransform* transform = CMorvekTransform::Create(m_document);
        CMorvekTransform* other = CMorvekTransform::Create(m_document);
        // Declared outside the switch so that it is still registered when the referrers are
        // counted. In the case that uses it, the transform has two referrers, the marked keeper
        // and the target.
        CMorvekID keeper;
        CMorvekID target;
        const CMorvekEntity* entity = transform;
        switch (GetParam())
        {
        case AssignLiveStart::Fresh:
            break;
        case AssignLiveStart::LiveToOther:
            MakeLive(target, other);
            break;
        case AssignLiveStart::MarkedToSame:
            target = transform->ID();
            break;
        case AssignLiveStart::Unresolved:
            target = CMorvekID(CMorvekString(transform->ID()));
            break;
        case AssignLiveStart::ToEntityDeletedByTraversal:
            MakeLive(keeper, transform);
            keeper.MarkAsDeleted(true);
            EXPECT_TRUE(transform->WasDeletedByIDTraversal());
            break;
        case AssignLiveStart::NullFromLive:
            MakeLive(target, transform);
            entity = nullptr;
            break;
        }
        assign(target, entity);
        AssignLiveOutcome outcome{target.IsDefault(),
                                  target == transform->ID(),
                                  target.IsMarkedAsDeleted(),
                                  Referrers(transform).size(),
                                  Referrers(other).size(),
                                  transform->IsDeleted(),
                                  other->IsDeleted(),
                                  false,
                                  false};
        // Marking comes after the first seven fields are taken, as it changes them. An entity that
        // turns deleted only now had counted the target as its last live reference.
        target.MarkAsDeleted(true);
        outcome.transformDeletedOnceMarked = transform->IsDeleted();
        outcome.otherDeletedOnceMarked = other->IsDeleted();
        return outcome;
    }
};

TEST_P(CMorvekIDAssignLiveTest, LeavesWhatAnAssignmentMarkedLiveLeaves)
{
    const AssignLiveOutcome expected = Outcome(
        [](CMorvekID& target, const CMorvekEntity* entity)
        {
            if (entity != nullptr)
            {
                MakeLive(target, entity);
                return;
            }
            // There is no entity whose identifier could be assigned, so the null case resets the
            // target instead and then unmarks it.
            target.setDefault();
            target.MarkAsDeleted(false);
        });
    const AssignLiveOutcome outcome =
        Outcome([](CMorvekID& target, const CMorvekEntity* entity) { target.AssignLive(entity); });
    EXPECT_EQ(outcome, expected);
    // Checked separately, because two outcomes that were both wrongly marked would still be equal.
    // It holds for the null case too.
    EXPECT_FALSE(outcome.marked);
}

// The starts are listed by hand: a new enumerator needs an entry here as well as a case in
// Outcome().
INSTANTIATE_TEST_SUITE_P(Starts, CMorvekIDAssignLiveTest,
                         ::testing::Values(AssignLiveStart::Fresh, AssignLiveStart::LiveToOther,
                                           AssignLiveStart::MarkedToSame, AssignLiveStart::Unresolved,
                                           AssignLiveStart::ToEntityDeletedByTraversal, AssignLiveStart::NullFromLive));

TEST_F(CMorvekIDTest, AssignLiveRevivesAndResolvesAsItsEntitysReferenceWould)
{
    // The short way: a fresh identifier taking a reference to an entity deleted by traversal revives it, caches it
    // and counts as its live reference.
    CMorvekID keeper = LiveReference(m_transform);
    // Leaves keeper in the list but marked, so fresh is the only live reference. That is why
    // marking fresh at the end deletes the transform again.
    keeper.MarkAsDeleted(true);
    ASSERT_TRUE(m_transform->WasDeletedByIDTraversal());
    CMorvekID fresh;
    fresh.AssignLive(m_transform);
    EXPECT_FALSE(m_transform->IsDeleted());
    EXPECT_EQ(fresh, m_transform->ID());
    EXPECT_EQ(Referrers(m_transform), (std::vector<CMorvekID*>{&keeper, &fresh}));
    fresh.MarkAsDeleted(true);
    EXPECT_TRUE(m_transform->IsDeleted());
}

struct TextCase
{
    std::wstring text;
    // Is 0 where the text does not give a complete reference.
    unsigned index;
    int type;
    bool has_uuid;
};

std::vector<TextCase> TextCases()
{
    const std::wstring uuid = kUUIDText;
    std::wstring upper = uuid;
    for (wchar_t& c : upper)
    {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    // The separators may be other characters, and spaces around the fields or text after a space
    // do no harm. A missing, all-zero or overlong UUID gives index 0 but keeps the type, 256. An
    // index of 99999999999 does not fit 32 bits, and there the type is lost as well.
    return {
        {L"12.256." + uuid, 12, 256, true},
        {L"12.256", 0, 256, false},
        {L"12.256.00000000-0000-0000-0000-000000000000", 0, 256, false},
        {L"garbage", 0, 0, false},
        {L"12.-5." + uuid, 12, -5, true},
        {L"  12. 256.  " + uuid + L"  trailing", 12, 256, true},
        {L"12x256y" + upper, 12, 256, true},
        {L"12.256." + uuid + std::wstring(10000, L'f'), 0, 256, false},
        {L"99999999999.256." + uuid, 0, 0, false},
    };
}

// Parsing resolves nothing, so these tests set up neither a container nor a document.
class CMorvekIDTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CMorvekIDTextTest, ParsesTheTextForm)
{
    const TextCase& test_case = GetParam();
    const CMorvekID id{CMorvekString(test_case.text.c_str())};
    EXPECT_EQ(id.Index(), test_case.index);
    EXPECT_EQ(std::int32_t{id.EntityType()}, test_case.type);
    EXPECT_EQ(id.DocumentUUID().IsValid(), test_case.has_uuid);
    if (test_case.index != 0)
    {
        // Writing the parsed identifier out and reading it back has to give an equal one, whatever
        // separators the first text used.
        EXPECT_EQ(CMorvekID(CMorvekString(id)), id);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, CMorvekIDTextTest, ::testing::ValuesIn(TextCases()));

TEST(CMorvekIDFormTest, WritesTheTextFormAndPrints)
{
    // The index is above 2147483647, so it must be handled as unsigned, while the type is the
    // lowest signed 32-bit value. A mix-up of signs would change the text in either field.
    const CMorvekID id{CMorvekString((std::wstring(L"4000000000.-2147483648.") + kUUIDText).c_str())};
    EXPECT_EQ(CMorvekString(id), CMorvekString((std::wstring(L"4000000000.-2147483648.") + kUUIDText).c_str()));
    std::ostringstream out;
    id.Print(out);
    EXPECT_EQ(out.str(), std::string("ID: Index= 4000000000 , docUUID= 0123abcd-4567-89ef-0123-456789abcdef , "
                                     "EntityType= -2147483648"));
}

struct OrderCase
{
    const wchar_t* lower;
    const wchar_t* higher;
};

// In all pairs but the last, the lower identifier has the greater index, 9 against 1, so comparing
// the index too early would turn the result round. The second pair shows that the UUID is compared
// unsigned, 7fffffff before 80000000, and the third that its last byte still counts.
constexpr OrderCase kOrderCases[] = {
    // The type is compared signed: 0x80000000 sorts before 1, whatever the UUID and index.
    {L"9.-2147483648.ffffffff-0000-0000-0000-000000000000", L"1.1.00000001-0000-0000-0000-000000000000"},
    {L"9.1.7fffffff-0000-0000-0000-000000000000", L"1.1.80000000-0000-0000-0000-000000000000"},
    {L"9.1.00000001-0000-0000-0000-0000000000fe", L"1.1.00000001-0000-0000-0000-0000000000ff"},
    {L"1.1.00000001-0000-0000-0000-000000000000", L"2.1.00000001-0000-0000-0000-000000000000"},
};

class CMorvekIDOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(CMorvekIDOrderTest, OrdersByTypeThenDocumentThenIndex)
{
    const CMorvekID lower{CMorvekString(GetParam().lower)};
    const CMorvekID higher{CMorvekString(GetParam().higher)};
    EXPECT_LT(lower, higher);
    EXPECT_GT(higher, lower);
    EXPECT_NE(lower, higher);
    CMorvekID same(lower);
    // The mark takes no part in comparisons: the copy comes out marked, and unmarking it must
    // leave it equal.
    same.MarkAsDeleted(false);
    EXPECT_EQ(same, lower);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CMorvekIDOrderTest, ::testing::ValuesIn(kOrderCases));

} // namespace
} // namespace Morvek
