// The platform's registration program on the add-in library, as an admin runs it.
#include "AddInFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>

namespace
{
using namespace std::string_view_literals;

// One minute in milliseconds. A run that takes longer counts as failed, since Run then leaves its
// exit code at -1.
constexpr int kGuardMilliseconds = 60000;

// What a run left behind. The exit code stays -1 unless the program ended normally in time, so a
// crash, a time-out or a failed start matches no code that the tests expect.
struct ToolRun
{
    int exit_code = -1;
    std::string output;
    std::string errors;
};

class RegisterServerTest : public AddInFixture
{
protected:
    // Runs the program with arguments in folder, with the registry file of the test and extra_environment, after
    // child_setup has run in its process.
    ToolRun Run(const QStringList& arguments, const std::filesystem::path& folder = "/",
                const QProcessEnvironment& extra_environment = QProcessEnvironment(),
                const std::function<void()>& child_setup = nullptr) const
    {
        // The order matters, because a later insert replaces an earlier value: the extra variables
        // override those of the system, and the registry file of the test overrides both.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(extra_environment);
        environment.insert(QStringLiteral("MORVEK_REGISTRY_FILE"), QString::fromStdString(m_registry_file));
        QProcess tool;
        tool.setProcessEnvironment(environment);
        // The modifier runs in the child between fork and exec, so signal settings and limits made
        // there reach the program and leave the test process alone. A null function changes
        // nothing.
        tool.setChildProcessModifier(child_setup);
        tool.setWorkingDirectory(QString::fromStdString(folder.string()));
        tool.start(QStringLiteral(MORVEK_REGISTER_SERVER), arguments);
        ToolRun run;
        // The wait also answers false when the program could not be started. The exit status is
        // looked at first because an exit code means nothing after a crash.
        if (tool.waitForFinished(kGuardMilliseconds) && tool.exitStatus() == QProcess::NormalExit)
        {
            run.exit_code = tool.exitCode();
        }
        run.output = tool.readAllStandardOutput().toStdString();
        run.errors = tool.readAllStandardError().toStdString();
        return run;
    }

    // Reads the registry file back after a run. A missing value gives an empty string, so that a
    // comparison with the library's path fails instead of following a null pointer.
    std::string RegisteredServer() const
    {
        const auto registry = LoadRegistry();
        const MorvekPlatform::CRegistry::Value* server =
            registry->GetValue(std::string(kClassKey) + "\\InprocServer32", "");
        return server == nullptr ? std::string() : server->text;
    }

    // Resolved through all links, because the tests expect the program to print and register this
    // very path. canonical throws when the library does not exist.
    const std::filesystem::path m_library = std::filesystem::canonical(MORVEK_PLUGIN_LIBRARY);
};

// A bare name found through the library search path was registered as "./lib...so", which a host started in
// another folder cannot load.
TEST_F(RegisterServerTest, RegistersALibraryFoundThroughTheSearchPathByItsFullPath)
{
    QProcessEnvironment search_path;
    // The relative entry "." is resolved against the working folder, so the library's own folder
    // is passed to Run below. The name itself has no slash, as otherwise the loader would not
    // search for it.
    search_path.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("."));
    const ToolRun run =
        Run({QString::fromStdString(m_library.filename().string())}, m_library.parent_path(), search_path);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "DllRegisterServer in " + m_library.string() + " succeeded.\n");
    EXPECT_EQ(RegisteredServer(), m_library.string());
}

// Registers through a relative path and unregisters through an absolute one, both leading to the
// same link. Each must end at the file behind the link, and the second must remove the class key.
TEST_F(RegisterServerTest, RegistersALibraryNamedThroughALinkByTheFileItself)
{
    const std::filesystem::path link = m_folder / "link" / "MorvekPlugin.so";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(m_library, link);
    // Run from within the link's folder, so the program has to resolve both the ".." and the link.
    EXPECT_EQ(Run({QStringLiteral("../link/MorvekPlugin.so")}, m_folder / "link").exit_code, 0);
    EXPECT_EQ(RegisteredServer(), m_library.string());

    const ToolRun unregistered = Run({QStringLiteral("-u"), QString::fromStdString(link.string())});
    EXPECT_EQ(unregistered.exit_code, 0) << unregistered.errors;
    EXPECT_EQ(unregistered.output, "DllUnregisterServer in " + m_library.string() + " succeeded.\n");
    EXPECT_FALSE(LoadRegistry()->KeyExists(kClassKey));
}

