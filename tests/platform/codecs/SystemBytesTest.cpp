/*
 * Checks that arbitrary system bytes can become UTF-16 text and return unchanged. Well-formed
 * UTF-8 decodes to its characters, while a byte outside it becomes a lone low surrogate, 0xDC00
 * plus the byte, which encoding turns back into that byte. A table is run in both directions, a
 * loop covers the byte values, and the last test takes surrogates that stand for no byte.
 */
#include "platform/codecs/SystemBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{

using MorvekCodecs::DecodeSystemBytes;
using MorvekCodecs::EncodeSystemBytes;

struct BytesCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string bytes;
    std::u16string text;
};

void PrintTo(const BytesCase& c, std::ostream* out)
{
    *out << c.name;
}

class SystemBytesTest : public testing::TestWithParam<BytesCase>
{
};

TEST_P(SystemBytesTest, DecodesToTextThatEncodesToTheSameBytes)
{
    const BytesCase& c = GetParam();
    EXPECT_EQ(DecodeSystemBytes(c.bytes), c.text);
    EXPECT_EQ(EncodeSystemBytes(c.text), c.bytes);
}

// The byte E9 reads as 0xDC00 + 0xE9 = 0xDCE9. An encoded surrogate is escaped byte by byte: if ED
// B2 80 became the single unit 0xDC80, encoding would return only the byte 80.
const BytesCase kBytesCases[] = {
    {"Ascii", "tempMorvekFile.par", u"tempMorvekFile.par"},
    {"WellFormedUtf8",
     "\xC3\x89"
     "change \xCE\x94 \xE4\xBA\xA4\xE6\x8D\xA2 \xF0\x9F\x98\x80",
     u"\u00C9change \u0394 \u4EA4\u6362 \U0001F600"},
    {"TheReplacementCharacterItself",
     "a\xEF\xBF\xBD"
     "b",
     u"a\uFFFDb"},
    {"Latin1Name", "caf\xE9.mvk", u"caf\xDCE9.mvk"},
    {"LoneContinuationBytes", "\x80\xBF", u"\xDC80\xDCBF"},
    {"CutSequenceAtTheEnd", "x\xF0\x9F\x98", u"x\xDCF0\xDC9F\xDC98"},
    {"CutSequenceBeforeAscii",
     "\xE4\xBA"
     "a",
     u"\xDCE4\xDCBA"
     "a"},
    {"OverlongForm", "\xC0\xAF", u"\xDCC0\xDCAF"},
    {"EncodedSurrogate", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
    {"BeyondUnicode", "\xF4\x90\x80\x80\xFF", u"\xDCF4\xDC90\xDC80\xDC80\xDCFF"},
    {"Empty", "", u""},
};

INSTANTIATE_TEST_SUITE_P(Bytes, SystemBytesTest, testing::ValuesIn(kBytesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemBytesEncodeTest, EveryByteValueSurvivesTheRoundTrip)
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
    {
        // Neighbouring bytes add up to 255 or 256, so a lead byte such as 0xC3 is followed by 0x3C
        // or 0x3D and has to be escaped alone.
        bytes += static_cast<char>(value);
        bytes += static_cast<char>(255 - value);
    }
    EXPECT_EQ(EncodeSystemBytes(DecodeSystemBytes(bytes)), bytes);
}

TEST(SystemBytesEncodeTest, OtherUnpairedSurrogatesAreReplaced)
{
    // 0xDC7F lies just below 0xDC80, the escape of the lowest non-ASCII byte, so it stands for no
    // byte.
    EXPECT_EQ(EncodeSystemBytes(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC7F)), "a\xEF\xBF\xBD"
                                                                                                    "b\xEF\xBF\xBD");
    // A pair is a character, whatever its low half.
    EXPECT_EQ(EncodeSystemBytes(std::u16string{char16_t(0xD83D), char16_t(0xDE00)}), "\xF0\x9F\x98\x80");
}

} // namespace
