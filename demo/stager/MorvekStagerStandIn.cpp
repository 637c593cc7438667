// Stand-in for the scene application. The starter finds it through the settings of an installation and starts it
// with the add-in's options; it records what it received so that tests and the demo can show it.
//
// Environment:
//   MORVEK_STANDIN_RECORD    file to which one JSON object per line is appended: at start
//                            {"event": "started", "pid", "arguments", "argumentBytes", "files", "exchangeFolder",
//                            "exchangeFiles", "camera"}, and {"event": "ended", "pid"} just before the program ends.
//                            "argumentBytes" holds each argument's bytes as they arrived, in hexadecimal, where
//                            "arguments" holds the text the toolkit decodes from them.
//   MORVEK_STANDIN_GATE      file whose appearance the program waits for before it ends, so that a test decides
//                            when it ends; it stops waiting after two minutes or when the gate's folder is gone.
//   MORVEK_STANDIN_SLEEP_MS  milliseconds to sleep before ending, so that a person sees the starter wait.
//   MORVEK_STANDIN_OUTPUT_BYTES  bytes of log lines written to standard output and to standard error before the
//                            start is recorded and again before the end is, as a talkative program writes: a
//                            channel that nobody reads stops it, and one whose reader has gone ends it.
// Without MORVEK_STANDIN_RECORD the record is printed on standard output.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>

namespace
{
constexpr int kGateLimitMilliseconds = 120000;
constexpr int kGatePollMilliseconds = 20;

QJsonArray existingFiles(const QStringList& arguments)
{
    QJsonArray files;
    for (const QString& argument : arguments)
    {
        const QFileInfo info(argument);
        if (info.isFile())
        {
            files.append(QJsonObject{{QStringLiteral("path"), argument}, {QStringLiteral("size"), info.size()}});
        }
    }
    return files;
}

// The exchange folder is where the document copy lies: the folder of the first argument that names a file.
QString exchangeFolder(const QStringList& arguments)
{
    for (const QString& argument : arguments)
    {
        const QFileInfo info(argument);
        if (info.isFile())
        {
            return info.absolutePath();
        }
    }
    return {};
}

QJsonArray folderEntries(const QString& folder)
{
    QJsonArray entries;
    if (folder.isEmpty())
    {
        return entries;
    }
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : infos)
    {
        entries.append(QJsonObject{{QStringLiteral("name"), info.fileName()}, {QStringLiteral("size"), info.size()}});
    }
    return entries;
}

// The camera file's lines as the scene application would read them: UTF-8, byte-order mark and line ends removed.
QJsonValue cameraLines(const QStringList& arguments)
{
    for (const QString& argument : arguments)
    {
        if (!argument.endsWith(QLatin1String(".cam"), Qt::CaseInsensitive))
        {
            continue;
        }
        QFile file(argument);
        if (!file.open(QIODevice::ReadOnly))
        {
            continue;
        }
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
        {
            text.remove(0, 1);
        }
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (text.endsWith(QLatin1Char('\n')))
        {
            text.chop(1);
        }
        return QJsonArray::fromStringList(text.split(QLatin1Char('\n')));
    }
    return QJsonValue::Null;
}

QJsonArray argumentBytes(int argc, char* argv[])
{
    QJsonArray bytes;
    for (int i = 1; i < argc; ++i)
    {
        bytes.append(QString::fromLatin1(QByteArray(argv[i]).toHex()));
    }
    return bytes;
}

void record(QJsonObject entry)
{
    entry.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    const QString path = qEnvironmentVariable("MORVEK_STANDIN_RECORD");
    if (path.isEmpty())
    {
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
        std::fflush(stdout);
        return;
    }
    // One unbuffered append per line, so that records of programs running side by side do not interleave.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    {
        std::fprintf(stderr, "MorvekStagerStandIn: cannot append to the record file\n");
        return;
    }
    file.write(line);
}

void writeOutput()
{
    bool ok = false;
    const qint64 byte_count = qEnvironmentVariableIntValue("MORVEK_STANDIN_OUTPUT_BYTES", &ok);
    if (!ok || byte_count <= 0)
    {
        return;
    }
    const QByteArray line = QByteArray("MorvekStagerStandIn: ").append(59, '.').append('\n');
    for (std::FILE* channel : {stdout, stderr})
    {
        for (qint64 written = 0; written < byte_count; written += line.size())
        {
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), channel);
        }
        std::fflush(channel);
    }
}

void waitForGate()
{
    const QString gate = qEnvironmentVariable("MORVEK_STANDIN_GATE");
    if (gate.isEmpty())
    {
        return;
    }
    const QDeadlineTimer limit(kGateLimitMilliseconds);
    const QString folder = QFileInfo(gate).absolutePath();
    while (!QFile::exists(gate) && QFileInfo::exists(folder) && !limit.hasExpired())
    {
        QThread::msleep(kGatePollMilliseconds);
    }
}
} // namespace

int main(int argc, char* argv[])
{
    // Read before the application object takes the toolkit's own options out of them.
    const QJsonArray bytes = argumentBytes(argc, argv);
    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const QString folder = exchangeFolder(arguments);
    writeOutput();
    record(QJsonObject{{QStringLiteral("event"), QStringLiteral("started")},
                       {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                       {QStringLiteral("argumentBytes"), bytes},
                       {QStringLiteral("files"), existingFiles(arguments)},
                       {QStringLiteral("exchangeFolder"), folder},
                       {QStringLiteral("exchangeFiles"), folderEntries(folder)},
                       {QStringLiteral("camera"), cameraLines(arguments)}});

    waitForGate();
    bool sleep_ok = false;
    const int sleep_milliseconds = qEnvironmentVariableIntValue("MORVEK_STANDIN_SLEEP_MS", &sleep_ok);
    if (sleep_ok && sleep_milliseconds > 0)
    {
        QThread::msleep(static_cast<unsigned long>(sleep_milliseconds));
    }

    writeOutput();
    record(QJsonObject{{QStringLiteral("event"), QStringLiteral("ended")}});
    return 0;
}
