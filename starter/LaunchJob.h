#pragma once

#include <QString>
#include <QStringList>

#include <latch>
#include <memory>

// Runs startCompanion on a worker thread of the global thread pool behind the progress dialog, titled
// "Processing", and returns when the dialog closes: when the job has finished, or earlier when the user closes
// the dialog (the job then goes on running, and the return waits only until it has started the program).
void runWithProgress(QStringList arguments, QString program);

// Starts the scene application with the arguments, its three channels the null device. Each argument, and the
// program's path, reaches the system as the bytes it was decoded from (see MorvekCodecs::DecodeSystemBytes). A
// last argument "-wait" (in any case) is removed and the job waits, without a time-out, for the program to end;
// otherwise the program is started detached. A program that cannot be started ends the job at once. Touches no widget,
// so it may run on any thread. started, when given, is counted down once the program runs or could not be started.
void startCompanion(QStringList arguments, QString program, std::shared_ptr<std::latch> started = nullptr);
