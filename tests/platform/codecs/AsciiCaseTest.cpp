#include "platform/codecs/AsciiCase.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{

using MorvekCodecs::CompareIgnoringAsciiCase;
using MorvekCodecs::EqualsIgnoringAsciiCase;

TEST(AsciiCaseTest, OnlyAsciiLettersFold)
{
    EXPECT_TRUE(EqualsIgnoringAsciiCase(std::string_view("InprocServer32"), std::string_view("INPROCserver32")));
    EXPECT_TRUE(EqualsIgnoringAsciiCase(std::u16string_view(u"-WaIt"), std::u16string_view(u"-wait")));
    // Unicode would fold these to ASCII letters or to each other.
    EXPECT_FALSE(EqualsIgnoringAsciiCase(std::wstring_view(L"\u212Am"), std::wstring_view(L"km")));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(std::wstring_view(L"M\u0130L"), std::wstring_view(L"mil")));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(std::wstring_view(L"\u00c9"), std::wstring_view(L"\u00e9")));
    // Neighbours of the letters stay apart: "@" and "[" border "A" and "Z", "`" and "{" border "a" and "z".
    EXPECT_FALSE(EqualsIgnoringAsciiCase(std::string_view("@["), std::string_view("`{")));
}

TEST(AsciiCaseTest, OrdersByFoldedUnitsThenLength)
{
    EXPECT_EQ(CompareIgnoringAsciiCase(std::string_view("ABC"), std::string_view("abc")), 0);
    EXPECT_LT(CompareIgnoringAsciiCase(std::string_view("abc"), std::string_view("ABD")), 0);
    EXPECT_LT(CompareIgnoringAsciiCase(std::string_view("ab"), std::string_view("ABC")), 0);
    EXPECT_GT(CompareIgnoringAsciiCase(std::string_view("B"), std::string_view("a")), 0);
    // "_" lies between the capitals and the small letters: once they fold, it sorts before every letter.
    EXPECT_GT(CompareIgnoringAsciiCase(std::string_view("Z"), std::string_view("_")), 0);
    // UTF-8 bytes count as unsigned, so a non-ASCII name sorts after every ASCII one, as its code point does.
    EXPECT_GT(CompareIgnoringAsciiCase(std::string_view("\xc3\xa9"), std::string_view("z")), 0);
    EXPECT_GT(CompareIgnoringAsciiCase(std::wstring_view(L"\u00e9"), std::string_view("z")), 0);
}

} // namespace