// One row of the failure table: the arguments, an optional content for the registry file, and what
// the program must answer.
struct FailureCase
{
    const char* name;
    // "LIBRARY" stands for the add-in library, "PLATFORM" for a library without the entry points, "TEXT" for a
    // file that is no library.
    std::vector<const char*> arguments;
    // What the registry file holds instead of a registry, or null.
    const char* registry_content;
    // In the table, 1 goes with wrong usage, 3 with a library that does not load, 4 with a missing
    // entry point and 5 with an entry point that failed.
    int exit_code;
    // A part of the error output, not the whole of it, since the full text can hold paths known
    // only at run time.
    const char* message;
};

// GoogleTest finds this through the argument's namespace and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegisterServerFailureTest : public RegisterServerTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(RegisterServerFailureTest, SaysWhatFailedAndExitsWithItsCode)
{
    const FailureCase& failure = GetParam();
    const std::filesystem::path text = m_folder / "notes.txt";
    // The unnamed stream closes at the end of the statement, so the content is in the file before
    // the program starts.
    std::ofstream(text) << "not a library";
    if (failure.registry_content != nullptr)
    {
        std::ofstream(m_registry_file) << failure.registry_content;
    }
    QStringList arguments;
    // Copying into a std::string makes the comparisons below compare text; two const char* would
    // compare addresses. The placeholders are replaced here because the test's folder is not known
    // when the table is built.
    for (const std::string argument : failure.arguments)
    {
        arguments << QString::fromStdString(argument == "LIBRARY"    ? m_library.string()
                                            : argument == "PLATFORM" ? std::string(MORVEK_PLATFORM_LIBRARY)
                                            : argument == "TEXT"     ? text.string()
                                                                     : argument);
    }
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.exit_code, failure.exit_code);
    EXPECT_NE(run.errors.find(failure.message), std::string::npos) << run.errors;
    EXPECT_TRUE(run.output.empty());
}

const FailureCase kFailureCases[] = {
    {"NoLibrary", {}, nullptr, 1, "usage: MorvekRegisterServer [-u] <library>"},
    {"OnlyTheOption", {"-u"}, nullptr, 1, "usage"},
    {"TwoLibraries", {"LIBRARY", "LIBRARY"}, nullptr, 1, "usage"},
    {"UnknownOption", {"-x", "LIBRARY"}, nullptr, 1, "usage"},
    {"NoSuchFile", {"/no/such/library.so"}, nullptr, 3, "/no/such/library.so cannot be loaded"},
    {"NotALibrary", {"TEXT"}, nullptr, 3, "notes.txt cannot be loaded: it is missing or no library"},
    {"NoEntryPoint", {"PLATFORM"}, nullptr, 4, "has no entry point DllRegisterServer"},
    {"RegistryOfAnotherKind",
     {"LIBRARY"},
     "no registry\n",
     5,
     "classes.reg:1: not a registry file: its first line is not \"MORVEK REGISTRY 1\" (0x800703F7 "
     "ERROR_REGISTRY_CORRUPT)."},
};

// The row's name becomes the end of the test's name, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Runs, RegisterServerFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Said as the system's own tools say it: the file, what went wrong with it, then the result code.
TEST_F(RegisterServerTest, RegistryUnderAFileIsNamedWithTheCause)
{
    std::ofstream(m_registry_file) << "a file";
    // The path now runs through a plain file as if it were a folder, which the system refuses with
    // "Not a directory". Run picks up the changed member.
    m_registry_file += "/inner.reg";
    const ToolRun run = Run({QString::fromStdString(m_library.string())});
    EXPECT_EQ(run.exit_code, 5);
    EXPECT_EQ(run.errors, "MorvekRegisterServer: DllRegisterServer in " + m_library.string() +
                              " failed: cannot write the registry file " + m_registry_file +
                              ": Not a directory (0x80070003 ERROR_PATH_NOT_FOUND).\n");
}

