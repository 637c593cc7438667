/*
 * Pins down how a general material behaves: its defaults and limits, its property table, blending,
 * ordering and stored record. The tests make materials with MakeGeneral, which hands them over to
 * a unique_ptr, and change them through setters or through references to their fields, which skip
 * the setters' limits. For the record, ColorRecord and TextureRecord build token lists that are
 * compared with what a material writes, or fed to it through a token archive. FullMaterial serves
 * both directions, and the reading test runs once per file version, with that version set before
 * the read.
 */
#include "appearance/CMorvekBasicGeneralMaterial.h"

#include "appearance/AppearanceTest.h"
#include "appearance/FakeMaterials.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::Append;
using Testing::ArchiveTokens;
using Testing::D;
using Testing::S;
using Testing::U;

using General = std::unique_ptr<CMorvekBasicGeneralMaterial>;

General MakeGeneral()
{
    return General(CMorvekBasicGeneralMaterial::Create());
}

// Takes ownership of what Interpolate returns, which is a pointer to the base class. A null result
// gives an empty General.
General Own(CMorvekBasicMaterial* material)
{
    return General(dynamic_cast<CMorvekBasicGeneralMaterial*>(material));
}

// Compares with the few units of rounding that EXPECT_DOUBLE_EQ allows, since many of the colours
// are results of divisions and blends.
void ExpectColor(const CMorvekColor& color, double r, double g, double b, double a)
{
    EXPECT_DOUBLE_EQ(color.R(), r);
    EXPECT_DOUBLE_EQ(color.G(), g);
    EXPECT_DOUBLE_EQ(color.B(), b);
    EXPECT_DOUBLE_EQ(color.A(), a);
}

ArchiveTokens ColorRecord(double r, double g, double b, double a)
{
    return {D(r), D(g), D(b), D(a)};
}

// The tokens of a texture that has a name and is otherwise as new. The name should hold no slash,
// because a texture stores "b/b.png" with a backslash and the written token would then differ.
ArchiveTokens TextureRecord(const wchar_t* name)
{
    return {U(1), S(name), D(0.0), D(1.0), D(1.0)};
}

// Clear does not restore the state of a new material: the diffuse colour goes from grey 0.7 to
// black, while alpha returns to 1.
TEST(CMorvekBasicGeneralMaterialTest, DefaultsAndClear)
{
    General material = MakeGeneral();
    EXPECT_EQ(material->MaterialType(), L"CMorvekGeneralMaterial");
    ExpectColor(material->Diffuse(), 0.7, 0.7, 0.7, 1);
    ExpectColor(material->Ambient(), 0, 0, 0, 1);
    EXPECT_EQ(material->Alpha(), 1.0);
    EXPECT_EQ(material->Reflectivity(), 0.0);
    EXPECT_EQ(material->BumpStrength(), 1.0);

    material->SetTexture(CMorvekString(L"d.png"), TextureDiffuse);
    material->ShaderHolder().SetPass(4);
    material->SetAlpha(0.5);
    material->Clear();
    ExpectColor(material->Diffuse(), 0, 0, 0, 1);
    EXPECT_TRUE(material->Texture(TextureDiffuse).IsEmpty());
    EXPECT_EQ(material->ShaderHolder().Pass(), 0u);
    EXPECT_EQ(material->Alpha(), 1.0);
}

