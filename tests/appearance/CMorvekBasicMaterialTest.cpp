/*
 * Covers creating basic materials by kind name, blending two of them, and the holder that owns,
 * copies, stores and shows one. Fake materials with a single value log the calls made on them and
 * count how many are alive, so the tests see both the path a blend takes and whether its
 * intermediates are freed. General materials are used as plain greys, where one number tells the
 * whole diffuse colour. The log, the alive count and the list of names asked for are shared
 * between tests, so they are cleared or noted before use.
 */
#include "appearance/CMorvekBasicMaterial.h"

#include "appearance/AppearanceTest.h"
#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekBasicMaterialPtr.h"
#include "appearance/FakeMaterials.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::Append;
using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::FakeMaterial;
using Testing::S;
using Testing::U;

using Material = std::unique_ptr<CMorvekBasicMaterial>;

// The same number goes into red, green and blue, with alpha 1, so DiffuseOf can read the value
// back from red alone.
Material General(double diffuse)
{
    Material material(CMorvekBasicGeneralMaterial::Create());
    static_cast<CMorvekBasicGeneralMaterial&>(*material).SetDiffuse(diffuse, diffuse, diffuse, 1);
    return material;
}

// The cast is on a reference, so a material of another kind throws instead of giving a meaningless
// number.
double DiffuseOf(const CMorvekBasicMaterial& material)
{
    return dynamic_cast<const CMorvekBasicGeneralMaterial&>(material).Diffuse().R();
}

class CMorvekBasicMaterialTest : public AppearanceTest
{
protected:
    void SetUp() override
    {
        AppearanceTest::SetUp();
        FakeMaterial::log.clear();
        // Remembers the count instead of assuming 0, so fakes alive outside the test do not
        // matter. The test's own locals are gone when TearDown compares.
        m_alive = FakeMaterial::alive;
    }

    void TearDown() override
    {
        // Every intermediate of a blend is freed; the tests free what they were given.
        EXPECT_EQ(FakeMaterial::alive, m_alive);
        AppearanceTest::TearDown();
    }

    int m_alive = 0;
};

TEST_F(CMorvekBasicMaterialTest, CreateBasicMaterialAsksTheRegisteredFunctionsInOrder)
{
    Testing::NamesAsked().clear();
    // Registering null must leave the later lookups working; a null entry that was kept and called
    // would crash them.
    CMorvekBasicMaterial::RegisterBasicMaterialCreationFunction(nullptr);
    Material general(CMorvekBasicMaterial::CreateBasicMaterial(L"CMorvekGeneralMaterial"));
    ASSERT_NE(dynamic_cast<CMorvekBasicGeneralMaterial*>(general.get()), nullptr);
    EXPECT_EQ(DiffuseOf(*general), 0.7);

    // Both registered functions make kFakeKind; the first one registered answers.
    Material fake(CMorvekBasicMaterial::CreateBasicMaterial(Testing::kFakeKind));
    ASSERT_NE(dynamic_cast<FakeMaterial*>(fake.get()), nullptr);
    EXPECT_EQ(static_cast<FakeMaterial&>(*fake).label, L"fake");

    EXPECT_EQ(CMorvekBasicMaterial::CreateBasicMaterial(Testing::kUnknownKind), nullptr);
    EXPECT_EQ(CMorvekBasicMaterial::CreateBasicMaterial(L"cmorvekgeneralmaterial"), nullptr);
    // Copied before the comparisons, so both look at the same list.
    const std::vector<std::wstring> asked = Testing::NamesAsked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), L"CMorvekGeneralMaterial"), 0);
    // The exact general name was answered without asking the registered functions. In lower case
    // it is just another unknown name and does reach them.
    EXPECT_EQ(asked, (std::vector<std::wstring>{Testing::kFakeKind, Testing::kUnknownKind, L"cmorvekgeneralmaterial"}));
    CMorvekBasicMaterial::Destroy(nullptr);
    // Destroy frees the material, so the smart pointer has to give it up first.
    CMorvekBasicMaterial::Destroy(fake.release());
}

