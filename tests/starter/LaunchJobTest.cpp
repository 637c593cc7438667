#include "LaunchJob.h"

#include "CMorvekProgressBar.h"
#include "StagerSandbox.h"
#include "StarterTestSupport.h"
#include "platform/codecs/SystemBytes.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <string>

namespace
{

class LaunchJobTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // install() returns the folder, so the program's file name is added to get the path the
        // job starts.
        m_program = m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("3")) +
                    QStringLiteral("/MorvekStager.exe");
    }

    // Holds no "-wait", so tests that append one can compare the recorded arguments with this list
    // unchanged.
    static QStringList exportArguments()
    {
        return {QStringLiteral("-pdfExport"), QStringLiteral("/x/tempMorvekFile.par"),
                QStringLiteral("/x/tempMorvekFile.cam"), QStringLiteral("-app_name"), QStringLiteral("SolidEdge")};
    }

    // Runs the job off the GUI thread, as the progress dialog's job runs.
    QFuture<void> startJob(const QStringList& arguments) const
    {
        // QtConcurrent::run() copies the arguments and the path into the task, so a caller may
        // pass temporaries. The task goes to the global thread pool.
        return QtConcurrent::run(startCompanion, arguments, m_program, nullptr);
    }

    static bool waitForJob(const QFuture<void>& job)
    {
        // Unlike QFuture::waitForFinished(), this keeps processing events and gives up after the
        // guard time, so a job that hangs is reported as false.
        return QTest::qWaitFor([&] { return job.isFinished(); }, kGuardMilliseconds);
    }

    StagerSandbox m_sandbox;
    QString m_program;
};

class LaunchJobWaitTest : public LaunchJobTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(LaunchJobWaitTest, TrailingWaitInAnyCaseIsRemovedAndWaitedFor)
{
    m_sandbox.closeGate();
    const QFuture<void> job = startJob(exportArguments() << QString::fromUtf8(GetParam()));

    ASSERT_TRUE(m_sandbox.waitForEvents(QStringLiteral("started")));
    // The stand-in cannot end before the gate opens, so a job that waits cannot have finished.
    EXPECT_FALSE(job.isFinished());
    m_sandbox.openGate();
    ASSERT_TRUE(waitForJob(job));

    const QList<QJsonObject> records = m_sandbox.records();
    EXPECT_EQ(startedArguments(records), exportArguments());
    EXPECT_EQ(countEvents(records, QStringLiteral("ended")), 1);
}

INSTANTIATE_TEST_SUITE_P(Spellings, LaunchJobWaitTest, testing::Values("-wait", "-WAIT", "-Wait"));

// The parameter tells whether "-wait" is appended: true for a waited start, false for a detached
// one.
class LaunchJobOutputTest : public LaunchJobTest, public testing::WithParamInterface<bool>
{
};

// A scene application writing much to its channels runs to its end, whether it is waited for or detached.
TEST_P(LaunchJobOutputTest, TalkativeProgramIsNotStoppedByItsChannels)
{
    // 1 << 20 is 1,048,576 bytes, more than a pipe usually buffers (64 KiB on Linux), so a program
    // whose output nobody takes up would block. It must be set before the program starts.
    m_sandbox.setEnvironment("MORVEK_STANDIN_OUTPUT_BYTES", QByteArray::number(1 << 20));
    QStringList arguments = exportArguments();
    if (GetParam())
    {
        arguments << QStringLiteral("-wait");
    }
    ASSERT_TRUE(waitForJob(startJob(arguments)));
    // A detached program may still be writing when the job has finished, so its end is awaited
    // through the records.
    EXPECT_TRUE(m_sandbox.waitForEvents(QStringLiteral("ended")));
    EXPECT_EQ(startedArguments(m_sandbox.records()), exportArguments());
}

INSTANTIATE_TEST_SUITE_P(Starts, LaunchJobOutputTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "Waited" : "Detached"); });

