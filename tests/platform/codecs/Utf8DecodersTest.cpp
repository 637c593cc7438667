// One table of well-formed and ill-formed UTF-8 run through every decoder of the system, which must all read the
// same characters: the codec itself, the platform runtime's conversion and the scene library's string (its
// construction and its comparison with narrow text).
#include "foundation/CMorvekString.h"
#include "platform/TextConversion.h"
#include "platform/codecs/UnicodeCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace
{

struct Utf8Case
{
    const char* name;
    std::string_view utf8;
    std::wstring_view expected;
};

void PrintTo(const Utf8Case& c, std::ostream* out)
{
    *out << c.name;
}

// The maximal subpart of an ill-formed sequence (the longest prefix that could still begin a well-formed one, at
// least one byte) is one U+FFFD.
const Utf8Case kUtf8Cases[] = {
    {"Empty", "", L""},
    {"Ascii", "a/b", L"a/b"},
    {"TwoThreeAndFourBytes", "J\xc3\xbcrgen \xe6\x9d\xb1\xf0\x9f\x98\x80", L"J\u00fcrgen \u6771\U0001F600"},
    {"Boundaries",
     "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
     L"\x7f\u0080\u07ff\u0800\ud7ff\ue000\uffff\U00010000\U0010FFFF"},
    {"LoneContinuation", "a\x80z", L"a\uFFFDz"},
    {"RunOfContinuations", "\x80\xbf\x80", L"\uFFFD\uFFFD\uFFFD"},
    // The platform once read 3 characters here and the library 2.
    {"CutBeforeAscii", "\xe2\x82\x41", L"\uFFFDA"},
    {"CutAtTheEnd", "a\xe6\x9d", L"a\uFFFD"},
    {"CutFourBytes", "\xf0\x9f\x98", L"\uFFFD"},
    {"CutFourBytesBeforeAscii", "\xf0\x9f\x41", L"\uFFFDA"},
    {"LeadAfterLead", "\xc3\xc3\xbc", L"\uFFFD\u00fc"},
    {"OverlongTwoBytes", "\xc0\xaf\xc1\xbf", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"OverlongThreeBytes", "\xe0\x80\xaf\xe0\x9f\xbf", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"OverlongFourBytes", "\xf0\x8f\xbf\xbf", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"EncodedSurrogates", "\xed\xa0\x80\xed\xbf\xbf", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"EncodedSurrogatePair", "\xed\xa0\xbd\xed\xb8\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"BeyondUnicode", "\xf4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"LeadsThatNeverStart", "\xf5\x80\xf8\x88\x80\x80\x80\xfe\xff",
     L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    // The example of the Unicode standard's recommendation.
    {"StandardsExample", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
     L"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
};

struct Decoder
{
    const char* name;
    std::function<std::wstring(std::string_view)> decode;
};

const Decoder kDecoders[] = {
    {"Codec", [](std::string_view utf8) { return MorvekCodecs::Transcode<wchar_t>(utf8); }},
    {"Platform",
     [](std::string_view utf8)
     {
         const std::u16string utf16 = MorvekPlatform::FromUtf8(utf8);
         return MorvekCodecs::Transcode<wchar_t>(std::u16string_view(utf16));
     }},
    {"LibraryString",
     [](std::string_view utf8)
     {
         const Morvek::CMorvekString text(std::string(utf8).c_str());
         return std::wstring(static_cast<const wchar_t*>(text), text.Length());
     }},
};

class Utf8DecodersTest : public ::testing::TestWithParam<std::tuple<Decoder, Utf8Case>>
{
};

TEST_P(Utf8DecodersTest, ReadTheSameCharacters)
{
    const auto& [decoder, c] = GetParam();
    EXPECT_EQ(decoder.decode(c.utf8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8DecodersTest,
                         ::testing::Combine(::testing::ValuesIn(kDecoders), ::testing::ValuesIn(kUtf8Cases)),
                         [](const auto& info)
                         { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

class Utf8ComparisonTest : public ::testing::TestWithParam<Utf8Case>
{
};

// The string compares with narrow text by decoding it on the fly, the same way.
TEST_P(Utf8ComparisonTest, EqualsTheDecodedText)
{
    const Morvek::CMorvekString expected(std::wstring(GetParam().expected).c_str());
    EXPECT_TRUE(expected == std::string(GetParam().utf8).c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8ComparisonTest, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
