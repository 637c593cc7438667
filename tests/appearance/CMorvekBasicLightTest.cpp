/*
 * Pins down what the basic lights have in common and where the kinds differ: creation by class
 * name, defaults, copying, blending, clearing, the property interface and the archive records.
 * Parameterised tests build a light from each class name through the factory and handle it through
 * the base class, casting down for the fields of spot and IES lights. The record tests build the
 * expected token list by hand, compare it with what the light writes, and feed it back under a
 * chosen file version. For IES lights the file name must be set before power and hemisphere,
 * because setting it overwrites both.
 */
#include "appearance/CMorvekBasicLight.h"

#include "appearance/CMorvekBasicAreaLight.h"
#include "appearance/CMorvekBasicDirectionalLight.h"
#include "appearance/CMorvekBasicIESLight.h"
#include "appearance/CMorvekBasicPointLight.h"
#include "appearance/CMorvekBasicSpotLight.h"
#include "appearance/CMorvekBasicSunLight.h"
#include "foundation/CMorvekString.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::S;

using LightPtr = std::unique_ptr<CMorvekBasicLight>;

// The names serve both as the factory's input and as the type each light must report, so a new
// kind added here is covered by the creation, copy, record, blend and clear tests. The blend test
// also needs to know which pairs of kinds are compatible.
const wchar_t* const kKindNames[] = {L"CMorvekBasicPointLight",       L"CMorvekBasicSpotLight",
                                     L"CMorvekBasicDirectionalLight", L"CMorvekBasicAreaLight",
                                     L"CMorvekBasicSunLight",         L"CMorvekBasicIESLight"};

// Takes ownership of the factory's raw pointer. A name the factory does not know gives an empty
// pointer, so callers check for null before use.
LightPtr Make(const wchar_t* kind)
{
    return LightPtr(CMorvekBasicLight::CreateBasicLight(CMorvekString(kind)));
}

// The two kinds that blend with each other as well as with themselves.
bool IsDirectionalKind(const std::wstring& kind)
{
    return kind == L"CMorvekBasicDirectionalLight" || kind == L"CMorvekBasicSunLight";
}

// Compares with the few-ulp tolerance of EXPECT_DOUBLE_EQ, since components may have gone through
// a division or a blend.
void ExpectColor(const CMorvekColor& color, double r, double g, double b, double a)
{
    EXPECT_DOUBLE_EQ(color.R(), r);
    EXPECT_DOUBLE_EQ(color.G(), g);
    EXPECT_DOUBLE_EQ(color.B(), b);
    EXPECT_DOUBLE_EQ(color.A(), a);
}

// Sets the valid flag explicitly, so the tests do not depend on what the two-corner constructor
// leaves in it.
CMorvekBoundingBox ValidBox(CMorvek3DVertex min, CMorvek3DVertex max)
{
    CMorvekBoundingBox box(min, max);
    box.MarkAsValid(true);
    return box;
}

// Gives a light values that differ from every default.
void SetSharedFields(CMorvekBasicLight& light)
{
    // The components stay at or below 1, so the colour rule does not rescale them and they can be
    // compared as given.
    light.SetLightColor(CMorvekColor(0.25, 0.5, 0.75, 0.5));
    light.SetLightPower(42.0);
    light.SetBoundingBox(ValidBox(CMorvek3DVertex(-1, -2, -3), CMorvek3DVertex(1, 2, 3)));
    light.SetConstantAttenuation(1.0);
    light.SetLinearAttenuation(0.5);
    light.SetQuadraticAttenuation(0.25);
}

