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
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"),
                             QStringLiteral("Starter"));
    const QString program = settings.value(QStringLiteral("MorvekStarter")).toString();
    auto process = std::make_unique<QProcess>();
    process->start(program, arguments, QIODevice::ReadWrite);
    StartedProcesses().push_back(std::move(process));
}
