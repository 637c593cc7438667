/*
 * Finds processes by reading the /proc file system of Linux, without keeping any state between
 * calls. Each answer is a snapshot: a process may start or end right after it was looked at.
 */
#include "ChildProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
struct ProcessStatus
{
    char state = 0;
    qint64 parent = 0;
};

// The state and parent of pid from its status line "pid (name) state parent ...". The name may hold blanks and
// parentheses, so the fields are counted from the last closing parenthesis.
bool readStatus(const QString& pid, ProcessStatus& status)
{
    QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    // For "12 (a) b) S 7 1" the text after the last parenthesis simplifies to "S 7 1", giving
    // state S and parent 7. Without simplified() the leading blank would yield an empty first
    // field.
    const QByteArray line = file.readAll();
    const qsizetype name_end = line.lastIndexOf(')');
    if (name_end < 0)
    {
        return false;
    }
    const QList<QByteArray> fields = line.mid(name_end + 1).simplified().split(' ');
    if (fields.size() < 2 || fields[0].size() != 1)
    {
        return false;
    }
    bool ok = false;
    status.state = fields[0][0];
    status.parent = fields[1].toLongLong(&ok);
    return ok;
}
} // namespace

QList<qint64> runningChildProcesses(const QString& program, qint64 parent)
{
    // The exe links hold resolved paths, so a program given through a symbolic link must be
    // resolved before comparing.
    const QString wanted = QFileInfo(program).canonicalFilePath();
    const qint64 wanted_parent = parent != 0 ? parent : QCoreApplication::applicationPid();
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
    {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        ProcessStatus status;
        // An entry whose process ended since the listing fails in readStatus and is passed over;
        // state Z is a process that has ended but is not yet collected.
        if (!numeric || !readStatus(entry, status) || status.parent != wanted_parent || status.state == 'Z')
        {
            continue;
        }
        if (QFileInfo(QStringLiteral("/proc/") + entry + QStringLiteral("/exe")).symLinkTarget() == wanted)
        {
            children.append(pid);
        }
    }
    return children;
}

// Gives 0 when the status cannot be read. Do not pass that on unchecked: runningChildProcesses
// takes 0 as the calling process.
qint64 parentProcess(qint64 pid)
{
    ProcessStatus status;
    return readStatus(QString::number(pid), status) ? status.parent : 0;
}