// Except for the colour, values are compared exactly: a copy carries them over without arithmetic,
// so not even the last bit may change.
void ExpectSameSharedFields(CMorvekBasicLight& actual, CMorvekBasicLight& expected)
{
    const CMorvekColor& wanted = *expected.LightColor();
    ExpectColor(*actual.LightColor(), wanted.R(), wanted.G(), wanted.B(), wanted.A());
    EXPECT_EQ(actual.LightPower(), expected.LightPower());
    EXPECT_EQ(actual.BoundingBox().IsValid(), expected.BoundingBox().IsValid());
    EXPECT_EQ(actual.BoundingBox().Min(), expected.BoundingBox().Min());
    EXPECT_EQ(actual.BoundingBox().Max(), expected.BoundingBox().Max());
    EXPECT_EQ(actual.ConstantAttenuation(), expected.ConstantAttenuation());
    EXPECT_EQ(actual.LinearAttenuation(), expected.LinearAttenuation());
    EXPECT_EQ(actual.QuadraticAttenuation(), expected.QuadraticAttenuation());
}

// The parameter is the class name handed to the factory; tests build their own light from it, so
// none shares a light with another.
class CMorvekBasicLightKindTest : public ::testing::TestWithParam<const wchar_t*>
{
};

INSTANTIATE_TEST_SUITE_P(AllKinds, CMorvekBasicLightKindTest, ::testing::ValuesIn(kKindNames));

TEST_P(CMorvekBasicLightKindTest, IsMadeByItsClassNameWithTheDefaults)
{
    const LightPtr light = Make(GetParam());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->LightType(), CMorvekString(GetParam()));
    ExpectColor(*light->LightColor(), 1, 1, 1, 1);
    EXPECT_EQ(light->LightPower(), 1.0);
    // The box's own default is the invalid empty box; a light's is a valid point at the origin.
    const CMorvekBoundingBox& box = light->BoundingBox();
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.Min(), CMorvek3DVertex(0, 0, 0));
    EXPECT_EQ(box.Max(), CMorvek3DVertex(0, 0, 0));
    // The corners are checked apart from Min and Max, so that a box whose extremes are right but
    // whose listed corners are not would be noticed.
    std::vector<CMorvek3DVertex> corners;
    box.ListCorners(corners);
    for (const CMorvek3DVertex& corner : corners)
    {
        EXPECT_EQ(corner, CMorvek3DVertex(0, 0, 0));
    }
    EXPECT_EQ(light->ConstantAttenuation(), 0.0);
    EXPECT_EQ(light->LinearAttenuation(), 0.0);
    EXPECT_EQ(light->QuadraticAttenuation(), 39.47841760435743);
    // No tolerance: the literal above and the product computed here must be the very same double.
    EXPECT_EQ(light->QuadraticAttenuation(), 4 * std::numbers::pi * std::numbers::pi);
    EXPECT_EQ(light->Name(), CMorvekString(L"error")) << "basic lights have no name";
}

TEST_P(CMorvekBasicLightKindTest, CopyIsOfTheSameKindWithTheSameValues)
{
    const LightPtr light = Make(GetParam());
    SetSharedFields(*light);
    // The cast succeeds for the spot kind alone, which lets one test body cover every kind. Both
    // values differ from the defaults of 0.5 and 30, so a copy that skipped them would show.
    if (auto* spot = dynamic_cast<CMorvekBasicSpotLight*>(light.get()))
    {
        spot->SetBlend(0.75);
        spot->SetConeAngle(12.0);
    }
    if (auto* ies = dynamic_cast<CMorvekBasicIESLight*>(light.get()))
    {
        // The name has to come first. This path cannot be opened, so setting it puts the power to
        // 3000 and the hemisphere flag to false; the 42 and the true below would be lost in the
        // opposite order.
        ies->SetIESFilename(L"/no/such/folder/lamp.ies");
        ies->SetLightPower(42.0);
        ies->SetPowerMultiplier(2.5);
        ies->SetLowerHemisphere(true);
    }
    const LightPtr copy(light->CreateCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), light.get());
    EXPECT_EQ(copy->LightType(), light->LightType());
    // For an IES light, equal powers of 42 also show that copying did not go through the file name
    // setter.
    ExpectSameSharedFields(*copy, *light);
    if (auto* spot = dynamic_cast<CMorvekBasicSpotLight*>(copy.get()))
    {
        EXPECT_EQ(spot->Blend(), 0.75);
        EXPECT_EQ(spot->ConeAngle(), 12.0);
    }
    if (auto* ies = dynamic_cast<CMorvekBasicIESLight*>(copy.get()))
    {
        // The file is not read again, which would have set the power to 3000.
        EXPECT_EQ(ies->IESFilename(), CMorvekString(L"/no/such/folder/lamp.ies"));
        EXPECT_EQ(ies->PowerMultiplier(), 2.5);
        EXPECT_TRUE(ies->IsLowerHemisphere());
    }
    // MakeCopy returns the general property-object type, so the result is first proved to be a
    // light and only then cast without a check. The caller owns it.
    const std::unique_ptr<CMorvekDataMembersManager> snapshot(light->MakeCopy());
    ASSERT_NE(dynamic_cast<CMorvekBasicLight*>(snapshot.get()), nullptr);
    EXPECT_EQ(static_cast<CMorvekBasicLight*>(snapshot.get())->LightType(), light->LightType());
}

