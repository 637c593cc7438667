/*
 * Takes add-in commands from registration to the end of the scene application and reports how each
 * stage went. The steps build on each other: register the add-in, connect the host, enter an
 * environment, open a document, press buttons, then disconnect and unregister. The processes meet
 * through the sandbox: its registry file and settings lead them to each other, its record file
 * shows what the scene application did, and its gate holds that application while press looks at
 * the starter.
 */
#include "EndToEndSession.h"

#include "ChildProcesses.h"
#include "platform/TextConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace
{
constexpr int kGuardMilliseconds = 30000;
const QString kStarted = QStringLiteral("started");
const QString kEnded = QStringLiteral("ended");

// The start record number index (0 for the first) among records.
QJsonObject startRecord(const QList<QJsonObject>& records, int index)
{
    for (const QJsonObject& record : records)
    {
        // The index counts down on start records alone, because && skips the decrement for other
        // events. With started, ended, started and index 1, the third record is returned.
        if (record.value(QStringLiteral("event")).toString() == kStarted && index-- == 0)
        {
            return record;
        }
    }
    return {};
}
} // namespace

EndToEndSession::EndToEndSession(const QString& exchange_folder_name)
    : m_exchange_prefix(m_sandbox.root() + QLatin1Char('/') + exchange_folder_name),
      m_registry_file(m_sandbox.root() + QStringLiteral("/HKEY_CLASSES_ROOT.reg"))
{
    QDir().mkpath(m_exchange_prefix);
    m_scene_application = m_sandbox.install(QStringLiteral("Morvek Stager"), 2.5) + QStringLiteral("/MorvekStager.exe");
    m_sandbox.setSetting(QStringLiteral("Starter"), QStringLiteral("MorvekStarter"), starterProgram());
    m_sandbox.setEnvironment("MORVEK_REGISTRY_FILE", QFile::encodeName(m_registry_file));
    m_sandbox.setEnvironment("MORVEK_TEMP_DIR", QFile::encodeName(m_exchange_prefix));
    // Every scene application waits at the gate until the run has looked at its starter.
    m_sandbox.closeGate();
}

EndToEndSession::~EndToEndSession()
{
    // The host goes first, while the sandbox's folder and environment still stand.
    m_host.reset();
}

bool EndToEndSession::prepared() const
{
    return QFileInfo(m_exchange_prefix).isDir() && QFileInfo(m_scene_application).isExecutable() &&
           QFileInfo(starterProgram()).isExecutable();
}

bool EndToEndSession::registerAddIn()
{
    return runRegistration({QStringLiteral(MORVEK_PLUGIN_LIBRARY)});
}

bool EndToEndSession::connectHost()
{
    // The host is kept even when loading fails, so a non-null m_host tells only that this step was
    // run.
    m_host = std::make_unique<MorvekPlatform::CSolidEdgeHost>(QFile::encodeName(m_registry_file).toStdString());
    return m_host->LoadAddIns() == S_OK && m_host->AddInCount() == 1;
}

bool EndToEndSession::enterEnvironment()
{
    const std::string category = MorvekPlatform::GuidText(SolidEdgeFramework::CATID_SEAllDocumentEnvironments);
    return m_host != nullptr && m_host->ConnectEnvironment(MorvekPlatform::FromUtf8(category), VARIANT_TRUE) == S_OK;
}

int EndToEndSession::commandBarButtonCount() const
{
    int count = 0;
    if (m_host != nullptr)
    {
        for (const MorvekPlatform::HostButton& button : m_host->Buttons())
        {
            count += button.bar_name == "Morvek" ? 1 : 0;
        }
    }
    return count;
}

void EndToEndSession::openDocument(LONG document_type, const MorvekPlatform::HostCamera& camera)
{
    if (m_host != nullptr)
    {
        m_host->SetDocumentType(document_type);
        m_host->SetCamera(camera);
    }
}

CommandRun EndToEndSession::press(LONG command_index)
{
    CommandRun run;
    if (m_host == nullptr)
    {
        return run;
    }
    const QList<QJsonObject> before = m_sandbox.records();
    // Records pile up over the session, so this run is told apart by counts: after two earlier
    // starts it waits for a third and reads the start record with index 2.
    const int started_before = countEvents(before, kStarted);
    const int ended_before = countEvents(before, kEnded);
    const QString starter = starterProgram();

    // The gate file of an earlier press may still be there. It has to go before the command runs,
    // or the scene application could end before its parent is looked up.
    m_sandbox.closeGate();
    run.answer = m_host->RunCommand(command_index);
    // A failed answer skips the wait, which would otherwise last for the whole guard time.
    run.started = SUCCEEDED(run.answer) && m_sandbox.waitForEvents(kStarted, started_before + 1);
    if (run.started)
    {
        run.record = startRecord(m_sandbox.records(), started_before);
        // Held at the gate, the scene application is still the child of a starter that waits for it; a starter
        // that started it detached is not its parent.
        const qint64 scene_pid = run.record.value(QStringLiteral("pid")).toInteger();
        run.starter_waited = runningChildProcesses(starter).contains(parentProcess(scene_pid));
        if (run.starter_waited && m_hold_milliseconds > 0)
        {
            QTest::qWait(m_hold_milliseconds);
        }
    }
    // Opened on every path, even when no start was seen in time, so that a late scene application
    // does not stay at the gate.
    m_sandbox.openGate();
    // The next command rewrites the exchange files, so this one must be over: scene application and starter.
    run.ended = run.started && m_sandbox.waitForEvents(kEnded, ended_before + 1) &&
                QTest::qWaitFor([&] { return runningChildProcesses(starter).isEmpty(); }, kGuardMilliseconds);
    return run;
}

bool EndToEndSession::disconnectHost()
{
    if (m_host == nullptr)
    {
        return false;
    }
    // Both calls are made before their results are combined, so a failed disconnect does not keep
    // the add-in from being released.
    const bool disconnected = m_host->DisconnectAddIns() == S_OK;
    const bool released = m_host->ReleaseAddIns() == S_OK;
    m_host.reset();
    return disconnected && released;
}

bool EndToEndSession::unregisterAddIn()
{
    return runRegistration({QStringLiteral("-u"), QStringLiteral(MORVEK_PLUGIN_LIBRARY)});
}

HMODULE EndToEndSession::addInModule() const
{
    return m_host != nullptr && m_host->AddInCount() > 0 ? m_host->AddInModule(0) : nullptr;
}

int EndToEndSession::sceneApplicationStarts() const
{
    return countEvents(m_sandbox.records(), kStarted);
}

QString EndToEndSession::starterProgram() const
{
    return QStringLiteral(MORVEK_STARTER_PROGRAM);
}

bool EndToEndSession::runRegistration(const QStringList& arguments)
{
    // The program finds the sandbox's registry file through the environment.
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(MORVEK_REGISTER_SERVER), arguments);
    const bool finished = program.waitForFinished(kGuardMilliseconds);
    m_registration_message = QString::fromLocal8Bit(program.readAll()).trimmed();
    // The exit code means something only after a normal exit, so the status is tested first.
    return finished && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}
