/*
 * Checks how CMorvekDataMembersManager numbers properties across class levels, changes them by
 * index, treats names, choices and copies, and reads records of several versions. Level1 and
 * Level2 answer through DataMemberSearch: the count command stores a number, and a property's
 * index yields its address, kind and name. DataMemberValueChanged writes through such an address
 * and ends with a search that has for_change set. The chooser tests use ChooserObject, whose
 * choice 1 makes a ChoiceValue, and count the living values through s_alive. The record tests set
 * the last read version before reading, because the layout depends on it.
 */
#include "TestObjects.h"

#include "foundation/CMorvekColor.h"
#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekNormal.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvek::Testing
{
namespace
{

using Kind = CMorvekDataMembersManager::enumDataMemberType;

// A first level with a string, a bool and a colour.
class Level1 : public CMorvekDataMembersManager
{
public:
    Level1() : CMorvekDataMembersManager(false) {}

    // The returned address is untyped, so kind must name the real type of the member behind it.
    // Null means that the index has no property here, or that the count command was answered.
    const void* DataMemberSearch(int index, Kind& kind, CMorvekString& name, bool /*for_change*/) override
    {
        switch (index)
        {
        case SPECIAL_COMMAND_COUNT_MEMBERS:
            // The count goes back through the stored number and not through the return value,
            // which is null just as for an unknown index.
            StoreMembersCount(3);
            return nullptr;
        case 0:
            kind = DATA_MEMBER_STRING;
            name = L"Label";
            return &label;
        case 1:
            kind = DATA_MEMBER_BOOL;
            name = L"Visible";
            return &visible;
        case 2:
            kind = DATA_MEMBER_COLOR;
            name = L"Color";
            return &color;
        default:
            return nullptr;
        }
    }

    CMorvekString label;
    bool visible = false;
    CMorvekColor color;
};

// A second level numbering its double, int and nested object after the first level's properties; the spy
// records every search the object is asked for.
class Level2 : public Level1
{
public:
    const void* DataMemberSearch(int index, Kind& kind, CMorvekString& name, bool for_change) override
    {
        // Recorded before anything else, so the searches that answer the count command or find
        // nothing are seen too.
        searches.push_back({index, for_change});
        // The first level is asked for its count on every search, so the numbers of this level
        // follow on their own if Level1 gains a property. The qualified call is needed: a virtual
        // one would come back here without end.
        Level1::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, for_change);
        // Taken before StoreMembersCount is called again, since the total stored below replaces
        // the first level's number.
        const int base_count = StoredMembersCount();
        if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
        {
            // Three from the first level and three from this one give 6.
            StoreMembersCount(base_count + 3);
            return nullptr;
        }
        // Indexes 0 to 2 belong to the first level and are passed on unchanged, together with
        // for_change.
        if (index < base_count)
        {
            return Level1::DataMemberSearch(index, kind, name, for_change);
        }
        // Index 3 becomes case 0 here, 4 becomes case 1 and 5 becomes case 2.
        switch (index - base_count)
        {
        case 0:
            kind = DATA_MEMBER_LENGTH;
            name = L"Size";
            return &size;
        case 1:
            kind = DATA_MEMBER_UNSIGNED;
            name = L"Count";
            return &count;
        case 2:
            kind = DATA_MEMBER_DATA_MEMBERS;
            name = L"Inner";
            // The pointer leaves as const void*, so it has to be the address of the
            // CMorvekDataMembersManager part that DATA_MEMBER_DATA_MEMBERS promises.
            return static_cast<CMorvekDataMembersManager*>(&inner);
        default:
            return nullptr;
        }
    }

    struct Search
    {
        int index;
        bool for_change;
    };
    std::vector<Search> searches;
    double size = 1.0;
    int count = 0;
    CMorvekDataMembersManager inner{true};
};

TEST(CMorvekDataMembersManager, NumbersPropertiesAcrossLevels)
{
    Level2 object;
    EXPECT_EQ(object.DataMembersCount(), 6);
    const struct
    {
        int index;
        Kind kind;
        const wchar_t* name;
    } expected[] = {{0, Kind::DATA_MEMBER_STRING, L"Label"},   {1, Kind::DATA_MEMBER_BOOL, L"Visible"},
                    {2, Kind::DATA_MEMBER_COLOR, L"Color"},    {3, Kind::DATA_MEMBER_LENGTH, L"Size"},
                    {4, Kind::DATA_MEMBER_UNSIGNED, L"Count"}, {5, Kind::DATA_MEMBER_DATA_MEMBERS, L"Inner"}};
    for (const auto& entry : expected)
    {
        // No property of these classes has the font kind, so a search that leaves the kind unset
        // cannot pass by chance.
        Kind kind = Kind::DATA_MEMBER_FONT;
        CMorvekString name;
        EXPECT_NE(object.DataMember(entry.index, &kind, &name, false), nullptr) << entry.index;
        EXPECT_EQ(kind, entry.kind) << entry.index;
        EXPECT_TRUE(name == entry.name) << entry.index;
    }
    // Index 6 is one past the last property. The count command in the next check is no property
    // either and must not come back as one.
    EXPECT_EQ(object.DataMember(6, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(object.DataMember(CMorvekDataMembersManager::SPECIAL_COMMAND_COUNT_MEMBERS, nullptr, nullptr, false),
              nullptr);
}

TEST(CMorvekDataMembersManager, ValueChangedWritesThenTellsTheObject)
{
    Level2 object;
    object.DataMemberValueChanged(2.5, 3);
    EXPECT_EQ(object.size, 2.5);
    ASSERT_FALSE(object.searches.empty());
    // The last search is how the object learns of the change: the same index again, this time with
    // for_change set.
    EXPECT_EQ(object.searches.back().index, 3);
    EXPECT_TRUE(object.searches.back().for_change);

    object.DataMemberValueChanged(CMorvekString(L"text"), 0);
    object.DataMemberValueChanged(true, 1);
    object.DataMemberValueChanged(CMorvekColor(0.5, 0.5, 0.5, 1), 2);
    // The int overload serves the property that is offered as DATA_MEMBER_UNSIGNED.
    object.DataMemberValueChanged(7, 4);
    EXPECT_TRUE(object.label == L"text");
    EXPECT_TRUE(object.visible);
    EXPECT_EQ(object.color.R(), 0.5);
    EXPECT_EQ(object.count, 7);
}

TEST(CMorvekDataMembersManager, ValueChangedIgnoresAWrongKindAndUnknownIndexes)
{
    Level2 object;
    // A string literal picks the bool overload: without the kind check it would write a bool over the string.
    object.DataMemberValueChanged("abc", 0);
    object.DataMemberValueChanged(2.5, 1);
    // An int is not converted for a length property: size must stay 1.0 and not become 5.
    object.DataMemberValueChanged(5, 3);
    object.DataMemberValueChanged(CMorvekString(L"x"), 4);
    object.DataMemberValueChanged(CMorvekNormal(), 5);
    object.DataMemberValueChanged(1.0, 99);
    EXPECT_TRUE(object.label.IsEmpty());
    EXPECT_FALSE(object.visible);
    EXPECT_EQ(object.size, 1.0);
    EXPECT_EQ(object.count, 0);
    object.searches.clear();
    // The count command is turned away before the object is searched at all, so the cleared list
    // stays empty.
    object.DataMemberValueChanged(1.0, CMorvekDataMembersManager::SPECIAL_COMMAND_COUNT_MEMBERS);
    EXPECT_TRUE(object.searches.empty());
}

TEST(CMorvekDataMembersManager, NestedValueAssignsOnlyThePropertiesPart)
{
    Level2 object;
    CMorvekDataMembersManager named(true);
    named.SetName(L"inner name");
    object.DataMemberValueChanged(named, 5);
    // The name belongs to the properties part, so it arrives in the nested object along with the
    // assignment.
    EXPECT_TRUE(object.inner.Name() == L"inner name");
    // Assigning an unnamed object leaves the target unnamed.
    object.DataMemberValueChanged(CMorvekDataMembersManager(false), 5);
    EXPECT_TRUE(object.inner.Name() == L"error");
}

TEST(CMorvekDataMembersManager, UnnamedObjectsShareAnUnchangeableErrorName)
{
    CMorvekDataMembersManager unnamed;
    EXPECT_TRUE(unnamed.Name() == L"error");
    // All unnamed objects answer with the same text. The new object checked two lines below would
    // show the changed name if this call had reached the shared string.
    unnamed.SetName(L"changed");
    EXPECT_TRUE(unnamed.Name() == L"error");
    EXPECT_TRUE(CMorvekDataMembersManager().Name() == L"error");
    EXPECT_EQ(unnamed.DataMembersCount(), 0);

    CMorvekDataMembersManager named(true);
    // An object made with a name starts with an empty one, which is not the same as having none.
    EXPECT_TRUE(named.Name().IsEmpty());
    named.SetName(L"n");
    EXPECT_TRUE(named.Name() == L"n");
}

TEST(CMorvekDataMembersManager, CopyTakesTheFlagAndAssignmentKeepsIt)
{
    CMorvekDataMembersManager source(true);
    source.SetName(L"source");
    source.MarkAsActionStarter(true);
    // The references raise the source's count so that the checks below can tell a copied count
    // from an object's own: the copy starts at 0 and the assigned target keeps its 1.
    source.Reference();
    source.Reference();
    source.Reference();

    CMorvekDataMembersManager copy(source);
    EXPECT_TRUE(copy.IsActionStarter());
    EXPECT_EQ(copy.ReferenceCount(), 0);
    EXPECT_TRUE(copy.Name() == L"source");

    CMorvekDataMembersManager target(false);
    target.Reference();
    target = source;
    EXPECT_FALSE(target.IsActionStarter());
    EXPECT_EQ(target.ReferenceCount(), 1);
    EXPECT_TRUE(target.Name() == L"source");
    // Assigning from an unnamed object takes the target's name away, although the target had just
    // received one.
    target = CMorvekDataMembersManager(false);
    EXPECT_TRUE(target.Name() == L"error");
}

TEST(CMorvekDataMembersManager, ChooserRules)
{
    ChooserObject object;
    std::vector<CMorvekString> names{CMorvekString(L"kept")};
    // ListChoices appends after what the list already holds, so one kept entry and two choices
    // make three.
    object.ListChoices(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[1] == L"Plain");
    EXPECT_TRUE(names[2] == L"Fancy");
    // The first choice is active but no value is made.
    EXPECT_EQ(object.ActiveChoice(), 0);
    EXPECT_FALSE(object.IsDataMembersChooser());
    EXPECT_TRUE(object.ActiveChoiceName() == L"Plain");

    // None of these calls makes a value: choice 0 has none to make, and 2 and -1 lie outside the
    // two choices.
    object.SetActiveChoice(0);
    object.SetActiveChoice(2);
    object.SetActiveChoice(-1);
    EXPECT_FALSE(object.IsDataMembersChooser());
    object.SetActiveChoice(1);
    ASSERT_TRUE(object.IsDataMembersChooser());
    EXPECT_TRUE(object.ActiveChoiceName() == L"Fancy");
    // Once a value exists, the object offers it as its single property, called Type, whose address
    // is the value itself.
    EXPECT_EQ(object.DataMembersCount(), 1);
    Kind kind = Kind::DATA_MEMBER_STRING;
    CMorvekString name;
    EXPECT_EQ(object.DataMember(0, &kind, &name, false), object.ActiveChoiceValue());
    EXPECT_EQ(kind, Kind::DATA_MEMBER_DATA_MEMBERS);
    EXPECT_TRUE(name == L"Type");

    object.Value()->m_power = 3.0;
    // A copy gets a value of its own with the same contents. Sharing the pointer would tie the two
    // objects' lifetimes and changes together.
    ChooserObject copy(object);
    ASSERT_NE(copy.Value(), nullptr);
    EXPECT_NE(copy.Value(), object.Value());
    EXPECT_EQ(copy.Value()->m_power, 3.0);
    EXPECT_EQ(copy.ActiveChoice(), 1);

    ChooserObject assigned;
    assigned = object;
    ASSERT_NE(assigned.Value(), nullptr);
    EXPECT_EQ(assigned.Value()->m_power, 3.0);

    object.DestroyValue();
    EXPECT_FALSE(object.IsDataMembersChooser());
    // No choice active: every index is ignored.
    CMorvekDataMembersManager plain;
    // A plain object offers no choices, so its active choice stays -1 and its name empty.
    plain.SetActiveChoice(0);
    EXPECT_EQ(plain.ActiveChoice(), -1);
    EXPECT_TRUE(plain.ActiveChoiceName().IsEmpty());
}

TEST(CMorvekDataMembersManager, AssigningItsOwnChooserValueCopiesItBeforeLettingItGo)
{
    // The value's properties part is what is assigned; the value itself dies with the target's old parts.
    const int alive_before = ChoiceValue::s_alive;
    ChooserObject object(true);
    object.SetName(L"outer");
    object.SetActiveChoice(1);
    // The cast selects the assignment of the base class. The source lives inside the target, so it
    // has to be copied before the target releases its value. The value has neither name nor
    // choice, so the object loses both.
    static_cast<CMorvekDataMembersManager&>(object) = *object.ActiveChoiceValue();
    EXPECT_FALSE(object.IsDataMembersChooser());
    EXPECT_EQ(object.ActiveChoice(), -1);
    EXPECT_TRUE(object.Name() == L"error");
    EXPECT_EQ(ChoiceValue::s_alive, alive_before);
}

// The flag named decides how the object is constructed and must fit the tokens, since the stream
// does not tell whether it holds a name. The flag chooser selects the type that is read.
struct VersionedRecordCase
{
    const char* label;
    bool named;
    bool chooser;
    uint32_t version;
    ArchiveTokens tokens;
};

class CMorvekDataMembersManagerRecord : public ::testing::TestWithParam<VersionedRecordCase>
{
};

TEST_P(CMorvekDataMembersManagerRecord, ReadsTheLayoutOfItsVersion)
{
    const VersionedRecordCase& record = GetParam();
    // Must stand before the read, which takes the layout from this number.
    ScopedLastReadVersion version(record.version);
    TokenArchive archive(record.tokens);
    if (record.chooser)
    {
        ChooserObject object(record.named);
        ASSERT_TRUE(object.ReadFromArchive(&archive));
        EXPECT_EQ(object.ActiveChoice(), 1);
        ASSERT_NE(object.Value(), nullptr);
        EXPECT_EQ(object.Value()->m_power, 2.5);
        // A named object read from a record older than 10022 finds no name and keeps its empty
        // one. An unnamed object answers with the error name, which is not empty, so the condition
        // needs both parts.
        EXPECT_EQ(object.Name().IsEmpty(), record.named && record.version < 10022);
    }
    else
    {
        CMorvekDataMembersManager object(record.named);
        ASSERT_TRUE(object.ReadFromArchive(&archive));
        EXPECT_EQ(object.Name() == L"n", record.named && record.version >= 10022);
    }
    EXPECT_TRUE(archive.AllRead());
}

// Pairs of neighbouring versions pin down each change of the layout. From 10022 on a named object
// starts with its name. Up to 10026 a chooser also stores a count and that many choice names
// before the index: U(3), a, b, c, then U(1) for the choice and D(2.5) for its value. From 10027
// on the index follows the chooser flag directly.
INSTANTIATE_TEST_SUITE_P(
    Versions, CMorvekDataMembersManagerRecord,
    ::testing::ValuesIn(std::vector<VersionedRecordCase>{
        {"NamedBeforeNames", true, false, 10021, {B(false)}},
        {"NamedWithNames", true, false, 10022, {S(L"n"), B(false)}},
        {"UnnamedCurrent", false, false, 10068, {B(false)}},
        {"ChooserBeforeNamesWithOldChoices", true, true, 10021, {B(true), U(2), S(L"a"), S(L"b"), U(1), D(2.5)}},
        {"ChooserWithOldChoices", true, true, 10026, {S(L"n"), B(true), U(3), S(L"a"), S(L"b"), S(L"c"), U(1), D(2.5)}},
        {"ChooserWithoutOldChoices", true, true, 10027, {S(L"n"), B(true), U(1), D(2.5)}},
        {"UnnamedChooserCurrent", false, true, 10068, {B(true), U(1), D(2.5)}},
    }),
    [](const ::testing::TestParamInfo<VersionedRecordCase>& info) { return std::string(info.param.label); });

TEST(CMorvekDataMembersManager, ChooserRecordFailsWhenNoValueCanBeMade)
{
    ScopedLastReadVersion version(10068);
    // The flag promises a value, but a plain object has no choice 0 to make it from, so the read
    // has to fail and must not leave the object marked as a chooser.
    TokenArchive archive({B(true), U(0), D(1.0)});
    CMorvekDataMembersManager plain;
    EXPECT_FALSE(plain.ReadFromArchive(&archive));
    EXPECT_FALSE(plain.IsDataMembersChooser());
}

TEST(CMorvekDataMembersManager, ReadingAChooserReplacesTheOldValue)
{
    ScopedLastReadVersion version(10068);
    const int alive_before = ChoiceValue::s_alive;
    {
        // The inner block ends the object's life before the last check, so the count there covers
        // its destruction as well.
        ChooserObject object;
        object.SetActiveChoice(1);
        TokenArchive archive({B(true), U(1), D(4.0)});
        ASSERT_TRUE(object.ReadFromArchive(&archive));
        EXPECT_EQ(object.Value()->m_power, 4.0);
        // One more than before means that the value made by SetActiveChoice was released when the
        // record's own value took its place.
        EXPECT_EQ(ChoiceValue::s_alive, alive_before + 1);
    }
    EXPECT_EQ(ChoiceValue::s_alive, alive_before);
}

TEST(CMorvekDataMembersManager, CorruptOldChoiceCountEndsWithTheStream)
{
    ScopedLastReadVersion version(10026);
    // The count announces 4294967295 names but only one follows. Reading has to end at the first
    // name that is missing, not run through the whole count.
    TokenArchive archive({B(true), U(0xFFFFFFFFu), S(L"only one")});
    ChooserObject object;
    EXPECT_FALSE(object.ReadFromArchive(&archive));
}

} // namespace
} // namespace Morvek::Testing