TEST(CMorvekBasicLightTest, OnlyTheExactNamesMakeLights)
{
    // The near misses cover wrong case, a missing prefix, a trailing space, the base class's own
    // name and a trailing control character: the match is exact, with no trimming or folding.
    for (const wchar_t* name : {L"cmorvekbasicpointlight", L"", L"Spot", L"CMorvekBasicPointLight ",
                                L"CMorvekBasicLight", L"CMorvekBasicIESLight\x0001"})
    {
        // The length is printed instead of the name because a trailing space or control character
        // would not be visible in the output.
        EXPECT_EQ(Make(name), nullptr) << std::wstring(name).size();
    }
    // Destroying null must be harmless.
    CMorvekBasicLight::Destroy(nullptr);
}

// Which kinds blend: the same kind, and directional with sun either way; the result is the first light's kind,
// except that directional and sun lights give a directional light.
TEST(CMorvekBasicLightTest, InterpolatesOnlyWithItsOwnKind)
{
    // Runs all 6 x 6 = 36 ordered pairs. Six are a kind with itself and two are directional with
    // sun in either order, so 8 give a light and the other 28 give null.
    for (const wchar_t* a_kind : kKindNames)
    {
        const LightPtr a = Make(a_kind);
        // A missing partner gives null, not a copy of the light.
        EXPECT_EQ(LightPtr(a->Interpolate(nullptr, 0.5)), nullptr);
        for (const wchar_t* b_kind : kKindNames)
        {
            const LightPtr b = Make(b_kind);
            const LightPtr result(a->Interpolate(b.get(), 0.5));
            const bool compatible =
                std::wstring(a_kind) == b_kind || (IsDirectionalKind(a_kind) && IsDirectionalKind(b_kind));
            if (!compatible)
            {
                EXPECT_EQ(result, nullptr) << std::wstring(a_kind) << " with " << std::wstring(b_kind);
                continue;
            }
            ASSERT_NE(result, nullptr) << std::wstring(a_kind) << " with " << std::wstring(b_kind);
            // Sun with sun gives a directional light too, so the expected kind depends on the
            // first light alone and not on whether the two are equal.
            const CMorvekString expected_kind(IsDirectionalKind(a_kind) ? L"CMorvekBasicDirectionalLight" : a_kind);
            EXPECT_EQ(result->LightType(), expected_kind) << std::wstring(a_kind) << " with " << std::wstring(b_kind);
        }
    }
}

