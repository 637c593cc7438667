#include "foundation/CMorvekDataMembersManager.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekColor.h"
#include "foundation/CMorvekDocumentsInterface.h"

#include <algorithm>
#include <list>
#include <utility>

namespace Morvek
{

namespace
{

// First file version whose properties record holds the name.
constexpr uint32_t kVersionWithName = 10022;
// Files before this version list the choice names after the chooser flag.
constexpr uint32_t kVersionWithoutChoiceNames = 10027;

const CMorvekString& UnnamedText()
{
    static const CMorvekString text(L"error");
    return text;
}

const CMorvekString& EmptyName()
{
    static const CMorvekString text;
    return text;
}

// The one copy of the prefix of the numbered names of each kind, its name and a "~"; there are about as many as
// there are kinds of entities. The kind used last comes first, since entities are mostly made many of a kind in a
// row. Never freed, so that objects destroyed during static destruction still find theirs.
const CMorvekString* SharedPrefix(const CMorvekString& kind_name)
{
    struct Prefix
    {
        CMorvekString kindName;
        CMorvekString text;
    };
    static auto* prefixes = new std::list<Prefix>;
    auto found = std::find_if(prefixes->begin(), prefixes->end(),
                              [&kind_name](const Prefix& prefix) { return prefix.kindName == kind_name; });
    if (found == prefixes->end())
    {
        found = prefixes->insert(prefixes->begin(), {kind_name, kind_name + L'~'});
    }
    else if (found != prefixes->begin())
    {
        prefixes->splice(prefixes->begin(), *prefixes, found);
    }
    return &found->text;
}

} // namespace

CMorvekDataMembersManager::CMorvekDataMembersManager(const CMorvekDataMembersManager& other)
    : CMorvekObject(other), m_membersCount(0), m_nameNumber(0), m_namePrefix(nullptr), m_activeChoice(-1),
      m_actionStarter(other.m_actionStarter), m_named(false)
{
    PerformCopy(other);
}

CMorvekDataMembersManager& CMorvekDataMembersManager::operator=(const CMorvekDataMembersManager& other)
{
    if (this != &other)
    {
        // other may belong to this object (its chooser value, or an object nested in that), so it is copied whole
        // before this object's old parts are let go with the copy. Reference count and action-starter flag stay.
        CMorvekDataMembersManager copy(other);
        std::swap(m_chooserValue, copy.m_chooserValue);
        std::swap(m_name, copy.m_name);
        std::swap(m_namePrefix, copy.m_namePrefix);
        std::swap(m_nameNumber, copy.m_nameNumber);
        std::swap(m_named, copy.m_named);
        std::swap(m_choiceNames, copy.m_choiceNames);
        std::swap(m_activeChoice, copy.m_activeChoice);
    }
    return *this;
}

CMorvekDataMembersManager::~CMorvekDataMembersManager() = default;

void CMorvekDataMembersManager::PerformCopy(const CMorvekDataMembersManager& other)
{
    m_activeChoice = other.m_activeChoice;
    if (other.m_choiceNames)
    {
        m_choiceNames = std::make_unique<std::vector<CMorvekString>>(*other.m_choiceNames);
    }
    if (other.m_chooserValue)
    {
        m_chooserValue.reset(other.CreateChoiceValue(true));
    }
    if (other.m_named)
    {
        // A numbered name not spelt out yet stays so in the copy.
        m_named = true;
        m_namePrefix = other.m_namePrefix;
        m_nameNumber = other.m_nameNumber;
        m_name = other.m_name ? std::make_unique<CMorvekString>(*other.m_name) : nullptr;
    }
}

const CMorvekString& CMorvekDataMembersManager::NumberedNamePrefix(const CMorvekString& kind_name)
{
    return *SharedPrefix(kind_name);
}

void CMorvekDataMembersManager::SetNumberedName(const CMorvekString& prefix, int number)
{
    if (m_named)
    {
        m_name.reset();
        m_namePrefix = &prefix;
        m_nameNumber = number;
    }
}

bool CMorvekDataMembersManager::HasEmptyName() const
{
    return m_named && m_namePrefix == nullptr && (!m_name || m_name->IsEmpty());
}

CMorvekString* CMorvekDataMembersManager::NameStorage() const
{
    if (!m_named)
    {
        return nullptr;
    }
    if (m_namePrefix != nullptr)
    {
        m_name = std::make_unique<CMorvekString>(*m_namePrefix + CMorvekString(m_nameNumber));
        m_namePrefix = nullptr;
    }
    else if (!m_name)
    {
        m_name = std::make_unique<CMorvekString>();
    }
    return m_name.get();
}

bool CMorvekDataMembersManager::ReadName(CMorvekArchiveBase* archive)
{
    if (m_namePrefix == nullptr)
    {
        return archive->ReadString(*NameStorage());
    }
    // The name read replaces a numbered name, which is not spelt out for that; it stays when the read fails.
    if (!m_name)
    {
        m_name = std::make_unique<CMorvekString>();
    }
    if (!archive->ReadString(*m_name))
    {
        return false;
    }
    m_namePrefix = nullptr;
    return true;
}

CMorvekDataMembersManager* CMorvekDataMembersManager::MakeCopy()
{
    return nullptr;
}

void CMorvekDataMembersManager::RestoreFromCopy(CMorvekDataMembersManager* /*copy*/) {}

const CMorvekString& CMorvekDataMembersManager::Name() const
{
    if (!m_named)
    {
        return UnnamedText();
    }
    if (m_namePrefix != nullptr)
    {
        return *NameStorage();
    }
    return m_name ? *m_name : EmptyName();
}

void CMorvekDataMembersManager::SetName(CMorvekString name)
{
    if (!m_named)
    {
        return;
    }
    m_namePrefix = nullptr;
    if (m_name)
    {
        *m_name = std::move(name);
    }
    else
    {
        m_name = std::make_unique<CMorvekString>(std::move(name));
    }
}

bool CMorvekDataMembersManager::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (m_named)
    {
        const bool written = m_namePrefix != nullptr ? archive->WriteString(*m_namePrefix + CMorvekString(m_nameNumber))
                                                     : archive->WriteString(Name());
        if (!written)
        {
            return false;
        }
    }
    const bool has_chooser = m_chooserValue != nullptr;
    if (!archive->WriteBool(has_chooser))
    {
        return false;
    }
    if (!has_chooser)
    {
        return true;
    }
    if (!archive->WriteUnsigned(static_cast<uint32_t>(m_activeChoice)))
    {
        return false;
    }
    return m_chooserValue->WriteIntoArchive(archive);
}

