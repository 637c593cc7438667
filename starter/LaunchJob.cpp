#include "LaunchJob.h"

#include "CMorvekProgressBar.h"
#include "platform/codecs/AsciiCase.h"

#include <QFutureWatcher>
#include <QProcess>
#include <QStringView>
#include <QtConcurrent/QtConcurrentRun>

#include <string_view>

namespace
{
// The option is one of the system's own names, which match whatever the case of their ASCII letters alone.
bool IsWaitOption(QStringView argument)
{
    return MorvekCodecs::EqualsIgnoringAsciiCase(std::u16string_view(argument.utf16(), argument.size()),
                                                 std::u16string_view(u"-wait"));
}
} // namespace

void runWithProgress(QStringList arguments, QString program)
{
    QFutureWatcher<void> watcher;
    CMorvekProgressBar progress(nullptr);
    progress.setWindowFlags(progress.windowFlags() | Qt::WindowStaysOnTopHint);
    // A job that ends before the dialog's loop runs is still reported: the watcher delivers finished() once the
    // loop starts.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &progress, &QDialog::accept);
    watcher.setFuture(QtConcurrent::run(startCompanion, std::move(arguments), std::move(program)));
    progress.setWindowTitle(QCoreApplication::translate("CMorvekProgressBar", "Processing"));
    progress.exec();
}

void startCompanion(QStringList arguments, QString program)
{
    const bool wait = !arguments.isEmpty() && IsWaitOption(arguments.constLast());
    if (wait)
    {
        arguments.removeLast();
        QProcess process;
        process.start(program, arguments, QIODevice::ReadWrite);
        // Fails at once when the program did not start; the exit code and output mean nothing to the starter.
        process.waitForFinished(-1);
        return;
    }
    QProcess::startDetached(program, arguments);
}