struct MalformedRegistryCase
{
    const char* name;
    // A view with its own length, because one row holds a zero byte at which a plain C string
    // would end.
    std::string_view content;
    const char* where; // the line and what is wrong with it
};

void PrintTo(const MalformedRegistryCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegisterServerMalformedTest : public RegisterServerTest,
                                    public ::testing::WithParamInterface<MalformedRegistryCase>
{
};

TEST_P(RegisterServerMalformedTest, NamesTheFileAndTheLineAndChangesNothing)
{
    const MalformedRegistryCase& c = GetParam();
    std::ofstream(m_registry_file, std::ios::binary) << c.content;
    // Registering comes first, then unregistering on the same file. The content is compared after
    // both, so a change by either run shows.
    for (const char* option : {"", "-u"})
    {
        QStringList arguments{QString::fromStdString(m_library.string())};
        if (*option != 0)
        {
            arguments.prepend(QString::fromLatin1(option));
        }
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.exit_code, 5);
        EXPECT_EQ(run.errors,
                  "MorvekRegisterServer: " + std::string(*option != 0 ? "DllUnregisterServer" : "DllRegisterServer") +
                      " in " + m_library.string() + " failed: " + m_registry_file + ":" + c.where +
                      " (0x800703F7 ERROR_REGISTRY_CORRUPT).\n");
    }
    std::ifstream in(m_registry_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
}

const MalformedRegistryCase kMalformedRegistries[] = {
    {"NumberThatIsNoNumber", "MORVEK REGISTRY 1\nK\tCLSID\nD\tAutoConnect\tyes\n",
     "3: a DWORD value that is no decimal number of 32 bits"},
    {"LineOfAnotherKind", "MORVEK REGISTRY 1\n[HKEY_CLASSES_ROOT]\n",
     "2: a line that is neither a key (K) nor a value (S or D)"},
    {"CutOff", "MORVEK REGISTRY 1\nK\tCLSID\nK\tCLSID\t{A4EB",
     "3: the last line ends without its line feed: the file was cut off"},
    {"BytesThatAreNoText", "MORVEK REGISTRY 1\nK\tCLS\x00\xff\n"sv,
     "2: a line holding bytes that are no text: the character 0 at its byte 6"},
};

INSTANTIATE_TEST_SUITE_P(Registries, RegisterServerMalformedTest, ::testing::ValuesIn(kMalformedRegistries),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that fails part way (the file system full, or the file past the size the system allows) leaves the
// registry file as it was.
TEST_F(RegisterServerTest, WriteThatFailsNamesTheFileAndTheSystemsCause)
{
    // These 25 bytes fit under the 64-byte limit set below, but the registry with the add-in's
    // entries does not.
    const std::string before = "MORVEK REGISTRY 1\nK\tKept\n";
    std::ofstream(m_registry_file, std::ios::binary) << before;
    const ToolRun run = Run({QString::fromStdString(m_library.string())}, "/", QProcessEnvironment(),
                            []
                            {
                                // By default this signal ends the process. Ignored, which outlasts
                                // exec, it lets the write fail with an error that the program can
                                // report.
                                std::signal(SIGXFSZ, SIG_IGN);
                                rlimit limit = {};
                                // Read first so that the hard limit keeps its value and only the
                                // soft one is lowered. The limit applies to files, not to the
                                // pipes that carry the program's output.
                                getrlimit(RLIMIT_FSIZE, &limit);
                                limit.rlim_cur = 64;
                                setrlimit(RLIMIT_FSIZE, &limit);
                            });
    EXPECT_EQ(run.exit_code, 5);
    EXPECT_EQ(run.errors, "MorvekRegisterServer: DllRegisterServer in " + m_library.string() +
                              " failed: cannot write the registry file " + m_registry_file +
                              ": File too large (0x800700DF ERROR_FILE_TOO_LARGE).\n");
    std::ifstream in(m_registry_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    // The registry file is the one entry expected in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()), 1)
        << "no new file is left beside it";
}
} // namespace
