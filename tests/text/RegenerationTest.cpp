/*
 * Drives strings through repeated regeneration, with a test generator supplying a glyph and a
 * placement per letter, and checks what becomes of the character nodes. Regenerate stores the text
 * and runs the generator; Live then lists the surviving characters by order, so that pointers
 * taken before and after can be compared. Characters are meant to be reused, which is why the
 * tests hold on to them across calls. SetUp installs a default placement that stays in force until
 * PlaceAll replaces it.
 */
#include "TextTest.h"
#include "foundation/CMorvekTransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

using Orders = CMorvekString3D::CharacterOrders;

// Scale s on every axis after a translation of t along x.
CMorvekMatrix Placement(double s, double t)
{
    return CMorvekMatrix::CreateTranslation(t, 0, 0) * CMorvekMatrix::CreateScalling(s, s, s);
}

class RegenerationTest : public TextTest
{
protected:
    // The base goes first because the generator is built on m_document.
    void SetUp() override
    {
        TextTest::SetUp();
        m_generator = std::make_unique<Testing::TestTextGenerator>(m_document);
        PlaceAll(Placement(2, 1));
    }
    // Runs in the reverse order of SetUp, so that the generator is gone before the base takes down
    // what it was built on.
    void TearDown() override
    {
        m_generator.reset();
        TextTest::TearDown();
    }

    void PlaceAll(const CMorvekMatrix& placement)
    {
        // Captured by value: callers pass temporaries, and the generator calls this long after
        // they are gone. The index is ignored, so each letter gets the same placement.
        m_generator->placement = [placement](std::size_t) { return placement; };
    }

    // The map sorts by order, so the index in the result is a rank and not the order itself: after
    // a deletion, index 1 can hold order 3.
    static std::vector<CMorvekChar3D*> Live(const CMorvekString3D* string)
    {
        Orders orders;
        string->CharOrders(orders, false);
        std::vector<CMorvekChar3D*> characters;
        for (const auto& entry : orders)
        {
            characters.push_back(entry.second);
        }
        return characters;
    }

    // The string regenerated with the text.
    static void Regenerate(CMorvekString3D* string, const wchar_t* text, CMorvekMaterial* material = nullptr)
    {
        string->SetString(text);
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(string->RegenerateChars3D(material));
    }

    std::unique_ptr<Testing::TestTextGenerator> m_generator;
};

// The placement is merged into each character's transform: a new character takes it, the same placement again
// changes nothing, and a move the user made survives relative to a new placement.
TEST_F(RegenerationTest, PlacementsMergeIntoTheCharactersTransforms)
{
    CMorvekString3D* string = String();
    Regenerate(string, L"ABC");
    const CMorvekMatrix first = Placement(2, 1);
    std::vector<CMorvekChar3D*> characters = Live(string);
    ASSERT_EQ(characters.size(), 3u);
    CMorvekMaterial* material = characters[0]->Material();
    ASSERT_NE(material, nullptr);
    for (CMorvekChar3D* character : characters)
    {
        EXPECT_EQ(character->Material(), material) << "one new material serves the call";
        ExpectNear(character->LocalTransform()->Matrix(), first);
        ExpectNear(character->LocalTransform()->UniformizationMatrix(), first.Inverse());
        EXPECT_EQ(character->GenerationMatrix(), first);
        // A new string numbers from 1, so order 1 belongs to the first glyph made, at index 0.
        EXPECT_EQ(character->Geometry(), m_generator->made[character->Order() - 1]);
    }
    // Each character needs a transform of its own, or the move made below would shift its
    // neighbours too.
    EXPECT_NE(characters[0]->LocalTransform(), characters[1]->LocalTransform());
    EXPECT_EQ(Text(string), L"ABC");
    EXPECT_EQ(characters[2]->Name(), L"Letter 'C'");

    Regenerate(string, L"ABC");
    for (CMorvekChar3D* character : characters)
    {
        ExpectNear(character->LocalTransform()->Matrix(), first);
        ExpectNear(character->LocalTransform()->UniformizationMatrix(), first.Inverse());
    }

    CMorvekTransform* moved = characters[1]->LocalTransform();
    // The move is multiplied on the left of the placement, giving T * first. The transform also
    // holds the inverse of first, so T * first * first.Inverse() * second comes to T * second, the
    // value expected below. Without that stored inverse the old placement could not be taken out
    // again.
    moved->LoadMatrix(CMorvekMatrix::CreateTranslation(0, 0, 5) * moved->Matrix());
    const CMorvekMatrix second = Placement(3, 4);
    PlaceAll(second);
    Regenerate(string, L"ABC");
    ExpectNear(moved->Matrix(), CMorvekMatrix::CreateTranslation(0, 0, 5) * second);
    ExpectNear(moved->UniformizationMatrix(), second.Inverse());
    ExpectNear(characters[0]->LocalTransform()->Matrix(), second);
    EXPECT_EQ(characters[0]->GenerationMatrix(), second);
}

