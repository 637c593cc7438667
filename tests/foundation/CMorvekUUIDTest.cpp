/*
 * Checks parsing, ordering and generation of UUIDs, mostly by way of their text form. Parsing and
 * ordering run from tables, with each row a test of its own. The choice between random and
 * sequential generation is a static setting that outlives a test, so the random test selects its
 * mode first and the sequential test switches back to random at its end.
 */
#include "foundation/CMorvekUUID.h"

#include "foundation/CMorvekString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Morvek
{
namespace
{

struct ParseCase
{
    const wchar_t* text;
    const wchar_t* expected; // the text form, or empty for nil
};

constexpr ParseCase kParseCases[] = {
    {L"0123abcd-4567-89ef-0123-456789abcdef", L"0123abcd-4567-89ef-0123-456789abcdef"},
    {L"0123ABCD-4567-89EF-0123-456789ABCDEF", L"0123abcd-4567-89ef-0123-456789abcdef"},
    {L"{0123abcd-4567-89ef-0123-456789abcdef}", L"0123abcd-4567-89ef-0123-456789abcdef"},
    {L"", L""},
    {L"0123abcd-4567-89ef-0123-456789abcde", L""},   // one digit short
    {L"0123abcd-4567-89ef-0123-456789abcdef0", L""}, // one digit too many
    {L"0123abcd+4567-89ef-0123-456789abcdef", L""},  // wrong separator
    {L"0123abcg-4567-89ef-0123-456789abcdef", L""},  // no hexadecimal digit
    {L"{0123abcd-4567-89ef-0123-456789abcdef", L""}, // unbalanced brace
    {L" 0123abcd-4567-89ef-0123-456789abcdef", L""}, // blank inside the text
    {L"00000000-0000-0000-0000-000000000000", L""},
};

class CMorvekUUIDParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CMorvekUUIDParseTest, ReadsTheTextFormOrGivesNil)
{
    const CMorvekUUID uuid{CMorvekString(GetParam().text)};
    const std::wstring expected = GetParam().expected;
    EXPECT_EQ(uuid.IsValid(), !expected.empty());
    // Nil is not valid, yet it still has a text form of all zeros, so an empty expectation is
    // turned into that text. A rejected text and the all-zero text therefore give the same result.
    EXPECT_EQ(uuid.ToText(), expected.empty() ? L"00000000-0000-0000-0000-000000000000" : expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, CMorvekUUIDParseTest, ::testing::ValuesIn(kParseCases));

struct OrderCase
{
    const wchar_t* lower;
    const wchar_t* higher;
};

// Each pair differs in one field only; the first fields are compared as numbers, not as little-endian bytes.
constexpr OrderCase kOrderCases[] = {
    {L"7fffffff-0000-0000-0000-000000000000", L"80000000-0000-0000-0000-000000000000"},
    {L"000000ff-0000-0000-0000-000000000000", L"00000100-0000-0000-0000-000000000000"},
    {L"00000000-00ff-0000-0000-000000000000", L"00000000-0100-0000-0000-000000000000"},
    {L"00000000-0000-ffff-0000-000000000000", L"00000001-0000-0000-0000-000000000000"},
    {L"00000000-0000-0000-7f00-000000000000", L"00000000-0000-0000-8000-000000000000"},
    {L"00000000-0000-0000-0000-0000000000fe", L"00000000-0000-0000-0000-0000000000ff"},
};

class CMorvekUUIDOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(CMorvekUUIDOrderTest, OrdersAsTheTextForms)
{
    const CMorvekUUID lower{CMorvekString(GetParam().lower)};
    const CMorvekUUID higher{CMorvekString(GetParam().higher)};
    // Each pair goes through all six comparison operators. With 000000ff and 00000100, comparing
    // little-endian bytes would set ff against 00 first and put the pair the wrong way round.
    EXPECT_LT(lower, higher);
    EXPECT_LE(lower, higher);
    EXPECT_GT(higher, lower);
    EXPECT_GE(higher, lower);
    EXPECT_NE(lower, higher);
    EXPECT_FALSE(higher < lower);
    EXPECT_EQ(lower, CMorvekUUID(lower));
}

INSTANTIATE_TEST_SUITE_P(Pairs, CMorvekUUIDOrderTest, ::testing::ValuesIn(kOrderCases));

TEST(CMorvekUUIDTest, StartsNilAndResetsToNil)
{
    CMorvekUUID uuid;
    EXPECT_FALSE(uuid.IsValid());
    EXPECT_TRUE(uuid.Generate());
    EXPECT_TRUE(uuid.IsValid());
    uuid.Reset();
    EXPECT_FALSE(uuid.IsValid());
    EXPECT_EQ(uuid, CMorvekUUID());
}

TEST(CMorvekUUIDTest, GeneratesDistinctRandomUUIDsWithTheirVersionBits)
{
    CMorvekUUID::UseSequentialGeneration(false);
    std::set<std::wstring> seen;
    for (int k = 0; k < 100; ++k)
    {
        CMorvekUUID uuid;
        uuid.Generate();
        const std::wstring text = uuid.ToText();
        // In the text form, places 14 and 19 are the first digits of the third and fourth groups.
        // A random UUID has the version digit 4 in the first of them, and the variant bits limit
        // the second to 8, 9, a or b.
        EXPECT_EQ(text[14], L'4');
        EXPECT_NE(std::wstring(L"89ab").find(text[19]), std::wstring::npos);
        // Inserting into the set reports false for a text already present, so a repeated UUID
        // fails here.
        EXPECT_TRUE(seen.insert(text).second);
        EXPECT_EQ(CMorvekUUID(CMorvekString(text.c_str())), uuid);
    }
}

TEST(CMorvekUUIDTest, SequentialGenerationGivesIncreasingUUIDs)
{
    CMorvekUUID::UseSequentialGeneration(true);
    // Starts as nil, which is below any other value, so the first round only needs a UUID that is
    // not nil. Each later round compares with its direct predecessor.
    CMorvekUUID previous;
    for (int k = 0; k < 1000; ++k)
    {
        CMorvekUUID uuid;
        uuid.Generate();
        EXPECT_GT(uuid, previous);
        previous = uuid;
    }
    CMorvekUUID::UseSequentialGeneration(false);
}

TEST(CMorvekUUIDTest, TextFormIsLowerCase)
{
    const CMorvekUUID uuid{CMorvekString(L"ABCDEF01-2345-6789-ABCD-EF0123456789")};
    EXPECT_EQ(CMorvekString(uuid), CMorvekString(L"abcdef01-2345-6789-abcd-ef0123456789"));
}

} // namespace
} // namespace Morvek