bool CMorvekDataMembersManager::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const uint32_t version = CMorvekDocumentsInterface::CurrentReadVersion();
    if (version >= kVersionWithName && m_named && !ReadName(archive))
    {
        return false;
    }
    bool has_chooser = false;
    if (!archive->ReadBool(has_chooser))
    {
        return false;
    }
    if (!has_chooser)
    {
        return true;
    }
    if (version < kVersionWithoutChoiceNames)
    {
        // The count comes from the file: the names are read one by one and dropped, so a corrupt count costs
        // nothing but the reads the archive refuses.
        uint32_t old_choice_count = 0;
        if (!archive->ReadUnsigned(old_choice_count))
        {
            return false;
        }
        CMorvekString old_choice_name;
        for (uint32_t i = 0; i < old_choice_count; ++i)
        {
            if (!archive->ReadString(old_choice_name))
            {
                return false;
            }
        }
    }
    uint32_t active_choice = 0;
    if (!archive->ReadUnsigned(active_choice))
    {
        return false;
    }
    m_activeChoice = static_cast<int32_t>(active_choice);
    // An object that cannot make the value cannot read the rest of the record.
    std::unique_ptr<CMorvekDataMembersManager> value(CreateChoiceValue(false));
    if (!value)
    {
        return false;
    }
    m_chooserValue = std::move(value);
    return m_chooserValue->ReadFromArchive(archive);
}

const void* CMorvekDataMembersManager::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                        bool /*for_change*/)
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(m_chooserValue ? 1 : 0);
        return nullptr;
    }
    if (index == 0 && m_chooserValue)
    {
        kind = DATA_MEMBER_DATA_MEMBERS;
        name = L"Type";
        return m_chooserValue.get();
    }
    return nullptr;
}

CMorvekDataMembersManager* CMorvekDataMembersManager::CreateChoiceValue(bool /*copyOfCurrent*/) const
{
    return nullptr;
}

const void* CMorvekDataMembersManager::PerformDataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                               bool for_change) const
{
    // The search protocol is not const (an object may refresh a value before answering), while the queries that
    // run it are; only the count and the objects' own refreshes change through it.
    return const_cast<CMorvekDataMembersManager*>(this)->DataMemberSearch(index, kind, name, for_change);
}

