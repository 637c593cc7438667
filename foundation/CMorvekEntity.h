#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekReferrerList.h"
#include "foundation/LargeArrayAllocator.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekEntity;
class CMorvekIDCollection;
class CMorvekString;

// A document's table of the entities of one kind, by index. Tables grow by one slot per entity made and are never
// compacted while the document lives, so a document that makes entities by the thousand moves a table of
// megabytes at every doubling: their room comes in huge pages, as that of the mesh tables.
using CMorvekEntityTable = std::vector<CMorvekEntity*, LargeArrayAllocator<CMorvekEntity*>>;

// Base of everything a document stores. An entity knows its own identifier, which storing it into a document
// gives it, and the identifiers that refer to it, so that it can null them when it goes away, renumber them and
// hand them over to a replacement. Deleting an entity from its scene only sets its deleted flag.
//
// The document that files an entity owns it; the entity observes that document, its holder, and the slot it sits
// in, which the document sets as it files the entity and clears as it lets the entity go. Destroying, replacing,
// storing and reading an entity go by its holder, whatever its identifier says and whether or not any container
// files the document.
//
// The referring identifiers form a list in the order they joined it (CMorvekReferrerList, the entity's base
// beside its properties).
class MORVEK_EXPORT CMorvekEntity : public CMorvekDataMembersManager, public CMorvekReferrerList
{
public:
    // Every identifier that refers to the entity, its own included, becomes a null reference. An entity deleted
    // while a document holds it is taken out of its slot first.
    ~CMorvekEntity() override;
    // Takes the properties and both deleted flags; the own identifier and the referring identifiers stay this
    // entity's.
    CMorvekEntity& operator=(const CMorvekEntity& other);

    // The record: the properties record, the own identifier's record, the deleted flag. Files before 10022 carry
    // the name after the deleted flag instead of the properties record. False at the first archive failure.
    //
    // The rule of every entity's read. A held entity (one a document holds) takes only a record of its own place:
    // a record whose own identifier names another slot is refused. Inside a scene file's read each record is read
    // into its fields, links included, and the file reader links what it read once the whole file is in; a
    // refused record ends the file's read. Outside a scene file's read, a record read into a held entity is all or
    // nothing: it holds one side of each pair of links only, so it cannot say what the entities on the other side
    // should become. Its own fields (name and properties, flags, pivot, matrices, colours, the helpers and
    // behaviours a node owns, a table's contents...) are taken only when the record keeps every link the entity
    // has as it is: the parent, the transform, the children in order (null entries left out, as the writer leaves
    // them out), the own identifier's place, the deleted flag, every reference to another entity, every
    // back-reference collection and count of references, a document instance's definition. A record that would
    // change a link is refused, and so is a record cut short: the read answers false and changes nothing a caller
    // can see. The identifiers a record holds are compared as the reader reads them, renewed by the renewals of the
    // last file read (CMorvekUUID::ReadFromArchive). An entity no document holds reads its record into its fields.
    // CMorvekRecordRead carries the rule out for every kind.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // One property: index 0, "Name", a string.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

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
    // list), a cache to be confirmed while no container files the entity's document; RemoveReference makes it drop
    // its cache when the cache is this entity, and does nothing otherwise.
    void AddReference(CMorvekID& id);
    void RemoveReference(CMorvekID& id);
    // Every identifier that caches the entity, its own included, stops answering from its cache until it finds the
    // entity's document filed again: what a document's entities do when the document leaves its container alive,
    // since an identifier trusts its cache without asking for the document. The identifiers stay in the list, so
    // that the entity's destruction, renumbering and replacement still reach them and its count of live references
    // stays right.
    void UnconfirmReferrers();
    // Appends the referring identifiers other than the own one, in the order they joined, then the own identifier
    // when asked. The vector is not emptied first.
    void ListIDsReferencingThisEntity(std::vector<CMorvekID*>& ids, bool include_own);
    // Moves the entity to the slot of its table that the index names, and gives the own identifier and every
    // referring identifier that index, so that an entity's index is the slot it sits in. False, with nothing
    // changed, for index 0, for a slot another entity holds, for an entity no document holds or that is its
    // table's default, and for an index more than CMorvekDocument::kSlotsAModifyIDMayAdd past the table's end.
    // While its table is prepared for a write, the move is made in the table as the undo puts it back, and the
    // identifiers keep the write's numbering until the undo gives them the new index (see the write bracket's rule,
    // CMorvekDocument::PrepareToWriteIntoArchive).
    bool ModifyID(unsigned index);
    // Writes the index into the own identifier and every referring identifier, and nothing else: caches,
    // registrations and the filing of back-reference elements stay as they are, so that index 0 does not make an
    // identifier forget its entity. Only a bracket that gives every identifier its former index back before any
    // lookup may use it (the write preparation and its undo).
    void RenumberInPlace(unsigned index);

    // Points every identifier that refers to old_entity at new_entity (their marks stay), then destroys
    // old_entity; what a kind keeps on both sides of a reference is handed over by the kind first (HandOverTo).
    // The back-references that name old_entity as a user of another entity go with it: what new_entity uses lists
    // it already. Those old_entity keeps of its own users are new_entity's then (UsersOfThis).
    // False, with nothing changed, when either is null, when their kinds differ, when no document holds new_entity
    // (its identifier names nothing, so every reference would be lost) and when old_entity's kind refuses the
    // replacement (MayBeReplacedBy); true with nothing changed when both are the same.
    static bool ReplaceEntity(CMorvekEntity* old_entity, CMorvekEntity* new_entity);
    // Takes the entity out of the slot of the document that holds it, which becomes null, and deletes it. An
    // entity no document holds is deleted all the same, since nothing else owns it. Null does nothing.
    static void Destroy(CMorvekEntity* entity);