TEST(CMorvekBasicGeneralMaterialTest, SettersNormaliseColoursAndClampOnlyReflectivity)
{
    General material = MakeGeneral();
    // The largest of red, green and blue is 2, so all three are divided by it: 2, 1, 0.5 become 1,
    // 0.5, 0.25. The alpha of 3 ends at 1.
    material->SetDiffuse(2, 1, 0.5, 3);
    ExpectColor(material->Diffuse(), 1, 0.5, 0.25, 1);
    // Normalising handles values that are too large, so the negative red stays until
    // EnforceColorLimits lifts it to 0.
    material->SetAmbient(CMorvekColor(-0.5, 0.2, 1.0, 1.0));
    material->Specular().SetR(1.5);
    ExpectColor(material->Ambient(), -0.5, 0.2, 1.0, 1.0);
    material->EnforceColorLimits();
    ExpectColor(material->Ambient(), 0, 0.2, 1.0, 1.0);
    // A value above 1 is brought to 0.9999, whereas the ambient blue of exactly 1 stays 1.
    EXPECT_DOUBLE_EQ(material->Specular().R(), 0.9999);

    material->SetReflectivity(1.7);
    EXPECT_EQ(material->Reflectivity(), 1.0);
    material->SetReflectivity(-2);
    EXPECT_EQ(material->Reflectivity(), 0.0);
    material->SetAlpha(1.7);
    EXPECT_EQ(material->Alpha(), 1.7);
    material->SetBumpStrength(-3);
    EXPECT_EQ(material->BumpStrength(), -3.0);
}

// A type that is neither diffuse nor bump has no texture in the material. Setting it must do
// nothing, as the empty texture given out for it is shared and a change would show in other
// materials.
TEST(CMorvekBasicGeneralMaterialTest, OtherTextureTypesGiveOneSharedEmptyTexture)
{
    General material = MakeGeneral();
    const auto other = static_cast<enumTextureType>(2);
    material->SetTexture(CMorvekTexture(L"x.png"), other);
    material->SetTexture(CMorvekString(L"y.png"), other);
    EXPECT_TRUE(material->Texture(other).IsEmpty());
    // Compares addresses, not contents: two separate materials give out the same object.
    EXPECT_EQ(&material->Texture(other), &MakeGeneral()->Texture(other));
    material->SetTexture(CMorvekString(L"b/b.png"), TextureBump);
    EXPECT_EQ(material->Texture(TextureBump).Filename(), L"b\\b.png");
    EXPECT_EQ(&material->Texture(TextureBump), &material->BumpTexture());
}

