// The road of every command: the stand-in host presses the add-in's button, the add-in saves the copy and the
// camera into the exchange folder and starts the built starter, which finds the stand-in scene application through
// its settings and hands it the command line.
#include "ChildProcesses.h"
#include "CommandTable.h"
#include "EndToEndSession.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numbers>
#include <ostream>

// Readable failures: texts as texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{
using MorvekPlatform::HostCamera;

// The application object of the whole test program, whose events the waits run; torn down after the last test.
class ApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override { m_application = std::make_unique<QCoreApplication>(m_argc, m_argv.data()); }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[20] = "MorvekEndToEndTests";
    std::array<char*, 2> m_argv = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_application;
};

[[maybe_unused]] testing::Environment* const kApplicationEnvironment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// clang-format off
// The lines the camera file begins with, for every view.
const QStringList kCameraHead = {
    "#number of cameras", "1",
    "#number of view", "0 ",
    "#active view index", "1",
    "",
    "#",
    "#camera definition",
    "#camera type", "4",
    "#camera source", "camera",
    "#camera name", "Camera1",
    "#aspect ratio",
};
// clang-format on

// A document of the host in its view, and what the scene application reads of that view's camera.
struct Road
{
    const char* name;
    LONG document_type;
    const char* copy_name;
    const char* exchange_folder; // below the sandbox, UTF-8
    HostCamera camera;
    QStringList camera_tail; // the camera file after kCameraHead
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

// clang-format off
const HostCamera kPerspective = {{120.5, -80.25, 60}, {10, 20, 30}, {0, 0, 1}, VARIANT_TRUE, std::numbers::pi / 4, S_OK};
// The view is 800 x 600; the view angle pi / 4 is a field of view of 45 degrees.
const QStringList kPerspectiveTail = {
    "1.33333",
    "#field of view", "45",
    "#Position", "120.5", "-80.25", "60",
    "#target look at", "10", "20", "30",
    "#up vectort", "0", "0", "1",
    "#Parallel", "False",
    "",
};
const HostCamera kParallel = {{1234567, 2500, -3}, {0, 0, 0.5}, {0, 1, 0}, VARIANT_FALSE, 0.25, S_OK};
// A parallel view writes the fixed field of view 30 and the viewer width 800 / 0.25; a large coordinate shows the
// default number form.
const QStringList kParallelTail = {
    "1.33333",
    "#field of view", "30",
    "#Position", "1.23457e+06", "2500", "-3",
    "#target look at", "0", "0", "0.5",
    "#up vectort", "0", "1", "0",
    "#Parallel", "True",
    "#Viewer width", "3200",
    "",
};
// clang-format on

const Road kRoads[] = {
    {"Part", 1, "tempMorvekFile.par", "exchange/", kPerspective, kPerspectiveTail},
    {"Assembly", 3, "tempMorvekFile.asm", "exchange/", kParallel, kParallelTail},
    // Characters outside Latin-1 in the exchange folder reach the scene application unchanged.
    {"PartInFolderOutsideLatin1", 1, "tempMorvekFile.par", "J\u00fcrgen/\u6771\u4eac/", kPerspective, kPerspectiveTail},
};

QStringList expectedArguments(const Command& command, const QString& prefix, const QString& copy_name)
{
    if (command.copy == Copy::None)
    {
        return {QString::fromLatin1(command.option)};
    }
    const QString document = prefix + (command.copy == Copy::Step ? QStringLiteral("tempMorvekFile.stp") : copy_name);
    return {QString::fromLatin1(command.option), document, prefix + QStringLiteral("tempMorvekFile.cam"),
            QStringLiteral("-app_name"), QStringLiteral("SolidEdge")};
}

// The commands run in table order in one exchange folder, so the STEP command finds the native copy of the
// command before it, whose camera file it has removed. Sorted by name.
QStringList expectedExchangeFiles(const Command& command, const QString& copy_name)
{
    QStringList names;
    if (command.copy != Copy::None)
    {
        names << copy_name
              << (command.copy == Copy::Step ? QStringLiteral("tempMorvekFile.stp")
                                             : QStringLiteral("tempMorvekFile.cam"));
    }
    names.sort();
    return names;
}

class EndToEnd : public testing::Test
{
protected:
    static constexpr int kGuardMilliseconds = 30000;