    // The document that files the entity and owns it; null while none does.
    CMorvekDocument* Holder() const { return m_holder; }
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
    // "<type name>~<index>". False, with nothing changed, when there is no document, when a document holds the
    // entity already, or when the document does not take it (class and kind do not match); the document owns the
    // entity only on true. The own identifier's cache is to be confirmed while no container files the document,
    // so that it resolves as the identifiers of the entities filed there before the document left its container.
    // The name's prefix is that of EntityTypeName unless given: a Create that knows its class exactly and makes
    // entities by the thousand passes the one NumberedNamePrefix gave it for the class, so that no type name is
    // spelt out nor prefix looked up for each entity.
    bool Store(CMorvekDocument* document, const CMorvekString* name_prefix = nullptr);
    // Takes the other entity's name.
    void CopySharedBaseFrom(const CMorvekEntity* other);

    // Asked by ReplaceEntity before anything changes, with a replacement of the same kind that a document holds:
    // whether it may take this entity's place. False refuses the replacement. True here.
    virtual bool MayBeReplacedBy(const CMorvekEntity& replacement) const;
    // Run by ReplaceEntity once the replacement is agreed, before the identifiers that refer to this entity are
    // pointed at the replacement: a kind whose references come in pairs (a child list beside the children's
    // parent references, a set of users beside each user's reference) sets both sides here, so that what is left
    // to hand over names this entity alone. Nothing here.
    virtual void HandOverTo(CMorvekEntity& replacement);
    // The back-references of the entities that use this one (a transform's nodes, a material's 3D objects...): a
    // replacement takes them over with the users, whose references ReplaceEntity points at it. Null for a kind
    // that keeps none.
    virtual CMorvekIDCollection* UsersOfThis();

private:
    friend class CMorvekID;
    friend class CMorvekDocument;
    // Reads all or nothing only what a document holds.
    friend class CMorvekRecordRead;

    // Keeps the count of live referrers right when a member of the list changes its mark. Inline: every reference
    // an object takes is marked live as it is set.
    inline void ReferrerMarkChanged(const CMorvekID& id);
    bool IsOwnID(const CMorvekID* id) const { return id == &m_id; }
    // Whether a document holds the entity.
    bool IsInItsSlot() const { return m_holder != nullptr; }
    // Whether the own identifier names the entity where its identifiers place it: its holder's document, this kind
    // and the index (its slot, or while its table is prepared for a write, its place in the write).
    bool NamesItsPlace(unsigned index) const;
    // Gives the own identifier and every referring identifier the index, each element of a back-reference
    // collection filed again under it: ModifyID without the move.
    void Renumber(unsigned index);
    // Around a renumbering in place that does not keep the order of the entities' indexes, the elements of
    // back-reference collections that refer to the entity leave their collections' order, to be filed again under
    // their new index afterwards (CMorvekIDCollection::HoldApart).
    void HoldReferencesApart();
    void FileReferencesAgain();
    // Has the holder, if any, empty the slot and let the entity go.
    void LeaveHolder();
    // The cache a reference to this entity takes: to be confirmed while its holder is filed in no container, as the
    // caches of the entities of a document that left its container are; trusted otherwise.
    CMorvekIDCache CacheOfThis();

    bool m_deleted;
    bool m_deletedByIDTraversal;
    // ModifyID moved the entity while its table was prepared for a write: the undo, whose renumbering keeps the order
    // of the others, takes its references out of the collections' order while it renumbers.
    bool m_movedWhilePrepared;
    // The position of the holder's table among the kinds (CMorvekEntityKinds::Position of the kind it was filed
    // under), kept so that an entity deleted without Destroy, whose kind its base's destructor can no longer ask,
    // still finds its slot.
    std::uint8_t m_table;
    // The index of the holder's slot; 0 while no document holds the entity. It is where the table keeps the entity,
    // and the index of its identifiers. While the holder is prepared for a write it is the slot in the table as the
    // undo puts it back, for every entity filed before the preparation or moved by ModifyID inside it; one filed
    // inside the bracket holds its slot in the compacted table until the undo moves it behind the others.
    unsigned m_slot;
    CMorvekID m_id;
    // The document that files the entity and owns it; null while none does. Set and cleared by that document alone.
    // It comes last, so that what a table's renumbering touches (the list's head, the flags and the own
    // identifier's index and link) stays as close together as it was.
    CMorvekDocument* m_holder;
};

inline CMorvekEntity::CMorvekEntity()
    : CMorvekDataMembersManager(true), m_deleted(false), m_deletedByIDTraversal(false), m_movedWhilePrepared(false),
      m_table(0), m_slot(0), m_holder(nullptr)
{
    // The own identifier counts as a live reference.
    m_id.m_deleted = false;
}

inline void CMorvekEntity::RenumberInPlace(unsigned index)
{
    for (CMorvekID* id = m_first; id != nullptr; id = id->m_nextReferrer)
    {
        id->m_index = index;
    }
    m_id.m_index = index;
}

inline void CMorvekEntity::ReferrerMarkChanged(const CMorvekID& id)
{
    // The identifier caches this entity, so it is a member of the list: no lookup is needed, which keeps the
    // check of a deletion by traversal constant in time.
    if (IsOwnID(&id))
    {
        return;
    }
    if (id.m_deleted)
    {
        --m_liveCount;
    }
    else
    {
        ++m_liveCount;
    }
}

} // namespace Morvek
