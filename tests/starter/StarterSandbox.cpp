#include "StarterSandbox.h"

#include "StarterResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace
{
// An upper limit for waiting, not a delay: the wait ends as soon as its condition holds.
constexpr int kGuardMilliseconds = 30000;
constexpr int kModalPollMilliseconds = 10;

// The application object of the whole test program. It is torn down after the last test, as the starter's own
// leaves with main, so that the toolkit frees what it holds (the font configuration among it).
class ApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        m_resources = std::make_unique<StarterResources>();
    }

    void TearDown() override
    {
        // The resources go before the application, the reverse of SetUp.
        m_resources.reset();
        m_application.reset();
    }

private:
    // QApplication keeps references to argc and argv, so they are members that outlive it. The
    // name takes 18 characters and a terminating zero, hence 19.
    int m_argc = 1;
    char m_name[19] = "MorvekStarterTests";
    std::array<char*, 2> m_argv = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<StarterResources> m_resources;
};

// Registered before main runs, as the test framework requires of global environments.
[[maybe_unused]] testing::Environment* const kApplicationEnvironment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

QString recordPath(const QString& root)
{
    return root + QStringLiteral("/record.jsonl");
}

QString gatePath(const QString& root)
{
    return root + QStringLiteral("/gate");
}
} // namespace

StarterSandbox::StarterSandbox()
{
    // Applies to QSettings objects created afterwards, so the sandbox must exist before the
    // settings are read.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, root() + QStringLiteral("/system"));
    qputenv("MORVEK_STANDIN_RECORD", QFile::encodeName(recordPath(root())));
    qunsetenv("MORVEK_STANDIN_GATE");
}

StarterSandbox::~StarterSandbox()
{
    qunsetenv("MORVEK_STANDIN_RECORD");
    qunsetenv("MORVEK_STANDIN_GATE");
}

// For example, "Morvek Stager" with "2.5" gives Programs/Morvek Stager/MorvekStager.exe under the
// root, an InstallDir setting naming that folder, and Version 2.5. InstallDir is written even when
// no program file is.
QString StarterSandbox::install(const QString& application, const QVariant& version, ProgramFile program)
{
    const QString folder = root() + QStringLiteral("/Programs/") + application;
    QDir().mkpath(folder);
    const QString program_path = folder + QStringLiteral("/MorvekStager.exe");
    switch (program)
    {
    case ProgramFile::None:
        break;
    case ProgramFile::StandIn:
        // QFile::copy carries the permissions over, so the copy can be executed, and it does not
        // replace a file that is already there.
        QFile::copy(QStringLiteral(MORVEK_STANDIN_PROGRAM), program_path);
        break;
    case ProgramFile::NotExecutable:
        writeFile(program_path, "not a program");
        break;
    }
    setSetting(application, QStringLiteral("InstallDir"), folder);
    // An empty string is still a valid variant and is stored; a default-constructed QVariant
    // leaves the key out.
    if (version.isValid())
    {
        setSetting(application, QStringLiteral("Version"), version);
    }
    return folder;
}

void StarterSandbox::setSetting(const QString& application, const QString& key, const QVariant& value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"), application);
    settings.setValue(key, value);
    // Written out at once, so a process started next reads the new value.
    settings.sync();
}

void StarterSandbox::removeSetting(const QString& application, const QString& key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"), application);
    // Also removes keys below this one; an empty key would clear the application's whole store.
    settings.remove(key);
    settings.sync();
}

void StarterSandbox::closeGate()
{
    QFile::remove(gatePath(root()));
    qputenv("MORVEK_STANDIN_GATE", QFile::encodeName(gatePath(root())));
}

void StarterSandbox::openGate()
{
    writeFile(gatePath(root()), "open");
}

QList<QJsonObject> StarterSandbox::records() const
{
    QList<QJsonObject> records;
    QFile file(recordPath(root()));
    // No file yet means that nothing was recorded, which is an ordinary result and not an error.
    if (!file.open(QIODevice::ReadOnly))
    {
        return records;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines)
    {
        // The newline after the last record yields an empty piece, skipped here. A line that does
        // not parse becomes an empty object, which matches no named event.
        if (!line.isEmpty())
        {
            records.append(QJsonDocument::fromJson(line).object());
        }
    }
    return records;
}

bool StarterSandbox::waitForEvents(const QString& event, int count) const
{
    // Reads the whole file again on each poll, and more events than asked for also satisfy it.
    return QTest::qWaitFor([&] { return countEvents(records(), event) >= count; }, kGuardMilliseconds);
}

QProcessEnvironment StarterSandbox::processEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QSettings::setPath does not reach another process, so the same folders are passed as XDG
    // variables. A closed gate comes along with the system environment.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsFolder());
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root() + QStringLiteral("/system"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("MORVEK_STANDIN_RECORD"), recordPath(root()));
    return environment;
}

bool StarterSandbox::writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure too; existing content is replaced.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool StarterSandbox::saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(MORVEK_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

int countEvents(const QList<QJsonObject>& records, const QString& event)
{
    return static_cast<int>(std::count_if(records.cbegin(), records.cend(),
                                          [&](const QJsonObject& record)
                                          { return record.value(QStringLiteral("event")).toString() == event; }));
}

QStringList startedArguments(const QList<QJsonObject>& records)
{
    // Looks at the first start alone. An empty list can mean no start or a start without
    // arguments.
    for (const QJsonObject& record : records)
    {
        if (record.value(QStringLiteral("event")).toString() == QLatin1String("started"))
        {
            QStringList arguments;
            const QJsonArray values = record.value(QStringLiteral("arguments")).toArray();
            for (const QJsonValue& value : values)
            {
                arguments.append(value.toString());
            }
            return arguments;
        }
    }
    return {};
}

void whenModalShown(const std::function<void(QWidget*)>& action)
{
    // Owned by the application object, as the caller gets no handle; after it fires, it deletes
    // itself from the event loop.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, action]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal == nullptr)
                         {
                             return;
                         }
                         timer->stop();
                         timer->deleteLater();
                         action(modal);
                     });
    timer->start(kModalPollMilliseconds);
}
