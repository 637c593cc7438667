#include "Starter.h"

#include "InstallationProbe.h"
#include "LaunchJob.h"
#include "MorvekInfoDlg.h"
#include "StarterSettings.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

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