TEST(CMorvekBasicGeneralMaterialTest, PropertiesReachTheFieldsAndTheTexturesOwnEntries)
{
    General material = MakeGeneral();
    ASSERT_EQ(material->DataMembersCount(), 10);
    // The position in this table is the property's index, by which the edits below address it. A
    // null storage marks the doubles, for which the loop checks just that the address is not null.
    const struct
    {
        const wchar_t* name;
        CMorvekDataMembersManager::enumDataMemberType kind;
        const void* storage;
    } expected[] = {
        {L"Ambient Color", CMorvekDataMembersManager::DATA_MEMBER_COLOR, &material->Ambient()},
        {L"Diffuse Color", CMorvekDataMembersManager::DATA_MEMBER_COLOR, &material->Diffuse()},
        {L"Specular Color", CMorvekDataMembersManager::DATA_MEMBER_COLOR, &material->Specular()},
        {L"Emission Color", CMorvekDataMembersManager::DATA_MEMBER_COLOR, &material->Emission()},
        {L"Alpha", CMorvekDataMembersManager::DATA_MEMBER_DOUBLE, nullptr},
        {L"Reflectivity", CMorvekDataMembersManager::DATA_MEMBER_DOUBLE, nullptr},
        {L"Reflection Map", CMorvekDataMembersManager::DATA_MEMBER_FILENAME, &material->ReflectionTexture().Filename()},
        {L"Bump Strength", CMorvekDataMembersManager::DATA_MEMBER_DOUBLE, nullptr},
        {L"Bump Map", CMorvekDataMembersManager::DATA_MEMBER_FILENAME, &material->BumpTexture().Filename()},
        {L"Texture Filename", CMorvekDataMembersManager::DATA_MEMBER_FILENAME,
         &material->Texture(TextureDiffuse).Filename()},
    };
    for (int index = 0; index < 10; ++index)
    {
        CMorvekDataMembersManager::enumDataMemberType kind{};
        CMorvekString name;
        const void* storage = material->DataMember(index, &kind, &name, false);
        ASSERT_NE(storage, nullptr) << index;
        EXPECT_EQ(name, expected[index].name) << index;
        EXPECT_EQ(kind, expected[index].kind) << index;
        if (expected[index].storage != nullptr)
        {
            EXPECT_EQ(storage, expected[index].storage) << index;
        }
    }
    // Index 10 is one past the last entry and -1 one before the first; both answer null, and the
    // outputs for kind and name may be null.
    EXPECT_EQ(material->DataMember(10, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(material->DataMember(-1, nullptr, nullptr, false), nullptr);

    // Edits through the table skip the setters' limits but run the texture's own handling.
    CMorvekColor bright;
    bright.SetR(2.0);
    // Index 1 is the diffuse colour. SetDiffuse would have scaled the red of 2 down to 1; the
    // table stores it as given.
    material->DataMemberValueChanged(bright, 1);
    EXPECT_EQ(material->Diffuse().R(), 2.0);
    material->DataMemberValueChanged(1.7, 5);
    EXPECT_EQ(material->Reflectivity(), 1.7);
    CMorvekTexture bump(L"old.png");
    bump.SetScale(3, 3);
    material->SetBumpTexture(bump);
    // Index 8 is the bump map. The new name gets its backslash and the scale falls back from 3 to
    // 1, so the edit went through the texture and did not just overwrite the string.
    material->DataMemberValueChanged(CMorvekString(L"new/bump.png"), 8);
    EXPECT_EQ(material->BumpTexture().Filename(), L"new\\bump.png");
    EXPECT_EQ(material->BumpTexture().UScale(), 1.0);
}

// The colour difference is limited before it is multiplied by the factor, and the sum is
// normalised afterwards. The numbers are chosen so that leaving out the first step gives another
// result.
TEST(CMorvekBasicGeneralMaterialTest, InterpolateLimitsTheDifferenceAndNormalisesTheResult)
{
    General a = MakeGeneral();
    General b = MakeGeneral();
    a->Diffuse() = CMorvekColor(0, 0, 0, 1);
    a->Diffuse().SetA(0.0);
    // Stored past the limits through the reference, so that the difference needs limiting.
    b->Diffuse().SetR(3.0);
    b->Diffuse().SetG(1.5);
    b->Diffuse().SetB(0.0);
    b->Diffuse().SetA(3.0);
    a->SetEmission(0, 0, 0, 0.5);
    b->SetEmission(1, 1, 1, 0.5);
    a->SetAlpha(0.0);
    b->SetAlpha(4.0);
    b->SetReflectivity(1.0);
    a->SetTexture(CMorvekString(L"a.png"), TextureDiffuse);
    b->SetTexture(CMorvekString(L"b.png"), TextureDiffuse);
    b->SetReflectionTexture(L"b-reflection.png");
    b->ShaderHolder().SetPixelShader(L"b-shader");

    General half = Own(a->Interpolate(b.get(), 0.5, true));
    ASSERT_NE(half, nullptr);
    // The difference 3, 1.5, 0 with alpha 3 is limited to 1, 0.5, 0 with alpha 1, and half of that
    // is expected. Without the limit, 1.5, 0.75, 0 would be normalised to 1, 0.5, 0.
    ExpectColor(half->Diffuse(), 0.5, 0.25, 0, 0.5);
    // Both emissions have alpha 0.5, yet the result has 1: the emission's alpha is not blended.
    ExpectColor(half->Emission(), 0.5, 0.5, 0.5, 1);
    // Plain doubles are not limited: 0 + 0.5 * 4 = 2.
    EXPECT_EQ(half->Alpha(), 2.0);
    EXPECT_EQ(half->Reflectivity(), 0.5);
    // With true as the last argument, textures and shaders come from the material itself, so b's
    // shader does not appear.
    EXPECT_EQ(half->Texture(TextureDiffuse).Filename(), L"a.png");
    EXPECT_TRUE(half->ShaderHolder().IsEmpty());

    // With false they come from the other material, even at factor 0, where colours and numbers
    // are still those of a.
    General others = Own(a->Interpolate(b.get(), 0.0, false));
    EXPECT_EQ(others->Texture(TextureDiffuse).Filename(), L"b.png");
    EXPECT_EQ(others->ReflectionTexture().Filename(), L"b-reflection.png");
    EXPECT_EQ(others->ShaderHolder().PixelShader(), L"b-shader");

    // Extrapolation follows the same formulas, then the result is normalised.
    General beyond = Own(a->Interpolate(b.get(), 4.0, true));
    // Four times the limited difference is 4, 2, 0 with alpha 4, which normalises to 1, 0.5, 0
    // with alpha 1.
    ExpectColor(beyond->Diffuse(), 1, 0.5, 0, 1);

    Testing::FakeMaterial fake(Testing::kFakeKind);
    // Materials of different kinds cannot be blended; the result is null, so there is nothing to
    // own.
    EXPECT_EQ(a->Interpolate(&fake, 0.5, true), nullptr);
}

TEST(CMorvekBasicGeneralMaterialTest, InterpolateAtZeroKeepingOwnTexturesEqualsTheSource)
{
    General a = MakeGeneral();
    a->SetAmbient(0.1, 0.2, 0.3, 0.4);
    a->SetDiffuse(0.9, 0.5, 0.1, 0.8);
    a->SetSpecular(0.3, 0.3, 0.3, 1);
    // The alpha is 1 because a blended emission comes out with alpha 1; any other value would not
    // come back the same.
    a->SetEmission(0.2, 0.1, 0.0, 1);
    a->SetBumpTexture(L"bump.png");
    a->ShaderHolder().SetVertexShader(L"v");
    General b = MakeGeneral();
    b->SetDiffuse(0.1, 0.1, 0.1, 0.2);
    General same = Own(a->Interpolate(b.get(), 0.0, true));
    // Neither being less than the other is what equality means to an ordered container. The fields
    // are checked on their own below as well.
    EXPECT_FALSE(*same < *a);
    EXPECT_FALSE(*a < *same);
    ExpectColor(same->Ambient(), 0.1, 0.2, 0.3, 0.4);
    ExpectColor(same->Diffuse(), 0.9, 0.5, 0.1, 0.8);
    EXPECT_EQ(same->BumpTexture(), a->BumpTexture());
    EXPECT_EQ(same->ShaderHolder().VertexShader(), L"v");
}

// With true, the diffuse and bump textures are taken over, while the reflection texture and alpha
// stay the target's own. With false those follow too, and a null source leaves the target
// unchanged.
TEST(CMorvekBasicGeneralMaterialTest, EmulateTakesDiffuseAndBumpTexturesOrEverything)
{
    General source = MakeGeneral();
    source->SetTexture(CMorvekString(L"d.png"), TextureDiffuse);
    source->SetBumpTexture(L"b.png");
    source->SetReflectionTexture(L"r.png");
    source->SetAlpha(0.3);
    General target = MakeGeneral();
    target->Emulate(source.get(), true);
    EXPECT_EQ(target->Texture(TextureDiffuse).Filename(), L"d.png");
    EXPECT_EQ(target->BumpTexture().Filename(), L"b.png");
    EXPECT_TRUE(target->ReflectionTexture().IsEmpty());
    EXPECT_EQ(target->Alpha(), 1.0);
    target->Emulate(source.get(), false);
    EXPECT_EQ(target->ReflectionTexture().Filename(), L"r.png");
    EXPECT_EQ(target->Alpha(), 0.3);
    target->Emulate(nullptr, false);
    EXPECT_EQ(target->Alpha(), 0.3);
}

TEST(CMorvekBasicGeneralMaterialTest, OrderDecidesAtTheFirstUnequalValue)
{
    const double nan = std::nan("");
    // Gives each row a new material with just the named fields changed, so that all the fields
    // before the deciding one are equal.
    const auto make = [](auto&& adjust)
    {
        General material = MakeGeneral();
        adjust(*material);
        return material;
    };
    // The two figures in the first row equal red * 65025 + green * 255 + blue: 0.4 * 65025 + 255 +
    // 1 = 26266 and 0.5 * 65025 = 32512.5. A NaN alpha differs from 0.3 but is not less in either
    // direction, so that row expects false twice.
    const struct
    {
        General a;
        General b;
        bool a_less;
        bool b_less;
    } cases[] = {
        // 26266 against 32512.5, whatever follows.
        {make([](auto& m) { m.SetDiffuse(0.4, 1, 1, 1); }),
         make(
             [](auto& m)
             {
                 m.SetDiffuse(0.5, 0, 0, 1);
                 m.SetAlpha(-5);
             }),
         true, false},
        {make([](auto& m) { m.SetAlpha(0.2); }), make([](auto& m) { m.SetAlpha(0.3); }), true, false},
        {make([nan](auto& m) { m.SetAlpha(nan); }), make([](auto& m) { m.SetAlpha(0.3); }), false, false},
        {make([](auto& m) { m.SetBumpStrength(2); }), make([](auto& m) { m.SetBumpStrength(1); }), false, true},
        // Textures differing in the V scale only are not equal, and the texture order then says neither.
        {make([](auto& m) { m.SetTexture(CMorvekTexture(L"t.png"), TextureDiffuse); }),
         make(
             [](auto& m)
             {
                 CMorvekTexture texture(L"t.png");
                 texture.SetScale(1, 2);
                 m.SetTexture(texture, TextureDiffuse);
                 // Would make the materials differ if the comparison went on to the bump texture.
                 // The expected false on both sides shows that it stops at the diffuse one.
                 m.SetBumpTexture(L"a.png");
             }),
         false, false},
        {make([](auto& m) { m.SetBumpTexture(L"a.png"); }), make([](auto& m) { m.SetBumpTexture(L"b.png"); }), true,
         false},
        {MakeGeneral(), MakeGeneral(), false, false},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        // Both directions are checked, since a single false could mean either equal or greater.
        EXPECT_EQ(*c.a < *c.b, c.a_less) << "row " << row;
        EXPECT_EQ(*c.b < *c.a, c.b_less) << "row " << row;
        ++row;
    }
}

// The list holds pointers to the material's own textures, not copies. With false, textures without
// a name are left out.
TEST(CMorvekBasicGeneralMaterialTest, ListTexturesGivesDiffuseReflectionBump)
{
    General material = MakeGeneral();
    material->SetBumpTexture(L"bump.png");
    std::vector<CMorvekTexture*> named;
    material->ListTextures(named, false);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->Filename(), L"bump.png");
    // Starts with one entry to show that the call appends: 1 + 3 textures = 4.
    std::vector<CMorvekTexture*> all{nullptr};
    material->ListTextures(all, true);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1], &material->Texture(TextureDiffuse));
    EXPECT_EQ(all[2], &material->ReflectionTexture());
    EXPECT_EQ(all[3], &material->BumpTexture());
}

