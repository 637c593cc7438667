#include "foundation/CMorvekID.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekString.h"

#include <bit>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace Morvek
{

namespace
{

// Identifiers to resolve when the file being read is complete, by address: every identifier that names an
// entity is value-equal to the entity's own identifier. Each one knows its position, so leaving costs no search.
// Deliberately never freed, so that identifiers destroyed during static destruction still find it.
std::vector<CMorvekID*>& ReadingIDs()
{
    static auto* ids = new std::vector<CMorvekID*>;
    return *ids;
}

// An entity whose marking a deletion by traversal has decided, waiting for the outermost marking to carry it out.
struct PendingMarking
{
    CMorvekEntity* entity;
    bool deleted;
};

// Work of the outermost CMorvekID::MarkAsDeleted, so that a chain of entities is marked one after the other rather
// than one inside the other. Never freed, as the reading registry.
std::vector<PendingMarking>& PendingMarkings()
{
    static auto* pending = new std::vector<PendingMarking>;
    return *pending;
}

bool markingInProgress = false;
constexpr std::size_t kMarkingsKept = 1024;

void SkipWhiteSpace(std::wstring_view& text)
{
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())))
    {
        text.remove_prefix(1);
    }
}

// Reads decimal digits (an optional sign when allowed) that fit between the bounds; false when there is no
// number or it does not fit.
bool ReadDecimal(std::wstring_view& text, bool allow_sign, long long lowest, long long highest, long long& value)
{
    SkipWhiteSpace(text);
    bool negative = false;
    if (allow_sign && !text.empty() && (text.front() == L'-' || text.front() == L'+'))
    {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    long long magnitude = 0;
    bool any_digit = false;
    while (!text.empty() && text.front() >= L'0' && text.front() <= L'9')
    {
        magnitude = magnitude * 10 + (text.front() - L'0');
        if (magnitude > highest + 1)
        {
            return false;
        }
        any_digit = true;
        text.remove_prefix(1);
    }
    value = negative ? -magnitude : magnitude;
    return any_digit && value >= lowest && value <= highest;
}

} // namespace

// Brackets an in-place change of an identifier's value. An element of a back-reference collection leaves its
// collection's order before the change and is filed again under its new value after it, so that a collection
// re-keys exactly the elements that changed.
class CMorvekID::ValueChange
{
public:
    explicit ValueChange(CMorvekID& id) : m_element(id.m_collected ? &id : nullptr)
    {
        if (m_element != nullptr)
        {
            CMorvekIDCollection::ElementChanging(*m_element);
        }
    }
    ~ValueChange()
    {
        if (m_element != nullptr)
        {
            CMorvekIDCollection::ElementChanged(*m_element);
        }
    }
    ValueChange(const ValueChange&) = delete;
    ValueChange& operator=(const ValueChange&) = delete;

private:
    CMorvekID* m_element;
};

CMorvekID::CMorvekID(const CMorvekString& text) : CMorvekID()
{
    const wchar_t* chars = text;
    Parse(std::wstring_view(chars, std::wcslen(chars)));
}

CMorvekID& CMorvekID::operator=(const CMorvekID& other)
{
    if (this == &other)
    {
        return *this;
    }
    if (other.m_readingSlot != 0)
    {
        JoinReadingIDsIfReading();
    }
    const ValueChange change(*this);
    CopyValue(other);
    SetCache(other.m_cache);
    return *this;
}

void CMorvekID::setDefault()
{
    SetIndex(0);
}

CMorvekEntity* CMorvekID::Entity() const
{
    if (m_index == 0)
    {
        return nullptr;
    }
    if (m_cache.IsTrusted())
    {
        return CachedEntity();
    }
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Implementation();
    const CMorvekDocument* document = documents != nullptr ? documents->DocumentOf(m_documentUUID) : nullptr;
    if (document == nullptr)
    {
        return nullptr;
    }
    // The entity's list kept the identifier in step with the entity while its document was filed nowhere.
    if (!m_cache.IsEmpty())
    {
        m_cache.Confirm();
        return CachedEntity();
    }
    CMorvekEntity* entity = documents->EntityAt(*document, m_entityType, m_index);
    SetEntityPtr(entity);
    return entity;
}

CMorvekEntity* CMorvekID::EntityEvenIfLeftOut() const
{
    // Outside a write preparation the null reference caches nothing.
    return m_index == 0 ? CachedEntity() : Entity();
}

unsigned CMorvekID::Index() const
{
    return m_index;
}