TEST_F(CMorvekBasicMaterialTest, InterpolateWithinOneKindSwitchesTexturesAtOneHalf)
{
    Material a = General(0.2);
    Material b = General(0.6);
    static_cast<CMorvekBasicGeneralMaterial&>(*a).SetTexture(CMorvekString(L"a.png"), TextureDiffuse);
    static_cast<CMorvekBasicGeneralMaterial&>(*b).SetTexture(CMorvekString(L"b.png"), TextureDiffuse);
    // File names cannot be mixed, so the blend takes one side's whole. At exactly 0.5 it is
    // already b's.
    const auto texture_at = [&](double t)
    {
        Material blend(CMorvekBasicMaterial::Interpolate(a.get(), b.get(), t));
        EXPECT_NE(blend.get(), a.get());
        return static_cast<CMorvekBasicGeneralMaterial&>(*blend).Texture(TextureDiffuse).Filename();
    };
    EXPECT_EQ(texture_at(0.49), L"a.png");
    EXPECT_EQ(texture_at(0.5), L"b.png");

    // A kind keeping the base's blend answers its receiver, of which the caller gets a copy.
    FakeMaterial first(Testing::kDefaultBlendKind, 0.1);
    FakeMaterial second(Testing::kDefaultBlendKind, 0.9);
    Material kept(CMorvekBasicMaterial::Interpolate(&first, &second, 0.7));
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept.get(), &first);
    // A true blend would have given 0.1 + 0.7 * 0.8 = 0.66; the unchanged 0.1 shows that the
    // base's version ignores the other material.
    EXPECT_EQ(static_cast<FakeMaterial&>(*kept).value, 0.1);
    EXPECT_EQ(FakeMaterial::log, std::vector<std::string>{"Interpolate 0.7 other"});
    // Without a first material there is no blend, whatever the second one is.
    EXPECT_EQ(CMorvekBasicMaterial::Interpolate(nullptr, b.get(), 0.5), nullptr);
}

// Blends across kinds go through the general midpoint of the two approximations. a's kind makes the result below
// 0.5, b's from 0.5 up; the result is never a, b or an intermediate that is then freed.
struct CrossKindCase
{
    const wchar_t* kind_a; // null: a general material
    const wchar_t* kind_b;
    // May be NaN, which compares false with one half and is expected to end on b's side.
    double t;
    bool fake_result;
    // The fake's value or the general material's grey, depending on the result's kind. NaN means
    // the number is not checked.
    double value;
    // The calls expected on fake materials, in order. It is empty when the result is general,
    // since fakes then only supply their approximation.
    std::vector<std::string> log;
};

// Makes a failing case readable as "kind to kind at t" instead of a dump of bytes. A null kind has
// to be replaced before a string is built from it.
void PrintTo(const CrossKindCase& c, std::ostream* out)
{
    const auto kind = [](const wchar_t* name) { return CMorvekString(name != nullptr ? name : L"general"); };
    PrintTo(kind(c.kind_a), out);
    *out << " to ";
    PrintTo(kind(c.kind_b), out);
    *out << " at " << c.t;
}

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class CrossKindInterpolateTest : public CMorvekBasicMaterialTest, public ::testing::WithParamInterface<CrossKindCase>
{
protected:
    // Fake materials of the given kind with that value, general materials of that diffuse grey.
    static Material Make(const wchar_t* kind, double value)
    {
        return kind != nullptr ? Material(new FakeMaterial(kind, value)) : General(value);
    }
};

TEST_P(CrossKindInterpolateTest, ResultIsANewMaterialOfTheDecidingKind)
{
    const CrossKindCase& c = GetParam();
    Material a = Make(c.kind_a, 0.25);
    Material b = Make(c.kind_b, 0.75);
    // With greys 0.25 and 0.75 the midpoint is 0.5. At t = 0.25 the result lies half way from a to
    // it, 0.375; at t = 0.75 half way from it to b, 0.625. At exactly 0.5 with a fake a, the fake
    // takes on the midpoint and no further blend is logged.
    Material blend(CMorvekBasicMaterial::Interpolate(a.get(), b.get(), c.t));
    ASSERT_NE(blend, nullptr);
    // A result that was one of the inputs would be freed twice, as both are owned here.
    EXPECT_NE(blend.get(), a.get());
    EXPECT_NE(blend.get(), b.get());
    EXPECT_EQ(FakeMaterial::log, c.log);
    if (c.fake_result)
    {
        ASSERT_NE(dynamic_cast<FakeMaterial*>(blend.get()), nullptr);
        EXPECT_DOUBLE_EQ(static_cast<FakeMaterial&>(*blend).value, c.value);
    }
    else
    {
        ASSERT_NE(dynamic_cast<CMorvekBasicGeneralMaterial*>(blend.get()), nullptr);
        // NaN never equals anything, so this case checks only the kind of the result.
        if (!std::isnan(c.value))
        {
            EXPECT_DOUBLE_EQ(DiffuseOf(*blend), c.value);
        }
    }
}

