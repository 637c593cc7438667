/*
 * Checks the embedded logo twice: the raw PNG header for the stored format, then the decoded image
 * for size and alpha.
 */
#include "StarterResources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace
{
const QString kLogo = QStringLiteral(":/new/prefix1/Resources/Morvek_logo_with_text.png");

TEST(StarterResourcesTest, LogoIsAn8BitRgbaPngOf260By70)
{
    QFile file(kLogo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 26 bytes reach just past offsets 24 and 25, the last ones checked below; the size check
    // guards those reads.
    const QByteArray header = file.read(26);
    ASSERT_EQ(header.size(), 26);
    EXPECT_EQ(header.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(header.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(static_cast<unsigned char>(header.at(24)), 8u) << "bits per channel";
    EXPECT_EQ(static_cast<unsigned char>(header.at(25)), 6u) << "colour type: RGB with alpha";

    const QImage logo(kLogo);
    EXPECT_EQ(logo.size(), QSize(260, 70));
    EXPECT_TRUE(logo.hasAlphaChannel());
}
} // namespace