// A material whose every field differs from a new one's.
General FullMaterial()
{
    General material = MakeGeneral();
    material->SetAmbient(0.1, 0.2, 0.3, 0.4);
    material->SetAlpha(0.5);
    material->SetTexture(CMorvekString(L"d.png"), TextureDiffuse);
    material->SetReflectionTexture(L"r.png");
    material->SetReflectivity(0.6);
    material->SetBumpTexture(L"b.png");
    material->SetBumpStrength(0.7);
    // The constructor takes the vertex shader, the pixel shader and the pass, whereas the record
    // stores the pixel shader before the vertex shader.
    material->ShaderHolder() = CMorvekShaderHolder(L"v", L"p", 2);
    return material;
}

TEST(CMorvekBasicGeneralMaterialTest, RecordPutsTheShaderHolderLast)
{
    General material = FullMaterial();
    ArchiveTokens expected = ColorRecord(0.1, 0.2, 0.3, 0.4);
    // FullMaterial leaves the diffuse, specular and emission colours as they are in a new
    // material, hence grey 0.7 and twice black.
    Append(expected, ColorRecord(0.7, 0.7, 0.7, 1));
    Append(expected, ColorRecord(0, 0, 0, 1));
    Append(expected, ColorRecord(0, 0, 0, 1));
    Append(expected, {D(0.5)});
    Append(expected, TextureRecord(L"d.png"));
    Append(expected, TextureRecord(L"r.png"));
    Append(expected, {D(0.6)});
    Append(expected, TextureRecord(L"b.png"));
    Append(expected, {D(0.7), S(L"p"), S(L"v"), U(2)});
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return material->WriteIntoArchive(a); }), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return material->WriteIntoArchive(a); }));
}

