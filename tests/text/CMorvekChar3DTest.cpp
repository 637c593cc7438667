/*
 * Checks the single characters of a 3D string: how they are named, what their record holds, and
 * what they take over when synchronised or copied. The record test takes the tokens a character
 * writes, edits or rebuilds them, and reads them into new characters, which shows how each
 * variation is understood. The synchronisation and copy tests set distinct values on both sides
 * first, so that it is visible which side a field came from.
 */
#include "text/CMorvekChar3D.h"

#include "TextTest.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/GeometryBuilder.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::TokenKind;

class CMorvekChar3DTest : public TextTest
{
protected:
    CMorvekGeometry* Glyph() const
    {
        return Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    }
};

TEST_F(CMorvekChar3DTest, NamingRule)
{
    // Asking for the name as given matters only for a visible letter: A becomes Letter 'A' or
    // stays A. A tab or a line break is renamed either way, and an empty name or one of two
    // letters is kept.
    const struct
    {
        const wchar_t* given;
        bool asGiven;
        const wchar_t* name;
    } cases[] = {
        {L"A", false, L"Letter 'A'"}, {L" ", false, L"Space"},     {L"\t", false, L"Tap"},
        {L"\t", true, L"Tap"},        {L"\n", false, L"New Line"}, {L"\r", true, L"New Line"},
        {L"AB", false, L"AB"},        {L"A", true, L"A"},          {L"", false, L""},
    };
    CMorvekChar3D* character = CMorvekChar3D::Create(m_document);
    for (const auto& c : cases)
    {
        character->SetName(c.given, c.asGiven);
        EXPECT_EQ(std::wstring(character->Name()), c.name) << c.given << " " << c.asGiven;
    }
    EXPECT_EQ(CMorvekChar3D::AutomaticName(L'Q'), L"Letter 'Q'");
    character->SetName(CMorvekString(L"x"));
    EXPECT_EQ(character->Name(), L"x") << "the one-argument form sets the name as it is";
}

// The record after the 3D object's: the code as a string, the order, the owner and the generation matrix, read
// back whole; a code-0 character reads back as code 0, and older files keep the identity matrix.
TEST_F(CMorvekChar3DTest, RecordRoundTripsAndReadsEveryVersion)
{
    CMorvekString3D* owner = String();
    CMorvekChar3D* character = Character(owner, owner, L'Z', 7);
    character->SetGenerationMatrix(CMorvekMatrix::CreateTranslation(1, 2, 3));
    const auto write = [&character](CMorvekArchiveBase* archive) { return character->WriteIntoArchive(archive); };
    const ArchiveTokens tokens = Testing::WrittenTokens(write);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));
    // The character's own part is the last 21 tokens: the code, the order, three tokens of the
    // owner's identifier and 16 doubles of the matrix. Counting from the end keeps the test
    // independent of the length of the 3D object's record before it.
    const std::size_t code_at = tokens.size() - 21;
    const TokenKind expected_tail[] = {TokenKind::String, TokenKind::Unsigned, TokenKind::Unsigned, TokenKind::String,
                                       TokenKind::Unsigned};
    for (std::size_t k = 0; k < std::size(expected_tail); ++k)
    {
        EXPECT_EQ(tokens[code_at + k].kind, expected_tail[k]) << k;
    }
    for (std::size_t k = code_at + 5; k < tokens.size(); ++k)
    {
        EXPECT_EQ(tokens[k].kind, TokenKind::Double);
    }
    // The code is written as a string of one letter, not as a number.
    EXPECT_EQ(tokens[code_at], Testing::S(L"Z"));

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Each record is read as the reader of a new character finds it, naming that character's slot.
    const auto read = [this, character](const ArchiveTokens& record)
    {
        CMorvekChar3D* fresh = CMorvekChar3D::Create(m_document);
        // The record was written by another character, so its own identifier has to be rewritten
        // to name the new one before it is read.
        Testing::TokenArchive archive(Testing::RecordNaming(record, *character, *fresh));
        EXPECT_TRUE(fresh->ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
        return fresh;
    };
    CMorvekChar3D* back = read(tokens);
    EXPECT_EQ(back->Char(), L'Z');
    EXPECT_EQ(back->Order(), 7u);
    EXPECT_EQ(back->OwnerString3DID(), owner->ID());
    EXPECT_EQ(back->GenerationMatrix(), character->GenerationMatrix());

    ArchiveTokens two_letters = tokens;
    // Of a longer string only the first letter becomes the code.
    two_letters[code_at] = Testing::S(L"AB");
    EXPECT_EQ(read(two_letters)->Char(), L'A');
    ArchiveTokens empty = tokens;
    // An empty string is how code 0 is written, so the reader must accept it instead of failing.
    empty[code_at] = Testing::S(L"");
    EXPECT_EQ(read(empty)->Char(), 0) << "a live character of code 0 is written so, and must read back";
    {
        Testing::ScopedLastReadVersion version(10014);
        // The older record is put together by hand: the node's record as version 10014 has it, six
        // default identifiers, then the code, order and owner from the current tokens.
        ArchiveTokens older = NodeRecordAt(character, 10014);
        const ArchiveTokens null_id =
            Testing::WrittenTokens([](CMorvekArchiveBase* archive) { return CMorvekID().WriteIntoArchive(archive); });
        for (int k = 0; k < 6; ++k)
        {
            older.insert(older.end(), null_id.begin(), null_id.end());
        }
        // Leaving out the last 16 tokens drops the matrix, so 5 tokens remain of the character's
        // part. The read must end there and leave the new character's identity matrix alone.
        older.insert(older.end(), tokens.begin() + static_cast<std::ptrdiff_t>(code_at), tokens.end() - 16);
        CMorvekChar3D* back_older = read(older);
        EXPECT_EQ(back_older->Char(), L'Z');
        EXPECT_TRUE(back_older->GenerationMatrix().IsIdentity());
    }
    const auto read_again = [back](CMorvekArchiveBase* archive) { return back->ReadFromArchive(archive); };
    // These checks read into the same character again and again, so the record has to name that
    // character and not the one that wrote it.
    const ArchiveTokens for_back = Testing::RecordNaming(tokens, *character, *back);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, for_back));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, for_back));
}

