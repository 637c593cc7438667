/*
 * Checks that sixteen GUID bytes become text and come back unchanged in several character types,
 * and that text of another shape is refused. One constant is the reference throughout, so
 * formatting, parsing and the split into fields are measured against the same GUID. Formatting
 * writes into a buffer the caller has sized; parsing answers with a bool and fills the caller's
 * bytes.
 */
#include "platform/codecs/GuidTextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{

using MorvekCodecs::GuidBytes;

// The bytes stand in the order in which the text shows them, whatever the byte order of the
// machine.
constexpr GuidBytes kBytes = {0x0b, 0xed, 0x8e, 0x21, 0x1b, 0x5b, 0x47, 0x1b,
                              0x9d, 0xd6, 0xd4, 0xbc, 0xb3, 0xe7, 0x90, 0x14};

// Usable while compiling.
static_assert(
    []
    {
        GuidBytes bytes{};
        return MorvekCodecs::ParseBracedGuid(std::string_view("{0BED8E21-1B5B-471B-9DD6-D4BCB3E79014}"), bytes) &&
               bytes == kBytes;
    }());

TEST(GuidTextCodecTest, FormatsInEitherCase)
{
    // The formatter gets only a pointer, so the string has its full length beforehand. A question
    // mark left over would show a unit that was not written.
    std::wstring lower(MorvekCodecs::kGuidTextLength, L'?');
    MorvekCodecs::FormatGuid(kBytes, MorvekCodecs::HexCase::kLower, lower.data());
    EXPECT_EQ(lower, L"0bed8e21-1b5b-471b-9dd6-d4bcb3e79014");
    std::u16string upper(MorvekCodecs::kGuidTextLength, u'?');
    MorvekCodecs::FormatGuid(kBytes, MorvekCodecs::HexCase::kUpper, upper.data());
    EXPECT_EQ(upper, u"0BED8E21-1B5B-471B-9DD6-D4BCB3E79014");
}

TEST(GuidTextCodecTest, ParsesDigitsOfEitherCase)
{
    GuidBytes bytes{};
    ASSERT_TRUE(MorvekCodecs::ParseGuid(std::wstring_view(L"0bED8e21-1B5b-471B-9dd6-D4BCB3E79014"), bytes));
    EXPECT_EQ(bytes, kBytes);
    // Cleared so that the second parse cannot pass on the result of the first.
    bytes = {};
    ASSERT_TRUE(MorvekCodecs::ParseBracedGuid(std::u16string_view(u"{0bed8e21-1b5b-471b-9dd6-d4bcb3e79014}"), bytes));
    EXPECT_EQ(bytes, kBytes);
}

TEST(GuidTextCodecTest, RefusesAnythingElseAndLeavesTheBytes)
{
    for (const std::string_view bad :
         {"", "0bed8e21-1b5b-471b-9dd6-d4bcb3e7901", "0bed8e21-1b5b-471b-9dd6-d4bcb3e790145",
          "0bed8e21_1b5b-471b-9dd6-d4bcb3e79014", "0bed8e2-11b5b-471b-9dd6-d4bcb3e79014",
          "0bed8e2g-1b5b-471b-9dd6-d4bcb3e79014", "0bed8e21-1b5b-471b-9dd6-d4bcb3e7901\xc3",
          "{0bed8e21-1b5b-471b-9dd6-d4bcb3e79014}"})
    {
        // Starting from the reference bytes shows a refusal that clears its output.
        GuidBytes bytes = kBytes;
        EXPECT_FALSE(MorvekCodecs::ParseGuid(bad, bytes)) << bad;
        EXPECT_EQ(bytes, kBytes) << bad;
    }
    for (const std::string_view bad : {"0bed8e21-1b5b-471b-9dd6-d4bcb3e79014", "(0bed8e21-1b5b-471b-9dd6-d4bcb3e79014)",
                                       "{0bed8e21-1b5b-471b-9dd6-d4bcb3e79014"})
    {
        GuidBytes bytes{};
        EXPECT_FALSE(MorvekCodecs::ParseBracedGuid(bad, bytes)) << bad;
    }
}

TEST(GuidTextCodecTest, FieldsAndBytesAgree)
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
    // The integer fields take their bytes highest first: 0b ed 8e 21 becomes 0x0bed8e21. The last
    // eight bytes keep their order.
    MorvekCodecs::GuidBytesToFields(kBytes, data1, data2, data3, data4);
    EXPECT_EQ(data1, 0x0bed8e21u);
    EXPECT_EQ(data2, 0x1b5b);
    EXPECT_EQ(data3, 0x471b);
    EXPECT_EQ(data4[0], 0x9d);
    EXPECT_EQ(data4[7], 0x14);
    EXPECT_EQ(MorvekCodecs::GuidFieldsToBytes(data1, data2, data3, data4), kBytes);
}

} // namespace
