/*
 * Checks the style shared by 3D strings, above all the set in which it keeps the identifiers of
 * the strings that use it. Strings enter the set by an explicit call, and the tests then delete,
 * destroy or remove some of them and look at what the listing and the record still show. A string
 * marked as deleted keeps its place in the set, whereas a destroyed one no longer counts. The
 * record tests also depend on the file version, which decides whether the set is read at all.
 */
#include "text/CMorvekString3DInfo.h"

#include "TextTest.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Strings = std::vector<CMorvekString3D*>;

class CMorvekString3DInfoTest : public TextTest
{
};

TEST_F(CMorvekString3DInfoTest, DepthOfZeroOrBelowBecomesTheLeastDepth)
{
    // This is not a plain minimum: 0.005 lies below 0.01 and is kept, because only zero and
    // negative depths are replaced.
    const struct
    {
        double given;
        double kept;
    } cases[] = {{0.0, 0.01}, {-2.5, 0.01}, {0.005, 0.005}, {3.0, 3.0}};
    CMorvekString3DInfo* style = Style();
    for (const auto& c : cases)
    {
        style->SetDepth(c.given);
        EXPECT_EQ(style->Depth(), c.kept) << c.given;
    }
    // Index 1 is the depth among the style's three properties.
    style->DataMemberValueChanged(0.0, 1);
    EXPECT_EQ(style->Depth(), 0.01) << "a change through the property clamps too";
}

TEST_F(CMorvekString3DInfoTest, HasThreePropertiesAndTheDefaultsOfAStyle)
{
    CMorvekString3DInfo* style = Style();
    EXPECT_EQ(style->EntityType(), ENTITY_STRING_3D_INFO);
    EXPECT_EQ(style->Name(), L"String3DInfo~1");
    EXPECT_EQ(style->AspectRatio(), 1.0);
    EXPECT_EQ(style->Depth(), 0.2);
    EXPECT_EQ(style->Font(), CMorvekFont());
    EXPECT_EQ(style->DataMembersCount(), 3);
    const wchar_t* names[] = {L"Font", L"Depth", L"Left Justified"};
    for (int index = 0; index < 3; ++index)
    {
        CMorvekString name;
        EXPECT_NE(style->DataMember(index, nullptr, &name, false), nullptr);
        EXPECT_EQ(name, names[index]);
    }
    // The aspect ratio has no property of its own, so index 3 is already past the end.
    EXPECT_EQ(style->DataMember(3, nullptr, nullptr, false), nullptr);
}

// The set's identifiers that name nothing are left out of the count and the record; files before the set read
// the record up to the flag.
TEST_F(CMorvekString3DInfoTest, RecordWritesTheLiveStringsAndOlderFilesStopAtTheFlag)
{
    CMorvekString3DInfo* style = Style();
    CMorvekString3D* kept = String();
    CMorvekString3D* other = String();
    CMorvekString3D* gone = String();
    style->AddString3DToStrings3DReferencingThisString3DInfo(kept);
    // The string to be destroyed goes in between the other two, so that leaving it out must close
    // a gap in the middle of the set.
    style->AddString3DToStrings3DReferencingThisString3DInfo(gone);
    style->AddString3DToStrings3DReferencingThisString3DInfo(other);
    CMorvekEntity::Destroy(gone);
    const auto write = [style](CMorvekArchiveBase* archive) { return style->WriteIntoArchive(archive); };
    const ArchiveTokens tokens = Testing::WrittenTokens(write);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));
    // The font takes 9 tokens and the style's own fields take 3, so the count of the strings
    // stands at position 12.
    const std::size_t font_and_fields = 9 + 3;
    // The whole record is 19 tokens: 12, then the count, then two identifiers of 3 tokens each.
    ASSERT_EQ(tokens.size(), font_and_fields + 1 + 2 * 3);
    EXPECT_EQ(tokens[font_and_fields], Testing::U(2));

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // A new style for each attempt keeps the strings read by one attempt out of the next.
    const auto read_fresh = [this](CMorvekArchiveBase* archive)
    { return CMorvekString3DInfo::Create(m_document)->ReadFromArchive(archive); };
    {
        Testing::ScopedLastReadVersion version(10014);
        CMorvekString3DInfo* read = Style();
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(read->ReadFromArchive(&archive));
        // Version 10014 ends after 12 tokens; the remaining 7 are left unread, and the set stays
        // empty.
        EXPECT_EQ(archive.ReadCount(), font_and_fields);
        Strings listed;
        read->ListStrings3DReferencingThisString3DInfo(listed, true);
        EXPECT_TRUE(listed.empty());
    }
    // This version holds to the end of the test, as the two checks at the bottom need the set to
    // be read too.
    Testing::ScopedLastReadVersion version(10015);
    CMorvekString3DInfo* read = Style();
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    Strings listed;
    read->ListStrings3DReferencingThisString3DInfo(listed, true);
    EXPECT_EQ(listed, (Strings{kept, other}));
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, tokens));
}