TEST(CMorvekBasicLightTest, InterpolationBlendsColourPowerAndAttenuationsAndTakesTheOtherBox)
{
    CMorvekBasicPointLight a;
    CMorvekBasicPointLight b;
    a.SetLightColor(CMorvekColor(0, 0, 0, 1));
    b.SetLightColor(CMorvekColor(1, 1, 1, 1));
    a.SetLightPower(10);
    b.SetLightPower(20);
    a.SetConstantAttenuation(1);
    b.SetConstantAttenuation(3);
    a.SetQuadraticAttenuation(2);
    b.SetQuadraticAttenuation(2);
    // Only b gets a box of its own; a keeps the point at the origin. A maximum of (2, 2, 2) in a
    // result can therefore come only from b.
    b.SetBoundingBox(ValidBox(CMorvek3DVertex(1, 1, 1), CMorvek3DVertex(2, 2, 2)));

    // Each number goes by a + t * (b - a): the power is 10 + 0.5 * 10 = 15 and the constant
    // attenuation 1 + 0.5 * 2 = 2.
    const LightPtr half(a.Interpolate(&b, 0.5));
    ExpectColor(*half->LightColor(), 0.5, 0.5, 0.5, 1);
    EXPECT_EQ(half->LightPower(), 15);
    EXPECT_EQ(half->ConstantAttenuation(), 2);
    EXPECT_EQ(half->LinearAttenuation(), 0);
    EXPECT_EQ(half->QuadraticAttenuation(), 2) << "equal attenuations blend to themselves";

    const LightPtr start(a.Interpolate(&b, 0.0));
    EXPECT_EQ(start->LightPower(), 10);
    EXPECT_EQ(start->ConstantAttenuation(), 1) << "t = 0 is the first light";
    EXPECT_EQ(start->BoundingBox().Max(), CMorvek3DVertex(2, 2, 2)) << "the box is the other's at any t";
    EXPECT_TRUE(start->BoundingBox().IsValid());

    // With t = 2 the power runs past b: 10 + 2 * (20 - 10) = 30.
    const LightPtr beyond(a.Interpolate(&b, 2.0));
    EXPECT_EQ(beyond->LightPower(), 30) << "t is not limited";
}

TEST(CMorvekBasicLightTest, InterpolatedColoursPassTheColourRule)
{
    // The colour (2, 1, 0) is stored as given; blending it with itself at t = 0 passes it through SetRGBA, which
    // divides by the largest component.
    CMorvekBasicAreaLight a;
    // The single-component setters store what they are given, which is how a component above 1
    // gets into the light in the first place.
    a.LightColor()->SetR(2);
    a.LightColor()->SetG(1);
    a.LightColor()->SetB(0);
    const LightPtr same(a.Interpolate(&a, 0.0));
    // Dividing by the largest component, 2, turns (2, 1, 0) into (1, 0.5, 0), so even a blend of a
    // light with itself can change its colour.
    ExpectColor(*same->LightColor(), 1, 0.5, 0, 1);

    // The difference passes the rule too: (0, 0, 0) to (4, 2, 0) differs by (1, 0.5, 0) after it.
    CMorvekBasicAreaLight dark;
    dark.SetLightColor(CMorvekColor(0, 0, 0, 0));
    CMorvekBasicAreaLight bright;
    bright.LightColor()->SetR(4);
    bright.LightColor()->SetG(2);
    bright.LightColor()->SetB(0);
    // Alpha stays out of the division: it goes from 0 towards 3 and ends at 1, not at 3 or at 3 /
    // 4.
    bright.LightColor()->SetA(3);
    // At t = 1 the result is not the bright light's stored (4, 2, 0), because the difference was
    // scaled down before it was added to black.
    const LightPtr end(dark.Interpolate(&bright, 1.0));
    ExpectColor(*end->LightColor(), 1, 0.5, 0, 1);
}

