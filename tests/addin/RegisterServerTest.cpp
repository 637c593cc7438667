// The platform's registration program on the add-in library, as an admin runs it.
#include "AddInFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <fstream>

namespace
{
constexpr int kGuardMilliseconds = 60000;

struct ToolRun
{
    int exit_code = -1;
    std::string output;
    std::string errors;
};

class RegisterServerTest : public AddInFixture
{
protected:
    // Runs the program with arguments in folder, with the registry file of the test and extra_environment.
    ToolRun Run(const QStringList& arguments, const std::filesystem::path& folder = "/",
                const QProcessEnvironment& extra_environment = QProcessEnvironment()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(extra_environment);
        environment.insert(QStringLiteral("MORVEK_REGISTRY_FILE"), QString::fromStdString(m_registry_file));
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.setWorkingDirectory(QString::fromStdString(folder.string()));
        tool.start(QStringLiteral(MORVEK_REGISTER_SERVER), arguments);
        ToolRun run;
        if (tool.waitForFinished(kGuardMilliseconds) && tool.exitStatus() == QProcess::NormalExit)
        {
            run.exit_code = tool.exitCode();
        }
        run.output = tool.readAllStandardOutput().toStdString();
        run.errors = tool.readAllStandardError().toStdString();
        return run;
    }

    std::string RegisteredServer() const
    {
        const auto registry = LoadRegistry();
        const MorvekPlatform::CRegistry::Value* server =
            registry->GetValue(std::string(kClassKey) + "\\InprocServer32", "");
        return server == nullptr ? std::string() : server->text;
    }

    const std::filesystem::path m_library = std::filesystem::canonical(MORVEK_PLUGIN_LIBRARY);
};

// A bare name found through the library search path was registered as "./lib...so", which a host started in
// another folder cannot load.
TEST_F(RegisterServerTest, RegistersALibraryFoundThroughTheSearchPathByItsFullPath)
{
    QProcessEnvironment search_path;
    search_path.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("."));
    const ToolRun run =
        Run({QString::fromStdString(m_library.filename().string())}, m_library.parent_path(), search_path);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "DllRegisterServer in " + m_library.string() + " succeeded.\n");
    EXPECT_EQ(RegisteredServer(), m_library.string());
}

TEST_F(RegisterServerTest, RegistersALibraryNamedThroughALinkByTheFileItself)
{
    const std::filesystem::path link = m_folder / "link" / "MorvekPlugin.so";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(m_library, link);
    EXPECT_EQ(Run({QStringLiteral("../link/MorvekPlugin.so")}, m_folder / "link").exit_code, 0);
    EXPECT_EQ(RegisteredServer(), m_library.string());

    const ToolRun unregistered = Run({QStringLiteral("-u"), QString::fromStdString(link.string())});
    EXPECT_EQ(unregistered.exit_code, 0) << unregistered.errors;
    EXPECT_EQ(unregistered.output, "DllUnregisterServer in " + m_library.string() + " succeeded.\n");
    EXPECT_FALSE(LoadRegistry()->KeyExists(kClassKey));
}

struct FailureCase
{
    const char* name;
    // "LIBRARY" stands for the add-in library, "PLATFORM" for a library without the entry points, "TEXT" for a
    // file that is no library.
    std::vector<const char*> arguments;
    // What the registry file holds instead of a registry, or null.
    const char* registry_content;
    int exit_code;
    const char* message;
};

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
    std::ofstream(text) << "not a library";
    if (failure.registry_content != nullptr)
    {
        std::ofstream(m_registry_file) << failure.registry_content;
    }
    QStringList arguments;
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
    {"RegistryUnreadable", {"LIBRARY"}, "no registry\n", 5, "failed: 0x80004005 (E_FAIL"},
};

INSTANTIATE_TEST_SUITE_P(Runs, RegisterServerFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterServerTest, UnwritableRegistryIsAccessDenied)
{
    std::ofstream(m_registry_file) << "a file";
    m_registry_file += "/inner.reg";
    const ToolRun run = Run({QString::fromStdString(m_library.string())});
    EXPECT_EQ(run.exit_code, 5);
    EXPECT_EQ(run.errors, "MorvekRegisterServer: DllRegisterServer in " + m_library.string() +
                              " failed: 0x80070005 (E_ACCESSDENIED: access is denied (the registry file cannot be "
                              "written)).\n");
}
} // namespace
