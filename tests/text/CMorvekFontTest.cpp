/*
 * Checks the font value: its record in several file versions, its style flags, its equality and
 * its property table. The record tests replay token lists through the reader under a chosen
 * last-read version, since that version and not the record itself decides the layout. The flag
 * tests set the same flags by two routes, the setters and the properties, which follow different
 * rules.
 */
#include "text/CMorvekFont.h"

#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::S;
using Testing::U;

class CMorvekFontTest : public FreshContainerTest
{
protected:
    // Both values differ from those of a new font, so a reader that leaves the files and flags
    // alone can be told from one that resets them.
    static CMorvekFont Preset()
    {
        CMorvekFont font;
        font.SetFontFileNormal(L"keep.ttf");
        font.SetItalic(true);
        return font;
    }
};

// Each version reads its own layout and nothing more; older files keep the files and flags the font had.
TEST_F(CMorvekFontTest, ReaderFollowsTheVersionOfTheFile)
{
    // Version 10007 holds only the name and the size, so the preset's file and italic flag remain.
    // Version 10009 adds four files and three flags. Up to there the size is a whole number, and
    // 144 reads as 12.0; version 10010 stores it as a double, and 2.5 reads as 2.5.
    const struct
    {
        uint32_t version;
        ArchiveTokens tokens;
        double size;
        std::wstring normal;
        bool bold;
        bool italic;
    } cases[] = {
        {10007, {S(L"Sans"), U(144)}, 12.0, L"keep.ttf", false, true},
        {10009,
         {S(L"Sans"), U(144), S(L"n.ttf"), S(L"b.ttf"), S(L"bi.ttf"), S(L"i.ttf"), B(true), B(true), B(false)},
         12.0,
         L"n.ttf",
         true,
         true},
        {10010,
         {S(L"Sans"), D(2.5), S(L"n.ttf"), S(L"b.ttf"), S(L"bi.ttf"), S(L"i.ttf"), B(false), B(false), B(true)},
         2.5,
         L"n.ttf",
         false,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        // The version is set for this scope only, so that each case reads under its own.
        Testing::ScopedLastReadVersion version(c.version);
        CMorvekFont font = Preset();
        Testing::TokenArchive archive(c.tokens);
        ASSERT_TRUE(font.ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
        EXPECT_EQ(font.FontName(), L"Sans");
        EXPECT_EQ(font.FontSize(), c.size);
        EXPECT_EQ(font.FontFileNormal(), c.normal.c_str());
        EXPECT_EQ(font.IsBold(), c.bold);
        EXPECT_EQ(font.IsItalic(), c.italic) << "the reader stores the flags as they are";
        // Each attempt starts from a new font, so nothing read by one attempt carries over into
        // the next.
        EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(
            [](CMorvekArchiveBase* a)
            {
                CMorvekFont fresh;
                return fresh.ReadFromArchive(a);
            },
            c.tokens));
    }
}

TEST_F(CMorvekFontTest, WriterWritesTheCurrentLayoutAndStopsAtTheFirstFailure)
{
    CMorvekFont font;
    font.SetFontName(L"Serif");
    font.SetFontSize(3.0);
    font.SetFontFileNormal(L"n");
    font.SetFontFileBold(L"b");
    font.SetFontFileBoldItalic(L"bi");
    font.SetFontFileItalic(L"i");
    font.SetBoldItalic(true);
    const auto write = [&font](CMorvekArchiveBase* archive) { return font.WriteIntoArchive(archive); };
    // The bold italic file comes before the italic one, while among the flags the bold italic one
    // comes last. Changing either order would make existing files read wrongly without an error,
    // as the neighbouring tokens have the same kind.
    EXPECT_EQ(Testing::WrittenTokens(write),
              (ArchiveTokens{S(L"Serif"), D(3.0), S(L"n"), S(L"b"), S(L"bi"), S(L"i"), B(false), B(false), B(true)}));
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));

    // Without this the reader would follow whatever version was read last instead of the layout
    // just written.
    Testing::ScopedLastReadVersion version(CMorvekDocumentsContainer::kCurrentVersion);
    CMorvekFont read;
    Testing::TokenArchive archive(Testing::WrittenTokens(write));
    ASSERT_TRUE(read.ReadFromArchive(&archive));
    EXPECT_EQ(read, font);
}

