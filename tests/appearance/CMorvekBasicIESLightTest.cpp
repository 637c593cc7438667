/*
 * Checks that giving an IES light a file name reads that photometric file at once and takes the
 * light's power and lower-hemisphere flag from it. Photometry files are written into the fixture's
 * folder, their paths are assigned through the setter or the property interface, and the light is
 * then queried. A failed read puts both values back to presets, so the order in which name, power
 * and flag are set matters.
 */
#include "appearance/CMorvekBasicIESLight.h"

#include "IESFileTest.h"
#include "foundation/CMorvekString.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvek
{
namespace
{

// A file whose vertical angles run from 0 to 180 (lights both hemispheres), with the lumens given.
std::string FullSphereFile(const std::string& lumens)
{
    // The counts on the lamp line must match what follows: 3 vertical angles times 1 horizontal
    // angle need the 3 candela values appended below.
    std::string text = "IESNA:LM-63-1995\nTILT=NONE\n1 " + lumens + " 1 3 1 1 2 0 0 0\n1 1 50\n0 90 180\n0\n";
    return text + "10 20 30\n";
}

class CMorvekBasicIESLightTest : public Testing::IESFileTest
{
};

TEST_F(CMorvekBasicIESLightTest, TakesThePowerAndHemisphereFromTheFile)
{
    CMorvekBasicIESLight light;
    light.SetPowerMultiplier(2.0);
    light.SetIESFilename(CMorvekString(WriteFile("lamp.ies", Testing::CanonicalIESFile()).c_str()));
    EXPECT_EQ(light.LightPower(), 1000.0);
    EXPECT_TRUE(light.IsLowerHemisphere()) << "the vertical angles end at 90";
    EXPECT_EQ(light.PowerMultiplier(), 2.0) << "the file never sets the multiplier";

    light.SetIESFilename(CMorvekString(WriteFile("sphere.ies", FullSphereFile("2500")).c_str()));
    EXPECT_EQ(light.LightPower(), 2500.0);
    EXPECT_FALSE(light.IsLowerHemisphere());
}

TEST_F(CMorvekBasicIESLightTest, AFileThatCannotBeReadGivesThePresets)
{
    CMorvekBasicIESLight light;
    // Starts from true so that the false below proves a failed read resets the flag.
    light.SetLowerHemisphere(true);
    light.SetIESFilename(CMorvekString((m_folder / "missing.ies").string().c_str()));
    EXPECT_EQ(light.LightPower(), 3000.0);
    EXPECT_FALSE(light.IsLowerHemisphere());
    // Lumens of -1 mark absolute photometry; the hemisphere is still taken from the file's angles.
    light.SetIESFilename(CMorvekString(WriteFile("absolute.ies", Testing::CanonicalIESFile("-1")).c_str()));
    EXPECT_EQ(light.LightPower(), 3000.0) << "absolute photometry keeps the preset lumens";
    EXPECT_TRUE(light.IsLowerHemisphere());
}

TEST_F(CMorvekBasicIESLightTest, KeepsTheNameAsGivenAndOpensItWithEitherSeparator)
{
    WriteFile("lamp.ies", Testing::CanonicalIESFile("1234"));
    // The backslash has to survive in the stored name and still not keep the file from opening.
    CMorvekString name((m_folder.string() + "\\lamp.ies").c_str());
    CMorvekBasicIESLight light;
    light.SetIESFilename(name);
    EXPECT_EQ(light.IESFilename(), name);
    EXPECT_EQ(light.LightPower(), 1234.0);
}

TEST_F(CMorvekBasicIESLightTest, EditingTheFileNameReadsTheNewFile)
{
    const std::string first = WriteFile("first.ies", Testing::CanonicalIESFile("1000"));
    const std::string second = WriteFile("second.ies", FullSphereFile("2500"));
    CMorvekBasicIESLight light;
    light.SetIESFilename(CMorvekString(first.c_str()));
    light.DataMemberValueChanged(CMorvekString(second.c_str()), 2);
    EXPECT_EQ(light.IESFilename(), CMorvekString(second.c_str()));
    EXPECT_EQ(light.LightPower(), 2500.0);
    EXPECT_FALSE(light.IsLowerHemisphere());

    // A query that only looks reads nothing.
    WriteFile("second.ies", FullSphereFile("100"));
    EXPECT_NE(light.DataMember(2, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(light.LightPower(), 2500.0);
    // Asking with true, for a change, reads the file again, so the rewritten 100 lumens arrive.
    EXPECT_NE(light.DataMember(2, nullptr, nullptr, true), nullptr);
    EXPECT_EQ(light.LightPower(), 100.0);
}

} // namespace
} // namespace Morvek
