/*
 * Starts real shell programs to check how children are launched, waited for and ended, and how a
 * failed start is reported. The shell writes what it sees into a report in the test's scratch
 * folder, which the test compares with its own process. A held child is collected through its
 * object, while a detached program leaves nothing to wait for, so its report is polled for
 * instead. The tests also ask the system whether this process has children left, which works only
 * if no earlier step left one behind.
 */
#include "platform/process/ProgramStart.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using MorvekProcess::CChildProgram;
using MorvekProcess::StartChildProgram;
using MorvekProcess::StartDetachedProgram;

constexpr char kShell[] = "/bin/sh";
// Writes what the started shell sees into the file named by its first argument, in one rename so that it appears
// whole: its second argument's bytes, the targets of its standard channels, its parent and its session.
constexpr char kReport[] = "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); "
                           "err=$(readlink /proc/$$/fd/2); session=$(cut -d' ' -f6 /proc/$$/stat); "
                           "printf '%s\\n' \"$1\" \"$in\" \"$out\" \"$err\" \"$PPID\" \"$session\" > \"$0.new\"; "
                           "mv \"$0.new\" \"$0\"";

// A file that cannot be opened gives no lines, so a missing report shows up as a failed
// comparison.
std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// The session is the sixth blank-separated field, the same one the report cuts out. Each read
// overwrites the field before it. Counting this way relies on the program's name, the second
// field, having no blank.
std::string Session()
{
    std::ifstream in("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 6; ++i)
    {
        in >> field;
    }
    return field;
}

class ProgramStartTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_FALSE(m_folder.empty()); }

    // Waits, up to a guard's time, for a detached program's report.
    static bool WaitForFile(const std::filesystem::path& path)
    {
        // 3000 waits of 10 ms give up after about 30 seconds.
        for (int attempt = 0; attempt < 3000 && !std::filesystem::exists(path); ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(path);
    }

    static bool HasChildren()
    {
        int status = 0;
        // Only -1 with ECHILD means there is no child; 0 means one is still running. A child that
        // has ended is collected by this very call, and the answer is still true.
        return waitpid(-1, &status, WNOHANG) != -1 || errno != ECHILD;
    }

    // Must stay before m_folder, which is initialised from it, since members are initialised in
    // the order of their declaration.
    const Morvek::Testing::ScratchFolder m_scratch{"ProgramStartTest"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(ProgramStartTest, ChildGetsTheBytesAndTheNullDeviceAndIsWaitedFor)
{
    const std::filesystem::path report = m_folder / "report";
    // 0xE9 before a blank, 0xFF and a lone 0x80 are not UTF-8, so the argument must reach the
    // child without any conversion.
    const std::string bytes = "caf\xE9 \xFF\x80 \xC3\xA9";
    // After -c and the script, the shell takes the next argument as $0, here the report's path,
    // and the one after it as $1, the bytes.
    CChildProgram child = StartChildProgram(kShell, {"-c", kReport, report.string(), bytes});
    ASSERT_TRUE(child.IsHeld());
    EXPECT_GT(child.ProcessId(), 0);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A held child has this process as its parent and stays in its session, unlike a detached one.
    EXPECT_EQ(ReadLines(report), (std::vector<std::string>{bytes, "/dev/null", "/dev/null", "/dev/null",
                                                           std::to_string(getpid()), Session()}));
    EXPECT_FALSE(child.IsHeld());
    EXPECT_EQ(child.Wait(), -1) << "waited for once";
    EXPECT_FALSE(HasChildren());
}

TEST_F(ProgramStartTest, DetachedProgramIsNoChildAndRunsInASessionOfItsOwn)
{
    const std::filesystem::path report = m_folder / "report";
    const std::string bytes = "\xED\xB2\x80.cam";
    EXPECT_TRUE(StartDetachedProgram(kShell, {"-c", kReport, report.string(), bytes}));
    // Asked before waiting for the report, so it must hold even while the program may still be
    // running.
    EXPECT_FALSE(HasChildren()) << "nothing of it is left to wait for";
    ASSERT_TRUE(WaitForFile(report));
    const std::vector<std::string> lines = ReadLines(report);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], bytes);
    EXPECT_EQ(lines[1], "/dev/null");
    // Which process is the parent depends on the system, so the test asks only that it is not this
    // one.
    EXPECT_NE(lines[4], std::to_string(getpid()));
    EXPECT_NE(lines[5], Session());
}