class GeneralMaterialVersionsTest : public FreshContainerTest, public ::testing::WithParamInterface<uint32_t>
{
};

// Each version reads exactly the fields its files carry, in order; the token archive refuses a token of another
// kind, so a threshold off by one fails the read. Fields a version lacks keep what they held.
TEST_P(GeneralMaterialVersionsTest, ReadsTheFieldsOfTheVersion)
{
    const uint32_t version = GetParam();
    // The read depends on this version, so it must be set before the first read and stay set
    // through the repeated reads at the end.
    const Testing::ScopedLastReadVersion scoped(version);
    // The list grows with the version: 16 colour values, alpha, one number and a texture of 5
    // tokens make 23 for 10016. Version 10017 adds 3 for the shaders, which gives 26, and 10054
    // has 37.
    ArchiveTokens tokens = ColorRecord(0.9, 0.8, 0.7, 0.6);
    for (int k = 0; k < 3; ++k)
    {
        Append(tokens, ColorRecord(0.5, 0.5, 0.5, 1));
    }
    Append(tokens, {D(0.25)});
    // Version 10053 meets this condition and the next one, so its files carry both the old number
    // and the reflection fields.
    if (version <= 10053)
    {
        Append(tokens, {U(0)});
    }
    Append(tokens, TextureRecord(L"new-d.png"));
    if (version >= 10053)
    {
        Append(tokens, TextureRecord(L"new-r.png"));
        Append(tokens, {D(0.125)});
    }
    if (version >= 10054)
    {
        Append(tokens, TextureRecord(L"new-b.png"));
        Append(tokens, {D(3.0)});
    }
    if (version >= 10017)
    {
        Append(tokens, {S(L"new-p"), S(L"new-v"), U(5)});
    }

    // Starts from a filled material, so that a field which the version lacks can be told from one
    // reset to its default: at 10052 the reflectivity must still be 0.6.
    General material = FullMaterial();
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(material->ReadFromArchive(&archive));
    // A read that succeeds but leaves tokens over would have missed a field at the end.
    EXPECT_TRUE(archive.AllRead());
    ExpectColor(material->Ambient(), 0.9, 0.8, 0.7, 0.6);
    EXPECT_EQ(material->Alpha(), 0.25);
    EXPECT_EQ(material->Texture(TextureDiffuse).Filename(), L"new-d.png");
    EXPECT_EQ(material->ReflectionTexture().Filename(), version >= 10053 ? L"new-r.png" : L"r.png");
    EXPECT_EQ(material->Reflectivity(), version >= 10053 ? 0.125 : 0.6);
    EXPECT_EQ(material->BumpTexture().Filename(), version >= 10054 ? L"new-b.png" : L"b.png");
    EXPECT_EQ(material->BumpStrength(), version >= 10054 ? 3.0 : 0.7);
    EXPECT_EQ(material->ShaderHolder().PixelShader(), version >= 10017 ? L"new-p" : L"p");
    EXPECT_EQ(material->ShaderHolder().Pass(), version >= 10017 ? 5u : 2u);

    // Makes a new material for each call, so that no attempt sees what an earlier one, broken off
    // half way, had stored.
    const auto read_fresh = [](CMorvekArchiveBase* a) { return MakeGeneral()->ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, tokens));
}

// The values lie on both sides of each threshold: 10016 and 10017 for the shaders, 10052 and 10053
// for the reflection, 10053 and 10054 for the bump fields and the end of the old number. 10068
// stands well past the last one.
INSTANTIATE_TEST_SUITE_P(Gates, GeneralMaterialVersionsTest,
                         ::testing::Values(10016u, 10017u, 10052u, 10053u, 10054u, 10068u));

} // namespace
} // namespace Morvek