TEST(CMorvekBasicLightTest, SpotAndIESLightsBlendTheirOwnFields)
{
    CMorvekBasicSpotLight spot_a;
    CMorvekBasicSpotLight spot_b;
    spot_b.SetBlend(1.5);
    spot_b.SetConeAngle(50);
    // The first spot has the defaults, so the blend is 0.5 + 0.25 * (1.5 - 0.5) = 0.75 and the
    // cone angle 30 + 0.25 * (50 - 30) = 35.
    const LightPtr spot(spot_a.Interpolate(&spot_b, 0.25));
    EXPECT_EQ(static_cast<CMorvekBasicSpotLight*>(spot.get())->Blend(), 0.75);
    EXPECT_EQ(static_cast<CMorvekBasicSpotLight*>(spot.get())->ConeAngle(), 35);

    CMorvekBasicIESLight ies_a;
    CMorvekBasicIESLight ies_b;
    // The unreadable name gives this light the preset power of 3000, used in the last check, and
    // clears the flag, so the flag is set after it.
    ies_b.SetIESFilename(L"/no/such/b.ies");
    ies_b.SetLowerHemisphere(true);
    ies_b.SetPowerMultiplier(3);
    ies_a.SetLightPower(7);
    // Name and flag cannot be mixed, so they are taken whole from one side. At exactly 0.5 they
    // are still the first light's; the multiplier does blend, 1 + 0.5 * (3 - 1) = 2.
    const LightPtr half(ies_a.Interpolate(&ies_b, 0.5));
    const auto* at_half = static_cast<CMorvekBasicIESLight*>(half.get());
    EXPECT_TRUE(at_half->IESFilename().IsEmpty());
    EXPECT_FALSE(at_half->IsLowerHemisphere());
    EXPECT_EQ(at_half->PowerMultiplier(), 2);
    // Just above one half, name and flag switch to the second light's.
    const LightPtr later(ies_a.Interpolate(&ies_b, 0.51));
    const auto* at_later = static_cast<CMorvekBasicIESLight*>(later.get());
    EXPECT_EQ(at_later->IESFilename(), CMorvekString(L"/no/such/b.ies"));
    EXPECT_TRUE(at_later->IsLowerHemisphere());
    // The blend gives about 1533.43. Reading the unreadable file on taking over its name would
    // have given 3000 instead.
    EXPECT_NEAR(at_later->LightPower(), 7 + 0.51 * (3000 - 7), 1e-9) << "no file is read";
}

TEST(CMorvekBasicLightTest, ClearResetsWhatEachKindResets)
{
    for (const wchar_t* kind : kKindNames)
    {
        const LightPtr light = Make(kind);
        SetSharedFields(*light);
        auto* spot = dynamic_cast<CMorvekBasicSpotLight*>(light.get());
        auto* ies = dynamic_cast<CMorvekBasicIESLight*>(light.get());
        if (spot != nullptr)
        {
            spot->SetBlend(0.1);
            spot->SetConeAngle(5);
        }
        if (ies != nullptr)
        {
            // Power and flag follow the name for the same reason as in the copy test: the failed
            // read would overwrite them.
            ies->SetIESFilename(L"/no/such/lamp.ies");
            ies->SetLightPower(42.0);
            ies->SetPowerMultiplier(4);
            ies->SetLowerHemisphere(true);
        }
        // Clear is virtual in effect: called through the base, it resets spot and IES fields but
        // does not bring every light back to its freshly made state, as the checks below spell
        // out.
        light->Clear();
        const CMorvekColor& color = *light->LightColor();
        if (spot != nullptr)
        {
            // Of the kinds, the spot light alone gets its colour and power back to the defaults.
            ExpectColor(color, 1, 1, 1, 1);
            EXPECT_EQ(light->LightPower(), 1);
            EXPECT_EQ(spot->Blend(), 0.5);
            EXPECT_EQ(spot->ConeAngle(), 30);
        }
        else
        {
            ExpectColor(color, 0.25, 0.5, 0.75, 0.5);
            // For an IES light the 42 also shows that emptying the name does not bring in the
            // preset power of 3000.
            EXPECT_EQ(light->LightPower(), 42) << std::wstring(kind);
        }
        if (ies != nullptr)
        {
            EXPECT_TRUE(ies->IESFilename().IsEmpty());
            EXPECT_EQ(ies->PowerMultiplier(), 1);
            EXPECT_FALSE(ies->IsLowerHemisphere());
        }
        // Box and attenuations outlive Clear for every kind, so code reusing a cleared light has
        // to set them itself.
        EXPECT_EQ(light->BoundingBox().Max(), CMorvek3DVertex(1, 2, 3)) << std::wstring(kind);
        EXPECT_EQ(light->QuadraticAttenuation(), 0.25) << std::wstring(kind);
    }
}

// The position of an entry in members is the index the light must answer to, so the order of the
// entries is part of what is tested.
struct PropertyTable
{
    const wchar_t* kind;
    std::vector<std::pair<std::wstring, CMorvekDataMembersManager::enumDataMemberType>> members;
};

