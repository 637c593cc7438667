#include "platform/TextConversion.h"

#include <gtest/gtest.h>

namespace
{
struct Utf8Case
{
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;
};

void PrintTo(const Utf8Case& c, std::ostream* out)
{
    *out << c.name;
}

class TextConversionFromUtf8Test : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(TextConversionFromUtf8Test, DecodesOrReplacesEachBadByte)
{
    EXPECT_EQ(MorvekPlatform::FromUtf8(GetParam().utf8), GetParam().utf16);
}

const Utf8Case kUtf8Cases[] = {
    {"Empty", "", u""},
    {"Ascii", "a/b", u"a/b"},
    {"TwoThreeAndFourBytes", "J\xc3\xbcrgen \xe6\x9d\xb1\xf0\x9f\x98\x80", u"J\u00fcrgen \u6771\U0001F600"},
    {"LoneContinuation", "a\x80z", u"a\uFFFDz"},
    {"CutAtTheEnd", "a\xe6\x9d", u"a\uFFFD\uFFFD"},
    {"OverlongSlash", "\xc0\xaf", u"\uFFFD\uFFFD"},
    {"OverlongThreeBytes", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
    {"EncodedSurrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"BeyondUnicode", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextConversionFromUtf8Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextConversionTest, EncodesPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(MorvekPlatform::ToUtf8(u"J\u00fcrgen \u6771\U0001F600"), "J\xc3\xbcrgen \xe6\x9d\xb1\xf0\x9f\x98\x80");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(MorvekPlatform::ToUtf8(lone), "a\xef\xbf\xbd"
                                            "b\xef\xbf\xbd");
}
} // namespace
