#pragma once

#include "foundation/CMorvekIDCache.h"
#include "foundation/CMorvekReferrerList.h"
#include "foundation/CMorvekUUID.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekEntity;
class CMorvekIDCollection;
class CMorvekString;

// A reference to an entity: its index in its document's table of its kind (0 is the null reference), the kind,
// and the document's UUID. It is resolved on use through the documents and caches the entity; a resolved
// identifier is a member of the entity's list of referring identifiers, so that the entity can null it when it
// goes away. The identifier holds its own links in that list, so joining and leaving it (on every copy, move,
// assignment and destruction of a resolved identifier) costs a few pointer writes and no allocation.
//
// Every identifier also carries a deleted mark, which tells whether this reference counts as deleted. It is
// true after default construction and in every copy; an assignment keeps the target's mark, and a move
// construction takes the source's mark along, so that a container that relocates its identifiers as it grows keeps
// each mark with its identifier.
//
// Containers make, copy, move and destroy identifiers one element after the other, and entities hold several, so
// those four are inline (below the class): no element costs a call into the library. They need the head of the
// entity's list (CMorvekReferrerList) alone, which the identifier caches in place of the entity.
class MORVEK_EXPORT CMorvekID
{
public:
    inline CMorvekID();
    inline CMorvekID(const CMorvekID& other);
    // Takes over the source's value, mark and registration (its place among the entity's referring identifiers);
    // the source keeps its value without a cache.
    inline CMorvekID(CMorvekID&& other) noexcept;
    // Parses the text form: an unsigned index, one separator character, a signed type, one separator character,
    // then the UUID text up to the next white space (white space before each item is skipped). A missing, nil or
    // malformed UUID gives the null reference, keeping the type read.
    explicit CMorvekID(const CMorvekString& text);
    // Keeps the target's mark, also from a temporary (`id = entity->ID()` must not change what id counts as).
    // There is no move assignment for that reason: a container that shifts its elements by assignment (a
    // vector's erase) leaves the marks with the positions, so lists whose marks matter erase from node-stable
    // containers only.
    CMorvekID& operator=(const CMorvekID& other);
    inline virtual ~CMorvekID();

    // True for the null reference (index 0).
    bool IsDefault() const { return m_index == 0; }
    // Becomes the null reference: leaves the cached entity, index 0; UUID and type stay.
    void setDefault();

    // The entity referred to, resolved and cached; null for the null reference, when the document is not in the
    // container or when the table has no entity at the index. A trusted cache answers without asking for the
    // document: an entity destroyed nulls the identifiers that cache it, and the entities of a document that
    // leaves its container alive make them ask for the document again before the cache answers
    // (CMorvekEntity::UnconfirmReferrers), as does the own identifier of an entity filed in a document that no
    // container files, and every copy of it.
    CMorvekEntity* Entity() const;
    // The entity referred to, also while a write preparation names it by index 0 because it leaves the entity out
    // of the write (deleted), where Entity answers null as the writer sees it; otherwise what Entity answers. The
    // undo gives such an identifier its index back, so whatever keeps the scene whole inside the write bracket
    // (a move that lets a parent go) asks this.
    CMorvekEntity* EntityEvenIfLeftOut() const;
    // The entity as a T, the class whose kind is given: a document files under a kind only entities of its class,
    // so an identifier of that kind is answered without a cast, which would read the entity; others are cast.
    template <class T> T* EntityAs(enumEntityType kind) const
    {
        CMorvekEntity* entity = Entity();
        return m_entityType == kind ? static_cast<T*>(entity) : dynamic_cast<T*>(entity);
    }
    unsigned Index() const;
    const enumEntityType& EntityType() const { return m_entityType; }
    const CMorvekUUID& DocumentUUID() const;
    // The document with the identifier's UUID; null when the container holds none.
    CMorvekDocument* Document() const;
    bool IsMarkedAsDeleted() const;

    // Order by type (as a signed 32-bit number), then document UUID, then index; the cache and the mark play
    // no part. Inline: every insertion into and search of a set of identifiers compares a few.
    int Compare(const CMorvekID& other) const
    {
        const std::int32_t type = m_entityType;
        const std::int32_t other_type = other.m_entityType;
        if (type != other_type)
        {
            return type < other_type ? -1 : 1;
        }
        if (const int order = m_documentUUID.Compare(other.m_documentUUID); order != 0)
        {
            return order;
        }
        if (m_index != other.m_index)
        {
            return m_index < other.m_index ? -1 : 1;
        }
        return 0;
    }
    bool operator<(const CMorvekID& other) const { return Compare(other) < 0; }
    bool operator<=(const CMorvekID& other) const { return Compare(other) <= 0; }
    bool operator>(const CMorvekID& other) const { return Compare(other) > 0; }
    bool operator>=(const CMorvekID& other) const { return Compare(other) >= 0; }
    bool operator==(const CMorvekID& other) const { return Compare(other) == 0; }
    bool operator!=(const CMorvekID& other) const { return Compare(other) != 0; }

