#include "StarterLauncher.h"

#include <QProcess>
#include <QSettings>
#include <memory>
#include <vector>

namespace
{
// The owner of every started starter, alive as long as the module.
std::vector<std::unique_ptr<QProcess>>& StartedProcesses()
{
    static std::vector<std::unique_ptr<QProcess>> processes;
    return processes;
}
} // namespace

void LaunchStarter(const QStringList& arguments)
{
    // A host without the toolkit's event loop never tells a process object that its starter has ended: ask, and
    // let the objects of ended starters go with their pipes. Starters still running are kept.
    std::erase_if(StartedProcesses(), [](const std::unique_ptr<QProcess>& started)
                  { return started->state() == QProcess::NotRunning || started->waitForFinished(0); });
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"),
                             QStringLiteral("Starter"));
    const QString program = settings.value(QStringLiteral("MorvekStarter")).toString();
    auto process = std::make_unique<QProcess>();
    // Nothing here reads or writes the starter's channels: a pipe would fill once the starter (or a scene
    // application that inherits it) has written about 64 KiB, and end its writer when the process object goes.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    StartedProcesses().push_back(std::move(process));
}
