/*
 * Checks that the starter's two addresses fall back to built-in defaults and that stored values
 * replace them. A new sandbox per test keeps values from one test out of the other.
 */
#include "StarterSettings.h"

#include "StagerSandbox.h"

#include <gtest/gtest.h>

namespace
{
TEST(StarterSettingsTest, MissingOrEmptyValuesGiveTheDefaults)
{
    StagerSandbox sandbox;
    EXPECT_EQ(StarterSettings::makerWebAddress(), StarterSettings::kDefaultMakerWebAddress);
    EXPECT_EQ(StarterSettings::downloadAddress(), StarterSettings::kDefaultDownloadAddress);
    // A null string is stored as an empty value, so the key exists this time and the default must
    // still be chosen.
    sandbox.setSetting(StarterSettings::kApplication, StarterSettings::kMakerWebAddressKey, QString());
    EXPECT_EQ(StarterSettings::makerWebAddress(), StarterSettings::kDefaultMakerWebAddress);
}

TEST(StarterSettingsTest, ConfiguredValuesWin)
{
    StagerSandbox sandbox;
    sandbox.setSetting(StarterSettings::kApplication, StarterSettings::kMakerWebAddressKey,
                       QStringLiteral("https://maker.example.net"));
    sandbox.setSetting(StarterSettings::kApplication, StarterSettings::kDownloadAddressKey,
                       QStringLiteral("https://maker.example.net/get"));
    EXPECT_EQ(StarterSettings::makerWebAddress(), QStringLiteral("https://maker.example.net"));
    EXPECT_EQ(StarterSettings::downloadAddress(), QStringLiteral("https://maker.example.net/get"));
}
} // namespace