class CMorvekBasicLightPropertiesTest : public ::testing::TestWithParam<PropertyTable>
{
};

using Kind = CMorvekDataMembersManager::enumDataMemberType;
// The indexes mean different things per kind: 1 is the power for most, but the multiplier for an
// IES light, whose power is not listed. A sun light offers no properties at all, though it has a
// colour and a power.
const PropertyTable kPropertyTables[] = {
    {L"CMorvekBasicPointLight", {{L"Color", Kind::DATA_MEMBER_COLOR}, {L"Power", Kind::DATA_MEMBER_DOUBLE}}},
    {L"CMorvekBasicDirectionalLight", {{L"Color", Kind::DATA_MEMBER_COLOR}, {L"Power", Kind::DATA_MEMBER_DOUBLE}}},
    {L"CMorvekBasicAreaLight", {{L"Color", Kind::DATA_MEMBER_COLOR}, {L"Power", Kind::DATA_MEMBER_DOUBLE}}},
    {L"CMorvekBasicSpotLight",
     {{L"Color", Kind::DATA_MEMBER_COLOR},
      {L"Power", Kind::DATA_MEMBER_DOUBLE},
      {L"Blend", Kind::DATA_MEMBER_DOUBLE},
      {L"ConeAngle", Kind::DATA_MEMBER_DOUBLE}}},
    {L"CMorvekBasicSunLight", {}},
    {L"CMorvekBasicIESLight",
     {{L"Color", Kind::DATA_MEMBER_COLOR},
      {L"Power Multiplier", Kind::DATA_MEMBER_DOUBLE},
      {L"IES Filename", Kind::DATA_MEMBER_FILENAME}}},
};

INSTANTIATE_TEST_SUITE_P(AllKinds, CMorvekBasicLightPropertiesTest, ::testing::ValuesIn(kPropertyTables));

TEST_P(CMorvekBasicLightPropertiesTest, ListsItsTable)
{
    const LightPtr light = Make(GetParam().kind);
    const auto& members = GetParam().members;
    // Stops the test on a wrong count, since the loop below would only add follow-up failures.
    ASSERT_EQ(light->DataMembersCount(), static_cast<int>(members.size()));
    for (int index = 0; index < static_cast<int>(members.size()); ++index)
    {
        // Starts with a type that appears in no table, so a call that leaves it unset fails the
        // comparison.
        Kind kind = Kind::DATA_MEMBER_STRING;
        CMorvekString name;
        EXPECT_NE(light->DataMember(index, &kind, &name, false), nullptr);
        EXPECT_EQ(name, CMorvekString(members[index].first.c_str()));
        EXPECT_EQ(kind, members[index].second);
    }
    // Both one past the end and -1 must give null. For the sun light, with no entries, the first
    // of these is index 0.
    EXPECT_EQ(light->DataMember(static_cast<int>(members.size()), nullptr, nullptr, false), nullptr);
    EXPECT_EQ(light->DataMember(-1, nullptr, nullptr, false), nullptr);
    if (!members.empty())
    {
        // The returned pointer is the light's own colour object, not a copy, so a write through it
        // changes the light.
        EXPECT_EQ(light->DataMember(0, nullptr, nullptr, false), light->LightColor());
    }
}

TEST(CMorvekBasicLightTest, PropertyEditsReachTheFields)
{
    CMorvekBasicSpotLight spot;
    // The indexes are those of the spot light's table, and the argument's type has to fit the
    // entry: doubles for 1 to 3, a colour for 0.
    spot.DataMemberValueChanged(250.0, 1);
    spot.DataMemberValueChanged(0.125, 2);
    spot.DataMemberValueChanged(45.0, 3);
    spot.DataMemberValueChanged(CMorvekColor(0, 0.5, 1, 1), 0);
    EXPECT_EQ(spot.LightPower(), 250.0) << "no value is clamped";
    EXPECT_EQ(spot.Blend(), 0.125);
    EXPECT_EQ(spot.ConeAngle(), 45.0);
    ExpectColor(*spot.LightColor(), 0, 0.5, 1, 1);

    CMorvekBasicIESLight ies;
    ies.DataMemberValueChanged(2.0, 1);
    EXPECT_EQ(ies.PowerMultiplier(), 2.0);
    EXPECT_EQ(ies.LightPower(), 1.0) << "index 1 of an IES light is the multiplier, not the power";
}