// Surplus characters are retired with code 0 and reused first, under the name of their new letter; a name the
// user gave survives.
TEST_F(RegenerationTest, ShrinkingRetiresAndGrowingRevivesFirst)
{
    CMorvekString3D* string = String();
    Regenerate(string, L"ABC");
    std::vector<CMorvekChar3D*> characters = Live(string);
    CMorvekChar3D* third = characters[2];
    // This name has to survive the change of the letter from A to W, while the generated name of
    // the second character follows its letter.
    characters[0]->SetName(L"Mine", true);

    Regenerate(string, L"AB");
    EXPECT_TRUE(third->IsDeleted());
    EXPECT_TRUE(third->DeletedByGeneration());
    EXPECT_EQ(third->Char(), 0);
    EXPECT_EQ(Text(string), L"AB");

    // Two characters are live and one is retired, so four letters take those two, then revive the
    // third for Y, and only Z needs a new character, with order 4.
    Regenerate(string, L"WXYZ");
    const std::vector<CMorvekChar3D*> grown = Live(string);
    ASSERT_EQ(grown.size(), 4u);
    EXPECT_EQ(grown[2], third);
    EXPECT_FALSE(third->IsDeleted());
    EXPECT_FALSE(third->DeletedByGeneration());
    EXPECT_EQ(third->Name(), L"Letter 'Y'");
    EXPECT_EQ(grown[3]->Order(), 4u);
    EXPECT_EQ(string->MaxOrder(), 4u);
    EXPECT_EQ(grown[0]->Name(), L"Mine");
    EXPECT_EQ(grown[1]->Name(), L"Letter 'X'");
    EXPECT_EQ(Text(string), L"WXYZ");
}

TEST_F(RegenerationTest, CharacterDeletedByHandIsNeverReused)
{
    CMorvekString3D* string = String();
    Regenerate(string, L"AB");
    CMorvekChar3D* deleted = Live(string)[1];
    // Only the deleted mark is set, not the one for deletion by generation, and that keeps the
    // character out of reuse. The counter stood at 2, so the replacement for B gets order 3.
    deleted->MarkAsDeleted(true);
    Regenerate(string, L"AB");
    const std::vector<CMorvekChar3D*> characters = Live(string);
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_NE(characters[1], deleted);
    EXPECT_EQ(characters[1]->Order(), 3u);
    EXPECT_EQ(characters[1]->Char(), L'B');
    EXPECT_TRUE(deleted->IsDeleted());
}

TEST_F(RegenerationTest, EmptyTextRetiresEveryCharacterAndAGivenMaterialIsUsed)
{
    CMorvekString3D* string = String();
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    // Counted after the given material exists, so an unchanged count shows that the call made none
    // of its own.
    const unsigned materials = m_document->TableSize(ENTITY_MATERIAL);
    Regenerate(string, L"AB", material);
    EXPECT_EQ(m_document->TableSize(ENTITY_MATERIAL), materials);
    for (CMorvekChar3D* character : Live(string))
    {
        EXPECT_EQ(character->Material(), material);
    }
    Regenerate(string, L"");
    EXPECT_TRUE(Live(string).empty());
    Orders orders;
    // Retired characters stay in the scene and can be revived; they are merely left out of the
    // live listing.
    string->CharOrders(orders, true);
    EXPECT_EQ(orders.size(), 2u);
}

