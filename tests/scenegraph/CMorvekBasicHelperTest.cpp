/*
 * Checks helper objects by creating them from a class name, writing them to a token archive and
 * reading them back. A table of cases drives three parameterised tests, covering factory values,
 * round trips and copies for each kind, while the single tests cover creation order, older record
 * layouts and property access. Whole objects are mostly compared through their written tokens, so
 * a lost field shows up as a different record. The readers depend on the last read version, which
 * is process-wide state: the fixture sets it to the current one before each test, and tests of
 * older layouts override it within a scope.
 */
#include "scenegraph/CMorvekBasicHelper.h"

#include "AttachmentTestKinds.h"
#include "foundation/CMorvekStructureDescription.h"
#include "scenegraph/CMorvekHelper3DPoint.h"
#include "scenegraph/CMorvekHelperArrow.h"
#include "scenegraph/CMorvekHelperDirection.h"
#include "scenegraph/CMorvekHelperLightSphere.h"
#include "scenegraph/CMorvekHelperRect.h"
#include "scenegraph/CMorvekHelperXYZAxes.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::U;

// A kind of the tests that registers itself as the library's kinds do, from its own file.
class RegisteredHelper : public TestBasicHelper
{
public:
    RegisteredHelper() : TestBasicHelper(L"RegisteredHelper") {}
};

// Registration happens while this namespace-scope object is constructed, before any test runs, so
// the name is known even though the fixture lists no creation function.
const CMorvekBasicHelper::Registrar<RegisteredHelper> kRegisteredHelperKind(L"RegisteredHelper");

// A plain function, because a kind entry takes a function's address. It serves the attempt to
// register a second kind under a name already in use.
CMorvekBasicHelper* MakeRegisteredHelper()
{
    return new RegisteredHelper();
}

// Compares exactly, without a tolerance: the expected numbers are either stored and returned
// unchanged or come from arithmetic on small whole numbers.
void ExpectVertex(const CMorvek3DVertex& vertex, double x, double y, double z)
{
    EXPECT_EQ(vertex.X(), x);
    EXPECT_EQ(vertex.Y(), y);
    EXPECT_EQ(vertex.Z(), z);
}

void ExpectColor(const CMorvekColor& color, double r, double g, double b, double a)
{
    EXPECT_EQ(color.R(), r);
    EXPECT_EQ(color.G(), g);
    EXPECT_EQ(color.B(), b);
    EXPECT_EQ(color.A(), a);
}

template <class Kind> Kind& As(CMorvekBasicHelper& helper)
{
    auto* kind = dynamic_cast<Kind*>(&helper);
    EXPECT_NE(kind, nullptr);
    return *kind;
}

// The point, the light sphere and the direction share these fields, and their factory values
// differ just in the colour and the flag, so those two are parameters.
void ExpectFactoryMarker(const CMorvekMarkerHelper& marker, const CMorvekColor& color, bool flag)
{
    ExpectVertex(marker.Position(), 0, 0, 0);
    ExpectColor(marker.Color(), color.R(), color.G(), color.B(), color.A());
    EXPECT_EQ(marker.Size(), 1.0);
    EXPECT_EQ(marker.Matrix(), CMorvekMatrix());
    EXPECT_EQ(marker.Flag(), flag);
}

// The tokens stand for the helper's whole written state. Two helpers with equal records agree in
// every written field, which spares the tests a comparison getter by getter.
ArchiveTokens RecordOf(CMorvekBasicHelper& helper)
{
    return Testing::WrittenTokens([&helper](CMorvekArchiveBase* archive) { return helper.WriteIntoArchive(archive); });
}

