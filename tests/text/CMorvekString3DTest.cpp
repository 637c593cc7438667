/*
 * Checks how a 3D string node reads its text from the character nodes it owns, shares a style with
 * other strings, exposes both as properties, and comes through copying and archiving. Character
 * takes the parent node first and the owning string second; the two may differ, and several tests
 * rely on that. Text reads a string back from its characters, while String(false) gives the text
 * stored in it. Styles belong to a document and are referred to by ID, so sharing, reviving and
 * copying are checked through the objects those references lead to.
 */
#include "text/CMorvekString3D.h"

#include "TextTest.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Orders = CMorvekString3D::CharacterOrders;

class CMorvekString3DTest : public TextTest
{
};

TEST_F(CMorvekString3DTest, NewStringIsAnAssemblyWithoutTextOrStyle)
{
    CMorvekString3D* string = String();
    EXPECT_EQ(string->EntityType(), ENTITY_STRING_3D);
    EXPECT_EQ(string->NodeType(), CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
    // New characters are numbered from this counter on, so a string that starts at 0 gives its
    // first character order 1.
    EXPECT_EQ(string->MaxOrder(), 0u);
    EXPECT_EQ(string->String3DInfo(), nullptr);
    EXPECT_EQ(Text(string), L"");
}

// Two live characters, one retired, one deleted by the user, one owned by another string and a grandchild: the
// string's own live ones (and its retired one when asked) are listed, by order; of two with one order the later
// in the listing wins.
TEST_F(CMorvekString3DTest, CharOrdersListsTheStringsOwnCharacters)
{
    CMorvekString3D* string = String();
    CMorvekString3D* other = String();
    CMorvekTransformNode* group = Node(string);
    CMorvekChar3D* b = Character(string, string, L'B', 2);
    CMorvekChar3D* a = Character(string, string, L'A', 1);
    CMorvekChar3D* retired = Character(string, string, L'R', 5);
    // A retired character carries both marks. The deleted mark alone, as on D below, stands for a
    // removal by the user, and CharOrders then leaves the character out even when retired ones are
    // asked for.
    retired->MarkAsDeleted(true);
    retired->SetDeletedByGeneration(true);
    CMorvekChar3D* deleted = Character(string, string, L'D', 6);
    deleted->MarkAsDeleted(true);
    // Parent and owner differ here: O hangs under this string but names the other one as its
    // owner, so it is not listed. G below hangs one level deeper and is listed, because its owner
    // is this string.
    Character(string, other, L'O', 7);
    CMorvekChar3D* grandchild = Character(group, string, L'G', 3);

    Orders orders;
    string->CharOrders(orders, false);
    EXPECT_EQ(orders, (Orders{{1, a}, {2, b}, {3, grandchild}}));
    string->CharOrders(orders, true);
    EXPECT_EQ(orders, (Orders{{1, a}, {2, b}, {3, grandchild}, {5, retired}}));
    EXPECT_EQ(Text(string), L"ABG");

    // X repeats order 1 and the map holds one character per order, so A drops out of the listing
    // although it is still alive. The text becomes XBG, not XABG.
    CMorvekChar3D* later = Character(group, string, L'X', 1);
    string->CharOrders(orders, false);
    EXPECT_EQ(orders.at(1), later) << "the grandchild comes after the children";
    // The stored text has no say in what Text returns, since that is built from the characters.
    string->SetString(L"lost");
    EXPECT_EQ(Text(string), L"XBG");
}

TEST_F(CMorvekString3DTest, StyleOfTheScratchDocumentIsCopiedIntoTheStringsDocument)
{
    CMorvekString3D* string = String();
    CMorvekString3DInfo* scratch = CMorvekString3DInfo::Create(Container()->TheTempDocument());
    scratch->SetDepth(0.7);
    // The setter does not keep this pointer. The string ends up with a copy in its own document,
    // so a later change has to go through String3DInfo() and not through scratch.
    string->SetString3DInfo(scratch);
    CMorvekString3DInfo* style = string->String3DInfo();
    ASSERT_NE(style, nullptr);
    EXPECT_NE(style, scratch);
    EXPECT_EQ(style->ID().Document(), m_document);
    EXPECT_EQ(style->Depth(), 0.7);
    std::vector<CMorvekString3D*> listed;
    style->ListStrings3DReferencingThisString3DInfo(listed, true);
    EXPECT_EQ(listed, std::vector<CMorvekString3D*>{string});
    // The list still holds the string from the call before, so a count of one means that the
    // scratch style added nothing: the string refers to the copy alone.
    scratch->ListStrings3DReferencingThisString3DInfo(listed, true);
    EXPECT_EQ(listed.size(), 1u);

    // Null is accepted and drops the reference. The style object outlives it and can still be
    // asked for its strings, of which there are now none.
    string->SetString3DInfo(nullptr);
    EXPECT_EQ(string->String3DInfo(), nullptr);
    listed.clear();
    style->ListStrings3DReferencingThisString3DInfo(listed, true);
    EXPECT_TRUE(listed.empty());
}

TEST_F(CMorvekString3DTest, SettingAStyleDeletedByTraversalRevivesIt)
{
    CMorvekString3DInfo* style = Style();
    // The last live reference to the style lets it go.
    CMorvekID reference = style->ID();
    // The local ID is put to live and then to deleted, which leaves the style deleted through its
    // references and not by a direct mark on the style.
    reference.MarkAsDeleted(false);
    reference.MarkAsDeleted(true);
    // Without this check the last expectation would also pass for a style that had never been
    // deleted.
    ASSERT_TRUE(style->WasDeletedByIDTraversal());
    String()->SetString3DInfo(style);
    EXPECT_FALSE(style->IsDeleted());
}

// A style forwarder without style changes nothing and answers the defaults.
TEST_F(CMorvekString3DTest, StyleForwardersWriteThroughAndDefaultWithoutStyle)
{
    CMorvekString3D* bare = String();
    // With no style there is nowhere to write to: 5.0 is dropped and the depth still reads 0.2,
    // just as 3.0 is dropped and the aspect ratio reads 1.0.
    bare->SetDepth(5.0);
    bare->SetAspectRatio(3.0);
    bare->SetIsLeftJustified(true);
    EXPECT_EQ(bare->Depth(), 0.2);
    EXPECT_EQ(bare->AspectRatio(), 1.0);
    EXPECT_FALSE(bare->IsLeftJustified());
    EXPECT_EQ(bare->Font(), CMorvekFont());

    CMorvekString3DInfo* style = Style();
    CMorvekString3D* first = String();
    CMorvekString3D* second = String();
    first->SetString3DInfo(style);
    second->SetString3DInfo(style);
    // Both strings refer to one style object, so a write through the first is seen through the
    // second. The depth has a lower limit: -1.0 is stored as 0.01.
    first->SetDepth(-1.0);
    first->SetIsLeftJustified(true);
    EXPECT_EQ(second->Depth(), 0.01);
    EXPECT_TRUE(second->IsLeftJustified());
}

TEST_F(CMorvekString3DTest, PropertiesAreTheNodesTheTextAndTheStyles)
{
    CMorvekString3D* string = String();
    // Index 0 belongs to the node, 1 is the text and 2 to 4 are the style's. The count stays five
    // without a style; those three then answer null.
    EXPECT_EQ(string->DataMembersCount(), 5);
    for (int index = 2; index <= 4; ++index)
    {
        EXPECT_EQ(string->DataMember(index, nullptr, nullptr, false), nullptr) << "no style, no style property";
    }
    string->SetString3DInfo(Style());
    Character(string, string, L'H', 1);
    // The stored word differs from the single character H, so each read below shows which of the
    // two it used.
    string->SetString(L"typed");
    CMorvekString name;
    // The cast relies on index 1 being the text; the index and the type have to change together.
    const auto* text = static_cast<const CMorvekString*>(string->DataMember(1, nullptr, &name, true));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(name, L"String");
    EXPECT_EQ(*text, L"typed") << "a change notification rebuilds nothing";
    // Called for its side effect: with false as the last argument the read rebuilds the stored
    // text from the characters, turning "typed" into "H".
    string->DataMember(1, nullptr, nullptr, false);
    EXPECT_EQ(string->String(false), L"H");
    // Index 3 is the depth, and the 0.0 is raised to the limit of 0.01.
    string->DataMemberValueChanged(0.0, 3);
    EXPECT_EQ(string->Depth(), 0.01);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    EXPECT_NE(string->DataMember(2, &kind, &name, false), nullptr);
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_FONT);
}