    // The text form: the index unsigned, ".", the type signed, ".", the UUID's text form.
    operator CMorvekString() const;
    // "ID: Index= <index> , docUUID= <uuid> , EntityType= <type>", with no line end.
    void Print(std::ostream& out) const;

    // The record: unsigned index, the UUID record, unsigned type. Reading drops the cache first, renews the UUID
    // and, while a scene file is read, registers the identifier for resolution at the end of the read. False at
    // the first archive failure, keeping the fields read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    bool ReadFromArchive(CMorvekArchiveBase* archive);
    // Reads the record of a reference that may only name entities of the kinds (a mask of enumEntityType bits): a
    // record naming any other kind reads as the null reference (index 0, the type as read), so that data from a
    // file cannot make a reference of one kind name an entity of another.
    bool ReadFromArchive(CMorvekArchiveBase* archive, std::uint32_t kinds);

    // Deletion by traversal: sets the mark. Marking the last live reference (other than the entity's own
    // identifier) deletes the cached entity and flags it as deleted by traversal; unmarking a reference revives
    // an entity that carries that flag. An identifier without a cache changes only its mark.
    //
    // The entity's own marking (which marks the references it holds, and so on down a chain) runs after the
    // identifier's: the outermost call works through every entity reached, one after the other, so a chain of any
    // length costs no stack. An entity's MarkAsDeleted therefore sees the entities it reaches still unmarked.
    void MarkAsDeleted(bool deleted);
    // Takes the entity's identifier, or becomes the null reference (setDefault) for null, and is then marked live
    // (MarkAsDeleted(false)), as a setter takes a reference. An identifier that caches nothing, is marked deleted
    // and is no element of a collection (a reference of an object just made, by the thousand in a break) takes the
    // value, the cache and the mark in one go.
    void AssignLive(const CMorvekEntity* entity);

    // Turned on before a scene file is read and off once the whole file is in. While on, identifiers that are
    // constructed, copied or read join the reading registry; turning it off resolves them all. Either way the
    // registry is emptied. Nothing happens when the flag already has the value.
    static void SetReadingMvkFile(bool reading);
    static bool IsReadingMvkFile();

private:
    friend class CMorvekEntity;
    friend class CMorvekIDCollection;
    // Tests see how many identifiers wait in the reading registry.
    friend class CMorvekIDTestAccess;
    class ValueChange;

    // An index of 0 also drops the cache; another index keeps it.
    void SetIndex(unsigned index);
    // Becomes the null reference (no cache, index 0) for the entity it caches, which is going away and has taken
    // it out of its list already.
    void Orphan();
    // Leaves the old cached entity's list and joins the new one's, with a trusted cache.
    void SetEntityPtr(CMorvekEntity* entity) const;
    // Takes the cache given, in its state: leaves the old cached entity's list and joins the new one's.
    void SetCache(CMorvekIDCache cache) const;
    // The cached entity; null when there is none.
    CMorvekEntity* CachedEntity() const;
    // Whether this is the own identifier of the entity whose list it is.
    bool IsOwnIDOf(const CMorvekReferrerList& list) const;
    // Appends this identifier at the end of the list of referring identifiers, or takes it out. A live mark counts
    // the identifier among the entity's live referrers, unless it is the entity's own identifier (own).
    inline void JoinReferrers(CMorvekReferrerList& list, bool own);
    inline void LeaveReferrers(CMorvekReferrerList& list, bool own);
    // Takes the other identifier's place in its entity's list (this one already caches that entity); the other one is
    // left without a cache.
    inline void TakePlaceInReferrers(CMorvekID& other);
    // The one place the mark changes, so that the cached entity's count of live references stays right.
    void SetMark(bool deleted);
    // Passes a change of the mark just made on to the cached entity, which it deletes or revives by traversal
    // when the change decides that.
    inline void PassMarkOn(bool deleted);
    // Whether a reference of the entity marked so, when its turn comes, deletes it by traversal (its last live
    // reference gone) or revives it (a reference of an entity deleted by traversal live again).
    static bool ChangesEntity(const CMorvekEntity& entity, bool deleted);
    // The part of MarkAsDeleted that marks entities, which a mark that changes no entity, as most do, never reaches.
    void MarkEntities(bool deleted);
    void Parse(std::wstring_view text);
    void CopyValue(const CMorvekID& other);
    inline void JoinReadingIDsIfReading();
    // Joining and leaving the reading registry are out of line, so that the inline construction and destruction of
    // an identifier outside the registry, the common case, stay a few instructions.
    void JoinReadingIDs();
    // Empties the slot of an identifier being destroyed.
    static void LeaveReadingIDs(std::uint32_t slot);
    static std::size_t ReadingIDsCount();

    // Whether a scene file is being read, tested by every construction.
    static bool s_readingMvkFile;

