#include "foundation/MorvekQtString.h"

#include "foundation/CMorvekString.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringView>

#include <iterator>

namespace
{

using Morvek::CMorvekString;

TEST(MorvekQtStringTest, NonAsciiTextSurvivesTheRoundTrip)
{
    const QString text = QString::fromUtf8("C:/Users/J\xc3\xbcrgen/\xe6\x9d\xb1\xe4\xba\xac/\xce\xa9.par");
    const CMorvekString converted = Morvek::ToMorvekString(text);
    EXPECT_EQ(converted, L"C:/Users/J\u00fcrgen/\u6771\u4eac/\u03a9.par");
    EXPECT_EQ(Morvek::ToQString(converted), text);

    CMorvekString narrow_source = converted;
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(narrow_source)), text);
}

TEST(MorvekQtStringTest, SurrogatePairsBecomeOneUnit)
{
    const QString text = QString::fromUtf8("a\xf0\x9f\x98\x80z");
    ASSERT_EQ(text.size(), 4);
    const CMorvekString converted = Morvek::ToMorvekString(text);
    EXPECT_EQ(converted.Length(), 3u);
    EXPECT_EQ(Morvek::ToQString(converted), text);
}

// Every unit crosses on its own: a leading U+FEFF is a character, not a byte-order mark to drop, and a unit that is
// no Unicode scalar value becomes U+FFFD, never another character, just as in the narrow copy. Two surrogate units
// in a row are two such units, not a pair.
TEST(MorvekQtStringTest, EveryUnitCrossesOnItsOwn)
{
    CMorvekString text;
    for (const wchar_t unit : {wchar_t{0xFEFF}, wchar_t{0xD83D}, wchar_t{0xDE00}, wchar_t{L'a'}, wchar_t{0x110000},
                               static_cast<wchar_t>(-1), wchar_t{0x1F600}})
    {
        text += unit;
    }
    const QString converted = Morvek::ToQString(text);
    // Built from a view: the toolkit's own conversions from UTF-16 and UTF-8 drop a leading U+FEFF too.
    EXPECT_EQ(converted, QStringView(u"\uFEFF\uFFFD\uFFFDa\uFFFD\uFFFD\U0001F600").toString());
    EXPECT_EQ(Morvek::ToMorvekString(converted), CMorvekString(static_cast<const char*>(text)));
}

TEST(MorvekQtStringTest, UnpairedSurrogatesOfTheToolkitBecomeReplacementCharacters)
{
    const char16_t units[] = {0xFEFF, u'a', 0xDC00, 0xD800, u'b', 0xD800};
    const CMorvekString converted = Morvek::ToMorvekString(QStringView(units, std::size(units)).toString());
    EXPECT_EQ(converted, L"\uFEFFa\uFFFD\uFFFDb\uFFFD");
}

TEST(MorvekQtStringTest, EmptyStaysEmpty)
{
    EXPECT_TRUE(Morvek::ToMorvekString(QString()).IsEmpty());
    EXPECT_TRUE(Morvek::ToQString(CMorvekString()).isEmpty());
}

} // namespace