// The copy's characters are the copied ones, re-pointed; a document copy re-points them under every root.
TEST_F(CMorvekString3DTest, TreeCopiesRepointTheCopiedCharacters)
{
    CMorvekString3D* string = String();
    string->SetName(L"Title");
    string->SetMaxOrder(3);
    Character(string, string, L'A', 1);
    Character(string, string, L'B', 2);
    Character(string, string, L'C', 3);
    auto* copy = dynamic_cast<CMorvekString3D*>(string->CreateTreeCopy(nullptr, nullptr, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), L"Title");
    EXPECT_EQ(copy->MaxOrder(), 3u);
    // The copy's stored text is empty, yet Text finds ABC below. That works only because the
    // copied characters name the copy as their owner; had they kept the old owner, the copy would
    // list none.
    EXPECT_EQ(copy->String(false), L"") << "the text is not copied";
    EXPECT_EQ(Text(copy), L"ABC");
    // The original must keep its own characters: re-pointing them instead of the copied ones would
    // empty this text.
    EXPECT_EQ(Text(string), L"ABC");

    CMorvekDocument* source = CMorvekDocument::Create(true);
    KeepUUIDWhenRead(source);
    // An empty node becomes the first root, so the string is roots[1] and re-pointing has to reach
    // beyond the first root.
    Node(nullptr, source);
    CMorvekString3D* second_root = String(nullptr, source);
    Character(second_root, second_root, L'Z', 1);
    CMorvekDocument* copied = source->CreateTreeCopy(true);
    std::vector<CMorvekSceneNode*> roots;
    copied->ListRootSceneNodes(roots);
    ASSERT_EQ(roots.size(), 2u);
    auto* copied_string = dynamic_cast<CMorvekString3D*>(roots[1]);
    ASSERT_NE(copied_string, nullptr);
    EXPECT_EQ(Text(copied_string), L"Z");
    Orders orders;
    // Retired characters are asked for too, so the size of one rules out a stray extra copy of
    // either sort.
    copied_string->CharOrders(orders, true);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.begin()->second->ID().Document(), copied);
}