// The record of a light with the default box: the valid flag and 30 doubles, all 0.
ArchiveTokens BaseRecord(CMorvekBasicLight& light, bool attenuations)
{
    // Up to the power this makes 1 + 30 + 4 + 1 = 36 tokens, and 39 with the attenuations. The box
    // zeros are written blindly, so the light passed in must still have its default box.
    ArchiveTokens tokens{B(true)};
    tokens.insert(tokens.end(), 30, D(0.0));
    const CMorvekColor& color = *light.LightColor();
    tokens.insert(tokens.end(), {D(color.R()), D(color.G()), D(color.B()), D(color.A()), D(light.LightPower())});
    if (attenuations)
    {
        tokens.insert(tokens.end(),
                      {D(light.ConstantAttenuation()), D(light.LinearAttenuation()), D(light.QuadraticAttenuation())});
    }
    return tokens;
}

// The whole record of a light as the current version writes it, with the kind's own fields set apart from their
// defaults.
ArchiveTokens CurrentRecord(const wchar_t* kind, CMorvekBasicLight& light)
{
    // Changes the light as well as building the tokens, so it must run before the light is
    // written; afterwards the two agree.
    light.SetLightColor(CMorvekColor(0.5, 0.25, 0.125, 0.75));
    light.SetLightPower(8);
    light.SetConstantAttenuation(1);
    light.SetLinearAttenuation(2);
    light.SetQuadraticAttenuation(3);
    // Taken while the power is 8. For an IES light the name set further down replaces that power
    // for a moment.
    ArchiveTokens tokens = BaseRecord(light, true);
    if (std::wstring(kind) == L"CMorvekBasicSpotLight")
    {
        static_cast<CMorvekBasicSpotLight&>(light).SetBlend(0.75);
        static_cast<CMorvekBasicSpotLight&>(light).SetConeAngle(15);
        tokens.insert(tokens.end(), {D(0.75), D(15)});
    }
    if (std::wstring(kind) == L"CMorvekBasicIESLight")
    {
        auto& ies = static_cast<CMorvekBasicIESLight&>(light);
        // Setting the name reads the file and may overwrite power and flag, so both are set after
        // it; the power returns to the 8 already in the tokens.
        ies.SetIESFilename(L"C:\\lamps\\street.ies");
        ies.SetLightPower(8);
        ies.SetPowerMultiplier(1.5);
        ies.SetLowerHemisphere(true);
        // The name is expected with its backslashes, exactly as it was given.
        tokens.insert(tokens.end(), {S(L"C:\\lamps\\street.ies"), D(1.5), B(true)});
    }
    return tokens;
}

TEST_P(CMorvekBasicLightKindTest, WritesAndReadsItsRecord)
{
    // Readers choose their layout by this version, so it is fixed to the one the expected tokens
    // are laid out for and restored when the scope ends.
    const Testing::ScopedLastReadVersion version(10068);
    const LightPtr light = Make(GetParam());
    const ArchiveTokens tokens = CurrentRecord(GetParam(), *light);
    const auto write = [&light](CMorvekArchiveBase* archive) { return light->WriteIntoArchive(archive); };
    EXPECT_EQ(Testing::WrittenTokens(write), tokens);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));

    LightPtr read;
    // Each call starts from a new light, so values left by a broken-off read cannot make a later
    // one look right. The light lives outside the lambda to be available for rewriting.
    const auto read_fresh = [&read](CMorvekArchiveBase* archive)
    {
        read = Make(GetParam());
        return read->ReadFromArchive(archive);
    };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, tokens));
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read_fresh(&archive));
    // Writing the light just read must give the same tokens again, which catches a field that was
    // consumed but stored in the wrong place.
    const auto rewrite = [&read](CMorvekArchiveBase* out) { return read->WriteIntoArchive(out); };
    EXPECT_EQ(Testing::WrittenTokens(rewrite), tokens);
}