// The setters keep the flags exclusive; the properties store what they are given.
TEST_F(CMorvekFontTest, OnlyTheSettersKeepTheStyleFlagsExclusive)
{
    CMorvekFont font;
    font.SetItalic(true);
    // Turning bold on turns italic off, the flag set just before.
    font.SetBold(true);
    EXPECT_TRUE(font.IsBold());
    EXPECT_FALSE(font.IsItalic());
    font.SetBoldItalic(true);
    font.SetBold(false);
    EXPECT_TRUE(font.IsBoldItalic()) << "turning a flag off touches no other";

    CMorvekFont edited;
    // Indexes 6 and 7 are the bold and italic properties. Changed this way, both flags end up on
    // together.
    edited.DataMemberValueChanged(true, 6);
    edited.DataMemberValueChanged(true, 7);
    EXPECT_TRUE(edited.IsBold());
    EXPECT_TRUE(edited.IsItalic());
}

TEST_F(CMorvekFontTest, EqualityIsExact)
{
    EXPECT_EQ(CMorvekFont(), CMorvekFont());
    // File names that differ only in the case of a letter make the fonts different.
    CMorvekFont upper;
    upper.SetFontFileNormal(L"Font.ttf");
    CMorvekFont lower;
    lower.SetFontFileNormal(L"font.ttf");
    EXPECT_NE(upper, lower);
    CMorvekFont nan;
    // NaN is unequal to itself, so a font with such a size is not even equal to itself.
    nan.SetFontSize(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(nan != nan);
}

TEST_F(CMorvekFontTest, PropertiesNameEveryField)
{
    CMorvekFont font;
    const struct
    {
        const wchar_t* name;
        CMorvekDataMembersManager::enumDataMemberType kind;
    } expected[] = {
        {L"Font Name", CMorvekDataMembersManager::DATA_MEMBER_STRING},
        {L"Font File Normal", CMorvekDataMembersManager::DATA_MEMBER_STRING},
        {L"Font File Bold", CMorvekDataMembersManager::DATA_MEMBER_STRING},
        {L"Font File Bold Italic", CMorvekDataMembersManager::DATA_MEMBER_STRING},
        {L"Font File Italic", CMorvekDataMembersManager::DATA_MEMBER_STRING},
        {L"Font Size", CMorvekDataMembersManager::DATA_MEMBER_DOUBLE},
        {L"IsBold", CMorvekDataMembersManager::DATA_MEMBER_BOOL},
        {L"IsItalic", CMorvekDataMembersManager::DATA_MEMBER_BOOL},
        {L"IsBoldItalic", CMorvekDataMembersManager::DATA_MEMBER_BOOL},
    };
    // The position in this table is the index a property is changed by, so a reordering breaks
    // callers that pass numbers. The count is asserted first because the loop indexes the table
    // with it.
    ASSERT_EQ(font.DataMembersCount(), 9);
    for (int index = 0; index < 9; ++index)
    {
        CMorvekDataMembersManager::enumDataMemberType kind{};
        CMorvekString name;
        EXPECT_NE(font.DataMember(index, &kind, &name, false), nullptr);
        EXPECT_EQ(name, expected[index].name);
        EXPECT_EQ(kind, expected[index].kind) << index;
    }
    // One past the last index answers null and does not fail.
    EXPECT_EQ(font.DataMember(9, nullptr, nullptr, false), nullptr);
    font.DataMemberValueChanged(CMorvekString(L"Mono"), 0);
    // The type of the value has to fit the property: a string for index 0, a double for index 5.
    font.DataMemberValueChanged(7.0, 5);
    EXPECT_EQ(font.FontName(), L"Mono");
    EXPECT_EQ(font.FontSize(), 7.0);
}

} // namespace
} // namespace Morvek