// A document copy re-points the owner of every copied character once every root is in, so that characters under
// another root than their string name the string's copy too, whichever root comes first.
TEST_F(CMorvekString3DTest, DocumentCopiesRepointCharactersUnderAnotherRoot)
{
    for (const bool characters_first : {true, false})
    {
        SCOPED_TRACE(characters_first ? "characters first" : "string first");
        CMorvekDocument* source = CMorvekDocument::Create(true);
        KeepUUIDWhenRead(source);
        // The roots are copied in the order of their kinds' tables: transform nodes, strings, section planes.
        CMorvekString3D* string = String(nullptr, source);
        // The string is created first in both rounds; the holder's kind alone decides the order of
        // the roots. A transform node gives holder then string, a section plane gives string then
        // holder.
        CMorvekSceneNode* holder = characters_first ? static_cast<CMorvekSceneNode*>(Node(nullptr, source))
                                                    : CMorvekSectionPlane::Create(source);
        string->SetMaxOrder(3);
        Character(holder, string, L'A', 1);
        Character(string, string, L'B', 2);
        Character(holder, string, L'C', 3);

        CMorvekDocument* copied = source->CreateTreeCopy(true);
        std::vector<CMorvekSceneNode*> roots;
        copied->ListRootSceneNodes(roots);
        ASSERT_EQ(roots.size(), 2u);
        const std::size_t string_root = characters_first ? 1 : 0;
        auto* copied_string = dynamic_cast<CMorvekString3D*>(roots[string_root]);
        ASSERT_NE(copied_string, nullptr);
        // A and C name this string as owner but hang under the other root. The listing walks only
        // the string's own subtree, so the text is B and the owners have to be checked node by
        // node below.
        EXPECT_EQ(Text(copied_string), L"B");
        // With two roots, 1 - string_root is the holder's index. Its two characters and the
        // string's one make the three expected below.
        std::vector<CMorvekSceneNode*> characters = ChildrenOf(roots[1 - string_root]);
        const std::vector<CMorvekSceneNode*> own = ChildrenOf(copied_string);
        characters.insert(characters.end(), own.begin(), own.end());
        ASSERT_EQ(characters.size(), 3u);
        for (const CMorvekSceneNode* node : characters)
        {
            const auto* character = dynamic_cast<const CMorvekChar3D*>(node);
            ASSERT_NE(character, nullptr);
            EXPECT_EQ(character->ID().Document(), copied);
            EXPECT_EQ(character->OwnerString3DID(), copied_string->ID()) << static_cast<char>(character->Char());
        }
    }
}

TEST_F(CMorvekString3DTest, ResourcesCopyGivesStringsSharingAStyleOneCopy)
{
    CMorvekTransformNode* root = Node();
    CMorvekString3DInfo* style = Style();
    CMorvekString3D* first = String(root);
    CMorvekString3D* second = String(root);
    first->SetString3DInfo(style);
    second->SetString3DInfo(style);
    // The mask picks the kinds of resource that are copied. The strings shared one style before
    // the call and must share one copy after it, or a later change through one would no longer
    // reach the other.
    EXPECT_TRUE(root->CreateReferencedResourcesCopy(nullptr, ENTITY_STRING_3D_INFO | ENTITY_MATERIAL, true));
    EXPECT_NE(first->String3DInfo(), style);
    EXPECT_EQ(first->String3DInfo(), second->String3DInfo());

    CMorvekString3DInfo* shared = first->String3DInfo();
    EXPECT_TRUE(root->CreateReferencedResourcesCopy(nullptr, ENTITY_MATERIAL, true));
    EXPECT_EQ(first->String3DInfo(), shared) << "without the style's kind the style stays";
}