TEST(CMorvekBasicLightTest, FilesBefore10023HaveNoAttenuations)
{
    CMorvekBasicPointLight written;
    written.SetLightPower(5);
    const ArchiveTokens old_record = BaseRecord(written, false);
    // The two sides of the boundary: 10022 is the last version without attenuations, 10023 the
    // first with them.
    for (const uint32_t version : {10022u, 10023u})
    {
        const Testing::ScopedLastReadVersion scoped(version);
        ArchiveTokens tokens = old_record;
        if (version >= 10023)
        {
            tokens.insert(tokens.end(), {D(1), D(2), D(3)});
        }
        const auto read_fresh = [](CMorvekArchiveBase* archive)
        { return CMorvekBasicPointLight().ReadFromArchive(archive); };
        EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, tokens)) << version;
        EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, tokens)) << version;
        CMorvekBasicPointLight read;
        // The 0.5 is neither the default 0 nor the 2 in the newer record, so the final value tells
        // whether the reader touched the field.
        read.SetLinearAttenuation(0.5);
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(read.ReadFromArchive(&archive));
        // Tokens left over would mean the reader took the record for a shorter one, which would
        // shift everything stored after it.
        EXPECT_TRUE(archive.AllRead());
        EXPECT_EQ(read.LightPower(), 5);
        EXPECT_EQ(read.LinearAttenuation(), version >= 10023 ? 2.0 : 0.5) << "an old file leaves them as they were";
    }
}

TEST(CMorvekBasicLightTest, SpotFieldsFollowThePowerInOldFiles)
{
    const Testing::ScopedLastReadVersion version(10022);
    CMorvekBasicSpotLight written;
    ArchiveTokens tokens = BaseRecord(written, false);
    // With no attenuations in between, the spot's two values stand directly behind the 36 base
    // tokens. A reader that expected attenuations would take them for the first two.
    tokens.insert(tokens.end(), {D(0.25), D(60)});
    CMorvekBasicSpotLight read;
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read.ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(read.Blend(), 0.25);
    EXPECT_EQ(read.ConeAngle(), 60);
    EXPECT_EQ(read.QuadraticAttenuation(), CMorvekBasicLight::kDefaultQuadraticAttenuation);
}

TEST(CMorvekBasicLightTest, IESFilesBefore10040HaveNoHemisphereFlag)
{
    CMorvekBasicIESLight written;
    ArchiveTokens old_record = BaseRecord(written, true);
    old_record.insert(old_record.end(), {S(L"lamp.ies"), D(2)});
    // The flag was added at the end of the record, so the two layouts differ by just one last
    // token.
    for (const uint32_t version : {10039u, 10040u})
    {
        const Testing::ScopedLastReadVersion scoped(version);
        ArchiveTokens tokens = old_record;
        if (version >= 10040)
        {
            tokens.push_back(B(true));
        }
        std::unique_ptr<CMorvekBasicIESLight> read;
        const auto read_fresh = [&read](CMorvekArchiveBase* archive)
        {
            read = std::make_unique<CMorvekBasicIESLight>();
            return read->ReadFromArchive(archive);
        };
        EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, tokens)) << version;
        EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, tokens)) << version;
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(read_fresh(&archive));
        EXPECT_EQ(read->IESFilename(), CMorvekString(L"lamp.ies"));
        EXPECT_EQ(read->PowerMultiplier(), 2);
        // A new light's flag is false and the older record has nothing to change it.
        EXPECT_EQ(read->IsLowerHemisphere(), version >= 10040);
        // The 1 comes from the record. Going through the file name setter would have replaced it
        // by the file's lumens or the presets.
        EXPECT_EQ(read->LightPower(), 1) << "reading does not read the IES file";
    }
}

} // namespace
} // namespace Morvek
