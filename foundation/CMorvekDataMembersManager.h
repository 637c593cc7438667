#pragma once

#include "foundation/CMorvekObject.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBasicMaterialPtr;
class CMorvekColor;
class CMorvekFont;
class CMorvekNormal;

// Base of every object with named properties. Each object may carry a name, lists and edits its properties by
// number without the caller knowing its class (DataMemberSearch), may offer a chooser among named alternatives
// whose active one has a value object of its own, and writes and reads its own record (name and chooser), with
// which the records of entities, helpers and the structure description begin.
class MORVEK_EXPORT CMorvekDataMembersManager : public CMorvekObject
{
public:
    // Kinds of properties; each names the storage a property's address points to. Values come from archives, so
    // the underlying type is fixed.
    enum enumDataMemberType : int32_t
    {
        DATA_MEMBER_STRING = 1,          // CMorvekString
        DATA_MEMBER_COLOR = 2,           // CMorvekColor
        DATA_MEMBER_DOUBLE = 16,         // double
        DATA_MEMBER_BOOL = 32,           // bool
        DATA_MEMBER_UNSIGNED = 64,       // 32-bit integer
        DATA_MEMBER_FONT = 128,          // CMorvekFont
        DATA_MEMBER_FILENAME = 256,      // CMorvekString holding a file name
        DATA_MEMBER_VERTEX = 1024,       // CMorvek3DVertex
        DATA_MEMBER_DATA_MEMBERS = 2048, // a nested CMorvekDataMembersManager
        DATA_MEMBER_LENGTH = 4096        // double, a length in document units
    };

    // The index of the count query of DataMemberSearch.
    static constexpr int SPECIAL_COMMAND_COUNT_MEMBERS = 32767;

    // with_name true gives the object an empty name; an unnamed object stays unnamed until an assignment.
    explicit CMorvekDataMembersManager(bool with_name = false)
        : m_membersCount(0), m_nameNumber(0), m_namePrefix(nullptr), m_activeChoice(-1), m_actionStarter(false),
          m_named(with_name)
    {
    }
    // The copy takes the source's name, choices, a copy of its chooser value and its action-starter flag.
    CMorvekDataMembersManager(const CMorvekDataMembersManager& other);
    // The target keeps its reference count and its action-starter flag, and afterwards is named exactly when the
    // source is.
    CMorvekDataMembersManager& operator=(const CMorvekDataMembersManager& other);
    ~CMorvekDataMembersManager() override;

    // A new, unstored object holding a copy of this object's values, owned by the caller; null in the base.
    virtual CMorvekDataMembersManager* MakeCopy();
    // Takes the values back from a copy made by MakeCopy; nothing in the base.
    virtual void RestoreFromCopy(CMorvekDataMembersManager* copy);
    // The name; an unnamed object answers one shared "error" text, which cannot be changed through it.
    virtual const CMorvekString& Name() const;
    // Ignored by an unnamed object.
    virtual void SetName(CMorvekString name);
    // The record: [name when named], bool chooser present, [unsigned active choice, chooser value's record].
    // False at the first archive failure.
    virtual bool WriteIntoArchive(CMorvekArchiveBase* archive);
    // Reads the record written above, by the version of the file being read. False at the first archive failure,
    // and for a record with a chooser when this object cannot make the chooser value (CreateChoiceValue answers
    // null); the fields read before stay read.
    virtual bool ReadFromArchive(CMorvekArchiveBase* archive);
    // The address of property index, with its kind and display name; null (kind and name unspecified) for an index
    // that names no property. The index SPECIAL_COMMAND_COUNT_MEMBERS stores the number of properties (see
    // StoreMembersCount) and answers null. for_change true tells the object the value at the address has changed.
    // A class numbers its own properties after those of its base. The base answers "Type" (the chooser value) at
    // index 0 when a chooser value exists.
    virtual const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change);
    // Makes the value object of the active choice, owned by the caller: a fresh one, or with copy_of_current a copy
    // of the current chooser value. Null in the base.
    virtual CMorvekDataMembersManager* CreateChoiceValue(bool copy_of_current) const;

    // The number of properties (runs the count query).
    int DataMembersCount() const;
    // The property index through DataMemberSearch; kind and name, where given, receive its kind and display name,
    // which mean something only when the answer is not null. The count index sets the stored count to 0 and
    // answers null without a search.
    const void* DataMember(int index, enumDataMemberType* kind, CMorvekString* name, bool for_change) const;

    // Changes property index to value and then tells the object (a search with for_change true). Nothing happens
    // when the index names no property or when the property's kind does not hold the value's type:
    // string 1 or 256, double 16 or 4096, bool 32, int 64, colour 2, font 128, nested object or basic-material
    // holder 2048. The count index only sets the stored count to 0. The nested-object overload assigns only the
    // named-properties part. A normal has no property kind of its own, so its overload never writes. The
    // overloads for a font and a basic-material holder, types of the layers above, follow the other members.
    void DataMemberValueChanged(const CMorvekString& value, int index);
    void DataMemberValueChanged(double value, int index);
    void DataMemberValueChanged(bool value, int index);
    void DataMemberValueChanged(int value, int index);
    void DataMemberValueChanged(const CMorvekDataMembersManager& value, int index);
    void DataMemberValueChanged(const CMorvekColor& value, int index);
    void DataMemberValueChanged(const CMorvekNormal& value, int index);

    // Appends every choice name to names, in order.
    void ListChoices(std::vector<CMorvekString>& names) const;
    // The active choice; -1 when there is none.
    int ActiveChoice() const { return m_activeChoice; }
    // The active choice's name; empty when there is none.
    CMorvekString ActiveChoiceName() const;
    // Makes choice index active with a fresh value. Ignored when index is the active choice, when no choice is
    // active, or when index names no choice.
    void SetActiveChoice(int index);
    // The chooser value (may be null); owned by this object.
    CMorvekDataMembersManager* ActiveChoiceValue() const { return m_chooserValue.get(); }
    bool IsDataMembersChooser() const { return m_chooserValue != nullptr; }
    bool IsActionStarter() const { return m_actionStarter; }
    void MarkAsActionStarter(bool action_starter) { m_actionStarter = action_starter; }

    // ---- Defined in appearance/CMorvekDataMembersManagerMaterials.cpp.

    void DataMemberValueChanged(const CMorvekBasicMaterialPtr& value, int index);

    // ---- Defined in text/CMorvekDataMembersManagerFonts.cpp.

    void DataMemberValueChanged(const CMorvekFont& value, int index);