// Each kind as the factory makes it, and as its constructor makes it with a value of its own in every field it
// takes.
struct KindCase
{
    // Serves as the creation key, the expected ClassName and the suffix of the test's name.
    const wchar_t* className;
    // The base flag of a helper made by name. For four of the kinds a copy gets this value too,
    // whatever its source holds.
    bool baseFlag;
    // Counts primitives, not fields. The axes have 2 leading flags, 4 vertices of 3 numbers, 3
    // colours of 4, a length and a flag: 2 + 12 + 12 + 1 + 1 = 28. A rectangle has 2 + 3 + 1 + 4 +
    // 1 + 1 = 12.
    std::size_t descriptionLength;
    // Zero additionally makes the factory test ask for member 0 and expect null.
    int memberCount;
    void (*expectFactoryValues)(CMorvekBasicHelper& helper);
    // Returns a raw pointer that the caller must put into a CMorvekPtr at once, since nothing else
    // owns the new helper.
    CMorvekBasicHelper* (*makeDistinct)();
};

// GoogleTest finds this by argument-dependent lookup and uses it when it reports a parameter,
// instead of dumping the bytes of the struct. Narrowing character by character is enough because
// the class names are ASCII.
void PrintTo(const KindCase& kind, std::ostream* out)
{
    const std::wstring name(kind.className);
    *out << std::string(name.begin(), name.end());
}

// Differs from the default matrix the factory gives, so a matrix dropped by a writer, reader or
// copy is noticed.
const CMorvekMatrix kDistinctMatrix = CMorvekMatrix::CreateTranslation(7, 8, 9);

const KindCase kKinds[] = {
    {L"CMorvekHelper3DPoint", true, 27, 1,
     [](CMorvekBasicHelper& helper)
     { ExpectFactoryMarker(As<CMorvekHelper3DPoint>(helper), CMorvekColor(0, 0, 1, 1), false); },
     []() -> CMorvekBasicHelper*
     {
         // The flag is the opposite of the factory's false. A reader that skipped it would leave
         // the factory value and the records would differ.
         return new CMorvekHelper3DPoint(CMorvek3DVertex(1, 2, 3), 4.0, kDistinctMatrix, CMorvekColor(.1, .2, .3, .4),
                                         true);
     }},
    {L"CMorvekHelperXYZAxes", false, 28, 0,
     [](CMorvekBasicHelper& helper)
     {
         const auto& axes = As<CMorvekHelperXYZAxes>(helper);
         ExpectVertex(axes.Origin(), 0, 0, 0);
         ExpectVertex(axes.XDirection(), 1, 0, 0);
         ExpectVertex(axes.YDirection(), 0, 1, 0);
         ExpectVertex(axes.ZDirection(), 0, 0, 1);
         ExpectColor(axes.XColor(), 1, 0, 0, 1);
         ExpectColor(axes.YColor(), 0, 1, 0, 1);
         ExpectColor(axes.ZColor(), 0, 0, 1, 1);
         EXPECT_EQ(axes.Length(), 50.0);
         EXPECT_TRUE(axes.Flag());
     },
     []() -> CMorvekBasicHelper*
     {
         // The constructor takes X and Z but no Y, which it computes as Z ^ X: (3, 0, 0) ^ (0, 2,
         // 0) = (0, 0, 6). The record written from this helper therefore holds a Y unlike the
         // factory's (0, 1, 0).
         return new CMorvekHelperXYZAxes(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(0, 2, 0), CMorvek3DVertex(3, 0, 0),
                                         5.0, false, CMorvekColor(.1, .2, .3, .4), CMorvekColor(.5, .6, .7, .8),
                                         CMorvekColor(.9, .8, .7, .6));
     }},
    {L"CMorvekHelperLightSphere", false, 27, 0,
     [](CMorvekBasicHelper& helper)
     { ExpectFactoryMarker(As<CMorvekHelperLightSphere>(helper), CMorvekColor(0, 0, 1, 1), true); },
     []() -> CMorvekBasicHelper*
     {
         return new CMorvekHelperLightSphere(CMorvek3DVertex(1, 2, 3), 4.0, kDistinctMatrix,
                                             CMorvekColor(.1, .2, .3, .4), false);
     }},
    {L"CMorvekHelperDirection", false, 27, 0,
     [](CMorvekBasicHelper& helper)
     { ExpectFactoryMarker(As<CMorvekHelperDirection>(helper), CMorvekColor(1, 1, 1, 1), true); },
     []() -> CMorvekBasicHelper*
     {
         return new CMorvekHelperDirection(CMorvek3DVertex(1, 2, 3), 4.0, kDistinctMatrix, CMorvekColor(.1, .2, .3, .4),
                                           false);
     }},
    {L"CMorvekHelperArrow", true, 16, 0,
     [](CMorvekBasicHelper& helper)
     {
         const auto& arrow = As<CMorvekHelperArrow>(helper);
         ExpectVertex(arrow.StartPoint(), 0, 0, 0);
         ExpectVertex(arrow.EndPoint(), 0, 0, 1);
         EXPECT_EQ(arrow.Value1(), 0.1);
         ExpectColor(arrow.Color(), 1, 1, 1, 1);
         EXPECT_EQ(arrow.Value2(), 1.0);
         EXPECT_FALSE(arrow.Flag1());
         EXPECT_FALSE(arrow.Flag2());
     },
     []() -> CMorvekBasicHelper*
     {
         // Neither flag is a constructor argument, so this case does not vary them. The test of
         // the arrow's versions sets both through tokens.
         return new CMorvekHelperArrow(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(4, 5, 6), 7.0,
                                       CMorvekColor(.1, .2, .3, .4), 8.0);
     }},
    {L"CMorvekHelperRect", true, 12, 0,
     [](CMorvekBasicHelper& helper)
     {
         const auto& rect = As<CMorvekHelperRect>(helper);
         ExpectVertex(rect.Vector(), 0, 0, 1);
         EXPECT_EQ(rect.Value1(), 50.0);
         ExpectColor(rect.Color(), 0, 0, 1, 1);
         EXPECT_EQ(rect.Value2(), 1.0);
         EXPECT_TRUE(rect.Flag());
     },
     []() -> CMorvekBasicHelper*
     { return new CMorvekHelperRect(CMorvek3DVertex(1, 2, 3), 4.0, CMorvekColor(.1, .2, .3, .4), 5.0, false, false); }},
};

class CMorvekBasicHelperTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        CMorvekDocumentsContainerTestAccess::SetLastReadVersion(CMorvekDocumentsContainer::kCurrentVersion);
        // The list is static and outlives each test object, so names noted by an earlier test must
        // be dropped here.
        s_asked.clear();
    }

    // The result is empty when neither a registered kind nor a listed creation function makes the
    // name.
    static CMorvekPtr<CMorvekBasicHelper> Made(const wchar_t* class_name)
    {
        return CMorvekBasicHelper::CreateBasicHelper(CMorvekString(class_name));
    }

    // Reads tokens into a new helper of the kind, with a sentinel after them that must remain.
    static CMorvekPtr<CMorvekBasicHelper> ReadWithSentinel(const wchar_t* class_name, ArchiveTokens tokens)
    {
        CMorvekPtr<CMorvekBasicHelper> read = Made(class_name);
        // Taken before the sentinel is added, so it counts the record alone. The tokens are a
        // parameter by value, which leaves the caller's list without the sentinel.
        const std::size_t length = tokens.size();
        tokens.push_back(U(0xC0FFEEu));
        Testing::TokenArchive archive(tokens);
        EXPECT_TRUE(read->ReadFromArchive(&archive));
        // Catches a reader that takes too few tokens as well as one that runs on into the
        // sentinel. For a 12-token rectangle the count must be 12 of the 13 available.
        EXPECT_EQ(archive.ReadCount(), length);
        return read;
    }

    // Creation functions of the tests, which note the names they are asked for: the first makes "Mine", the
    // second makes anything.
    static CMorvekBasicHelper* MakeMine(const CMorvekString& class_name)
    {
        // Noted before the answer is chosen, so a refusal is recorded too.
        s_asked.push_back(L"first " + std::wstring(static_cast<const wchar_t*>(class_name)));
        // Null means "not mine" and passes the name on to the next listed function.
        return class_name == L"Mine" ? new TestBasicHelper(L"first") : nullptr;
    }
    // Refuses no name, so it belongs at the end of a list: a function placed after it would not be
    // reached.
    static CMorvekBasicHelper* MakeAnything(const CMorvekString& class_name)
    {
        s_asked.push_back(L"second " + std::wstring(static_cast<const wchar_t*>(class_name)));
        return new TestBasicHelper(L"second");
    }

    // Static because the creation functions are called through plain pointers and have no test
    // object to write to.
    static std::vector<std::wstring> s_asked;

    // No creation function while a test runs, unless it lists its own.
    ScopedCreationFunctions m_functions{{}};
};