// From 10009 the record refers to its style; older ones hold its fields, which become a style of the string's
// document once the file is in, not during the read (the file's styles are read afterwards, their table emptied
// first).
TEST_F(CMorvekString3DTest, RecordOfEveryVersionAndInlineStylesAdoptedAfterTheRead)
{
    CMorvekString3D* string = String();
    string->SetMaxOrder(4);
    CMorvekString3DInfo* style = Style();
    string->SetString3DInfo(style);
    const auto write = [string](CMorvekArchiveBase* archive) { return string->WriteIntoArchive(archive); };
    const ArchiveTokens tokens = Testing::WrittenTokens(write);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Each record is read as the reader of another string finds it, naming that string's slot.
    const auto check_stops = [this](const ArchiveTokens& record, const CMorvekString3D& named)
    {
        CMorvekString3D* again = String();
        const ArchiveTokens for_again = Testing::RecordNaming(record, named, *again);
        const auto read_again = [again](CMorvekArchiveBase* archive) { return again->ReadFromArchive(archive); };
        EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, for_again));
        EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, for_again));
    };
    {
        CMorvekString3D* back = String();
        Testing::TokenArchive archive(Testing::RecordNaming(tokens, *string, *back));
        ASSERT_TRUE(back->ReadFromArchive(&archive));
        EXPECT_EQ(back->MaxOrder(), 4u);
        EXPECT_EQ(back->String3DInfo(), style);
        // This record refers to its style, so no inline values are waiting to be adopted.
        EXPECT_FALSE(back->AdoptInlineStyle());
        check_stops(tokens, *string);
    }

    // Only the first two tokens, name and size, go into the 10006 record; 10008 takes all nine.
    // The size is written as 24 and expected back as 2.0.
    const ArchiveTokens font = {Testing::S(L"Sans"), Testing::U(24),    Testing::S(L"n"),
                                Testing::S(L"b"),    Testing::S(L"bi"), Testing::S(L"i"),
                                Testing::B(true),    Testing::B(false), Testing::B(false)};
    const struct
    {
        uint32_t version;
        bool withFlag;
    } cases[] = {{10008, true}, {10006, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Has to stay in scope for the reads in check_stops as well, because the reader picks the
        // record's layout by this version.
        Testing::ScopedLastReadVersion version(c.version);
        CMorvekString3D* back = String();
        ArchiveTokens record = NodeRecordAt(back, c.version);
        if (c.version >= 10008)
        {
            record.insert(record.end(), font.begin(), font.end());
        }
        else
        {
            record.insert(record.end(), font.begin(), font.begin() + 2);
        }
        // These are the aspect ratio, the depth and the order counter, in the order in which they
        // are read. After the node's own part the record thus has 9 + 3 + 1 = 13 tokens at 10008
        // and 2 + 3 = 5 at 10006.
        for (const Testing::ArchiveToken& token : {Testing::D(2.0), Testing::D(0.0), Testing::U(9)})
        {
            record.push_back(token);
        }
        if (c.withFlag)
        {
            record.push_back(Testing::B(true));
        }
        Testing::TokenArchive archive(record);
        ASSERT_TRUE(back->ReadFromArchive(&archive));
        // A token left over would mean that the reader took the layout of another version, even if
        // the values happened to fit.
        EXPECT_TRUE(archive.AllRead());
        EXPECT_EQ(back->MaxOrder(), 9u);
        EXPECT_EQ(back->String3DInfo(), nullptr) << "no style is made during the read";
        // Runs before the adoption, while the record's values are still held inline in the string.
        check_stops(record, *back);

        ASSERT_TRUE(back->AdoptInlineStyle());
        const CMorvekString3DInfo* adopted = back->String3DInfo();
        ASSERT_NE(adopted, nullptr);
        EXPECT_EQ(adopted->ID().Document(), m_document);
        EXPECT_EQ(adopted->Font().FontName(), L"Sans");
        EXPECT_EQ(adopted->Font().FontSize(), 2.0);
        // The bold mark is among the font tokens that 10006 lacks, so the older record falls back
        // to not bold.
        EXPECT_EQ(adopted->Font().IsBold(), c.version >= 10008);
        EXPECT_EQ(adopted->AspectRatio(), 2.0);
        // The record's 0.0 goes through the same lower limit as a depth set by hand.
        EXPECT_EQ(adopted->Depth(), 0.01);
        EXPECT_EQ(adopted->IsLeftJustified(), c.withFlag);
        std::vector<CMorvekString3D*> listed;
        adopted->ListStrings3DReferencingThisString3DInfo(listed, false);
        EXPECT_EQ(listed, std::vector<CMorvekString3D*>{back});
        EXPECT_FALSE(back->AdoptInlineStyle()) << "the values are adopted once";
    }
}

} // namespace
} // namespace Morvek