    // The index and the link to the next referrer come first, side by side: renumbering an entity walks its list
    // of referring identifiers, and a table's renumbering does so for every entity.
    unsigned m_index;
    enumEntityType m_entityType;
    // The neighbours in the cached entity's list of referring identifiers; see CMorvekReferrerList. The cache, the
    // entity as the head of that list, sits between the two links: a move copies both links, and as neighbours they
    // would be read in one wide load that cannot take the single link the move of the identifier before it has just
    // written, and waits for memory.
    mutable CMorvekID* m_nextReferrer;
    mutable CMorvekIDCache m_cache;
    mutable CMorvekID* m_previousReferrer;
    CMorvekUUID m_documentUUID;
    // Position + 1 in the reading registry; 0 outside it.
    std::uint32_t m_readingSlot;
    bool m_deleted;
    // Set on the elements of a back-reference collection, which file themselves again when their value changes.
    bool m_collected;
};

inline void CMorvekID::TakePlaceInReferrers(CMorvekID& other)
{
    // The mark moves along, so the entity's count of live references stays as it is. The links are kept in
    // locals: read back from this identifier, each would wait for the stores through its neighbours.
    CMorvekID* const previous = other.m_previousReferrer;
    CMorvekID* const next = other.m_nextReferrer;
    m_previousReferrer = previous;
    m_nextReferrer = next;
    CMorvekID*& first = other.m_cache.List()->m_first;
    if (&other == first)
    {
        first = this;
    }
    else
    {
        previous->m_nextReferrer = this;
    }
    // Without a next member this is the last one, which the first member links to (that may be this one itself).
    (next != nullptr ? next : first)->m_previousReferrer = this;
    // The other one's links mean nothing once it caches no entity.
    other.m_cache.Drop();
}

inline void CMorvekID::JoinReferrers(CMorvekReferrerList& list, bool own)
{
    CMorvekID* first = list.m_first;
    if (first == nullptr)
    {
        list.m_first = this;
        m_previousReferrer = this;
    }
    else
    {
        CMorvekID* last = first->m_previousReferrer;
        last->m_nextReferrer = this;
        m_previousReferrer = last;
        first->m_previousReferrer = this;
    }
    m_nextReferrer = nullptr;
    if (!m_deleted && !own)
    {
        ++list.m_liveCount;
    }
}

// The links are left as they are: they mean something only while the identifier caches an entity.
inline void CMorvekID::LeaveReferrers(CMorvekReferrerList& list, bool own)
{
    CMorvekID* previous = m_previousReferrer;
    CMorvekID* next = m_nextReferrer;
    // Only the first member's previous link, which names the last member, does not lead back to it.
    if (previous->m_nextReferrer == this)
    {
        previous->m_nextReferrer = next;
        // Without a next member this was the last one, which the first member links to.
        (next != nullptr ? next : list.m_first)->m_previousReferrer = previous;
    }
    else
    {
        list.m_first = next;
        if (next != nullptr)
        {
            // The new first member takes the link to the last one.
            next->m_previousReferrer = previous;
        }
    }
    if (!m_deleted && !own)
    {
        --list.m_liveCount;
    }
}

inline void CMorvekID::JoinReadingIDsIfReading()
{
    if (s_readingMvkFile && m_readingSlot == 0)
    {
        JoinReadingIDs();
    }
}

inline CMorvekID::CMorvekID()
    : m_index(0), m_entityType(static_cast<enumEntityType>(0)), m_nextReferrer(nullptr), m_previousReferrer(nullptr),
      m_readingSlot(0), m_deleted(true), m_collected(false)
{
    JoinReadingIDsIfReading();
}

// The links are written once, by the join or as null, so that a copy stores each field a single time. A copy is
// no entity's own identifier.
inline CMorvekID::CMorvekID(const CMorvekID& other)
    : m_index(other.m_index), m_entityType(other.m_entityType), m_cache(other.m_cache),
      m_documentUUID(other.m_documentUUID), m_readingSlot(0), m_deleted(true), m_collected(false)
{
    if (!m_cache.IsEmpty())
    {
        JoinReferrers(*m_cache.List(), false);
    }
    else
    {
        m_nextReferrer = nullptr;
        m_previousReferrer = nullptr;
    }
    JoinReadingIDsIfReading();
}

inline CMorvekID::CMorvekID(CMorvekID&& other) noexcept
    : m_index(other.m_index), m_entityType(other.m_entityType), m_cache(other.m_cache),
      m_documentUUID(other.m_documentUUID), m_readingSlot(0), m_deleted(other.m_deleted), m_collected(false)
{
    if (!m_cache.IsEmpty())
    {
        TakePlaceInReferrers(other);
    }
    else
    {
        m_nextReferrer = nullptr;
        m_previousReferrer = nullptr;
    }
    JoinReadingIDsIfReading();
}

// An entity's own identifier caches nothing when it is destroyed: the entity's destructor has nulled it.
inline CMorvekID::~CMorvekID()
{
    if (!m_cache.IsEmpty())
    {
        LeaveReferrers(*m_cache.List(), false);
    }
    if (m_readingSlot != 0)
    {
        LeaveReadingIDs(m_readingSlot);
    }
}

} // namespace Morvek