std::vector<std::wstring> CMorvekBasicHelperTest::s_asked;

class CMorvekBasicHelperKindTest : public CMorvekBasicHelperTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(CMorvekBasicHelperKindTest, IsMadeByNameWithItsFactoryValues)
{
    const KindCase& kind = GetParam();
    CMorvekPtr<CMorvekBasicHelper> helper = Made(kind.className);
    // Fatal, since the checks below dereference the helper.
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->ClassName(), CMorvekString(kind.className));
    EXPECT_EQ(helper->BaseFlag(), kind.baseFlag);
    EXPECT_EQ(helper->Reserved(), nullptr);
    kind.expectFactoryValues(*helper);
    // The description lists every primitive of the record: the properties record and the base flag first.
    const std::vector<int32_t> kinds = CMorvekStructureDescription(helper.Get()).Kinds();
    EXPECT_EQ(kinds.size(), kind.descriptionLength);
    // The description and the written record must agree on the number of primitives, so a field
    // added to a kind changes both and the table's length with them.
    EXPECT_EQ(RecordOf(*helper).size(), kind.descriptionLength);
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], CMorvekDataMembersManager::DATA_MEMBER_BOOL);
    EXPECT_EQ(kinds[1], CMorvekDataMembersManager::DATA_MEMBER_BOOL);
    EXPECT_EQ(helper->DataMembersCount(), kind.memberCount);
    if (kind.memberCount == 0)
    {
        // With no members, index 0 is already out of range. The call also shows that both output
        // pointers may be null in that case.
        EXPECT_EQ(helper->DataMember(0, nullptr, nullptr, false), nullptr);
    }
}

TEST_P(CMorvekBasicHelperKindTest, RecordRoundTripsAndStopsAtTheFirstFailure)
{
    const KindCase& kind = GetParam();
    // Values unlike the factory's matter here: the reader starts from a factory-made helper, so a
    // skipped field would otherwise still match.
    CMorvekPtr<CMorvekBasicHelper> distinct = kind.makeDistinct();
    const ArchiveTokens tokens = RecordOf(*distinct);
    CMorvekPtr<CMorvekBasicHelper> read = ReadWithSentinel(kind.className, tokens);
    EXPECT_EQ(RecordOf(*read), tokens);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* archive)
                                                { return distinct->WriteIntoArchive(archive); }));
    // Makes a new helper for each call, so fields half read in one failed attempt cannot carry
    // over into the next.
    const auto reader = [&kind](CMorvekArchiveBase* archive) { return Made(kind.className)->ReadFromArchive(archive); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
}