const CMorvekUUID& CMorvekID::DocumentUUID() const
{
    return m_documentUUID;
}

CMorvekDocument* CMorvekID::Document() const
{
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Implementation();
    return documents != nullptr ? documents->DocumentOf(m_documentUUID) : nullptr;
}

bool CMorvekID::IsMarkedAsDeleted() const
{
    return m_deleted;
}

CMorvekID::operator CMorvekString() const
{
    const std::wstring text =
        std::to_wstring(m_index) + L"." + std::to_wstring(std::int32_t{m_entityType}) + L"." + m_documentUUID.ToText();
    return CMorvekString(text.c_str());
}

void CMorvekID::Print(std::ostream& out) const
{
    const std::wstring uuid_text = m_documentUUID.ToText();
    out << "ID: Index= " << m_index << " , docUUID= " << std::string(uuid_text.begin(), uuid_text.end())
        << " , EntityType= " << std::int32_t{m_entityType};
}

bool CMorvekID::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    return archive->WriteUnsigned(m_index) && m_documentUUID.WriteIntoArchive(archive) &&
           archive->WriteUnsigned(static_cast<std::uint32_t>(m_entityType));
}

bool CMorvekID::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const ValueChange change(*this);
    SetEntityPtr(nullptr);
    unsigned index = 0;
    if (!archive->ReadUnsigned(index))
    {
        return false;
    }
    m_index = index;
    if (!m_documentUUID.ReadFromArchive(archive))
    {
        return false;
    }
    unsigned type = 0;
    if (!archive->ReadUnsigned(type))
    {
        return false;
    }
    m_entityType = static_cast<enumEntityType>(static_cast<std::int32_t>(type));
    JoinReadingIDsIfReading();
    return true;
}

bool CMorvekID::ReadFromArchive(CMorvekArchiveBase* archive, std::uint32_t kinds)
{
    if (!ReadFromArchive(archive))
    {
        return false;
    }
    const auto kind = static_cast<std::uint32_t>(m_entityType);
    if (!std::has_single_bit(kind) || (kind & kinds) == 0)
    {
        setDefault();
    }
    return true;
}

inline void CMorvekID::PassMarkOn(bool deleted)
{
    // Outside a marking the entity's turn would come at once: a mark that does not change it ends here, as most
    // do (a reference taken to a live entity, a reference let go of one that others hold live).
    if (m_cache.IsEmpty() || (!markingInProgress && !ChangesEntity(*CachedEntity(), deleted)))
    {
        return;
    }
    MarkEntities(deleted);
}

void CMorvekID::MarkAsDeleted(bool deleted)
{
    if (deleted == m_deleted)
    {
        return;
    }
    SetMark(deleted);
    PassMarkOn(deleted);
}

void CMorvekID::AssignLive(const CMorvekEntity* entity)
{
    if (entity == nullptr)
    {
        setDefault();
        MarkAsDeleted(false);
        return;
    }
    const CMorvekID& other = entity->ID();
    if (!m_cache.IsEmpty() || !m_deleted || m_collected || other.m_readingSlot != 0)
    {
        *this = other;
        MarkAsDeleted(false);
        return;
    }
    CopyValue(other);
    // Marked before it joins, so that the join counts it among the live references.
    m_deleted = false;
    if (!other.m_cache.IsEmpty())
    {
        m_cache = other.m_cache;
        JoinReferrers(*m_cache.List(), IsOwnIDOf(*m_cache.List()));
        PassMarkOn(false);
    }
}

void CMorvekID::MarkEntities(bool deleted)
{
    std::vector<PendingMarking>& pending = PendingMarkings();
    pending.push_back({CachedEntity(), deleted});
    if (markingInProgress)
    {
        return;
    }
    // The conditions are checked when an entity's turn comes, so the outcome is the one of marking each entity
    // at once: an entity reached twice is marked once, one whose last live reference came back is left alone.
    markingInProgress = true;
    for (std::size_t k = 0; k < pending.size(); ++k)
    {
        const PendingMarking marking = pending[k];
        if (ChangesEntity(*marking.entity, marking.deleted))
        {
            marking.entity->MarkAsDeleted(marking.deleted);
            marking.entity->SetDeletedByIDTraversal(marking.deleted);
        }
    }
    // Room for a few markings stays, so that marking one entity allocates nothing; the room of a deletion that
    // reached a whole scene goes.
    pending.clear();
    if (pending.capacity() > kMarkingsKept)
    {
        std::vector<PendingMarking>().swap(pending);
    }
    markingInProgress = false;
}

