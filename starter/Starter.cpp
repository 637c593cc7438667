#include "Starter.h"

#include "InstallationProbe.h"
#include "LaunchJob.h"
#include "MorvekInfoDlg.h"
#include "ShownAddress.h"
#include "StarterResources.h"
#include "StarterSettings.h"
#include "platform/codecs/QtSystemBytes.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace
{
// The widest the warning shows the maker's web address: the box wraps its text at about half a screen of 1,024
// pixels, but cannot break an address, which would widen it past the screen.
constexpr int kShownWebAddressWidth = 320;

// Rich text, so that the address is a link; in font, the box's.
QString oldVersionText(const QFont& font)
{
    return QCoreApplication::translate("MorvekStarter",
                                       "This plugin requires Morvek Kinetor or Morvek Stager or Morvek "
                                       "Folium Version ")
               .toHtmlEscaped() +
           QString::number(Installation::kMinimumVersion, 'g', 6) +
           QCoreApplication::translate("MorvekStarter", " or higher, please visit ").toHtmlEscaped() +
           addressHtml(StarterSettings::makerWebAddress(), font, kShownWebAddressWidth) +
           QCoreApplication::translate("MorvekStarter", " to get new version.").toHtmlEscaped();
}
} // namespace

int runStarter(const QStringList& arguments)
{
    const Installation installation = InstallationProbe::find();

    if (!installation.isFound())
    {
        MorvekInfoDlg information(nullptr);
        information.exec();
        return -1;
    }
    if (!installation.isRecentEnough())
    {
        // Without a parent, so that it opens in the middle of the screen as the information dialog does (a dialog
        // opens centred on its parent); above the windows of the host that started us.
        QMessageBox warning(QMessageBox::Warning, QCoreApplication::translate("MorvekStarter", "Old Version"),
                            QString(), QMessageBox::Ok, nullptr,
                            Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
        // Never guessed from the text, which holds a setting's value; the box opens the link's target.
        warning.setTextFormat(Qt::RichText);
        warning.setText(oldVersionText(warning.font()));
        warning.exec();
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
    // The arguments left once the toolkit has taken its own, each kept as the bytes it was: a file name need not
    // be UTF-8, and the toolkit's own decoding would change one that is not.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
    {
        arguments.append(MorvekCodecs::QStringFromSystemBytes(argv[i]));
    }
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
