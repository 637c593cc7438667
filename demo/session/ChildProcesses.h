#pragma once

#include <QList>
#include <QString>

// What this process's children are doing, read from the kernel's process table (/proc), so that a caller can
// tell whether a program it started indirectly is still running and who started whom.

// The process ids of the children of parent (0: this process) that run the program file at program and have not
// ended (zombies left for reaping do not count). Empty when there are none or the process table cannot be read.
QList<qint64> runningChildProcesses(const QString& program, qint64 parent = 0);

// The parent process id of pid; 0 when the process is unknown.
qint64 parentProcess(qint64 pid);