bool CMorvekID::ChangesEntity(const CMorvekEntity& entity, bool deleted)
{
    return deleted ? !entity.IsDeleted() && entity.m_liveCount == 0
                   : entity.IsDeleted() && entity.WasDeletedByIDTraversal();
}

void CMorvekID::SetReadingMvkFile(bool reading)
{
    if (reading == s_readingMvkFile)
    {
        return;
    }
    // The flag changes before the sweep, so identifiers made while resolving do not join the registry.
    s_readingMvkFile = reading;
    std::vector<CMorvekID*>& ids = ReadingIDs();
    for (CMorvekID* id : ids)
    {
        id->m_readingSlot = 0;
    }
    if (!reading)
    {
        for (CMorvekID* id : ids)
        {
            id->Entity();
        }
    }
    // The registry's room goes with the file: it held every identifier the file named.
    std::vector<CMorvekID*>().swap(ids);
}

bool CMorvekID::IsReadingMvkFile()
{
    return s_readingMvkFile;
}

std::size_t CMorvekID::ReadingIDsCount()
{
    return ReadingIDs().size();
}

void CMorvekID::SetIndex(unsigned index)
{
    const ValueChange change(*this);
    if (index == 0)
    {
        SetEntityPtr(nullptr);
    }
    m_index = index;
}

void CMorvekID::Orphan()
{
    const ValueChange change(*this);
    m_cache.Drop();
    m_index = 0;
}

void CMorvekID::SetEntityPtr(CMorvekEntity* entity) const
{
    SetCache(CMorvekIDCache(entity, true));
}

void CMorvekID::SetCache(CMorvekIDCache cache) const
{
    CMorvekReferrerList* const list = cache.List();
    CMorvekReferrerList* const old_list = m_cache.List();
    if (old_list != list)
    {
        auto* self = const_cast<CMorvekID*>(this);
        if (old_list != nullptr)
        {
            self->LeaveReferrers(*old_list, IsOwnIDOf(*old_list));
        }
        if (list != nullptr)
        {
            self->JoinReferrers(*list, IsOwnIDOf(*list));
        }
    }
    m_cache = cache;
}

CMorvekEntity* CMorvekID::CachedEntity() const
{
    return static_cast<CMorvekEntity*>(m_cache.List());
}

bool CMorvekID::IsOwnIDOf(const CMorvekReferrerList& list) const
{
    return static_cast<const CMorvekEntity&>(list).IsOwnID(this);
}

void CMorvekID::SetMark(bool deleted)
{
    if (deleted == m_deleted)
    {
        return;
    }
    m_deleted = deleted;
    if (!m_cache.IsEmpty())
    {
        CachedEntity()->ReferrerMarkChanged(*this);
    }
}

void CMorvekID::Parse(std::wstring_view text)
{
    long long index = 0;
    long long type = 0;
    if (!ReadDecimal(text, false, 0, std::numeric_limits<std::uint32_t>::max(), index))
    {
        return;
    }
    m_index = static_cast<unsigned>(index);
    if (!text.empty())
    {
        text.remove_prefix(1);
    }
    if (ReadDecimal(text, true, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                    type))
    {
        m_entityType = static_cast<enumEntityType>(static_cast<std::int32_t>(type));
        if (!text.empty())
        {
            text.remove_prefix(1);
        }
        SkipWhiteSpace(text);
        std::size_t run = 0;
        while (run < text.size() && !std::iswspace(static_cast<wint_t>(text[run])))
        {
            ++run;
        }
        m_documentUUID = CMorvekUUID::FromText(text.substr(0, run));
    }
    if (!m_documentUUID.IsValid())
    {
        m_index = 0;
    }
}

void CMorvekID::CopyValue(const CMorvekID& other)
{
    m_index = other.m_index;
    m_entityType = other.m_entityType;
    m_documentUUID = other.m_documentUUID;
}

bool CMorvekID::s_readingMvkFile = false;

void CMorvekID::JoinReadingIDs()
{
    std::vector<CMorvekID*>& ids = ReadingIDs();
    ids.push_back(this);
    m_readingSlot = static_cast<std::uint32_t>(ids.size());
}

void CMorvekID::LeaveReadingIDs(std::uint32_t slot)
{
    // The last one takes the place of the one leaving.
    std::vector<CMorvekID*>& ids = ReadingIDs();
    CMorvekID* last = ids.back();
    ids[slot - 1] = last;
    last->m_readingSlot = slot;
    ids.pop_back();
}

} // namespace Morvek
