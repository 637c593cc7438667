/*
 * Supplies an object with choices and the value object that goes with them, for tests of the data
 * member machinery. ChooserObject adds its two choices on construction and makes a ChoiceValue
 * when asked, either as a copy of the active one or with the default power of 1.0. ChoiceValue
 * keeps a count of its live instances, which lets a test see whether values were destroyed.
 */
#pragma once

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDataMembersManager.h"

#include <vector>

namespace Morvek::Testing
{

// The value object of ChooserObject's choices: one double property "Power", written as one double.
class ChoiceValue : public CMorvekDataMembersManager
{
public:
    ChoiceValue() : CMorvekDataMembersManager(false) { ++s_alive; }
    ChoiceValue(const ChoiceValue& other) : CMorvekDataMembersManager(other), m_power(other.m_power) { ++s_alive; }
    ~ChoiceValue() override { --s_alive; }

    // The index can also be a command: for the member count the answer goes through
    // StoreMembersCount and the return value is null. An unknown index returns null with kind and
    // name untouched. The pointer for index 0 points into this object and lives no longer than it
    // does.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool) override
    {
        if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
        {
            StoreMembersCount(1);
            return nullptr;
        }
        if (index != 0)
        {
            return nullptr;
        }
        kind = DATA_MEMBER_DOUBLE;
        name = L"Power";
        return &m_power;
    }
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override { return archive->WriteDouble(m_power); }
    bool ReadFromArchive(CMorvekArchiveBase* archive) override { return archive->ReadDouble(m_power); }

    double m_power = 1.0;
    // Both constructors raise it and the destructor lowers it, so copies count as well.
    static inline int s_alive = 0;
};

// An object with the choices "Plain" and "Fancy", whose values are ChoiceValue objects.
class ChooserObject : public CMorvekDataMembersManager
{
public:
    explicit ChooserObject(bool with_name = false) : CMorvekDataMembersManager(with_name)
    {
        AddChoice(L"Plain");
        AddChoice(L"Fancy");
    }
    ChooserObject(const ChooserObject& other) = default;
    ChooserObject& operator=(const ChooserObject& other) = default;

    CMorvekDataMembersManager* CreateChoiceValue(bool copy_of_current) const override
    {
        // The cast relies on active values coming from this method, which makes nothing but
        // ChoiceValue objects.
        const auto* current = static_cast<const ChoiceValue*>(ActiveChoiceValue());
        if (copy_of_current && current != nullptr)
        {
            return new ChoiceValue(*current);
        }
        return new ChoiceValue();
    }
    ChoiceValue* Value() const { return static_cast<ChoiceValue*>(ActiveChoiceValue()); }
    using CMorvekDataMembersManager::AddChoice;
    using CMorvekDataMembersManager::DestroyValue;
};

} // namespace Morvek::Testing