TEST_F(CMorvekChar3DTest, SynchronisationTakesTheCodeOnlyFromACharacter)
{
    CMorvekString3D* owner = String();
    CMorvekChar3D* character = Character(owner, owner, L'A', 3);
    character->SetName(L"Mine", true);
    character->SetDeletedByGeneration(true);

    // A plain 3D object has no code to give: its geometry and name are taken over, and the
    // character stays an A.
    CMorvek3DObject* object = CMorvek3DObject::Create(m_document);
    object->SetGeometry(Glyph());
    object->SetName(L"Plain");
    character->SynchronizeWith(object);
    EXPECT_EQ(character->Geometry(), object->Geometry());
    EXPECT_EQ(character->Name(), L"Plain");
    EXPECT_EQ(character->Char(), L'A');

    CMorvekChar3D* other = Character(nullptr, nullptr, L'Q', 9);
    other->SetGenerationMatrix(CMorvekMatrix::CreateScalling(2, 2, 2));
    other->SetName(L"Theirs", true);
    character->SynchronizeWith(other);
    EXPECT_EQ(character->Char(), L'Q');
    // Between characters the name follows the code that was taken over; the other's own name,
    // Theirs, is not copied.
    EXPECT_EQ(character->Name(), L"Letter 'Q'");
    EXPECT_EQ(character->GenerationMatrix(), other->GenerationMatrix());
    // The order, the owner and the mark of the generation describe the character's place in its
    // own string, so they survive the synchronisation.
    EXPECT_EQ(character->Order(), 3u);
    EXPECT_EQ(character->OwnerString3DID(), owner->ID());
    EXPECT_TRUE(character->DeletedByGeneration());
}

// A copy shares every resource; its name passes the naming rule again, and a character copied without its string
// belongs to none.
TEST_F(CMorvekChar3DTest, CopySharesResourcesAndRenamesOneLetterNames)
{
    CMorvekString3D* owner = String();
    CMorvekChar3D* character = Character(owner, owner, L'Q', 4);
    character->SetGeometry(Glyph());
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    character->SetMaterial(material);
    // Set as given, the name is the bare letter Q, which shows that the copy applies the naming
    // rule and does not just take the name over.
    character->SetName(L"Q", true);
    character->SetGenerationMatrix(CMorvekMatrix::CreateTranslation(0, 1, 0));

    auto* copy = dynamic_cast<CMorvekChar3D*>(character->CreateTreeCopy(nullptr, nullptr, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Geometry(), character->Geometry());
    EXPECT_EQ(copy->Material(), material);
    EXPECT_EQ(copy->Name(), L"Letter 'Q'");
    EXPECT_EQ(copy->Char(), L'Q');
    EXPECT_EQ(copy->Order(), 4u);
    EXPECT_EQ(copy->GenerationMatrix(), character->GenerationMatrix());
    EXPECT_TRUE(copy->OwnerString3DID().IsDefault());

    // A longer name passes the rule unchanged, so this copy keeps it although its code is still Q.
    character->SetName(L"Hello", true);
    auto* named = dynamic_cast<CMorvekChar3D*>(character->CreateTreeCopy(nullptr, nullptr, true));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Name(), L"Hello");
}

} // namespace
} // namespace Morvek
