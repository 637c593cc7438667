/*
 * Checks that an installation's program path is its folder plus the program's file name, written
 * with the separators of the platform the test runs on.
 */
#include "Installation.h"

#include <gtest/gtest.h>

#include <QDir>

namespace
{
TEST(InstallationTest, ProgramPathHasNativeSeparators)
{
    Installation installation;
    installation.folder = QStringLiteral("C:/Program Files/Morvek/Morvek Stager");
    EXPECT_EQ(installation.programPath(),
              QDir::toNativeSeparators(QStringLiteral("C:/Program Files/Morvek/Morvek Stager/MorvekStager.exe")));
#ifdef Q_OS_WIN
    // The check above takes its expected value from Qt; this one spells the backslashes out.
    EXPECT_EQ(installation.programPath(), QStringLiteral("C:\\Program Files\\Morvek\\Morvek Stager\\MorvekStager.exe"));
#endif
}
} // namespace