// A copy has the source's fields; its base flag is the kind's own for the point, sphere, direction and axes, and
// the source's for the rectangle and the arrow.
TEST_P(CMorvekBasicHelperKindTest, CopiesItsFieldsAndItsKindsBaseFlag)
{
    const KindCase& kind = GetParam();
    CMorvekPtr<CMorvekBasicHelper> distinct = kind.makeDistinct();
    ArchiveTokens tokens = RecordOf(*distinct);
    // Flips the base flag in the record, so that the helper read from it holds a value its
    // constructor did not give. Token 1 is the base flag, token 0 the properties record.
    tokens[1] = B(!distinct->BaseFlag());
    CMorvekPtr<CMorvekBasicHelper> read = ReadWithSentinel(kind.className, tokens);
    CMorvekDataMembersManager* made = read->MakeCopy();
    ASSERT_NE(made, nullptr);
    // The copy comes back unowned, and the CMorvekPtr below takes its first reference.
    EXPECT_EQ(made->ReferenceCount(), 0);
    CMorvekPtr<CMorvekBasicHelper> copy = dynamic_cast<CMorvekBasicHelper*>(made);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), read.Get());
    EXPECT_EQ(copy->ClassName(), CMorvekString(kind.className));
    // The std::wstring operand makes this compare characters; two wchar_t pointers would compare
    // addresses.
    const bool copies_base_flag =
        kind.className == std::wstring(L"CMorvekHelperRect") || kind.className == std::wstring(L"CMorvekHelperArrow");
    const bool expected_base_flag = copies_base_flag ? read->BaseFlag() : kind.baseFlag;
    EXPECT_EQ(copy->BaseFlag(), expected_base_flag);
    // Only the base flag may differ from the source, so it is patched and the rest must match
    // token for token. The axes pass although their copy recomputes Y, because the Y in this
    // record was itself computed from X and Z.
    tokens[1] = B(expected_base_flag);
    EXPECT_EQ(RecordOf(*copy), tokens);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CMorvekBasicHelperKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info)
                         {
                             // GoogleTest allows only letters and digits, and in practice
                             // underscores, in this suffix; the class names fit that and differ
                             // from each other, as they must.
                             const std::wstring name(info.param.className);
                             return std::string(name.begin(), name.end());
                         });

TEST_F(CMorvekBasicHelperTest, OtherNamesMakeNothingWhileNoFunctionIsListed)
{
    // Names must match exactly: other case, a trailing space, a mere prefix and the empty name all
    // find no kind.
    for (const wchar_t* name :
         {L"cmorvekhelper3dpoint", L"CMORVEKHELPERRECT", L"", L"CMorvekHelper", L"CMorvekHelperArrow ", L"XHelper"})
    {
        EXPECT_FALSE(Made(name)) << name;
    }
}

TEST_F(CMorvekBasicHelperTest, AKindOfAProgramRegistersBesideTheLibrarysButNotUnderTheirNames)
{
    CMorvekPtr<CMorvekBasicHelper> registered = Made(L"RegisteredHelper");
    EXPECT_NE(dynamic_cast<RegisteredHelper*>(registered.Get()), nullptr);

    CMorvekBasicHelper::Kinds::Kind arrow{L"CMorvekHelperArrow", &MakeRegisteredHelper, nullptr};
    // A name already taken is refused and the earlier entry stays, which the creation below
    // confirms by getting a real arrow.
    EXPECT_FALSE(CMorvekBasicHelper::RegisterKind(arrow));
    CMorvekPtr<CMorvekBasicHelper> made = Made(L"CMorvekHelperArrow");
    EXPECT_NE(dynamic_cast<CMorvekHelperArrow*>(made.Get()), nullptr);
}

TEST_F(CMorvekBasicHelperTest, CreationFunctionsAreAskedInOrderForUnknownNamesOnly)
{
    // Replaces the fixture's empty list. The order matters: the second function accepts every name
    // and would hide the first.
    const ScopedCreationFunctions functions({&MakeMine, &MakeAnything});
    CMorvekPtr<CMorvekBasicHelper> rect = Made(L"CMorvekHelperRect");
    EXPECT_NE(dynamic_cast<CMorvekHelperRect*>(rect.Get()), nullptr);
    // Registered kinds are looked up first, so a listed function cannot take over a library name.
    EXPECT_TRUE(s_asked.empty());
    EXPECT_EQ(Made(L"Mine")->ClassName(), CMorvekString(L"first"));
    EXPECT_EQ(Made(L"Yours")->ClassName(), CMorvekString(L"second"));
    // "Mine" stops at the first function, while "Yours" is refused there and goes on to the
    // second, giving three entries for two names.
    EXPECT_EQ(s_asked, (std::vector<std::wstring>{L"first Mine", L"first Yours", L"second Yours"}));
}

