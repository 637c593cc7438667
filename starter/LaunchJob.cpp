#include "LaunchJob.h"

#include "CMorvekProgressBar.h"
#include "platform/codecs/AsciiCase.h"
#include "platform/codecs/QtSystemBytes.h"
#include "platform/process/ProgramStart.h"

#include <QFutureWatcher>
#include <QStringView>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include <string>
#include <string_view>
#include <vector>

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
    const auto started = std::make_shared<std::latch>(1);
    watcher.setFuture(QtConcurrent::run(startCompanion, std::move(arguments), std::move(program), started));
    progress.setWindowTitle(QCoreApplication::translate("CMorvekProgressBar", "Processing"));
    progress.exec();
    // Closed early, the dialog still lets the job start the program, so that a starter that ends now does not cut
    // the start short.
    started->wait();
}

void startCompanion(QStringList arguments, QString program, std::shared_ptr<std::latch> started)
{
    const bool wait = !arguments.isEmpty() && IsWaitOption(arguments.constLast());
    if (wait)
    {
        arguments.removeLast();
    }
    std::vector<std::string> argument_bytes;
    argument_bytes.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : std::as_const(arguments))
    {
        argument_bytes.push_back(MorvekCodecs::QStringToSystemBytes(argument));
    }
    // The scene application's output means nothing to the starter: its channels are the null device. A pipe that
    // nobody reads would stop it once it has written about 64 KiB, and end it at its next write once the starter
    // has gone.
    const std::string program_bytes = MorvekCodecs::QStringToSystemBytes(program);
    MorvekProcess::CChildProgram child;
    if (wait)
    {
        child = MorvekProcess::StartChildProgram(program_bytes, argument_bytes);
    }
    else
    {
        MorvekProcess::StartDetachedProgram(program_bytes, argument_bytes);
    }
    // The program runs, or could not be started: ending the starter can no longer cut its start short.
    if (started)
    {
        started->count_down();
    }
    // Its exit status means nothing to the starter.
    child.Wait();
}