// Prepared for a write, a deleted string's identifier stays in the set with index 0 until the undo: the record
// counts and writes only the others, under the indexes they are written at.
TEST_F(CMorvekString3DInfoTest, PreparedRecordLeavesOutTheIdentifiersOfDeletedStrings)
{
    CMorvekString3DInfo* style = Style();
    CMorvekString3D* kept = String();
    CMorvekString3D* deleted = String();
    CMorvekString3D* other = String();
    for (CMorvekString3D* string : {kept, deleted, other})
    {
        style->AddString3DToStrings3DReferencingThisString3DInfo(string);
    }
    // Marking leaves the string in its table and in the set, unlike destroying it.
    deleted->MarkAsDeleted(true);
    const auto write = [style](CMorvekArchiveBase* archive) { return style->WriteIntoArchive(archive); };
    const std::size_t font_and_fields = 9 + 3;
    const std::wstring uuid = m_document->UUID().ToText();

    // Until the undo, the entities carry the indexes they are written at. Both checks of the
    // record must stay between the two calls, and the undo must follow before anything relies on
    // the usual indexes again.
    Container()->PrepareToWriteIntoArchive();
    const ArchiveTokens prepared = Testing::WrittenTokens(write);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));
    Container()->PrepareToWriteIntoArchiveUndo();
    ASSERT_EQ(prepared.size(), font_and_fields + 1 + 2 * 3);
    // The count is 2, and each identifier is written as index, document and kind. With the deleted
    // string between them left out, the two live strings are numbered 1 and 2 without a gap.
    EXPECT_EQ(ArchiveTokens(prepared.begin() + font_and_fields, prepared.end()),
              (ArchiveTokens{Testing::U(2), Testing::U(1), Testing::S(uuid), Testing::U(ENTITY_STRING_3D),
                             Testing::U(2), Testing::S(uuid), Testing::U(ENTITY_STRING_3D)}));

    const ArchiveTokens restored = Testing::WrittenTokens(write);
    // Outside the bracket the deleted string is written as well: 12 + 1 + 3 * 3 = 22 tokens.
    ASSERT_EQ(restored.size(), font_and_fields + 1 + 3 * 3);
    EXPECT_EQ(restored[font_and_fields], Testing::U(3)) << "the undo gives the deleted string its index back";
}

TEST_F(CMorvekString3DInfoTest, CopyLandsInTheScratchDocumentWithTheFieldsAndNoStrings)
{
    CMorvekString3DInfo* style = Style();
    style->SetName(L"Title");
    CMorvekFont font;
    font.SetFontName(L"Serif");
    style->SetFont(font);
    style->SetAspectRatio(2.0);
    style->SetDepth(0.5);
    style->SetIsLeftJustified(true);
    // The original needs a string in its set, or the empty list of the copy would show nothing.
    style->AddString3DToStrings3DReferencingThisString3DInfo(String());

    auto* copy = dynamic_cast<CMorvekString3DInfo*>(style->MakeCopy());
    ASSERT_NE(copy, nullptr);
    // The copy belongs to the container's temporary document and not to the one that holds the
    // original.
    EXPECT_EQ(copy->ID().Document(), Container()->TheTempDocument());
    EXPECT_EQ(copy->Name(), L"Title");
    EXPECT_EQ(copy->Font(), font);
    EXPECT_EQ(copy->AspectRatio(), 2.0);
    EXPECT_EQ(copy->Depth(), 0.5);
    EXPECT_TRUE(copy->IsLeftJustified());
    Strings listed;
    copy->ListStrings3DReferencingThisString3DInfo(listed, true);
    EXPECT_TRUE(listed.empty());
}

TEST_F(CMorvekString3DInfoTest, ListingSkipsDeletedUnlessAskedAndAppends)
{
    CMorvekString3DInfo* style = Style();
    CMorvekString3D* live = String();
    CMorvekString3D* deleted = String();
    deleted->MarkAsDeleted(true);
    style->AddString3DToStrings3DReferencingThisString3DInfo(live);
    style->AddString3DToStrings3DReferencingThisString3DInfo(deleted);
    // Adding null leaves the set unchanged, as the listings below show.
    style->AddString3DToStrings3DReferencingThisString3DInfo(nullptr);
    Strings listed;
    style->ListStrings3DReferencingThisString3DInfo(listed, false);
    EXPECT_EQ(listed, Strings{live});
    // The list is not cleared first: it already holds the live string, and this call adds the live
    // and the deleted one after it.
    style->ListStrings3DReferencingThisString3DInfo(listed, true);
    EXPECT_EQ(listed, (Strings{live, live, deleted}));
}

// Destroying a string changes an identifier of the set in place; the set must still find and remove the others.
TEST_F(CMorvekString3DInfoTest, SetStaysSearchableWhenAStringIsDestroyed)
{
    CMorvekString3DInfo* style = Style();
    CMorvekString3D* first = String();
    CMorvekString3D* second = String();
    CMorvekString3D* third = String();
    for (CMorvekString3D* string : {first, second, third})
    {
        style->AddString3DToStrings3DReferencingThisString3DInfo(string);
    }
    // The order of the calls is the point: an identifier changes while it is inside the set, and
    // only then is a string added and another removed. If the search relied on an order the change
    // had broken, it could miss the second string.
    CMorvekEntity::Destroy(first);
    CMorvekString3D* fourth = String();
    style->AddString3DToStrings3DReferencingThisString3DInfo(fourth);
    style->RemoveString3DFromStrings3DReferencingThisString3DInfo(second);
    Strings listed;
    style->ListStrings3DReferencingThisString3DInfo(listed, true);
    // The strings left are listed in the order they were added.
    EXPECT_EQ(listed, (Strings{third, fourth}));
}

} // namespace
} // namespace Morvek
