#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekID.h"
#include "foundation/FetchLinesAhead.h"
#include "foundation/LargeArrayAllocator.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <cstddef>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekEntity;
class CMorvekString;

// A document's table of the entities of one kind, by index. Tables grow by one slot per entity made and are never
// compacted while the document lives, so a document that makes entities by the thousand moves a table of
// megabytes at every doubling: their room comes in huge pages, as that of the mesh tables.
using CMorvekEntityTable = std::vector<CMorvekEntity*, LargeArrayAllocator<CMorvekEntity*>>;

// Base of everything a document stores. An entity knows its own identifier, which storing it into a document
// gives it, and the identifiers that refer to it, so that it can null them when it goes away, renumber them and
// hand them over to a replacement. Deleting an entity from its scene only sets its deleted flag.
//
// The referring identifiers form a list in the order they joined it; each identifier holds its own links, so
// joining and leaving cost a few pointer writes, and an entity with any number of referrers costs one pointer.
class MORVEK_EXPORT CMorvekEntity : public CMorvekDataMembersManager
{
public:
    // Every identifier that refers to the entity, its own included, becomes a null reference.
    ~CMorvekEntity() override;
    // Takes the properties and both deleted flags; the own identifier and the referring identifiers stay this
    // entity's.
    CMorvekEntity& operator=(const CMorvekEntity& other);

    // The record: the properties record, the own identifier's record, the deleted flag. Files before 10022 carry
    // the name after the deleted flag instead of the properties record. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // One property: index 0, "Name", a string.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool forChange) override;

    virtual enumEntityType EntityType() const = 0;
    virtual CMorvekString EntityTypeName() const;
    // Sets the deleted flag; subclasses pass the marking on to what they refer to.
    virtual void MarkAsDeleted(bool deleted);

    // "<type>_<document UUID>_<index>", the numbers in signed decimal.
    CMorvekString UniqueName() const;
    // The own identifier, by reference: callers that keep it copy it, and asking costs no join of the list of
    // referring identifiers.
    const CMorvekID& ID() const { return m_id; }
    // True for the default entity of a table (index 0) and for an entity not stored.
    bool IsDefault() const;

    // An identifier is in the list exactly while it caches this entity, and joins and leaves it itself when it
    // resolves or drops its cache. AddReference makes the identifier cache this entity (leaving any other one's
    // list); RemoveReference makes it drop its cache when the cache is this entity, and does nothing otherwise.
    void AddReference(CMorvekID& id);
    void RemoveReference(CMorvekID& id);
    // Appends the referring identifiers other than the own one, in the order they joined, then the own identifier
    // when asked. The vector is not emptied first.
    void ListIDsReferencingThisEntity(std::vector<CMorvekID*>& ids, bool include_own);
    // Gives the own identifier and every referring identifier the index; the entity stays where it is in its
    // table.
    void ModifyID(unsigned index);
    // Writes the index into the own identifier and every referring identifier, and nothing else: caches,
    // registrations and the filing of back-reference elements stay as they are, so that index 0 does not make an
    // identifier forget its entity. Only a bracket that gives every identifier its former index back before any
    // lookup may use it (the write preparation and its undo).
    void RenumberInPlace(unsigned index);
    // Renumbering a table in order reads each entity's flag and list head, then its referrers' links: a chain of
    // reads the processor cannot foresee, each waiting for memory once the table outgrows the caches. Called at
    // each slot of such a walk, this asks for the head of the entity some slots ahead, and for the first referrer
    // outside the entity of the one a few slots ahead, whose head has arrived by then. Null slots are passed over.
    // Both are inline: a walk with calls in it keeps fewer entities' reads in flight at once. This one is always
    // inlined: out of line, GCC takes a function that only prefetches for one without effect and drops its calls.
    [[gnu::always_inline]] static void FetchAheadOfRenumbering(const CMorvekEntityTable& table, std::size_t index);
    // For passes that make references to entities made long before (always inlined, as above): an identifier
    // joining the list reads and writes the flags, the list head, the own identifier and the count of live
    // referrers, then links in after the last member. The first asks for the former; the second, some steps
    // later once they have arrived, for the last member.
    [[gnu::always_inline]] void FetchReferrersAhead() const { FetchLinesAhead(&m_deleted, &m_liveReferrerCount + 1); }
    [[gnu::always_inline]] void FetchLastReferrerAhead() const
    {
        if (m_referrers != nullptr)
        {
            __builtin_prefetch(&m_referrers->m_previousReferrer->m_nextReferrer, 1);
        }
    }