    // Presses the button of command_index in the host process; its answer, or an empty text when none came.
    static QByteArray press(QProcess& host, LONG command_index)
    {
        host.write(QByteArray::number(command_index) + '\n');
        while (!host.canReadLine() && host.waitForReadyRead(kGuardMilliseconds))
        {
        }
        return host.readLine().trimmed();
    }

    // Registers the add-in, lets the host load and connect it and enters an environment.
    static void connect(EndToEndSession& session)
    {
        ASSERT_TRUE(session.prepared());
        ASSERT_TRUE(session.registerAddIn());
        ASSERT_TRUE(session.connectHost());
        ASSERT_TRUE(session.enterEnvironment());
        ASSERT_EQ(session.commandBarButtonCount(), 7);
    }

    static void expectFinished(const CommandRun& run)
    {
        EXPECT_EQ(run.answer, S_OK);
        EXPECT_TRUE(run.started) << "the scene application did not start";
        EXPECT_TRUE(run.ended) << "the scene application or the starter did not end";
    }
};

class EndToEndRoad : public EndToEnd, public testing::WithParamInterface<Road>
{
};

TEST_P(EndToEndRoad, AllSevenCommandsReachTheSceneApplication)
{
    const Road& road = GetParam();
    EndToEndSession session(QString::fromUtf8(road.exchange_folder));
    ASSERT_NO_FATAL_FAILURE(connect(session));
    session.openDocument(road.document_type, road.camera);
    const QString prefix = session.exchangePrefix();
    const QString copy_name = QString::fromLatin1(road.copy_name);
    ASSERT_TRUE(prefix.endsWith(QString::fromUtf8(road.exchange_folder)));

    for (const Command& command : kCommands)
    {
        SCOPED_TRACE(command.index);
        const CommandRun run = session.press(command.index);
        expectFinished(run);
        EXPECT_EQ(run.arguments(), expectedArguments(command, prefix, copy_name));
        EXPECT_EQ(run.starter_waited, command.starter_waits);
        EXPECT_EQ(run.exchangeFiles(), expectedExchangeFiles(command, copy_name));
        if (command.copy == Copy::None)
        {
            EXPECT_TRUE(run.exchangeFolder().isEmpty());
            EXPECT_TRUE(run.cameraLines().isEmpty());
            continue;
        }
        EXPECT_EQ(run.exchangeFolder() + QLatin1Char('/'), prefix);
        const QString document = command.copy == Copy::Step ? QStringLiteral("tempMorvekFile.stp") : copy_name;
        EXPECT_GT(run.exchangeFileSize(document), 0);
        EXPECT_EQ(run.cameraLines(), command.copy == Copy::Native ? kCameraHead + road.camera_tail : QStringList());
    }
    EXPECT_TRUE(session.disconnectHost());
    EXPECT_TRUE(session.unregisterAddIn());
}

INSTANTIATE_TEST_SUITE_P(Documents, EndToEndRoad, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

struct TalkativeCase
{
    const char* name;
    LONG command_index;
    bool starter_waits;
};

void PrintTo(const TalkativeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EndToEndTalkative : public EndToEnd, public testing::WithParamInterface<TalkativeCase>
{
};

// A scene application that writes 1 MiB to its standard output and error is not stopped by them, and runs to its
// end after the next command (which lets an ended starter's process object go) and after the host has exited
// (which ends a starter still waiting for it, and says nothing of it).
TEST_P(EndToEndTalkative, SceneApplicationOutlivesTheNextCommandAndTheHost)
{
    EndToEndSession session;
    ASSERT_TRUE(session.prepared());
    ASSERT_TRUE(session.registerAddIn());
    StagerSandbox& sandbox = session.sandbox();
    sandbox.setEnvironment("MORVEK_STANDIN_OUTPUT_BYTES", QByteArray::number(1 << 20));
    QProcess host;
    host.start(QStringLiteral(MORVEK_HOST_PROCESS));
    ASSERT_TRUE(host.waitForStarted(kGuardMilliseconds));
    const auto starters = [&] { return runningChildProcesses(session.starterProgram(), host.processId()); };

    ASSERT_EQ(press(host, GetParam().command_index), "00000000");
    // Its start is recorded after its first MiB of output to each channel.
    ASSERT_TRUE(sandbox.waitForEvents(QStringLiteral("started")));
    if (GetParam().starter_waits)
    {
        EXPECT_EQ(starters().size(), 1) << "the starter waits for the scene application";
    }
    else
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return starters().isEmpty(); }, kGuardMilliseconds));
    }
    ASSERT_EQ(press(host, 3), "00000000");
    ASSERT_TRUE(sandbox.waitForEvents(QStringLiteral("started"), 2));
    host.closeWriteChannel();
    ASSERT_TRUE(host.waitForFinished(kGuardMilliseconds));
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(host.readAllStandardError().toStdString(), "");

    // Held at the gate until now, each writes another MiB to each channel before its end is recorded.
    EXPECT_EQ(countEvents(sandbox.records(), QStringLiteral("ended")), 0);
    sandbox.openGate();
    EXPECT_TRUE(sandbox.waitForEvents(QStringLiteral("ended"), 2));
}

