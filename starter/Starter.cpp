#include "Starter.h"

#include "InstallationProbe.h"
#include "LaunchJob.h"
#include "MorvekInfoDlg.h"
#include "StarterResources.h"
#include "StarterSettings.h"

#include <QApplication>
#include <QMessageBox>
#include <QThreadPool>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace
{
QString oldVersionText()
{
    return QCoreApplication::translate("MorvekStarter",
                                       "This plugin requires Morvek Kinetor or Morvek Stager or Morvek "
                                       "Folium Version ") +
           QString::number(Installation::kMinimumVersion, 'g', 6) +
           QCoreApplication::translate("MorvekStarter", " or higher, please visit ") +
           StarterSettings::makerWebAddress() + QCoreApplication::translate("MorvekStarter", " to get new version.");
}
} // namespace

int runStarter(const QStringList& arguments)
{
    const Installation installation = InstallationProbe::find();

    // Only the parent of the warning, so that it stays above the windows of the host that started us; never shown.
    QWidget warning_parent(nullptr, Qt::WindowStaysOnTopHint);

    if (!installation.isFound())
    {
        MorvekInfoDlg information(nullptr);
        information.exec();
        return -1;
    }
    if (!installation.isRecentEnough())
    {
        QMessageBox::warning(&warning_parent, QCoreApplication::translate("MorvekStarter", "Old Version"),
                             oldVersionText(), QMessageBox::Ok, QMessageBox::NoButton);
        return -1;
    }
    runWithProgress(arguments, installation.programPath());
    return 0;
}

int starterMain(int argc, char* argv[])
{
    // The dialogs run their own event loops.
    const QApplication application(argc, argv);
    const StarterResources resources;
    // Decoded as the toolkit decodes them for the platform, so that a path outside Latin-1 reaches the scene
    // application unchanged.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int exit_code = runStarter(arguments);
    // A job still waiting for the scene application would hold the end of the application object, which waits
    // for the global thread pool: the process leaves it behind and ends now.
    if (!QThreadPool::globalInstance()->waitForDone(0))
    {
        std::fflush(nullptr);
        std::_Exit(exit_code);
    }
    return exit_code;
}
