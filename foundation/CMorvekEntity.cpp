#include "foundation/CMorvekEntity.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "foundation/DestructionBatch.h"

namespace Morvek
{

namespace
{

// Files from this version on begin the entity record with the properties record; older ones carry the name
// after the deleted flag.
constexpr unsigned kVersionWithPropertiesRecord = 10022;

} // namespace

CMorvekEntity::CMorvekEntity(const CMorvekEntity& other)
    : CMorvekDataMembersManager(other), m_deleted(false), m_deletedByIDTraversal(false), m_movedWhilePrepared(false),
      m_table(0), m_slot(0), m_holder(nullptr)
{
    m_id.m_deleted = false;
}

CMorvekEntity::~CMorvekEntity()
{
    // Destroy and the documents let the entity go before they delete it; a plain delete of an entity a document
    // holds must not leave the slot holding freed memory either.
    LeaveHolder();
    // The list is taken over whole and each identifier unlinked by hand before it is nulled, so that nulling
    // touches nothing but the identifier.
    CMorvekID* id = m_first;
    m_first = nullptr;
    while (id != nullptr)
    {
        CMorvekID* next = id->m_nextReferrer;
        id->m_previousReferrer = nullptr;
        id->m_nextReferrer = nullptr;
        id->Orphan();
        id = next;
    }
    m_id.SetIndex(0);
    // What the deletion leaves to settle is settled now, unless a batch it belongs to is still open.
    DestructionBatch::SettleUnlessOpen();
}

void CMorvekEntity::UnconfirmReferrers()
{
    for (CMorvekID* id = m_first; id != nullptr; id = id->m_nextReferrer)
    {
        id->m_cache.Unconfirm();
    }
}

CMorvekEntity& CMorvekEntity::operator=(const CMorvekEntity& other)
{
    if (this != &other)
    {
        CMorvekDataMembersManager::operator=(other);
        m_deleted = other.m_deleted;
        m_deletedByIDTraversal = other.m_deletedByIDTraversal;
    }
    return *this;
}

bool CMorvekEntity::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekDataMembersManager::WriteIntoArchive(archive) && m_id.WriteIntoArchive(archive) &&
           archive->WriteBool(m_deleted);
}

bool CMorvekEntity::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekEntity>(*this, archive);
    }
    const unsigned version = CMorvekDocumentsInterface::CurrentReadVersion();
    if (version >= kVersionWithPropertiesRecord && !CMorvekDataMembersManager::ReadFromArchive(archive))
    {
        return false;
    }
    // A held entity takes only a record of its own place: an own identifier naming another would have later
    // operations take this entity for what sits there. The file reader stores each entity before reading its record,
    // so this is its refusal as well, which ends the file's read; the own identifier is put back as it was, and as no
    // element of a back-reference collection its fields are put back as they are. While links are kept the own
    // identifier is one of them, compared exactly: a default entity's null identifier names its document's slot 0.
    if (CMorvekRecordRead::KeepsLinks())
    {
        CMorvekID named;
        if (!named.ReadFromArchive(archive) || (!CMorvekRecordRead::PutsBack() && named != m_id))
        {
            return false;
        }
    }
    else
    {
        const bool held = m_holder != nullptr;
        const unsigned index = m_id.m_index;
        const enumEntityType kind = m_id.m_entityType;
        const CMorvekUUID uuid = m_id.m_documentUUID;
        const CMorvekIDCache cache = m_id.m_cache;
        const bool id_read = m_id.ReadFromArchive(archive);
        // Also after a short read, which may have left the identifier half read.
        if (held && !NamesItsPlace(index))
        {
            m_id.m_index = index;
            m_id.m_entityType = kind;
            m_id.m_documentUUID = uuid;
            m_id.SetCache(cache);
            return false;
        }
        if (!id_read)
        {
            return false;
        }
    }
    if (!CMorvekRecordRead::ReadLink(archive, m_deleted))
    {
        return false;
    }
    if (version < kVersionWithPropertiesRecord)
    {
        CMorvekString name;
        if (!archive->ReadString(name))
        {
            return false;
        }
        SetName(name);
    }
    return true;
}

const void* CMorvekEntity::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool)
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(1);
        return nullptr;
    }
    if (index == 0)
    {
        kind = DATA_MEMBER_STRING;
        name = L"Name";
        return NameStorage();
    }
    return nullptr;
}

CMorvekString CMorvekEntity::EntityTypeName() const
{
    return CMorvekString(L"UnKnown");
}

void CMorvekEntity::MarkAsDeleted(bool deleted)
{
    m_deleted = deleted;
}

CMorvekString CMorvekEntity::UniqueName() const
{
    return CMorvekString(static_cast<int>(EntityType())) + CMorvekString(L"_") + CMorvekString(m_id.m_documentUUID) +
           CMorvekString(L"_") + CMorvekString(static_cast<int>(m_id.m_index));
}

bool CMorvekEntity::IsDefault() const
{
    return m_id.m_index == 0;
}

void CMorvekEntity::AddReference(CMorvekID& id)
{
    id.SetCache(CacheOfThis());
}

void CMorvekEntity::RemoveReference(CMorvekID& id)
{
    if (id.m_cache.List() == this)
    {
        id.SetEntityPtr(nullptr);
    }
}

void CMorvekEntity::ListIDsReferencingThisEntity(std::vector<CMorvekID*>& ids, bool include_own)
{
    for (CMorvekID* id = m_first; id != nullptr; id = id->m_nextReferrer)
    {
        if (!IsOwnID(id))
        {
            ids.push_back(id);
        }
    }
    if (include_own)
    {
        ids.push_back(&m_id);
    }
}

