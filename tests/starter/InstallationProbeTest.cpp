/*
 * Checks which installed application the probe chooses and how its version is judged. Each case
 * lists applications that are installed in a sandbox, with or without a version, a program file or
 * a folder setting. The probe then runs once, and its result is compared with the folder noted
 * during the set-up. An application counts as found if its folder setting leads to the program
 * file, and the first one found decides even if it is too old.
 */
#include "InstallationProbe.h"

#include "StagerSandbox.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

namespace
{
struct InstalledApplication
{
    const char* application;
    const char* version; // nullptr: no "Version" key
    ProgramFile program;
    // Last and with a default, so a case names it only when the folder setting is to be missing.
    bool has_install_dir = true;
};

struct ProbeCase
{
    const char* name;
    std::vector<InstalledApplication> installed;
    const char* expected_application; // nullptr: none found
    // 0.0 also when the version is missing or no number, which then counts as too old.
    double expected_version;
    bool expected_recent_enough;
};

// Versions are compared as decimal numbers, not part by part: 2.3 is recent enough, while 2.29 is
// not, although 29 is greater than 3.
const ProbeCase kProbeCases[] = {
    {"NothingInstalled", {}, nullptr, 0.0, false},
    {"OnlyFolium", {{"Morvek Folium", "2.5", ProgramFile::StandIn}}, "Morvek Folium", 2.5, true},
    // The Kinetor's folder lacks the program file, so the Stager is used, with its own version.
    {"KinetorWithoutProgramFile",
     {{"Morvek Kinetor", "9", ProgramFile::None}, {"Morvek Stager", "2.3", ProgramFile::StandIn}},
     "Morvek Stager",
     2.3,
     true},
    // The first installation found decides, even when a later one would be recent enough.
    {"FirstFoundIsTooOld",
     {{"Morvek Kinetor", "2.29", ProgramFile::StandIn}, {"Morvek Stager", "3", ProgramFile::StandIn}},
     "Morvek Kinetor",
     2.29,
     false},
    {"VersionNoNumber", {{"Morvek Stager", "abc", ProgramFile::StandIn}}, "Morvek Stager", 0.0, false},
    {"VersionMissing", {{"Morvek Folium", nullptr, ProgramFile::StandIn}}, "Morvek Folium", 0.0, false},
    // A version without a folder belongs to no installation and must not stick to the next one.
    {"VersionWithoutFolder",
     {{"Morvek Kinetor", "5", ProgramFile::StandIn, false}, {"Morvek Folium", nullptr, ProgramFile::StandIn}},
     "Morvek Folium",
     0.0,
     false},
    {"NoProgramFileAnywhere",
     {{"Morvek Kinetor", "3", ProgramFile::None},
      {"Morvek Stager", "3", ProgramFile::None},
      {"Morvek Folium", "3", ProgramFile::None}},
     nullptr,
     0.0,
     false},
};

void PrintTo(const ProbeCase& probe_case, std::ostream* out)
{
    *out << probe_case.name;
}

class InstallationProbeTest : public testing::TestWithParam<ProbeCase>
{
protected:
    StagerSandbox m_sandbox;
};

TEST_P(InstallationProbeTest, FindsTheFirstFolderWithTheProgramFile)
{
    const ProbeCase& probe_case = GetParam();
    QString expected_folder;
    for (const InstalledApplication& installed : probe_case.installed)
    {
        const QString application = QString::fromUtf8(installed.application);
        // An invalid QVariant, unlike an empty string, marks the version as absent.
        const QVariant version =
            installed.version != nullptr ? QVariant(QString::fromUtf8(installed.version)) : QVariant();
        const QString folder = m_sandbox.install(application, version, installed.program);
        if (!installed.has_install_dir)
        {
            // Done after the installation, so the program file stays in place and just the setting
            // that leads to it is gone.
            m_sandbox.removeSetting(application, QStringLiteral("InstallDir"));
        }
        // Compares the text, not the pointers. If no application is expected, expected_folder
        // stays empty, and the probe's folder must be empty too.
        if (probe_case.expected_application != nullptr && application == QLatin1String(probe_case.expected_application))
        {
            expected_folder = folder;
        }
    }

    // find() takes no arguments and sees only what the sandbox has set up, so the installing must
    // be complete by now.
    const Installation installation = InstallationProbe::find();

    EXPECT_EQ(installation.folder, expected_folder);
    EXPECT_EQ(installation.isFound(), probe_case.expected_application != nullptr);
    EXPECT_DOUBLE_EQ(installation.version, probe_case.expected_version);
    EXPECT_EQ(installation.isRecentEnough(), probe_case.expected_recent_enough);
    if (installation.isFound())
    {
        EXPECT_TRUE(QFile::exists(installation.programPath()));
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, InstallationProbeTest, testing::ValuesIn(kProbeCases),
                         [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });
} // namespace