// A fill given fewer placements or less text than glyphs fills only what all three cover.
TEST_F(RegenerationTest, DirectFillWalksOnlyWhatEveryInputCovers)
{
    CMorvekString3D* string = String();
    string->SetString(L"A");
    // Null glyphs still count. Three glyphs and two placements give two characters, and the one
    // letter of text covers only the first, so the second gets code 0.
    std::vector<CMorvekGeometry*> glyphs(3, nullptr);
    std::vector<CMorvekMatrix> placements(2);
    string->FillString3D(glyphs, placements, nullptr);
    Orders orders;
    string->CharOrders(orders, false);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders.at(1)->Char(), L'A');
    EXPECT_EQ(orders.at(2)->Char(), 0);
}

TEST_F(RegenerationTest, SynchronisationMirrorsTheOtherStringsCharacters)
{
    CMorvekString3D* theirs = String();
    theirs->SetName(L"Source");
    Regenerate(theirs, L"XYZ");
    CMorvekString3D* mine = String();
    Regenerate(mine, L"A");
    // Mine grows from one character to three, yet the count must not move: each mirrored character
    // points to the transform of its counterpart, and a change to that transform shows in both
    // strings.
    const unsigned transforms = m_document->TableSize(ENTITY_TRANSFORM);
    mine->SynchronizeWith(theirs);
    EXPECT_EQ(m_document->TableSize(ENTITY_TRANSFORM), transforms) << "made characters take no transform";
    const std::vector<CMorvekChar3D*> mirrored = Live(mine);
    const std::vector<CMorvekChar3D*> source = Live(theirs);
    ASSERT_EQ(mirrored.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(mirrored[k]->LocalTransform(), source[k]->LocalTransform());
        EXPECT_EQ(mirrored[k]->Char(), source[k]->Char());
        EXPECT_EQ(mirrored[k]->OwnerString3DID(), mine->ID());
    }
    EXPECT_EQ(mine->Name(), L"Source");
    EXPECT_EQ(mine->String(false), L"A") << "the text is not synchronised";
    EXPECT_EQ(mine->MaxOrder(), 3u);

    CMorvekString3D* shorter = String();
    Regenerate(shorter, L"Q");
    // One character is left to mirror, so the second and third are retired. Unlike a shrinking
    // regeneration, which sets the code to 0, this leaves Y and Z in place.
    mine->SynchronizeWith(shorter);
    EXPECT_TRUE(mirrored[1]->DeletedByGeneration());
    EXPECT_TRUE(mirrored[2]->IsDeleted());
    EXPECT_EQ(mirrored[2]->Char(), L'Z') << "a synchronisation keeps the codes";
    EXPECT_EQ(Text(mine), L"Q");
    // Null is accepted and leaves the characters as they are.
    mine->SynchronizeWith(nullptr);
    EXPECT_EQ(Text(mine), L"Q");
}

// Characters mirrored from ones without transform have none; a later fill gives them one.
TEST_F(RegenerationTest, FillGivesACharacterWithoutTransformOne)
{
    CMorvekString3D* theirs = String();
    // The helper makes characters without a transform, and mirroring passes that null on.
    Character(theirs, theirs, L'A', 1);
    Character(theirs, theirs, L'B', 2);
    CMorvekString3D* mine = String();
    mine->SynchronizeWith(theirs);
    for (CMorvekChar3D* character : Live(mine))
    {
        EXPECT_EQ(character->LocalTransform(), nullptr);
    }
    Regenerate(mine, L"CD");
    for (CMorvekChar3D* character : Live(mine))
    {
        ASSERT_NE(character->LocalTransform(), nullptr);
        // A new transform has no earlier placement to take out, so it ends up as the placement
        // itself.
        ExpectNear(character->LocalTransform()->Matrix(), Placement(2, 1));
    }
    EXPECT_EQ(Text(mine), L"CD");
}

} // namespace
} // namespace Morvek
