#include "StagerSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kGuardMilliseconds = 30000;

QString recordPath(const QString& root)
{
    return root + QStringLiteral("/record.jsonl");
}

QString gatePath(const QString& root)
{
    return root + QStringLiteral("/gate");
}

// The field key of the first record of a start, or an empty array.
QJsonArray startedField(const QList<QJsonObject>& records, const QString& key)
{
    for (const QJsonObject& record : records)
    {
        if (record.value(QStringLiteral("event")).toString() == QLatin1String("started"))
        {
            return record.value(key).toArray();
        }
    }
    return {};
}
} // namespace

StagerSandbox::StagerSandbox()
{
    const QString system_folder = root() + QStringLiteral("/system");
    // This process reads its settings through the paths; the processes it starts through the environment.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system_folder);
    setEnvironment("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder()));
    setEnvironment("XDG_CONFIG_DIRS", QFile::encodeName(system_folder));
    setEnvironment("MORVEK_STANDIN_RECORD", QFile::encodeName(recordPath(root())));
    saveEnvironment("MORVEK_STANDIN_GATE");
    qunsetenv("MORVEK_STANDIN_GATE");
}

StagerSandbox::~StagerSandbox()
{
    for (const SavedVariable& saved : std::as_const(m_saved_environment))
    {
        // An unset variable and an empty one both read as an empty value, so the flag decides
        // between removing and setting.
        if (saved.was_set)
        {
            qputenv(saved.name, saved.value);
        }
        else
        {
            qunsetenv(saved.name);
        }
    }
}

QString StagerSandbox::install(const QString& application, const QVariant& version, ProgramFile program)
{
    const QString folder = root() + QStringLiteral("/Programs/") + application;
    QDir().mkpath(folder);
    const QString program_path = folder + QStringLiteral("/MorvekStager.exe");
    switch (program)
    {
    case ProgramFile::None:
        break;
    case ProgramFile::StandIn:
        // The copy keeps the permissions of its source, so it can be started. It does not
        // overwrite: a second install under the same application name leaves the program file
        // already there.
        QFile::copy(QStringLiteral(MORVEK_STANDIN_PROGRAM), program_path);
        break;
    case ProgramFile::NotExecutable:
        writeFile(program_path, "not a program");
        break;
    }
    setSetting(application, QStringLiteral("InstallDir"), folder);
    if (version.isValid())
    {
        setSetting(application, QStringLiteral("Version"), version);
    }
    return folder;
}

void StagerSandbox::setSetting(const QString& application, const QString& key, const QVariant& value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"), application);
    settings.setValue(key, value);
    // Writes the change to the file now, so that a program started next reads it.
    settings.sync();
}

void StagerSandbox::removeSetting(const QString& application, const QString& key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"), application);
    settings.remove(key);
    settings.sync();
}

void StagerSandbox::setEnvironment(const char* name, const QByteArray& value)
{
    // Must come before the write, or the new value would be remembered as the old one.
    saveEnvironment(name);
    qputenv(name, value);
}

void StagerSandbox::saveEnvironment(const char* name)
{
    // Names are compared by their text, as equal literals may have different addresses. A variable
    // that was A and is set to B and then C is saved once, as A.
    const bool saved =
        std::any_of(m_saved_environment.cbegin(), m_saved_environment.cend(),
                    [&](const SavedVariable& variable) { return std::strcmp(variable.name, name) == 0; });
    if (!saved)
    {
        m_saved_environment.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
}

void StagerSandbox::closeGate()
{
    QFile::remove(gatePath(root()));
    qputenv("MORVEK_STANDIN_GATE", QFile::encodeName(gatePath(root())));
}

void StagerSandbox::openGate()
{
    writeFile(gatePath(root()), "open");
}

QList<QJsonObject> StagerSandbox::records() const
{
    QList<QJsonObject> records;
    QFile file(recordPath(root()));
    if (!file.open(QIODevice::ReadOnly))
    {
        return records;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines)
    {
        if (!line.isEmpty())
        {
            // A line that is not valid JSON becomes an empty object, which matches no event. The
            // empty piece after the last line end is skipped above.
            records.append(QJsonDocument::fromJson(line).object());
        }
    }
    return records;
}

bool StagerSandbox::waitForEvents(const QString& event, int count) const
{
    // The count covers all records since the sandbox began, not just new ones, so a caller waiting
    // for one more event adds those already there.
    return QTest::qWaitFor([&] { return countEvents(records(), event) >= count; }, kGuardMilliseconds);
}

bool StagerSandbox::writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed write answers -1 and a partial one fewer bytes, so both count as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

int countEvents(const QList<QJsonObject>& records, const QString& event)
{
    return static_cast<int>(std::count_if(records.cbegin(), records.cend(),
                                          [&](const QJsonObject& record)
                                          { return record.value(QStringLiteral("event")).toString() == event; }));
}

QStringList startedArguments(const QList<QJsonObject>& records)
{
    QStringList arguments;
    const QJsonArray values = startedField(records, QStringLiteral("arguments"));
    for (const QJsonValue& value : values)
    {
        arguments.append(value.toString());
    }
    return arguments;
}

QByteArrayList startedArgumentBytes(const QList<QJsonObject>& records)
{
    QByteArrayList arguments;
    const QJsonArray values = startedField(records, QStringLiteral("argumentBytes"));
    for (const QJsonValue& value : values)
    {
        // Two hexadecimal digits make one byte: "2d6d696e69" becomes "-mini". This way bytes that
        // do not decode as text can still be compared exactly.
        arguments.append(QByteArray::fromHex(value.toString().toLatin1()));
    }
    return arguments;
}