const wchar_t* const kFake = Testing::kFakeKind;
const wchar_t* const kKeeper = Testing::kDefaultBlendKind;
// For this kind the midpoint with grey 0.75 is (0.7 + 0.75) / 2 = 0.725.
const wchar_t* const kNoApproximation = Testing::kNoApproximationKind;

// The midpoint of greys 0.25 and 0.75 is 0.5; a kind without approximation counts as a new general material
// (grey 0.7), giving a midpoint of 0.725.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CrossKindInterpolateTest,
    ::testing::Values(CrossKindCase{kFake, nullptr, 0.25, true, 0.375, {"Emulate all", "Interpolate 0.5 own"}},
                      CrossKindCase{kFake, nullptr, 0.5, true, 0.5, {"Emulate all"}},
                      CrossKindCase{kFake, nullptr, 0.75, false, 0.625, {}},
                      CrossKindCase{kFake, nullptr, std::nan(""), false, std::nan(""), {}},
                      CrossKindCase{kKeeper, nullptr, 0.25, true, 0.25, {"Emulate all", "Interpolate 0.5 own"}},
                      CrossKindCase{nullptr, kKeeper, 0.75, true, 0.5, {"Emulate all", "Interpolate 0.5 other"}},
                      CrossKindCase{nullptr, kFake, 0.25, false, 0.375, {}},
                      CrossKindCase{kNoApproximation, nullptr, 0.5, true, 0.725, {"Emulate all"}}));

// The record of a holder of a fake material, as files of the version hold it: the kind, the approximation, the
// description of a double and a string, then the fake's own record.
ArchiveTokens FakeHolderRecord(const wchar_t* kind, double value, uint32_t version = 10068)
{
    ArchiveTokens tokens = {B(true), S(kind)};
    // The general look stands before the fake's own data, so a reader that does not know the kind
    // can keep it as a replacement.
    Append(tokens, Testing::GeneralRecordAt(version, value));
    const ArchiveTokens own = {D(value), S(L"fake")};
    // Built from the same tokens that follow, so description and data always agree. It lets a
    // reader step over data of a kind it cannot create.
    Append(tokens, Testing::DescriptionRecord(own));
    Append(tokens, own);
    return tokens;
}

TEST_F(CMorvekBasicMaterialTest, HolderRecordCarriesTheApproximationAndTheDescription)
{
    FakeMaterial fake(Testing::kFakeKind, 0.4);
    CMorvekBasicMaterialPtr holder(&fake);
    ASSERT_NE(holder.get(), nullptr);
    // The fake lives on the stack, so a holder that took over the pointer instead of copying would
    // later free memory it must not.
    EXPECT_NE(holder.get(), &fake);
    const ArchiveTokens record = FakeHolderRecord(Testing::kFakeKind, 0.4);
    EXPECT_EQ(RecordOf(holder), record);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return holder.WriteIntoArchive(a); }));

    // A kind without approximation stores a new general material's look.
    CMorvekBasicMaterialPtr bare(std::make_unique<FakeMaterial>(Testing::kNoApproximationKind, 0.4).get());
    // The temporary fake is already destroyed here; writing works because the holder has its own
    // copy.
    ArchiveTokens bare_record = RecordOf(bare);
    Material default_general(CMorvekBasicGeneralMaterial::Create());
    const ArchiveTokens default_look = RecordOf(*default_general);
    // The first two tokens are the flag and the kind. The approximation follows, compared over as
    // many tokens as a new general material writes.
    EXPECT_EQ(ArchiveTokens(bare_record.begin() + 2, bare_record.begin() + 2 + default_look.size()), default_look);
}

// What a holder record read back holds, and that the reading stops right after the record.
struct HolderReadCase
{
    const char* label;
    uint32_t version;
    ArchiveTokens record;
    // Whether the fake itself is rebuilt. If not, a general material must be held, never null.
    bool fake_held;
    double diffuse; // of the general material held otherwise
};

void PrintTo(const HolderReadCase& c, std::ostream* out)
{
    *out << c.label;
}