int CMorvekDataMembersManager::DataMembersCount() const
{
    enumDataMemberType kind = DATA_MEMBER_STRING;
    CMorvekString name;
    PerformDataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, false);
    return m_membersCount;
}

const void* CMorvekDataMembersManager::DataMember(int index, enumDataMemberType* kind, CMorvekString* name,
                                                  bool for_change) const
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        m_membersCount = 0;
        return nullptr;
    }
    enumDataMemberType found_kind = DATA_MEMBER_STRING;
    CMorvekString found_name;
    const void* storage = PerformDataMemberSearch(index, found_kind, found_name, for_change);
    if (kind != nullptr)
    {
        *kind = found_kind;
    }
    if (name != nullptr)
    {
        *name = found_name;
    }
    return storage;
}

void CMorvekDataMembersManager::DataMemberUpdate(int index)
{
    enumDataMemberType kind = DATA_MEMBER_STRING;
    CMorvekString name;
    DataMemberSearch(index, kind, name, true);
}

void* CMorvekDataMembersManager::StorageForChange(int index, int accepted_kinds)
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        m_membersCount = 0;
        return nullptr;
    }
    enumDataMemberType kind = DATA_MEMBER_STRING;
    CMorvekString name;
    const void* storage = DataMemberSearch(index, kind, name, true);
    if (storage == nullptr || (static_cast<int>(kind) & accepted_kinds) == 0)
    {
        return nullptr;
    }
    // The properties are the object's own, non-const storage; the search answers const addresses for readers.
    return const_cast<void*>(storage);
}

void CMorvekDataMembersManager::DataMemberValueChanged(const CMorvekString& value, int index)
{
    ChangeValue(value, index, DATA_MEMBER_STRING | DATA_MEMBER_FILENAME);
}

void CMorvekDataMembersManager::DataMemberValueChanged(double value, int index)
{
    ChangeValue(value, index, DATA_MEMBER_DOUBLE | DATA_MEMBER_LENGTH);
}

void CMorvekDataMembersManager::DataMemberValueChanged(bool value, int index)
{
    ChangeValue(value, index, DATA_MEMBER_BOOL);
}

void CMorvekDataMembersManager::DataMemberValueChanged(int value, int index)
{
    ChangeValue(value, index, DATA_MEMBER_UNSIGNED);
}

void CMorvekDataMembersManager::DataMemberValueChanged(const CMorvekDataMembersManager& value, int index)
{
    // A nested property's address is that of its CMorvekDataMembersManager part, and only that part is assigned.
    ChangeValue(value, index, DATA_MEMBER_DATA_MEMBERS);
}

void CMorvekDataMembersManager::DataMemberValueChanged(const CMorvekColor& value, int index)
{
    ChangeValue(value, index, DATA_MEMBER_COLOR);
}

void CMorvekDataMembersManager::DataMemberValueChanged(const CMorvekNormal& /*value*/, int index)
{
    // No property kind names a normal's storage, so no address can be checked to hold one; writing through an
    // unchecked address would corrupt whatever it really holds. Only the count index has its effect, and the object
    // is not told of a change that did not happen.
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(0);
    }
}

void CMorvekDataMembersManager::ListChoices(std::vector<CMorvekString>& names) const
{
    if (m_choiceNames)
    {
        names.insert(names.end(), m_choiceNames->begin(), m_choiceNames->end());
    }
}

CMorvekString CMorvekDataMembersManager::ActiveChoiceName() const
{
    if (m_choiceNames && m_activeChoice >= 0 && static_cast<size_t>(m_activeChoice) < m_choiceNames->size())
    {
        return (*m_choiceNames)[static_cast<size_t>(m_activeChoice)];
    }
    return CMorvekString();
}

void CMorvekDataMembersManager::SetActiveChoice(int index)
{
    if (index == m_activeChoice || m_activeChoice == -1 || !m_choiceNames || index < 0 ||
        static_cast<size_t>(index) >= m_choiceNames->size())
    {
        return;
    }
    m_activeChoice = index;
    m_chooserValue.reset();
    m_chooserValue.reset(CreateChoiceValue(false));
}

void CMorvekDataMembersManager::AddChoice(CMorvekString name)
{
    if (!m_choiceNames)
    {
        m_choiceNames = std::make_unique<std::vector<CMorvekString>>();
        m_activeChoice = 0;
    }
    m_choiceNames->push_back(std::move(name));
}

void CMorvekDataMembersManager::DestroyValue()
{
    m_chooserValue.reset();
}

} // namespace Morvek
