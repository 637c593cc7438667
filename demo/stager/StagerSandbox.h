#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// What a test installs as an application's program file.
enum class ProgramFile
{
    None,          // the installation folder holds no program file
    StandIn,       // the stand-in scene application
    NotExecutable, // a file by the right name that cannot be started
};

// A throw-away world for one test: its own settings stores (user and system scope), installations of the stand-in
// scene application, and the stand-in's record and gate files. This process and every process it starts while the
// sandbox lives see only these (through the settings paths and the environment, which the destructor restores).
// Waiting needs the application object of the test program.
class StagerSandbox
{
public:
    StagerSandbox();
    ~StagerSandbox();
    StagerSandbox(const StagerSandbox&) = delete;
    StagerSandbox& operator=(const StagerSandbox&) = delete;

    QString root() const { return m_root.path(); }
    QString settingsFolder() const { return root() + QStringLiteral("/config"); }

    // Creates an installation folder for the application and the settings that point to it; an invalid version
    // leaves the "Version" key out. Answers the installation folder.
    QString install(const QString& application, const QVariant& version, ProgramFile program = ProgramFile::StandIn);
    void setSetting(const QString& application, const QString& key, const QVariant& value);
    void removeSetting(const QString& application, const QString& key);
    // Sets an environment variable for this process and the processes it starts; the destructor restores it. The
    // name must outlive the sandbox (a literal).
    void setEnvironment(const char* name, const QByteArray& value);

    // Makes every stand-in started from now on wait, before it ends, until openGate.
    void closeGate();
    void openGate();

    // The stand-in's records so far, oldest first.
    QList<QJsonObject> records() const;
    // Waits (events running) until the stand-ins have recorded the event count times; false on the guard's
    // time-out.
    bool waitForEvents(const QString& event, int count = 1) const;

    // Creates a file with some content, with the folders it needs.
    static bool writeFile(const QString& path, const QByteArray& content);

private:
    struct SavedVariable
    {
        const char* name;
        bool was_set;
        QByteArray value;
    };

    // Remembers the variable's value for the destructor, once.
    void saveEnvironment(const char* name);

    QTemporaryDir m_root;
    QList<SavedVariable> m_saved_environment;
};

// Counts the stand-in's records of one event.
int countEvents(const QList<QJsonObject>& records, const QString& event);
// The arguments of the first record of a start, or an empty list.
QStringList startedArguments(const QList<QJsonObject>& records);
// The same arguments as the bytes the stand-in received.
QByteArrayList startedArgumentBytes(const QList<QJsonObject>& records);