TEST_F(CMorvekBasicHelperTest, ARectangleReadsItsVectorAndValuesFrom10056)
{
    {
        // At this version the record lacks the vector and both values, 12 - 5 = 7 tokens, and
        // those fields keep what the factory gave them. The enclosing block ends this version's
        // scope before the next one starts.
        const Testing::ScopedLastReadVersion reading(10055);
        CMorvekPtr<CMorvekBasicHelper> read =
            ReadWithSentinel(L"CMorvekHelperRect", {B(false), B(false), D(.1), D(.2), D(.3), D(.4), B(false)});
        const auto& rect = As<CMorvekHelperRect>(*read);
        EXPECT_FALSE(rect.BaseFlag());
        ExpectVertex(rect.Vector(), 0, 0, 1);
        EXPECT_EQ(rect.Value1(), 50.0);
        EXPECT_EQ(rect.Value2(), 1.0);
        ExpectColor(rect.Color(), .1, .2, .3, .4);
        EXPECT_FALSE(rect.Flag());
    }
    const Testing::ScopedLastReadVersion reading(10056);
    // The vector and both values come before the colour.
    const ArchiveTokens tokens{B(false), B(false), D(1), D(2), D(3), D(4), D(5), D(.1), D(.2), D(.3), D(.4), B(false)};
    CMorvekPtr<CMorvekBasicHelper> read = ReadWithSentinel(L"CMorvekHelperRect", tokens);
    const auto& rect = As<CMorvekHelperRect>(*read);
    ExpectVertex(rect.Vector(), 1, 2, 3);
    EXPECT_EQ(rect.Value1(), 4.0);
    EXPECT_EQ(rect.Value2(), 5.0);
    ExpectColor(rect.Color(), .1, .2, .3, .4);
    // Writing yields the full current layout, which for a rectangle equals that of 10056.
    EXPECT_EQ(RecordOf(*read), tokens);
}

TEST_F(CMorvekBasicHelperTest, AnArrowReadsItsPointsFrom10034)
{
    {
        // One version earlier the record ends after flag 1: 2 leading flags, 4 colour numbers and
        // the flag make 7 tokens. From 10034 two points, two values and flag 2 add 9, making 16.
        const Testing::ScopedLastReadVersion reading(10033);
        CMorvekPtr<CMorvekBasicHelper> read =
            ReadWithSentinel(L"CMorvekHelperArrow", {B(false), B(false), D(.1), D(.2), D(.3), D(.4), B(true)});
        const auto& arrow = As<CMorvekHelperArrow>(*read);
        EXPECT_FALSE(arrow.BaseFlag());
        ExpectColor(arrow.Color(), .1, .2, .3, .4);
        EXPECT_TRUE(arrow.Flag1());
        ExpectVertex(arrow.StartPoint(), 0, 0, 0);
        ExpectVertex(arrow.EndPoint(), 0, 0, 1);
        EXPECT_EQ(arrow.Value1(), 0.1);
        EXPECT_EQ(arrow.Value2(), 1.0);
        EXPECT_FALSE(arrow.Flag2());
    }
    const Testing::ScopedLastReadVersion reading(10034);
    // The colour and flag 1 come first, then the points, both values and flag 2.
    const ArchiveTokens tokens{B(false), B(true), D(.1), D(.2), D(.3), D(.4), B(true), D(1),
                               D(2),     D(3),    D(4),  D(5),  D(6),  D(7),  D(8),    B(true)};
    CMorvekPtr<CMorvekBasicHelper> read = ReadWithSentinel(L"CMorvekHelperArrow", tokens);
    const auto& arrow = As<CMorvekHelperArrow>(*read);
    // The numbers 1 to 8 are all different, so two fields read in swapped order would fail one of
    // these checks.
    ExpectVertex(arrow.StartPoint(), 1, 2, 3);
    ExpectVertex(arrow.EndPoint(), 4, 5, 6);
    EXPECT_EQ(arrow.Value1(), 7.0);
    EXPECT_EQ(arrow.Value2(), 8.0);
    EXPECT_TRUE(arrow.Flag2());
    EXPECT_EQ(RecordOf(*read), tokens);
}