// A child that has ended is found so without a wait, and leaves nothing behind; one that runs is told apart.
TEST_F(ProgramStartTest, EndedChildIsToldApartFromARunningOneAndLeavesNothing)
{
    CChildProgram ended = StartChildProgram(kShell, {"-c", "exit 3"});
    ASSERT_TRUE(ended.IsHeld());
    bool has_ended = false;
    for (int attempt = 0; attempt < 3000 && !has_ended; ++attempt)
    {
        // Finding the child ended also collects it, which is why no Wait follows.
        has_ended = ended.HasEnded();
        std::this_thread::sleep_for(std::chrono::milliseconds(has_ended ? 0 : 10));
    }
    EXPECT_TRUE(has_ended);
    EXPECT_FALSE(HasChildren()) << "the ended child was waited for";
    EXPECT_FALSE(ended.IsHeld()) << "let go of";
    EXPECT_TRUE(ended.HasEnded());
    // Ending is allowed even though the object no longer holds a process.
    ended.End();

    // exec puts sleep in the shell's place, so ending the held process ends sleep itself and
    // leaves no grandchild. The 60 seconds keep it running while it is asked.
    CChildProgram running = StartChildProgram(kShell, {"-c", "exec sleep 60"});
    ASSERT_TRUE(running.IsHeld());
    EXPECT_FALSE(running.HasEnded());
    running.End();
    EXPECT_FALSE(HasChildren()) << "ended and waited for";
    EXPECT_TRUE(running.HasEnded());
}

// A child that something else in this process has waited for is no longer there to ask or end: it counts as ended,
// and its end signals nothing, whatever has its process id now.
TEST_F(ProgramStartTest, ChildWaitedForElsewhereCountsAsEndedAndIsNotSignalled)
{
    for (const bool ask_first : {false, true})
    {
        SCOPED_TRACE(ask_first ? "asked whether it has ended" : "ended");
        CChildProgram child = StartChildProgram(kShell, {"-c", "exit 5"});
        ASSERT_TRUE(child.IsHeld());
        int status = 0;
        // Takes the exit status away while the object still holds the id, so HasEnded and End each
        // have to discover the loss, each with a fresh child.
        ASSERT_EQ(waitpid(child.ProcessId(), &status, 0), child.ProcessId()) << "waited for by its id, elsewhere";
        if (ask_first)
        {
            EXPECT_TRUE(child.HasEnded());
        }
        else
        {
            child.End();
        }
        EXPECT_FALSE(child.IsHeld());
        EXPECT_EQ(child.Wait(), -1);
    }
}

struct UnstartableCase
{
    const char* name;
    bool file_exists;
    // The errno that both ways of starting must leave.
    int error;
};

void PrintTo(const UnstartableCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgramStartUnstartableTest : public ProgramStartTest, public testing::WithParamInterface<UnstartableCase>
{
};

TEST_P(ProgramStartUnstartableTest, AnswersMinusOneWithTheReasonAndLeavesNothing)
{
    const std::filesystem::path program = m_folder / "program";
    if (GetParam().file_exists)
    {
        // The temporary stream closes at the end of the statement. The new file has no execute
        // permission, so starting it fails with EACCES.
        std::ofstream(program) << "no program";
    }
    // Both ways of starting are brought to one bool form. The child object is destroyed before
    // errno is read, so its destructor must leave errno alone.
    const std::function<bool()> starts[] = {
        [&] { return StartChildProgram(program.string(), {"argument"}).IsHeld(); },
        [&] { return StartDetachedProgram(program.string(), {"argument"}); },
    };
    for (const std::function<bool()>& start : starts)
    {
        // Cleared so that the reason left by the first start cannot pass for that of the second.
        errno = 0;
        EXPECT_FALSE(start());
        EXPECT_EQ(errno, GetParam().error);
        // A process made before the program failed to load must have been waited for as well.
        EXPECT_FALSE(HasChildren());
    }
}

const UnstartableCase kUnstartableCases[] = {
    {"Missing", false, ENOENT},
    {"NotExecutable", true, EACCES},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStartUnstartableTest, testing::ValuesIn(kUnstartableCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
