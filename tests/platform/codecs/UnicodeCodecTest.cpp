/*
 * Tests the conversion between code points and the units of UTF-8, UTF-16 and UTF-32, where
 * wchar_t holds UTF-32. Encode writes one code point and returns the end of what it wrote,
 * EncodedLength foretells that size, and Decode reads it back while moving the caller's cursor.
 * Transcode and TranscodedLength work on whole texts. Input that is no scalar value has to come
 * out as U+FFFD.
 */
#include "platform/codecs/UnicodeCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{

using MorvekCodecs::Decode;
using MorvekCodecs::Encode;
using MorvekCodecs::EncodedLength;

// Every scalar value is written in as many units as EncodedLength says and read back as itself, in UTF-8, UTF-16
// and UTF-32; the strict decoder reading it back also shows the encoding is the shortest form.
template <class Char> void ExpectEveryScalarValueRoundTrips()
{
    for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point)
    {
        if (!MorvekCodecs::IsScalarValue(code_point))
        {
            continue;
        }
        // Four units hold the longest form, which is UTF-8's; UTF-16 needs at most two and UTF-32
        // one.
        Char units[4] = {};
        const Char* end = Encode(code_point, units);
        // A fatal check ends the loop at the first mismatch instead of reporting up to a million
        // of them.
        ASSERT_EQ(static_cast<std::size_t>(end - units), EncodedLength<Char>(code_point))
            << static_cast<std::uint32_t>(code_point);
        const Char* cursor = units;
        ASSERT_EQ(Decode(cursor, end), code_point) << static_cast<std::uint32_t>(code_point);
        // The cursor must have moved over exactly the units that were written.
        ASSERT_EQ(cursor, end) << static_cast<std::uint32_t>(code_point);
    }
}

TEST(UnicodeCodecTest, EveryScalarValueRoundTrips)
{
    ExpectEveryScalarValueRoundTrips<char>();
    ExpectEveryScalarValueRoundTrips<char16_t>();
    ExpectEveryScalarValueRoundTrips<wchar_t>();
}

TEST(UnicodeCodecTest, LengthsChangeAtTheBoundaries)
{
    // 0x7F, 0x7FF and 0xFFFF are the last code points of one, two and three UTF-8 bytes. Past
    // 0xFFFF, UTF-16 needs a pair.
    const struct
    {
        char32_t code_point;
        std::size_t utf8_length;
        std::size_t utf16_length;
    } kCases[] = {{0x7F, 1, 1},   {0x80, 2, 1},    {0x7FF, 2, 1},   {0x800, 3, 1},
                  {0xFFFF, 3, 1}, {0x10000, 4, 2}, {0x10FFFF, 4, 2}};
    for (const auto& c : kCases)
    {
        EXPECT_EQ(EncodedLength<char>(c.code_point), c.utf8_length) << static_cast<std::uint32_t>(c.code_point);
        EXPECT_EQ(EncodedLength<char16_t>(c.code_point), c.utf16_length) << static_cast<std::uint32_t>(c.code_point);
    }
}

TEST(UnicodeCodecTest, NoScalarValueIsWrittenAsTheReplacementCharacter)
{
    // Both ends of the surrogate range, the first value past Unicode and the largest 32-bit value.
    for (const char32_t code_point : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}})
    {
        char bytes[4] = {};
        EXPECT_EQ(std::string_view(bytes, Encode(code_point, bytes)), "\xef\xbf\xbd")
            << static_cast<std::uint32_t>(code_point);
        char16_t units[2] = {};
        EXPECT_EQ(std::u16string_view(units, Encode(code_point, units)), u"\uFFFD")
            << static_cast<std::uint32_t>(code_point);
    }
}

TEST(UnicodeCodecTest, Utf16PairsJoinAndLoneSurrogatesAreReplaced)
{
    // The lone 0xD800 stands before another high half and must use up only itself, so that 0xD83D
    // 0xDE00 after it still joins.
    const char16_t units[] = {0xD83D, 0xDE00, 0xDC00, 0xD800, 0xD83D, 0xDE00, u'a', 0xD800};
    EXPECT_EQ(MorvekCodecs::Transcode<wchar_t>(std::u16string_view(units, std::size(units))),
              L"\U0001F600\uFFFD\uFFFD\U0001F600a\uFFFD");
}

TEST(UnicodeCodecTest, Utf32UnitsThatAreNoScalarValueAreReplaced)
{
    // In UTF-32 the halves 0xD83D and 0xDE00 do not join: each is replaced by itself.
    const wchar_t units[] = {0xD83D, 0xDE00, 0x110000, -1, 0x10FFFF};
    const std::wstring_view text(units, std::size(units));
    EXPECT_EQ(MorvekCodecs::Transcode<char16_t>(text), u"\uFFFD\uFFFD\uFFFD\uFFFD\U0010FFFF");
    EXPECT_EQ(MorvekCodecs::TranscodedLength<char>(text), 4 * 3 + 4u);
}

} // namespace