protected:
    // The prefix of the numbered names of a kind, "<kind_name>~": one copy per kind name, kept for the process, so
    // that a class that names its objects by the thousand can look its own up once.
    static const CMorvekString& NumberedNamePrefix(const CMorvekString& kind_name);
    // Names a named object "<prefix><number>", the number in signed decimal, with a prefix NumberedNamePrefix gave.
    // The text is spelt out only when it is first asked for (Name, NameStorage, a change of the name), so that the
    // many objects that keep such a name untouched hold no string for it; writing spells it out without keeping it.
    // Nothing for an unnamed object.
    void SetNumberedName(const CMorvekString& prefix, int number);
    // True for a named object whose name is empty.
    bool HasEmptyName() const;
    // The name's own storage, spelt out and made when needed, for a property that names it; null for an unnamed
    // object.
    CMorvekString* NameStorage() const;

    // Appends a choice; the first one creates the list and becomes active (without a value being made).
    void AddChoice(CMorvekString name);
    // Deletes the chooser value.
    void DestroyValue();

    // The answer of the last count query. A class answering the count query asks its base's count first and then
    // stores the base's count plus its own.
    int StoredMembersCount() const { return m_membersCount; }
    void StoreMembersCount(int count) const { m_membersCount = count; }

private:
    void PerformCopy(const CMorvekDataMembersManager& other);
    // Reads the name of a named object. False when the archive fails.
    bool ReadName(CMorvekArchiveBase* archive);
    const void* PerformDataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                        bool for_change) const;
    void DataMemberUpdate(int index);
    // The storage of property index when its kind is among accepted_kinds (a mask of kinds); null otherwise.
    void* StorageForChange(int index, int accepted_kinds);
    // What every DataMemberValueChanged overload does: assigns value to property index when its kind is among
    // accepted_kinds (kinds whose storage is a T), then tells the object.
    template <class T> void ChangeValue(const T& value, int index, int accepted_kinds)
    {
        auto* storage = static_cast<T*>(StorageForChange(index, accepted_kinds));
        if (storage == nullptr)
        {
            return;
        }
        // The property given as its own new value is not assigned to itself.
        if (storage != &value)
        {
            *storage = value;
        }
        DataMemberUpdate(index);
    }

    mutable int32_t m_membersCount;
    // The number of a numbered name not spelt out yet (see SetNumberedName).
    int32_t m_nameNumber;
    std::unique_ptr<CMorvekDataMembersManager> m_chooserValue;
    // The name's text once spelt out or set; null for an empty name not asked for and for an unnamed object.
    mutable std::unique_ptr<CMorvekString> m_name;
    // The prefix of a numbered name not spelt out yet, one shared copy per prefix; null otherwise.
    mutable const CMorvekString* m_namePrefix;
    std::unique_ptr<std::vector<CMorvekString>> m_choiceNames;
    int32_t m_activeChoice;
    bool m_actionStarter;
    bool m_named;
};

} // namespace Morvek