const TalkativeCase kTalkativeCases[] = {
    {"WaitedFor", 0, true},
    {"Detached", 4, false},
};

INSTANTIATE_TEST_SUITE_P(Commands, EndToEndTalkative, testing::ValuesIn(kTalkativeCases),
                         [](const testing::TestParamInfo<TalkativeCase>& info)
                         { return std::string(info.param.name); });

// The starters that have ended by the time the host exits are waited for then, and nothing is said of them on the
// host's standard error (where it would split what the host writes).
TEST_F(EndToEnd, HostExitsQuietlyAfterItsStartersHaveEnded)
{
    EndToEndSession session;
    ASSERT_TRUE(session.prepared());
    ASSERT_TRUE(session.registerAddIn());
    StagerSandbox& sandbox = session.sandbox();
    QProcess host;
    host.start(QStringLiteral(MORVEK_HOST_PROCESS));
    ASSERT_TRUE(host.waitForStarted(kGuardMilliseconds));
    const auto starters = [&] { return runningChildProcesses(session.starterProgram(), host.processId()); };

    // One starter that starts the scene application on its own and ends, and one that waits for it to end.
    ASSERT_EQ(press(host, 3), "00000000");
    ASSERT_EQ(press(host, 0), "00000000");
    sandbox.openGate();
    ASSERT_TRUE(sandbox.waitForEvents(QStringLiteral("ended"), 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return starters().isEmpty(); }, kGuardMilliseconds)) << "a starter lingers";
    host.closeWriteChannel();
    ASSERT_TRUE(host.waitForFinished(kGuardMilliseconds));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(host.readAllStandardError().toStdString(), "");
}

// Without an active document only the settings command, which needs none, reaches the scene application.
TEST_F(EndToEnd, WithoutDocumentOnlyThePdfSettingsStart)
{
    EndToEndSession session;
    ASSERT_NO_FATAL_FAILURE(connect(session));
    session.host()->SetActiveDocument(false);

    EXPECT_EQ(session.press(0).answer, E_POINTER);
    const CommandRun run = session.press(3);
    expectFinished(run);
    EXPECT_EQ(run.arguments(), QStringList{QStringLiteral("-pdfSettings")});
    EXPECT_FALSE(run.starter_waited);
    // Every starter has ended by now, so a start by the refused command would have been recorded.
    EXPECT_EQ(session.sceneApplicationStarts(), 1);
}
} // namespace