class HolderReadTest : public CMorvekBasicMaterialTest, public ::testing::WithParamInterface<HolderReadCase>
{
};

TEST_P(HolderReadTest, ReadsTheRecordOfTheVersionAndNoMore)
{
    const HolderReadCase& c = GetParam();
    const Testing::ScopedLastReadVersion scoped(c.version);
    ArchiveTokens tokens = c.record;
    // A marker behind the record: reading back 77 proves the reader stopped exactly at the end,
    // neither short of it nor beyond.
    tokens.push_back(U(77));
    // The old content has the value 0.9, which no case expects, so a read that left it in place
    // would fail.
    CMorvekBasicMaterialPtr holder(std::make_unique<FakeMaterial>(Testing::kFakeKind, 0.9).get());
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(holder.ReadFromArchive(&archive));
    uint32_t sentinel = 0;
    ASSERT_TRUE(archive.ReadUnsigned(sentinel));
    EXPECT_EQ(sentinel, 77u);
    ASSERT_NE(holder.get(), nullptr);
    if (c.fake_held)
    {
        ASSERT_NE(dynamic_cast<FakeMaterial*>(holder.get()), nullptr);
        EXPECT_EQ(static_cast<FakeMaterial*>(holder.get())->value, 0.4);
    }
    else
    {
        ASSERT_NE(dynamic_cast<CMorvekBasicGeneralMaterial*>(holder.get()), nullptr);
        EXPECT_DOUBLE_EQ(DiffuseOf(*holder.get()), c.diffuse);
    }
    // Uses a new empty holder for each call, so the outcome of one broken-off read cannot
    // influence the next.
    const auto read_fresh = [](CMorvekArchiveBase* a) { return CMorvekBasicMaterialPtr().ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, c.record));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, c.record));
}

// A general material's record as files before 10030 hold it inside a holder: type name, an unsigned, the record.
ArchiveTokens OldGeneralHolderRecord(uint32_t version)
{
    // This older layout has no approximation and no description, only an unsigned between the kind
    // and the material's own record.
    ArchiveTokens tokens = {B(true), S(L"CMorvekGeneralMaterial"), U(0)};
    Append(tokens, Testing::GeneralRecordAt(version, 0.3));
    return tokens;
}

// An unknown kind falls back to the stored approximation, grey 0.4, after its own data has been
// stepped over. A record that says nothing is held still leaves a new general material, grey 0.7,
// in the holder.
INSTANTIATE_TEST_SUITE_P(
    Records, HolderReadTest,
    ::testing::Values(HolderReadCase{"registered kind", 10068, FakeHolderRecord(Testing::kFakeKind, 0.4), true, 0},
                      HolderReadCase{"unknown kind", 10068, FakeHolderRecord(Testing::kUnknownKind, 0.4), false, 0.4},
                      HolderReadCase{"unknown kind at 10030", 10030,
                                     FakeHolderRecord(Testing::kUnknownKind, 0.4, 10030), false, 0.4},
                      HolderReadCase{"nothing held", 10068, {B(false)}, false, 0.7},
                      HolderReadCase{"general at 10029", 10029, OldGeneralHolderRecord(10029), false, 0.3}));

TEST_F(CMorvekBasicMaterialTest, OldHolderRecordOfAnUnknownKindFails)
{
    const Testing::ScopedLastReadVersion scoped(10029);
    // Without a description nothing tells how long the unknown data is, so the reader cannot skip
    // it and has to report failure.
    Testing::TokenArchive archive({B(true), S(Testing::kUnknownKind), U(0), D(0.4), S(L"fake")});
    CMorvekBasicMaterialPtr holder;
    EXPECT_FALSE(holder.ReadFromArchive(&archive));
}

TEST_F(CMorvekBasicMaterialTest, EmptyHolderWritesOnlyItsFlag)
{
    CMorvekBasicMaterialPtr empty;
    // A holder made without a material and one made from null are both empty, and get returns null
    // for them.
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(RecordOf(empty), ArchiveTokens{B(false)});
    EXPECT_EQ(CMorvekBasicMaterialPtr(nullptr).get(), nullptr);
}

