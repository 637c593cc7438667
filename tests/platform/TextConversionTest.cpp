#include "platform/TextConversion.h"

#include <gtest/gtest.h>

namespace
{
// Decoding is tested with every other decoder of the system on one table, in codecs/Utf8DecodersTest.cpp.

TEST(TextConversionTest, EncodesPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(MorvekPlatform::ToUtf8(u"J\u00fcrgen \u6771\U0001F600"), "J\xc3\xbcrgen \xe6\x9d\xb1\xf0\x9f\x98\x80");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(MorvekPlatform::ToUtf8(lone), "a\xef\xbf\xbd"
                                            "b\xef\xbf\xbd");
}
} // namespace