TEST_F(CMorvekBasicHelperTest, AnAxesCopyComputesItsYDirectionAgain)
{
    CMorvekPtr<CMorvekBasicHelper> axes = Made(L"CMorvekHelperXYZAxes");
    ArchiveTokens tokens = RecordOf(*axes);
    // Origin, X, then Y after the properties record and the base flag.
    tokens[8] = D(0);
    // The index follows from the layout: 2 leading flags, then the origin at 2 to 4, X at 5 to 7
    // and Y at 8 to 10. The new Y (0, 0, 5) cannot come from the unit X and Z, so it reveals
    // whether Y was read or computed.
    tokens[9] = D(0);
    tokens[10] = D(5);
    CMorvekPtr<CMorvekBasicHelper> read = ReadWithSentinel(L"CMorvekHelperXYZAxes", tokens);
    // Reading keeps the stored Y as it is, even though it disagrees with X and Z.
    ExpectVertex(As<CMorvekHelperXYZAxes>(*read).YDirection(), 0, 0, 5);
    CMorvekPtr<CMorvekBasicHelper> copy = dynamic_cast<CMorvekBasicHelper*>(read->MakeCopy());
    // The copy drops that Y and derives its own: (0, 0, 1) ^ (1, 0, 0) = (0, 1, 0).
    ExpectVertex(As<CMorvekHelperXYZAxes>(*copy).YDirection(), 0, 1, 0);
    // Z ^ X, not normalized.
    CMorvekHelperXYZAxes skewed(CMorvek3DVertex(), CMorvek3DVertex(2, 0, 0), CMorvek3DVertex(0, 0, 3), 1.0, true,
                                CMorvekColor(), CMorvekColor(), CMorvekColor());
    // (0, 0, 3) ^ (2, 0, 0) has the Y component 3 * 2 - 0 * 0 = 6. A normalized result would be 1,
    // and X ^ Z would give -6.
    ExpectVertex(skewed.YDirection(), 0, 6, 0);
}

TEST_F(CMorvekBasicHelperTest, APointsPositionIsItsOneProperty)
{
    CMorvekHelper3DPoint point;
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    const void* position = point.DataMember(0, &kind, &name, false);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_VERTEX);
    EXPECT_EQ(name, CMorvekString(L"Position"));
    // The pointer leads to the point's own field, not to a copy, so writing through it moves the
    // point. Casting away const is allowed because the point itself is not const.
    static_cast<CMorvek3DVertex*>(const_cast<void*>(position))->SetXYZ(1, 2, 3);
    ExpectVertex(point.Position(), 1, 2, 3);
    EXPECT_EQ(point.DataMember(1, &kind, &name, false), nullptr);
    // Both ends of the range are checked: with one member, 0 is the sole valid index and a
    // negative one gives null as well.
    EXPECT_EQ(point.DataMember(-1, &kind, &name, false), nullptr);
    point.SetPosition(CMorvek3DVertex(4, 5, 6));
    ExpectVertex(point.Position(), 4, 5, 6);
    point.SetColor(CMorvekColor(1, 0, 0, 1));
    ExpectColor(point.Color(), 1, 0, 0, 1);
}

} // namespace
} // namespace Morvek