    // Points every identifier that refers to old_entity at new_entity (their marks stay), then destroys
    // old_entity. False, with nothing changed, when either is null or their kinds differ; true with nothing
    // changed when both are the same.
    static bool ReplaceEntity(CMorvekEntity* old_entity, CMorvekEntity* new_entity);
    // Takes the entity out of its document and deletes it. Its slot becomes null only when the slot holds this
    // very entity; an entity that is not in its slot (unstored, or its document gone) is deleted all the same,
    // since nothing else owns it. Null does nothing.
    static void Destroy(CMorvekEntity* entity);

    bool IsDeleted() const { return m_deleted; }
    // Sets the deleted flag only, never a subclass's traversal.
    void MarkAsDeletedNoTraversal(bool deleted);
    bool WasDeletedByIDTraversal() const;
    void SetDeletedByIDTraversal(bool deleted);
    static bool IsLibraryReadingMvkFile();

protected:
    // Inline, as the constructors of its bases: entities are made by the thousand.
    inline CMorvekEntity();
    // Copies the properties; the copy is not stored, has a default own identifier and no referrers.
    CMorvekEntity(const CMorvekEntity& other);

    // Files the entity in the document (the container's active document when null): the own identifier takes
    // the document's UUID, the index the document gives and this kind, and an unnamed entity is named
    // "<type name>~<index>". False, with nothing changed, when there is no document, when the entity is already
    // stored, or when the document does not take it (class and kind do not match); the document owns the entity
    // only on true. The name's prefix is that of EntityTypeName unless given: a Create that knows its class
    // exactly and makes entities by the thousand passes the one NumberedNamePrefix gave it for the class, so that
    // no type name is spelt out nor prefix looked up for each entity.
    bool Store(CMorvekDocument* document, const CMorvekString* namePrefix = nullptr);
    // Takes the other entity's name.
    void CopySharedBaseFrom(const CMorvekEntity* other);
    // For a reader that filled the entity in the slot at index of the document: makes the own identifier name that
    // slot (the document's UUID, the index, the entity's kind) and answers whether it did already. A record read
    // from a file can name any slot; an identifier left naming another would later act on that slot's entity.
    bool ClaimSlot(CMorvekDocument& document, unsigned index);

private:
    friend class CMorvekID;
    friend class CMorvekDocument;

    // Keeps the count of live referrers right when a member of the list changes its mark. Inline: every reference
    // an object takes is marked live as it is set.
    inline void ReferrerMarkChanged(const CMorvekID& id);
    bool IsOwnID(const CMorvekID* id) const { return id == &m_id; }
    bool IsInItsSlot() const;
    // The document whose table holds this very entity in the slot of its identifier; null when there is none.
    CMorvekDocument* DocumentHoldingIt() const;

    // The flags, the list of referrers and the own identifier come in this order, close together: a table's
    // renumbering reads the deleted flag and walks the list, the own identifier first, for every entity.
    bool m_deleted;
    bool m_deletedByIDTraversal;
    // The first referring identifier, null when there is none. Each member links to the next one, the last to
    // null; the first one's previous link is the last one, so appending needs no walk.
    CMorvekID* m_referrers;
    CMorvekID m_id;
    // Members of the list other than the own identifier whose mark is false, so that marking a reference deleted
    // tells in constant time whether it was the last live one.
    std::size_t m_liveReferrerCount;
};

inline CMorvekEntity::CMorvekEntity()
    : CMorvekDataMembersManager(true), m_deleted(false), m_deletedByIDTraversal(false), m_referrers(nullptr),
      m_liveReferrerCount(0)
{
    // The own identifier counts as a live reference.
    m_id.m_deleted = false;
}

inline void CMorvekEntity::RenumberInPlace(unsigned index)
{
    for (CMorvekID* id = m_referrers; id != nullptr; id = id->m_nextReferrer)
    {
        id->m_index = index;
    }
    m_id.m_index = index;
}

[[gnu::always_inline]] inline void CMorvekEntity::FetchAheadOfRenumbering(const CMorvekEntityTable& table,
                                                                          std::size_t index)
{
    // Far enough apart for the heads asked for to arrive from memory before their links are followed.
    constexpr std::size_t kHeadDistance = 48;
    constexpr std::size_t kReferrersDistance = 16;
    if (index + kHeadDistance < table.size())
    {
        if (const CMorvekEntity* entity = table[index + kHeadDistance])
        {
            __builtin_prefetch(&entity->m_deleted, 1);
            __builtin_prefetch(&entity->m_id.m_nextReferrer, 1);
        }
    }
    if (index + kReferrersDistance < table.size())
    {
        if (const CMorvekEntity* entity = table[index + kReferrersDistance])
        {
            const CMorvekID* first = entity->m_referrers;
            const CMorvekID* outside = first == &entity->m_id ? first->m_nextReferrer : first;
            if (outside != nullptr)
            {
                __builtin_prefetch(outside, 1);
            }
        }
    }
}

} // namespace Morvek

// The identifier's inline members, which join and leave the list of referrers above.
#include "foundation/CMorvekIDInline.h"
