/*
 * Pins the behaviour of the wide string class: construction, comparison, editing, number
 * conversion, UTF-8 conversion and the search for a moved file. Rules with many variants sit in
 * tables, where each row becomes a test of its own and a small printer names it in listings. The
 * file search runs against a real scratch folder, because its answer depends on which files exist.
 * One fixture switches the process locale and restores it, as that state is shared by the whole
 * program.
 */
#include "foundation/CMorvekString.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using Morvek::CMorvekString;

// Takes the length from the string itself, so a wrong Length() or a stray zero inside the text
// makes a comparison fail.
std::wstring Text(const CMorvekString& s)
{
    return std::wstring(static_cast<const wchar_t*>(s), s.Length());
}

// Short, readable names for the table rows in test listings.
std::string Narrow(const wchar_t* text)
{
    // The returned std::string copies the bytes before the local string, which owns the converted
    // text, is destroyed.
    CMorvekString s(text);
    return static_cast<const char*>(s);
}

TEST(CMorvekStringTest, EmptyFormsCompareEqual)
{
    const CMorvekString constructed;
    const CMorvekString from_empty(L"");
    const CMorvekString from_null_wide(static_cast<const wchar_t*>(nullptr));
    const CMorvekString from_null_narrow(static_cast<const char*>(nullptr));
    EXPECT_EQ(constructed, from_empty);
    EXPECT_EQ(constructed, from_null_wide);
    EXPECT_EQ(constructed, from_null_narrow);
    EXPECT_TRUE(constructed == static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(constructed == static_cast<const char*>(nullptr));
    EXPECT_TRUE(constructed.IsEmpty());
    EXPECT_EQ(constructed.FirstCh(), 0);
    EXPECT_EQ(constructed.LastCh(), 0);
    EXPECT_LT(constructed, CMorvekString(L"a"));
}

TEST(CMorvekStringTest, WritableTextOfAnEmptyStringIsItsOwn)
{
    CMorvekString first;
    CMorvekString second;
    // The non-const conversion hands out memory that the caller may write to. If empty strings
    // shared one buffer, a write through the first would show up in the second.
    wchar_t* first_text = first;
    wchar_t* second_text = second;
    EXPECT_NE(first_text, second_text);
    ASSERT_NE(first_text, nullptr);
    EXPECT_EQ(*first_text, 0);
}

TEST(CMorvekStringTest, CopiesAreIndependent)
{
    CMorvekString original(L"abc");
    CMorvekString copy(original);
    CMorvekString assigned;
    assigned = original;
    // Writes straight into the buffer, past the class's own operators. Copies that still shared
    // the buffer with the original would turn into "xbc" here.
    static_cast<wchar_t*>(original)[0] = L'x';
    original += L"d";
    EXPECT_EQ(original, L"xbcd");
    EXPECT_EQ(copy, L"abc");
    EXPECT_EQ(assigned, L"abc");

    // Through a second name, as a self-assignment arrives in real code.
    const CMorvekString& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned, L"abc");
    CMorvekString moved(std::move(copy));
    EXPECT_EQ(moved, L"abc");
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(CMorvekStringTest, AppendingTheZeroCharacterChangesNothing)
{
    CMorvekString s(L"ab");
    // A counted zero would make the length 3 and leave a terminator in the middle of the text,
    // hiding whatever is appended after it from readers that stop at zero.
    s += L'\0';
    EXPECT_EQ(s.Length(), 2u);
    EXPECT_EQ((s + L'\0').Length(), 2u);
    EXPECT_EQ(s + L'c', L"abc");
    EXPECT_EQ(s + CMorvekString(L"cd"), L"abcd");
    s += static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(s, L"ab");
}

TEST(CMorvekStringTest, IntegerConstructors)
{
    EXPECT_EQ(CMorvekString(-5), L"-5");
    EXPECT_EQ(CMorvekString(0), L"0");
    // Spelled as a subtraction because 2147483648 does not fit an int: its negation would have a
    // wider type and would not test the int constructor.
    EXPECT_EQ(CMorvekString(-2147483647 - 1), L"-2147483648");
    unsigned int lvalue = 4294967295u;
    EXPECT_EQ(CMorvekString(lvalue), L"4294967295");
    // Unsigned rvalues and constants must not fall through to the int constructor and come out as -1.
    EXPECT_EQ(CMorvekString(4294967295u), L"4294967295");
    const unsigned int constant = 3000000000u;
    EXPECT_EQ(CMorvekString(constant), L"3000000000");
}

TEST(CMorvekStringTest, ComparisonsAreOrdinalAndCaseSensitive)
{
    const CMorvekString a(L"a");
    const CMorvekString ab(L"ab");
    const CMorvekString b(L"b");
    const CMorvekString upper_b(L"B");
    EXPECT_LT(a, ab);
    EXPECT_LT(ab, b);
    // Order goes by code value, so "B" (66) comes before "a" (97). A text that is the beginning of
    // another one comes before it.
    EXPECT_LT(upper_b, a);
    EXPECT_LE(a, a);
    EXPECT_GE(b, ab);
    EXPECT_GT(b, a);
    EXPECT_NE(a, upper_b);
    EXPECT_TRUE(ab != L"a");
    EXPECT_TRUE(ab != "abc");
    EXPECT_FALSE(ab == "a");
    // Narrow text is compared as UTF-8: the two bytes c3 bc stand for the single unit 00fc.
    EXPECT_TRUE(CMorvekString(L"J\u00fcrgen") == "J\xc3\xbcrgen");
}

TEST(CMorvekStringTest, CharacterQueries)
{
    CMorvekString s(L"x\u00e9z");
    EXPECT_EQ(s.FirstCh(), L'x');
    EXPECT_EQ(s.LastCh(), L'z');
    EXPECT_EQ(s[1], L'\u00e9');
    // The index gives a writable reference. With the accented unit overwritten, HasUnicode() turns
    // false, so its answer follows the current text.
    s[1] = L'y';
    EXPECT_EQ(s, L"xyz");
    EXPECT_FALSE(s.HasUnicode());
    // The border lies between 7f, the last ASCII code, and 80.
    EXPECT_TRUE(CMorvekString(L"\u0080").HasUnicode());
    EXPECT_FALSE(CMorvekString(L"\u007f").HasUnicode());
}

// One text and pattern with the answers of the three search methods, which have to agree on what
// counts as a match.
struct SearchCase
{
    const wchar_t* text;
    const wchar_t* sub;
    // Index of the match, or -1 when there is none; the same holds for the last match.
    int find;
    int find_last;
    int count;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// parameter type. Without it, the listing would show the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << '"' << Narrow(c.text) << "\" in \"" << Narrow(c.sub) << '"';
}

class CMorvekStringSearchTest : public testing::TestWithParam<SearchCase>
{
};

// FindLast follows the same left-to-right matches as Find and Count and answers the last of them.
// A search from the right end would give 1 for "aa" in "aaa", where 0 is expected.
TEST_P(CMorvekStringSearchTest, ScansLeftToRightWithoutOverlap)
{
    const SearchCase& c = GetParam();
    const CMorvekString text(c.text);
    EXPECT_EQ(text.Find(CMorvekString(c.sub)), c.find);
    EXPECT_EQ(text.FindLast(CMorvekString(c.sub)), c.find_last);
    EXPECT_EQ(text.Count(CMorvekString(c.sub)), c.count);
}

// An empty pattern matches nowhere, rather than at each position. In "aaaa" the pattern "aa"
// matches at 0, the scan resumes at 2 and matches again, which gives 0, 2 and a count of 2.
const SearchCase kSearchCases[] = {
    {L"a/b/c", L"/", 1, 3, 2},
    // After the match at 0 the scan resumes at 2, so the overlapping match at 1 is never seen.
    {L"aaa", L"aa", 0, 0, 1},
    {L"aaaa", L"aa", 0, 2, 2},
    {L"abab", L"ab", 0, 2, 2},
    {L"abc", L"", -1, -1, 0},
    {L"abc", L"x", -1, -1, 0},
    {L"", L"a", -1, -1, 0},
    {L"ab", L"abc", -1, -1, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, CMorvekStringSearchTest, testing::ValuesIn(kSearchCases));

TEST(CMorvekStringTest, FindCharacter)
{
    const CMorvekString s(L"a/b/c");
    EXPECT_EQ(s.Find(L'/'), 1);
    EXPECT_EQ(s.FindLast(L'/'), 3);
    EXPECT_EQ(s.Find(L'x'), -1);
    EXPECT_EQ(s.FindLast(L'x'), -1);
    // The terminator is no part of the text, so looking for the zero character fails instead of
    // answering the length.
    EXPECT_EQ(s.Find(L'\0'), -1);
    EXPECT_EQ(s.FindLast(L'\0'), -1);
}

struct ReplaceCase
{
    const wchar_t* text;
    const wchar_t* from;
    const wchar_t* to;
    const wchar_t* expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << '"' << Narrow(c.from) << "\" to \"" << Narrow(c.to) << "\" in \"" << Narrow(c.text) << '"';
}

class CMorvekStringReplaceTest : public testing::TestWithParam<ReplaceCase>
{
};

// Replacement is a single pass over the old text, and what it inserts is not scanned again. In
// "aaa", "aa" becomes "b" and the remaining "a" is copied, which gives "ba". An empty pattern
// leaves the text alone.
TEST_P(CMorvekStringReplaceTest, ReplacesEachOccurrenceOnce)
{
    const ReplaceCase& c = GetParam();
    CMorvekString text(c.text);
    text.Replace(CMorvekString(c.from), CMorvekString(c.to));
    EXPECT_EQ(Text(text), c.expected);
}

const ReplaceCase kReplaceCases[] = {
    // The replacement contains what it replaces: a search-and-repeat loop would never end.
    {L"banana", L"a", L"aa", L"baanaanaa"},
    {L"aaa", L"aa", L"b", L"ba"},
    {L"abc", L"", L"x", L"abc"},
    {L"abc", L"abc", L"", L""},
    {L"x.y.z", L".", L"::", L"x::y::z"},
    {L"", L"a", L"b", L""},
    {L"abc", L"d", L"e", L"abc"},
};

INSTANTIATE_TEST_SUITE_P(Table, CMorvekStringReplaceTest, testing::ValuesIn(kReplaceCases));

TEST(CMorvekStringTest, ReplaceCh)
{
    CMorvekString s(L"a/b/c");
    s.ReplaceCh(L'/', L'-');
    EXPECT_EQ(s, L"a-b-c");
}

// One edit applied to a text in place. Methods that return a new string are assigned back inside
// the row's function, so both kinds fit the same table.
struct EditCase
{
    const wchar_t* name;
    const wchar_t* text;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    void (*edit)(CMorvekString&);
    const wchar_t* expected;
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << Narrow(c.name);
}

class CMorvekStringEditTest : public testing::TestWithParam<EditCase>
{
};

TEST_P(CMorvekStringEditTest, Edits)
{
    const EditCase& c = GetParam();
    CMorvekString text(c.text);
    c.edit(text);
    EXPECT_EQ(Text(text), c.expected) << c.name;
}

// TruncateAfter(n) keeps the first n units and TruncateBefore(n) drops them. Both accept 0 up to
// the length; an n outside that range leaves the text as it is rather than clearing it. The
// extension starts after the last dot of the whole text, even when that dot belongs to a folder,
// so "dir.d/file" has the extension "d/file". Path() turns both kinds of slash into the given
// separator, while SetPath() turns only backslashes and only when the separator is a forward
// slash.
const EditCase kEditCases[] = {
    {L"trim blanks, tabs, line feeds", L" \t\nab c\n\t ", [](CMorvekString& s) { s.Trim(); }, L"ab c"},
    {L"trim keeps carriage return", L" ab\r\n", [](CMorvekString& s) { s.Trim(); }, L"ab\r"},
    {L"trim keeps leading carriage return", L"\rab", [](CMorvekString& s) { s.Trim(); }, L"\rab"},
    {L"trim only blanks", L" \t\n ", [](CMorvekString& s) { s.Trim(); }, L""},
    {L"truncate after 2", L"abcd", [](CMorvekString& s) { s.TruncateAfter(2); }, L"ab"},
    {L"truncate after 0", L"abcd", [](CMorvekString& s) { s.TruncateAfter(0); }, L""},
    {L"truncate after length", L"abcd", [](CMorvekString& s) { s.TruncateAfter(4); }, L"abcd"},
    {L"truncate after beyond", L"abcd", [](CMorvekString& s) { s.TruncateAfter(5); }, L"abcd"},
    {L"truncate after -1", L"abcd", [](CMorvekString& s) { s.TruncateAfter(-1); }, L"abcd"},
    {L"truncate before 1", L"abcd", [](CMorvekString& s) { s.TruncateBefore(1); }, L"bcd"},
    {L"truncate before length", L"abcd", [](CMorvekString& s) { s.TruncateBefore(4); }, L""},
    {L"truncate before beyond", L"abcd", [](CMorvekString& s) { s.TruncateBefore(5); }, L"abcd"},
    {L"truncate before -1", L"abcd", [](CMorvekString& s) { s.TruncateBefore(-1); }, L"abcd"},
    {L"truncate empty", L"", [](CMorvekString& s) { s.TruncateBefore(0); }, L""},
    // Lower-casing covers all of Unicode and ignores the process locale.
    {L"lower", L"AbC \u00c4\u00d6\u00dc \u0391\u03a9 \u0416", [](CMorvekString& s) { s.ToLower(); },
     L"abc \u00e4\u00f6\u00fc \u03b1\u03c9 \u0436"},
    {L"path backslash", L"a/b\\c.txt", [](CMorvekString& s) { s = s.Path(L'\\'); }, L"a\\b\\"},
    {L"path slash", L"a\\b/c.txt", [](CMorvekString& s) { s = s.Path(L'/'); }, L"a/b/"},
    {L"path of a bare name", L"c.txt", [](CMorvekString& s) { s = s.Path(L'\\'); }, L""},
    {L"path at the root", L"\\c.txt", [](CMorvekString& s) { s = s.Path(L'\\'); }, L"\\"},
    {L"remove path after later backslash", L"a/b\\c.txt", [](CMorvekString& s) { s.RemovePath(); }, L"c.txt"},
    {L"remove path after later slash", L"a\\b/c", [](CMorvekString& s) { s.RemovePath(); }, L"c"},
    {L"remove path of a bare name", L"c", [](CMorvekString& s) { s.RemovePath(); }, L"c"},
    {L"remove ext", L"archive.tar.gz", [](CMorvekString& s) { s.RemoveExt(); }, L"archive.tar"},
    {L"remove ext uses the last dot anywhere", L"dir.d/file", [](CMorvekString& s) { s.RemoveExt(); }, L"dir"},
    {L"remove ext without dot", L"readme", [](CMorvekString& s) { s.RemoveExt(); }, L"readme"},
    {L"extension", L"archive.tar.gz", [](CMorvekString& s) { s = s.Extension(); }, L"gz"},
    {L"extension across a folder", L"dir.d/file", [](CMorvekString& s) { s = s.Extension(); }, L"d/file"},
    {L"extension without dot", L"readme", [](CMorvekString& s) { s = s.Extension(); }, L""},
    {L"replace extension", L"a.b.c", [](CMorvekString& s) { s.ReplaceExtension(L"txt"); }, L"a.b.txt"},
    {L"replace extension without dot", L"readme", [](CMorvekString& s) { s.ReplaceExtension(L"txt"); }, L"readme.txt"},
    {L"replace extension after a trailing dot", L"a.", [](CMorvekString& s) { s.ReplaceExtension(L"txt"); }, L"a.txt"},
    {L"set path strips drive, keeps folders", L"E:\\x\\f.txt",
     [](CMorvekString& s) { s.SetPath(CMorvekString(L"F:\\dir"), L'\\'); }, L"F:\\dir\\\\x\\f.txt"},
    {L"set path turns only backslashes", L"f.txt", [](CMorvekString& s) { s.SetPath(CMorvekString(L"a/b\\c"), L'/'); },
     L"a/b/c/f.txt"},
    {L"set path keeps slashes under backslash", L"f.txt",
     [](CMorvekString& s) { s.SetPath(CMorvekString(L"a/b\\c"), L'\\'); }, L"a/b\\c\\f.txt"},
    {L"set path with trailing separator", L"f.txt",
     [](CMorvekString& s) { s.SetPath(CMorvekString(L"/home/u/"), L'/'); }, L"/home/u/f.txt"},
    // The path is the string itself: it must be read before the string loses its drive.
    {L"set path under itself", L"E:\\x\\f.txt", [](CMorvekString& s) { s.SetPath(s, L'\\'); },
     L"E:\\x\\f.txt\\\\x\\f.txt"},
    {L"set path empty", L"E:\\f.txt", [](CMorvekString& s) { s.SetPath(CMorvekString(), L'\\'); }, L"E:\\f.txt"},
    {L"system slash", L"a/b\\c/d", [](CMorvekString& s) { s.ReplaceSlashWithSystemSlash(); }, L"a\\b\\c\\d"},
};

// SetPath traced on the drive row: "E:" is cut from the text, which keeps its leading backslash,
// and a separator is put between the new path and the rest. That is why two backslashes follow
// "dir". A path that already ends in the separator gets no second one, and an empty path leaves
// even the drive in place.
INSTANTIATE_TEST_SUITE_P(Table, CMorvekStringEditTest, testing::ValuesIn(kEditCases));

struct ParseCase
{
    const wchar_t* text;
    std::vector<wchar_t> separators; // empty: the default ones
    // What the vector holds before the call; parsing has to keep it and append behind it.
    std::vector<double> before;
    std::vector<double> expected;
};

// Cut to 20 characters, since the rows with the longest tokens would swamp the listing.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << '"' << Narrow(c.text).substr(0, 20) << '"';
}

class CMorvekStringParseValuesTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(CMorvekStringParseValuesTest, AppendsTheNumbers)
{
    const ParseCase& c = GetParam();
    std::vector<double> values = c.before;
    const CMorvekString text(c.text);
    // An empty list in the row stands for the call without separators, not for a call that passes
    // an empty list.
    if (c.separators.empty())
    {
        text.ParseValues(values);
    }
    else
    {
        text.ParseValues(values, c.separators);
    }
    EXPECT_EQ(values, c.expected);
}

// The table below keeps bare pointers into these texts. They therefore have to be objects that
// live as long as the program and stand above the table, because namespace-scope objects of one
// source file are initialised from top to bottom.
const std::wstring kDigits49(49, L'1');
const std::wstring kDigits50(50, L'1');
const std::wstring kLongTokenText = L"1 " + kDigits50 + L" 3";
const std::wstring kLongestTokenText = L"1 " + kDigits49 + L" 3";

// Runs of separators count as one, and separators at either end add nothing. Yet a text without a
// single token gives one 0 rather than no value. A token is read as far as it is a number:
// "2.5abc" gives 2.5 and "x" gives 0. With ';' as the separator, "1,2" is one token and gives 1.
const ParseCase kParseCases[] = {
    {L" 1, 2,,3 ", {}, {}, {1, 2, 3}},
    {L"", {}, {}, {0}},
    {L" ,\t\n", {}, {}, {0}},
    // A carriage return is no default separator: the token "\r" reads as 0.
    {L"1 \r\n2", {}, {}, {1, 0, 2}},
    {L"1e3\t-4.5\n0.25", {}, {}, {1000, -4.5, 0.25}},
    {L"2.5abc x", {}, {}, {2.5, 0}},
    {L";1;2;;3;", {L';'}, {}, {1, 2, 3}},
    {L"1,2", {L';'}, {}, {1}},
    {L"1", {}, {7, 8}, {7, 8, 1}},
    {kLongestTokenText.c_str(), {}, {}, {1, 1.1111111111111111e48, 3}},
    // A token of 50 units ends the parse: the values before it stay, it and the rest are dropped.
    {kLongTokenText.c_str(), {}, {}, {1}},
};

INSTANTIATE_TEST_SUITE_P(Table, CMorvekStringParseValuesTest, testing::ValuesIn(kParseCases));

TEST(CMorvekStringTest, ReadsNumbers)
{
    EXPECT_DOUBLE_EQ(CMorvekString(L"2.5").ToDouble(), 2.5);
    // Leading blanks are skipped and reading stops at the first unit that no longer fits. A text
    // that does not begin with a number gives 0, so the result alone cannot tell "abc" from "0".
    EXPECT_DOUBLE_EQ(CMorvekString(L"  -3.25xyz").ToDouble(), -3.25);
    EXPECT_DOUBLE_EQ(CMorvekString(L"abc").ToDouble(), 0.0);
    EXPECT_EQ(CMorvekString(L"42abc").ToLong(), 42);
    EXPECT_EQ(CMorvekString(L"-7").ToLong(), -7);
    EXPECT_EQ(CMorvekString(L"x").ToLong(), 0);
    // The platform's long is 64 bits here.
    EXPECT_EQ(CMorvekString(L"3000000000").ToLong(), 3000000000L);
}

TEST(CMorvekStringTest, FromFloatMatchesPrintf)
{
    EXPECT_EQ(CMorvekString::FromFloat(0.1), L"0.1");
    EXPECT_EQ(CMorvekString::FromFloat(1.0 / 3), L"0.333333333333333");
    // Chosen for the edges of the format: signed zero, the smallest and very large magnitudes, and
    // numbers with more than 15 digits. For instance, 123456789012345678 comes out as
    // 1.23456789012346e+17.
    const double values[] = {0.0, -2.5, 1e20, 1e-5, 123456789012345678.0, 1.0 / 7, -0.0, 1e300, 5e-324};
    for (const double value : values)
    {
        char expected[64];
        // This follows the process locale, so the comparison needs a locale whose decimal sign is
        // a point.
        std::snprintf(expected, sizeof expected, "%.15g", value);
        CMorvekString text = CMorvekString::FromFloat(value);
        EXPECT_STREQ(static_cast<const char*>(text), expected);
    }
}

// Qt sets the process locale from the environment, so a comma-decimal locale must not change how numbers are
// read and written.
class CMorvekStringLocaleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a std::string because the pointer that setlocale returns may be overwritten
        // by the next call.
        m_previous = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        {
            // A skip in SetUp leaves out the test body but still runs TearDown, which finds the
            // saved name already filled in.
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

    std::string m_previous;
};

TEST_F(CMorvekStringLocaleTest, NumbersIgnoreACommaDecimalLocale)
{
    // Proves that the comma locale is really in force. Without this, the checks below could pass
    // without testing anything.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5");

    EXPECT_EQ(CMorvekString::FromFloat(0.1), L"0.1");
    EXPECT_EQ(CMorvekString::FromFloat(1.0 / 3), L"0.333333333333333");
    EXPECT_DOUBLE_EQ(CMorvekString(L"2.5").ToDouble(), 2.5);
    std::vector<double> values;
    CMorvekString(L"1.5 2.5").ParseValues(values);
    EXPECT_EQ(values, (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(CMorvekString(-5), L"-5");
    unsigned int max = 4294967295u;
    EXPECT_EQ(CMorvekString(max), L"4294967295");
    CMorvekString upper(L"\u00c4B");
    upper.ToLower();
    EXPECT_EQ(upper, L"\u00e4b");
}

TEST(CMorvekStringTest, NarrowTextIsUtf8BothWays)
{
    CMorvekString wide(L"J\u00fcrgen \u6771\u4eac \u03a9");
    const char* expected = "J\xc3\xbcrgen \xe6\x9d\xb1\xe4\xba\xac \xce\xa9";
    EXPECT_STREQ(static_cast<const char*>(wide), expected);
    EXPECT_EQ(CMorvekString(expected), wide);
    // Length counts wide units, not bytes: 6 + 1 + 2 + 1 + 1 = 11, while the UTF-8 form takes 17
    // bytes.
    EXPECT_EQ(wide.Length(), 11u);

    // Outside the Basic Multilingual Plane a character is one unit here.
    CMorvekString astral("\xf0\x9f\x98\x80");
    EXPECT_EQ(astral.Length(), 1u);
    EXPECT_EQ(astral[0], static_cast<wchar_t>(0x1F600));
    EXPECT_STREQ(static_cast<const char*>(astral), "\xf0\x9f\x98\x80");
}

// Ill-formed UTF-8 is read on the table that every decoder of the system shares (tests/platform/codecs).
TEST(CMorvekStringTest, UnitsThatAreNoCharacterBecomeReplacementCharacters)
{
    // A unit that is no Unicode character cannot be encoded as it stands.
    CMorvekString lone_surrogate;
    // Appended by its number, because a literal may not name a surrogate. The expected bytes ef bf
    // bd are U+FFFD.
    lone_surrogate += static_cast<wchar_t>(0xD800);
    EXPECT_STREQ(static_cast<const char*>(lone_surrogate), "\xef\xbf\xbd");
}

TEST(CMorvekStringTest, EveryNarrowRequestIsRebuilt)
{
    CMorvekString s(L"ab");
    EXPECT_STREQ(static_cast<const char*>(s), "ab");
    // Changes the text after a narrow form was already handed out. A form kept from the first
    // request would still read "ab". Earlier narrow pointers are not used again after the change.
    s += L"\u00e9\u6771";
    EXPECT_STREQ(static_cast<const char*>(s), "ab\xc3\xa9\xe6\x9d\xb1");
    s = L"";
    EXPECT_STREQ(static_cast<const char*>(s), "");
}

namespace fs = std::filesystem;

// A real folder tree for the path probes, removed afterwards.
class CMorvekStringFileTest : public testing::Test
{
protected:
    // With an empty root, the relative paths below would land in the working folder of the test
    // run.
    void SetUp() override { ASSERT_FALSE(m_root.empty()); }

    void MakeFile(const fs::path& relative) const
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a search looks for it.
        std::ofstream(path) << "x";
    }
    CMorvekString Wide(const fs::path& relative) const { return CMorvekString((m_root / relative).string().c_str()); }
    // The form that the search builds: every separator a backslash.
    CMorvekString Stored(const std::string& relative) const
    {
        // Joining with "" gives the root a trailing separator. The rest is then appended as plain
        // text, which keeps doubled backslashes exactly as the test wrote them.
        CMorvekString stored(((m_root / "").string() + relative).c_str());
        stored.ReplaceSlashWithSystemSlash();
        return stored;
    }

    // Has to be declared before m_root, which is initialised from it.
    const Morvek::Testing::ScratchFolder m_scratch{"morvek-string"};
    const fs::path m_root = m_scratch.Path();
};

TEST_F(CMorvekStringFileTest, FindsTheFileItselfFirst)
{
    MakeFile("models/tex/wood.jpg");
    MakeFile("copy/wood.jpg");
    // Both places hold the file, so the answer shows that the original path is probed before the
    // directory.
    const CMorvekString original = Wide("models/tex/wood.jpg");
    CMorvekString directory = Wide("copy");
    EXPECT_EQ(original.FilenameSearch(directory), original);

    // The probe reads stored texts with backslashes too.
    CMorvekString stored = original;
    stored.ReplaceSlashWithSystemSlash();
    EXPECT_EQ(stored.FilenameSearch(directory), stored);
}

struct PlacementCase
{
    const char* placed;   // where the file lies under the root, "" for nowhere
    const char* expected; // what the search answers, relative to the root in backslash form, "" for empty
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << (*c.placed != 0 ? c.placed : "nowhere");
}

// The base fixture already is a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CMorvekStringFilenameSearchTest : public CMorvekStringFileTest, public testing::WithParamInterface<PlacementCase>
{
};

TEST_P(CMorvekStringFilenameSearchTest, FindsTheFileAtItsLevel)
{
    const PlacementCase& c = GetParam();
    if (*c.placed != 0)
    {
        MakeFile(c.placed);
    }
    const CMorvekString original = Wide("models/proj/tex/wood.jpg");
    CMorvekString directory = Wide("copy");
    const CMorvekString found = original.FilenameSearch(directory);
    EXPECT_EQ(found, *c.expected == 0 ? CMorvekString() : Stored(c.expected));
}

// For a file from models/proj/tex, the search first tries the name directly under the directory,
// then adds the original folders from the innermost outwards: tex, proj/tex, models/proj/tex. The
// first form has a doubled backslash, which the expected text has to repeat.
const PlacementCase kPlacementCases[] = {
    {"copy/wood.jpg", "copy\\\\wood.jpg"},
    {"copy/tex/wood.jpg", "copy\\tex\\wood.jpg"},
    {"copy/proj/tex/wood.jpg", "copy\\proj\\tex\\wood.jpg"},
    {"copy/models/proj/tex/wood.jpg", "copy\\models\\proj\\tex\\wood.jpg"},
    // Only whole trailing runs of folders are tried, never a level skipped.
    {"copy/proj/wood.jpg", ""},
    {"", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CMorvekStringFilenameSearchTest, testing::ValuesIn(kPlacementCases));

TEST_F(CMorvekStringFileTest, SearchChangesTheCallersDirectory)
{
    // The search normalises the directory it is given, in the caller's own variable: slashes
    // become backslashes and one trailing backslash is removed. With two at the end, one remains,
    // so callers must not count on getting their text back unchanged.
    const CMorvekString original = Wide("models/wood.jpg");
    CMorvekString directory = Wide("copy/");
    original.FilenameSearch(directory);
    EXPECT_EQ(directory, Stored("copy"));

    CMorvekString doubled = Stored("copy\\\\");
    original.FilenameSearch(doubled);
    EXPECT_EQ(doubled, Stored("copy\\"));
}

TEST_F(CMorvekStringFileTest, BareAndRelativeNames)
{
    MakeFile("copy/tex/wood.jpg");
    CMorvekString directory = Wide("copy");
    // A bare name has no levels: only the name itself and directory\\name are tried.
    EXPECT_EQ(CMorvekString(L"wood.jpg").FilenameSearch(directory), CMorvekString());
    // A relative level gets its leading backslash.
    EXPECT_EQ(CMorvekString(L"tex/wood.jpg").FilenameSearch(directory), Stored("copy\\tex\\wood.jpg"));

    // Created only now, since the search for the bare name above has to find nothing.
    MakeFile("copy/wood.jpg");
    EXPECT_EQ(CMorvekString(L"wood.jpg").FilenameSearch(directory), Stored("copy\\\\wood.jpg"));
}

// The search gives up after 999 candidates and then answers the path itself; running out of folders first answers
// empty. A path of 998 folders runs out on the 999th candidate, one of 999 folders does not.
TEST_F(CMorvekStringFileTest, SearchGivesTheOwnPathBackAfter999Candidates)
{
    // One-letter folders keep the deepest path at 999 * 2 + 8 = 2006 units before the directory is
    // added, so that the number of candidates ends the search and not the path length.
    const auto deep_path = [](int level_count)
    {
        std::wstring path;
        for (int i = 0; i < level_count; ++i)
        {
            path += L"d\\";
        }
        return CMorvekString((path + L"wood.jpg").c_str());
    };
    CMorvekString directory = Wide("copy");
    const CMorvekString deepest = deep_path(999);
    EXPECT_EQ(deepest.FilenameSearch(directory), deepest);
    EXPECT_EQ(deep_path(998).FilenameSearch(directory), CMorvekString());
}

TEST_F(CMorvekStringFileTest, SearchSkipsWhatIsNoRegularFile)
{
    // Opening a FIFO for reading would block until a writer comes; the probe must pass it by.
    fs::create_directories(m_root / "copy");
    // A FIFO takes the place of the first candidate and a folder named like the file that of the
    // second. The regular file one level further out has to be the answer.
    ASSERT_EQ(mkfifo((m_root / "copy/wood.jpg").c_str(), 0600), 0);
    fs::create_directories(m_root / "copy/tex/wood.jpg");
    MakeFile("copy/proj/tex/wood.jpg");
    const CMorvekString original = Wide("models/proj/tex/wood.jpg");
    CMorvekString directory = Wide("copy");
    EXPECT_EQ(original.FilenameSearch(directory), Stored("copy\\proj\\tex\\wood.jpg"));
}

TEST_F(CMorvekStringFileTest, ShortNameIsThePathOfAnExistingFile)
{
    MakeFile("f.txt");
    const CMorvekString existing = Wide("f.txt");
    EXPECT_EQ(existing.GetAnsiFileName(), existing);
    // A missing file and an overlong name both give the empty string, so callers have to check for
    // it.
    EXPECT_EQ(Wide("missing.txt").GetAnsiFileName(), CMorvekString());
    std::wstring too_long(1023, L'a');
    EXPECT_EQ(CMorvekString(too_long.c_str()).GetAnsiFileName(), CMorvekString());
}

} // namespace

// No path longer than the system's limit can be opened, and each candidate is longer than the one before, so the
// search ends at the first candidate beyond the limit and finds nothing, long before its 999 candidates are tried.
TEST_F(CMorvekStringFileTest, SearchEndsAtTheSystemsPathLimit)
{
    // Numbering from 1000 gives each folder the same length, 11 units with its separator, or about
    // 11000 in all. With 1000 folders, a search that went on to its candidate limit would answer
    // the path itself. The empty answer therefore proves that it stopped earlier; under a limit of
    // 4096, for example, that happens before 373 levels.
    std::wstring path;
    for (int i = 0; i < 1000; ++i)
    {
        path += L"level_" + std::to_wstring(1000 + i) + L"\\";
    }
    const CMorvekString deep((path + L"wood.jpg").c_str());
    CMorvekString directory = Wide("copy");
    EXPECT_EQ(deep.FilenameSearch(directory), CMorvekString());
}
