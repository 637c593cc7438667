#include "LaunchJob.h"

#include "CMorvekProgressBar.h"

#include <QFutureWatcher>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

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
    const bool wait =
        !arguments.isEmpty() && arguments.constLast().compare(QLatin1String("-wait"), Qt::CaseInsensitive) == 0;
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
