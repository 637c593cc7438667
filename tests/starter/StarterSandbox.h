#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

class QWidget;

// What a test installs as an application's program file.
enum class ProgramFile
{
    None,          // the installation folder holds no program file
    StandIn,       // the stand-in scene application
    NotExecutable, // a file by the right name that cannot be started
};

// A throw-away world for one test: its own settings stores (user and system scope), installations of the
// stand-in scene application, and the stand-in's record and gate files. The test program's application object
// exists while the tests run.
class StarterSandbox
{
public:
    StarterSandbox();
    ~StarterSandbox();
    StarterSandbox(const StarterSandbox&) = delete;
    StarterSandbox& operator=(const StarterSandbox&) = delete;

    QString root() const { return m_root.path(); }
    QString settingsFolder() const { return root() + QStringLiteral("/config"); }

    // Creates an installation folder for the application and the settings that point to it; an invalid version
    // leaves the "Version" key out. Answers the installation folder.
    QString install(const QString& application, const QVariant& version, ProgramFile program = ProgramFile::StandIn);
    void setSetting(const QString& application, const QString& key, const QVariant& value);
    void removeSetting(const QString& application, const QString& key);

    // Makes every stand-in started from now on wait, before it ends, until openGate.
    void closeGate();
    void openGate();

    // The stand-in's records so far, oldest first.
    QList<QJsonObject> records() const;
    // Waits (events running) until the stand-ins have recorded the event count times; false on the guard's
    // time-out.
    bool waitForEvents(const QString& event, int count = 1) const;
    // The environment a starter process needs to see this sandbox's settings and record.
    QProcessEnvironment processEnvironment() const;

    // Creates a file with some content, with the folders it needs.
    static bool writeFile(const QString& path, const QByteArray& content);
    // Saves a picture of the widget under the build folder, for a person to look at.
    static bool saveScreenshot(QWidget& widget, const QString& name);

private:
    QTemporaryDir m_root;
};

// Counts the stand-in's records of one event.
int countEvents(const QList<QJsonObject>& records, const QString& event);
// The arguments of the first record of a start, or an empty list.
QStringList startedArguments(const QList<QJsonObject>& records);

// Calls the action, from the event loop, as soon as a modal widget is active (a dialog run with exec()).
void whenModalShown(const std::function<void(QWidget*)>& action);