bool CMorvekEntity::ModifyID(unsigned index)
{
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Implementation();
    return m_holder != nullptr && documents != nullptr && documents->Move(*m_holder, *this, index);
}

void CMorvekEntity::Renumber(unsigned index)
{
    // The next member is taken first: an identifier may leave the list as it changes (at index 0, or as a
    // collection element that became equal to another one).
    for (CMorvekID* id = m_first; id != nullptr;)
    {
        CMorvekID* next = id->m_nextReferrer;
        if (!IsOwnID(id))
        {
            id->SetIndex(index);
        }
        id = next;
    }
    m_id.SetIndex(index);
}

void CMorvekEntity::HoldReferencesApart()
{
    // An element put aside (another one refers to the entity) leaves the list, so the next member is taken first.
    for (CMorvekID* id = m_first; id != nullptr;)
    {
        CMorvekID* next = id->m_nextReferrer;
        CMorvekIDCollection::HoldApart(*id);
        id = next;
    }
}

void CMorvekEntity::FileReferencesAgain()
{
    for (CMorvekID* id = m_first; id != nullptr;)
    {
        CMorvekID* next = id->m_nextReferrer;
        CMorvekIDCollection::FileAgain(*id);
        id = next;
    }
}

bool CMorvekEntity::ReplaceEntity(CMorvekEntity* old_entity, CMorvekEntity* new_entity)
{
    if (old_entity == nullptr || new_entity == nullptr || old_entity->EntityType() != new_entity->EntityType())
    {
        return false;
    }
    if (old_entity == new_entity)
    {
        return true;
    }
    if (!new_entity->IsInItsSlot() || !old_entity->MayBeReplacedBy(*new_entity))
    {
        return false;
    }
    old_entity->HandOverTo(*new_entity);
    if (CMorvekIDCollection* users = old_entity->UsersOfThis())
    {
        new_entity->UsersOfThis()->InsertEvery(*users);
    }
    const CMorvekID replacement = new_entity->ID();
    // Each identifier leaves the old entity's list as it is assigned, so the next member is taken first. An
    // element of a collection of users says that the old entity used the collection's owner, which the
    // replacement may not: it stays, and leaves its collection as the old entity goes.
    for (CMorvekID* id = old_entity->m_first; id != nullptr;)
    {
        CMorvekID* next = id->m_nextReferrer;
        if (!old_entity->IsOwnID(id) && !id->m_collected)
        {
            *id = replacement;
        }
        id = next;
    }
    Destroy(old_entity);
    return true;
}

bool CMorvekEntity::MayBeReplacedBy(const CMorvekEntity&) const
{
    return true;
}

void CMorvekEntity::HandOverTo(CMorvekEntity&) {}

CMorvekIDCollection* CMorvekEntity::UsersOfThis()
{
    return nullptr;
}

bool CMorvekEntity::NamesItsPlace(unsigned index) const
{
    return m_holder != nullptr && m_id.m_index == index && m_id.m_entityType == EntityType() &&
           m_id.m_documentUUID == CMorvekDocumentsInterface::Implementation()->UUIDOf(*m_holder);
}

CMorvekIDCache CMorvekEntity::CacheOfThis()
{
    return CMorvekIDCache(this, m_holder == nullptr || CMorvekDocumentsInterface::Implementation()->IsFiled(*m_holder));
}

void CMorvekEntity::LeaveHolder()
{
    if (m_holder != nullptr)
    {
        CMorvekDocumentsInterface::Implementation()->LetGo(*m_holder, *this);
    }
}

void CMorvekEntity::Destroy(CMorvekEntity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    const DestructionBatch batch;
    // The slot is emptied before the delete, so that a destructor resolving identifiers into the same table does
    // not find the entity half destroyed.
    entity->LeaveHolder();
    delete entity;
}

void CMorvekEntity::MarkAsDeletedNoTraversal(bool deleted)
{
    m_deleted = deleted;
}

bool CMorvekEntity::WasDeletedByIDTraversal() const
{
    return m_deletedByIDTraversal;
}

void CMorvekEntity::SetDeletedByIDTraversal(bool deleted)
{
    m_deletedByIDTraversal = deleted;
}

bool CMorvekEntity::IsLibraryReadingMvkFile()
{
    return CMorvekID::IsReadingMvkFile();
}

bool CMorvekEntity::Store(CMorvekDocument* document, const CMorvekString* name_prefix)
{
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Implementation();
    if (documents == nullptr)
    {
        return false;
    }
    if (document == nullptr)
    {
        document = documents->ActiveDocument();
    }
    unsigned index = 0;
    if (document == nullptr || !documents->File(*document, this, index))
    {
        return false;
    }
    // The own identifier is no element of a back-reference collection, so its fields are written as they are,
    // without the refiling bracket of a change of value.
    m_id.m_documentUUID = documents->UUIDOf(*document);
    m_id.m_index = index;
    m_id.m_entityType = EntityType();
    m_id.SetCache(index != 0 ? CacheOfThis() : CMorvekIDCache());
    if (!HasEmptyName())
    {
        return true;
    }
    SetNumberedName(name_prefix != nullptr ? *name_prefix : NumberedNamePrefix(EntityTypeName()),
                    static_cast<int>(index));
    return true;
}

void CMorvekEntity::CopySharedBaseFrom(const CMorvekEntity* other)
{
    SetName(other->Name());
}

} // namespace Morvek