TEST_F(CMorvekBasicMaterialTest, HolderCopiesOwnCopiesOfTheMaterial)
{
    // Kept on the heap so that it can be destroyed before the copies are looked at.
    auto holder = std::make_unique<CMorvekBasicMaterialPtr>(General(0.3).get());
    CMorvekBasicMaterialPtr copy(*holder);
    CMorvekBasicMaterialPtr assigned;
    assigned = *holder;
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(copy.get(), holder->get());
    EXPECT_NE(assigned.get(), holder->get());
    // A copy that shared the material would now point to freed memory.
    holder.reset();
    EXPECT_EQ(DiffuseOf(*copy.get()), 0.3);
    EXPECT_EQ(DiffuseOf(*assigned.get()), 0.3);
    // Assigning an empty holder drops the material held so far.
    assigned = CMorvekBasicMaterialPtr();
    EXPECT_EQ(assigned.get(), nullptr);
    const CMorvekBasicMaterialPtr& same = copy;
    // Self-assignment must keep the material; freeing the old one before copying would destroy the
    // source.
    copy = same;
    EXPECT_EQ(DiffuseOf(*copy.get()), 0.3);
}

// A holder that offers a chooser among two named alternatives.
class ChooserHolder : public CMorvekBasicMaterialPtr
{
public:
    ChooserHolder()
    {
        AddChoice(L"First");
        AddChoice(L"Second");
        SetActiveChoice(1);
    }
    // The caller becomes the owner of the material returned.
    CMorvekDataMembersManager* CreateChoiceValue(bool) const override { return General(0.1).release(); }
};

TEST_F(CMorvekBasicMaterialTest, HolderShowsItsMaterialAsANestedObject)
{
    CMorvekBasicMaterialPtr holder(General(0.3).get());
    ASSERT_EQ(holder.DataMembersCount(), 1);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    // The storage comes back as an untyped pointer to the base object. The cast makes the compared
    // address that of the base part, which may differ from that of the whole material.
    EXPECT_EQ(holder.DataMember(0, &kind, &name, false), static_cast<CMorvekDataMembersManager*>(holder.get()));
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_DATA_MEMBERS);
    EXPECT_EQ(name, L"Basic Material");
    EXPECT_EQ(holder.DataMember(1, &kind, &name, false), nullptr);
    // An empty holder has no object to show, so even index 0 gives null.
    EXPECT_EQ(CMorvekBasicMaterialPtr().DataMember(0, &kind, &name, false), nullptr);

    ChooserHolder chooser;
    // The chooser adds one entry in front of the material.
    ASSERT_EQ(chooser.DataMembersCount(), 2);
    chooser.DataMember(0, &kind, &name, false);
    EXPECT_EQ(name, L"Type");
    // The material's place is counted although nothing is held, so a caller must expect null for
    // an index within the count.
    EXPECT_EQ(chooser.DataMember(1, &kind, &name, false), nullptr);
}

// An object with one property whose storage is a basic-material holder.
class HolderOwner : public CMorvekDataMembersManager
{
public:
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override
    {
        // The count is asked for through a reserved index and delivered by StoreMembersCount; the
        // null returned here does not mean an error.
        if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
        {
            StoreMembersCount(1);
            return nullptr;
        }
        if (index != 0)
        {
            return nullptr;
        }
        // Counts only the lookups made for a change, which shows how often an edit asks for the
        // storage.
        changes += for_change ? 1 : 0;
        kind = DATA_MEMBER_DATA_MEMBERS;
        name = L"Look";
        return &holder;
    }

    CMorvekBasicMaterialPtr holder;
    int changes = 0;
};

TEST_F(CMorvekBasicMaterialTest, ValueChangedAssignsAHolderAsACopy)
{
    HolderOwner owner;
    // The material passed in is destroyed with this statement; value goes on with its own copy.
    const CMorvekBasicMaterialPtr value(General(0.6).get());
    owner.DataMemberValueChanged(value, 0);
    ASSERT_NE(owner.holder.get(), nullptr);
    // Separate materials, so the owner and value can be destroyed in either order.
    EXPECT_NE(owner.holder.get(), value.get());
    EXPECT_EQ(DiffuseOf(*owner.holder.get()), 0.6);
    // One assignment looks the storage up for a change twice, so any work done in such a lookup
    // runs twice per edit.
    EXPECT_EQ(owner.changes, 2);
    // Index 1 does not exist: the edit is dropped and the count stays at 2.
    owner.DataMemberValueChanged(value, 1);
    EXPECT_EQ(owner.changes, 2);
}

} // namespace
} // namespace Morvek