// Arguments decoded from the system's bytes, whatever those were, reach the program as those bytes.
TEST_P(LaunchJobOutputTest, ArgumentsReachTheProgramAsTheirBytes)
{
    // Some of these bytes are not valid UTF-8. An ordinary conversion to QString would replace
    // them, and the originals could not be restored when the program is started.
    const QByteArrayList bytes = {"-mini", "/x/caf\xE9.mvk", "/x/\xC3\xA9t\xE9\xF0\x9F.cam", "\xEF\xBF\xBD"};
    QStringList arguments;
    for (const QByteArray& argument : bytes)
    {
        const std::u16string text = MorvekCodecs::DecodeSystemBytes(argument.toStdString());
        arguments << QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (GetParam())
    {
        arguments << QStringLiteral("-wait");
    }
    ASSERT_TRUE(waitForJob(startJob(arguments)));
    ASSERT_TRUE(m_sandbox.waitForEvents(QStringLiteral("ended")));
    // Compared as bytes, since comparing decoded text could hide a changed byte. The appended
    // "-wait" is absent because the job removes it.
    EXPECT_EQ(startedArgumentBytes(m_sandbox.records()), bytes);
}

TEST_F(LaunchJobTest, WaitNotLastIsPassedOnAndTheProgramStartsDetached)
{
    m_sandbox.closeGate();
    // Only a "-wait" in last place asks for waiting; this one must arrive like any other argument.
    const QStringList arguments = {QStringLiteral("-render"), QStringLiteral("-wait"), QStringLiteral("SolidEdge")};
    const QFuture<void> job = startJob(arguments);

    // The job ends while the stand-in still waits at its gate.
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(m_sandbox.waitForEvents(QStringLiteral("started")));
    EXPECT_EQ(countEvents(m_sandbox.records(), QStringLiteral("ended")), 0);
    EXPECT_EQ(startedArguments(m_sandbox.records()), arguments);

    m_sandbox.openGate();
    EXPECT_TRUE(m_sandbox.waitForEvents(QStringLiteral("ended")));
}

TEST_F(LaunchJobTest, EmptyArgumentsStartDetached)
{
    m_sandbox.closeGate();
    // An empty list has no last argument to compare with "-wait", and the program must start all
    // the same.
    ASSERT_TRUE(waitForJob(startJob({})));
    ASSERT_TRUE(m_sandbox.waitForEvents(QStringLiteral("started")));
    EXPECT_EQ(startedArguments(m_sandbox.records()), QStringList());
    m_sandbox.openGate();
    EXPECT_TRUE(m_sandbox.waitForEvents(QStringLiteral("ended")));
}

TEST_F(LaunchJobTest, PdfSettingsAloneStartsDetachedAndTheDialogCloses)
{
    m_sandbox.closeGate();
    // Returns although the gate is closed. If the job waited for the program, the dialog would
    // stay open, since nothing opens the gate before this call ends.
    runWithProgress({QStringLiteral("-pdfSettings")}, m_program);

    ASSERT_TRUE(m_sandbox.waitForEvents(QStringLiteral("started")));
    EXPECT_EQ(startedArguments(m_sandbox.records()), QStringList{QStringLiteral("-pdfSettings")});
    EXPECT_EQ(countEvents(m_sandbox.records(), QStringLiteral("ended")), 0);
    m_sandbox.openGate();
    EXPECT_TRUE(m_sandbox.waitForEvents(QStringLiteral("ended")));
}

TEST_F(LaunchJobTest, ProgressDialogStaysUntilTheWaitedProgramEnds)
{
    m_sandbox.closeGate();
    QString title;
    bool is_progress_dialog = false;
    Qt::WindowFlags flags;
    // The callback copies what is checked later, because the dialog may be gone once
    // runWithProgress() returns. Opening the gate here means the program cannot end before the
    // dialog has shown.
    const auto watch = whenModalShown(
        [&](QWidget* modal)
        {
            is_progress_dialog = qobject_cast<CMorvekProgressBar*>(modal) != nullptr;
            title = modal->windowTitle();
            flags = modal->windowFlags();
            m_sandbox.openGate();
        });

    runWithProgress(exportArguments() << QStringLiteral("-wait"), m_program);

    EXPECT_TRUE(is_progress_dialog);
    EXPECT_EQ(title, QStringLiteral("Processing"));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    // The dialog closed only once the job had waited for the program's end.
    EXPECT_EQ(countEvents(m_sandbox.records(), QStringLiteral("ended")), 1);
    EXPECT_EQ(startedArguments(m_sandbox.records()), exportArguments());
}

TEST_F(LaunchJobTest, EscapeEndsTheWaitWhileTheJobGoesOn)
{
    m_sandbox.closeGate();
    const auto watch = whenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });

    runWithProgress(exportArguments() << QStringLiteral("-wait"), m_program);

    // The dialog has gone, but the job still waits for the stand-in, which cannot end before the gate opens.
    ASSERT_TRUE(m_sandbox.waitForEvents(QStringLiteral("started")));
    EXPECT_EQ(countEvents(m_sandbox.records(), QStringLiteral("ended")), 0);
    // The job still holds its pool thread although the dialog has closed. At least 1, since the
    // pool is shared by the whole process.
    EXPECT_GE(QThreadPool::globalInstance()->activeThreadCount(), 1);
    m_sandbox.openGate();
    EXPECT_TRUE(m_sandbox.waitForEvents(QStringLiteral("ended")));
    // The program records its end before the job has noticed it, so the pool is awaited too;
    // otherwise the job could run on into the next test.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(kGuardMilliseconds));
}

// A program that cannot be started. The last argument chooses the way: "-wait" for a waited start,
// any other word for a detached one.
struct UnstartableCase
{
    const char* name;
    const char* last_argument;
    ProgramFile program;
};

const UnstartableCase kUnstartableCases[] = {
    {"MissingWaited", "-wait", ProgramFile::None},
    {"MissingDetached", "SolidEdge", ProgramFile::None},
    {"NotExecutableWaited", "-wait", ProgramFile::NotExecutable},
    {"NotExecutableDetached", "SolidEdge", ProgramFile::NotExecutable},
};

void PrintTo(const UnstartableCase& unstartable_case, std::ostream* out)
{
    *out << unstartable_case.name;
}

// Not derived from LaunchJobTest, whose SetUp would install a program that can start.
class LaunchJobUnstartableTest : public testing::TestWithParam<UnstartableCase>
{
protected:
    StagerSandbox m_sandbox;
};

TEST_P(LaunchJobUnstartableTest, DialogClosesWhenTheProgramCannotStart)
{
    const QString program =
        m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("3"), GetParam().program) +
        QStringLiteral("/MorvekStager.exe");

    // If a failed start did not end the job, the dialog would stay open and this call would not
    // return.
    runWithProgress({QStringLiteral("-mini"), QString::fromUtf8(GetParam().last_argument)}, program);

    EXPECT_TRUE(m_sandbox.records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Programs, LaunchJobUnstartableTest, testing::ValuesIn(kUnstartableCases),
                         [](const testing::TestParamInfo<UnstartableCase>& info)
                         { return std::string(info.param.name); });
} // namespace
