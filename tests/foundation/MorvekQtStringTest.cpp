#include "foundation/MorvekQtString.h"

#include "foundation/CMorvekString.h"

#include <gtest/gtest.h>

#include <QString>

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

TEST(MorvekQtStringTest, EmptyStaysEmpty)
{
    EXPECT_TRUE(Morvek::ToMorvekString(QString()).IsEmpty());
    EXPECT_TRUE(Morvek::ToQString(CMorvekString()).isEmpty());
}

} // namespace
