#include "../platform/ProcessConditions.h"
#include "AddInFixture.h"
#include "support/ScratchFolder.h"

#include <QSettings>
#include <QString>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using MorvekPlatform::CSolidEdgeHost;
using MorvekPlatform::HostCall;
using namespace SolidEdgeFramework;

constexpr char16_t kEnvironmentCategory[] = u"{BAD41B8D-18FF-42C9-9611-8A00E6921AE8}";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

const char kCameraHead[] = "\xEF\xBB\xBF#number of cameras\r\n1\r\n#number of view\r\n0 \r\n";

// The names in folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A connected add-in whose commands start the recording starter, with the exchange folder in the sandbox.
class CEventManagerTest : public AddInFixture
{
protected:
    void SetUp() override
    {
        AddInFixture::SetUp();
        m_exchange = m_folder / "exchange";
        m_records = m_folder / "records";
        std::filesystem::create_directories(m_exchange);
        std::filesystem::create_directories(m_records);
        SetExchangePrefix(m_exchange.string() + "/");
        setenv("MORVEK_STARTER_RECORD_DIR", m_records.c_str(), 1);
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"),
                               QStringLiteral("Starter"));
            settings.setValue(QStringLiteral("MorvekStarter"), QString::fromUtf8(MORVEK_RECORDING_STARTER));
        }
        m_host = ConnectedHost();
        ASSERT_EQ(m_host->ConnectEnvironment(kEnvironmentCategory, VARIANT_FALSE), S_OK);
        m_host->ClearCalls();
    }
    void TearDown() override
    {
        m_host.reset();
        unsetenv("MORVEK_TEMP_DIR");
        AddInFixture::TearDown();
    }

    void SetExchangePrefix(const std::string& prefix) { setenv("MORVEK_TEMP_DIR", prefix.c_str(), 1); }

    std::size_t RecordCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_records))
        {
            count += entry.path().extension() == ".txt" ? 1 : 0;
        }
        return count;
    }

    // The arguments of the starter runs so far, once count of them have recorded (each run in one entry).
    std::vector<std::vector<std::string>> WaitForStarters(std::size_t count) const
    {
        for (int attempt = 0; attempt < 3000 && RecordCount() < count; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::vector<std::string>> runs;
        for (const auto& entry : std::filesystem::directory_iterator(m_records))
        {
            if (entry.path().extension() != ".txt")
            {
                continue;
            }
            std::istringstream lines(ReadFile(entry.path()));
            std::vector<std::string> arguments;
            for (std::string line; std::getline(lines, line);)
            {
                arguments.push_back(line);
            }
            runs.push_back(arguments);
        }
        return runs;
    }

    // What the first command, an export of a part, leaves with the exchange prefix: the copy and a camera file there,
    // and the starter given both paths.
    void ExpectPartExportedTo(const std::string& prefix) const
    {
        EXPECT_EQ(m_host->SavedCopies(), std::vector<std::string>{prefix + "tempMorvekFile.par"});
        EXPECT_EQ(FolderEntries(prefix), (std::vector<std::string>{"tempMorvekFile.cam", "tempMorvekFile.par"}));
        EXPECT_EQ(ReadFile(prefix + "tempMorvekFile.cam").substr(0, std::size(kCameraHead) - 1), kCameraHead);
        EXPECT_EQ(WaitForStarters(1), (std::vector<std::vector<std::string>>{
                                          {"-extExport", prefix + "tempMorvekFile.par", prefix + "tempMorvekFile.cam",
                                           "-app_name", "SolidEdge", "-wait"}}));
    }

    // Proves that nothing was started: a later command's starter is then the only one.
    void ExpectNoStarterWasStarted()
    {
        ASSERT_EQ(m_host->RunCommand(3), S_OK);
        EXPECT_EQ(WaitForStarters(1), (std::vector<std::vector<std::string>>{{"-pdfSettings"}}));
    }

    std::filesystem::path m_exchange;
    std::filesystem::path m_records;
    std::unique_ptr<CSolidEdgeHost> m_host;
};

struct CommandCase
{
    const char* name;
    LONG index;
    LONG document_type;
    const char* copy; // file name of the saved copy, null when none is saved
    bool camera_file;
    std::vector<std::string> arguments; // "DOC" and "CAM" stand for the two paths
};

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class CEventManagerCommandTest : public CEventManagerTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(CEventManagerCommandTest, SavesWhatTheCommandNeedsAndStartsTheStarterWithItsArguments)
{
    const CommandCase& command = GetParam();
    const std::string prefix = m_exchange.string() + "/";
    // Stale files of an earlier command are replaced, or removed when the command writes none.
    for (const char* stale : {"tempMorvekFile.cam", "tempMorvekFile.par", "tempMorvekFile.asm", "tempMorvekFile.stp"})
    {
        std::ofstream(prefix + stale) << "stale";
    }
    m_host->SetDocumentType(command.document_type);
    ASSERT_EQ(m_host->RunCommand(command.index), S_OK);

    std::vector<std::string> expected = command.arguments;
    for (std::string& argument : expected)
    {
        argument = argument == "DOC"   ? prefix + (command.copy == nullptr ? "" : command.copy)
                   : argument == "CAM" ? prefix + "tempMorvekFile.cam"
                                       : argument;
    }
    EXPECT_EQ(WaitForStarters(1), std::vector<std::vector<std::string>>{expected});
    if (command.copy == nullptr)
    {
        EXPECT_TRUE(m_host->SavedCopies().empty());
        EXPECT_TRUE(m_host->CallsOn("document").empty());
        EXPECT_EQ(ReadFile(prefix + "tempMorvekFile.cam"), "stale") << "the camera file is left alone";
        return;
    }
    EXPECT_EQ(m_host->SavedCopies(), std::vector<std::string>{prefix + command.copy});
    EXPECT_NE(ReadFile(prefix + command.copy), "stale");
    EXPECT_EQ(std::filesystem::exists(prefix + "tempMorvekFile.cam"), command.camera_file);
    if (command.camera_file)
    {
        EXPECT_NE(ReadFile(prefix + "tempMorvekFile.cam"), "stale");
        // The camera is read before the copy is saved.
        const std::vector<HostCall>& calls = m_host->Calls();
        const auto camera =
            std::find_if(calls.begin(), calls.end(), [](const HostCall& call) { return call.object == "view"; });
        const auto save =
            std::find_if(calls.begin(), calls.end(),
                         [](const HostCall& call)
                         { return call.object == "document" && call.dispid == DISPID_Document_SaveCopyAs; });
        EXPECT_LT(camera, save);
    }
}

const CommandCase kCommandCases[] = {
    {"Export", 0, 1, "tempMorvekFile.par", true, {"-extExport", "DOC", "CAM", "-app_name", "SolidEdge", "-wait"}},
    {"ExportToIPad",
     1,
     3,
     "tempMorvekFile.asm",
     true,
     {"-extExportiPad", "DOC", "CAM", "-app_name", "SolidEdge", "-wait"}},
    {"ExportToPdf", 2, 4, "tempMorvekFile.par", true, {"-pdfExport", "DOC", "CAM", "-app_name", "SolidEdge", "-wait"}},
    {"PdfSettings", 3, 1, nullptr, false, {"-pdfSettings"}},
    {"Transfer", 4, 7, "tempMorvekFile.asm", true, {"-mini", "DOC", "CAM", "-app_name", "SolidEdge"}},
    {"Render", 5, 9, "tempMorvekFile.par", true, {"-render", "DOC", "CAM", "-app_name", "SolidEdge", "-wait"}},
    {"TessellatePart", 6, 8, "tempMorvekFile.stp", false, {"-mini", "DOC", "CAM", "-app_name", "SolidEdge"}},
    {"TessellateAssembly", 6, 10, "tempMorvekFile.stp", false, {"-mini", "DOC", "CAM", "-app_name", "SolidEdge"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, CEventManagerCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CEventManagerTest, ExchangeFolderIsTheVariableAsItIs)
{
    const std::string folder = m_folder.string();
    std::filesystem::create_directories(m_folder / "x");
    std::filesystem::create_directories(m_folder / "J\xc3\xbcrgen \xe6\x9d\xb1\xe4\xba\xac");
    ASSERT_EQ(chdir(m_folder.c_str()), 0) << "a bare name lands in the current folder";
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/x/", folder + "/x/tempMorvekFile.par"},
        {folder + "\\x", folder + "/xtempMorvekFile.par"},
        {"", "tempMorvekFile.par"},
        {folder + "/J\xc3\xbcrgen \xe6\x9d\xb1\xe4\xba\xac/",
         folder + "/J\xc3\xbcrgen \xe6\x9d\xb1\xe4\xba\xac/tempMorvekFile.par"},
    };
    std::size_t runs = 0;
    for (const auto& [prefix, copy] : cases)
    {
        SetExchangePrefix(prefix);
        ASSERT_EQ(m_host->RunCommand(0), S_OK) << prefix;
        EXPECT_EQ(m_host->SavedCopies().back(), copy);
        bool found = false;
        for (const std::vector<std::string>& run : WaitForStarters(++runs))
        {
            found = found || (run.size() == 6 && run[1] == copy);
        }
        EXPECT_TRUE(found) << "the starter is given " << copy;
    }
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(CEventManagerTest, EndedStartersDoNotKeepTheirPipes)
{
    const auto open_file_count = []
    {
        const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
        return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
    };
    ASSERT_EQ(m_host->RunCommand(3), S_OK);
    ASSERT_EQ(WaitForStarters(1).size(), 1u);
    const std::size_t before = open_file_count();
    constexpr std::size_t kRuns = 20;
    for (std::size_t run = 2; run <= kRuns + 1; ++run)
    {
        ASSERT_EQ(m_host->RunCommand(3), S_OK);
        ASSERT_EQ(WaitForStarters(run).size(), run);
    }
    // Each starter holds a few pipes while its process object lives; only the last ones may not have ended yet.
    EXPECT_LT(open_file_count(), before + kRuns);
}

TEST_F(CEventManagerTest, IndexesOutsideTheCommandsDoNothing)
{
    EXPECT_EQ(m_host->RunCommand(7), S_OK);
    EXPECT_EQ(m_host->RunCommand(-1), S_OK);
    EXPECT_TRUE(m_host->Calls().empty());
    ExpectNoStarterWasStarted();
}

TEST_F(CEventManagerTest, DocumentWithoutCopyFormatOnlyLosesItsCameraFile)
{
    const std::string camera = (m_exchange / "tempMorvekFile.cam").string();
    std::ofstream(camera) << "stale";
    m_host->SetDocumentType(2);
    EXPECT_EQ(m_host->RunCommand(0), E_INVALIDARG);
    EXPECT_FALSE(std::filesystem::exists(camera));
    EXPECT_TRUE(m_host->SavedCopies().empty());
    ExpectNoStarterWasStarted();
}

// A folder whose name is not UTF-8 (the byte 0xE9 of a Latin-1 name) is the variable's bytes: the copy and the camera
// file are written there and the starter is given their paths as those bytes; a later command removes the camera file
// there.
TEST_F(CEventManagerTest, ExchangeFolderWhoseNameIsNotUtf8IsTakenAsItsBytes)
{
    const std::string folder = (m_folder / "caf\xE9").string();
    std::filesystem::create_directories(folder);
    SetExchangePrefix(folder + "/");
    ASSERT_EQ(m_host->RunCommand(0), S_OK);
    ExpectPartExportedTo(folder + "/");

    m_host->SetDocumentType(3);
    ASSERT_EQ(m_host->RunCommand(6), S_OK);
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"tempMorvekFile.par", "tempMorvekFile.stp"}))
        << "the camera file is removed";
    EXPECT_EQ(WaitForStarters(2).size(), 2u);
}

struct PathLimitCase
{
    const char* name;
    std::size_t prefix_size; // bytes, with the trailing "/"
    HRESULT expected;
};

void PrintTo(const PathLimitCase& c, std::ostream* out)
{
    *out << c.name;
}

class CEventManagerPathLimitTest : public CEventManagerTest, public ::testing::WithParamInterface<PathLimitCase>
{
protected:
    // Makes folders below base, none of a name longer than the system allows, so that the last one followed by "/"
    // is prefix_size bytes long; answers the last one.
    static std::string DeepFolder(const std::filesystem::path& base, std::size_t prefix_size)
    {
        std::string folder = base.string();
        while (folder.size() + 1 < prefix_size)
        {
            // What is still to add: a "/" and a name each time, and never a "/" alone at the end.
            const std::size_t room = prefix_size - 1 - folder.size();
            std::size_t name_size = std::min<std::size_t>(200, room - 1);
            if (room - 1 - name_size == 1)
            {
                --name_size;
            }
            folder += "/" + std::string(name_size, 'd');
            std::filesystem::create_directory(folder);
        }
        return folder;
    }
};

// The camera file is written under a name of its own beside its path: one that fits wherever the camera file's path
// fits the system's limit (4,095 bytes), which its 18-byte name reaches with a prefix of 4,077 bytes.
TEST_P(CEventManagerPathLimitTest, CameraFileIsWrittenWhereverItsPathFits)
{
    const PathLimitCase& limit = GetParam();
    const std::string folder = DeepFolder(m_folder, limit.prefix_size);
    const std::string prefix = folder + "/";
    ASSERT_EQ(prefix.size(), limit.prefix_size);
    SetExchangePrefix(prefix);

    const HRESULT hr = m_host->RunCommand(0);
    EXPECT_EQ(hr, limit.expected);
    if (limit.expected != S_OK)
    {
        EXPECT_TRUE(FolderEntries(folder).empty());
        EXPECT_TRUE(m_host->SavedCopies().empty());
        ExpectNoStarterWasStarted();
        return;
    }
    ExpectPartExportedTo(prefix);
}

const PathLimitCase kPathLimitCases[] = {
    {"WithinTheLimit", 4060, S_OK},
    {"AtTheLimit", 4077, S_OK},
    {"PastTheLimit", 4078, E_FAIL},
};

INSTANTIATE_TEST_SUITE_P(Prefixes, CEventManagerPathLimitTest, ::testing::ValuesIn(kPathLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CEventManagerTest, PerspectiveCameraFile)
{
    MorvekPlatform::HostCamera camera; // eye (0, 0, 10), up (0, 1, 0), a view angle of pi/4
    m_host->SetCamera(camera);
    ASSERT_EQ(m_host->RunCommand(0), S_OK);
    EXPECT_EQ(ReadFile(m_exchange / "tempMorvekFile.cam"),
              std::string(kCameraHead) +
                  "#active view index\r\n1\r\n\r\n#\r\n#camera definition\r\n#camera type\r\n4\r\n#camera source\r\n"
                  "camera\r\n#camera name\r\nCamera1\r\n#aspect ratio\r\n1.33333\r\n#field of view\r\n45\r\n"
                  "#Position\r\n0\r\n0\r\n10\r\n#target look at\r\n0\r\n0\r\n0\r\n#up vectort\r\n0\r\n1\r\n0\r\n"
                  "#Parallel\r\nFalse\r\n\r\n");
}

TEST_F(CEventManagerTest, ParallelCameraFile)
{
    MorvekPlatform::HostCamera camera;
    camera.eye[0] = 1.5;
    camera.eye[1] = -2.25;
    camera.eye[2] = 1234567;
    camera.target[0] = 0.000012345;
    camera.perspective = VARIANT_FALSE;
    camera.scale_or_angle = 3;
    m_host->SetCamera(camera);
    m_host->SetViewSize(800, 0);
    ASSERT_EQ(m_host->RunCommand(4), S_OK);
    EXPECT_EQ(ReadFile(m_exchange / "tempMorvekFile.cam"),
              std::string(kCameraHead) +
                  "#active view index\r\n1\r\n\r\n#\r\n#camera definition\r\n#camera type\r\n4\r\n#camera source\r\n"
                  "camera\r\n#camera name\r\nCamera1\r\n#aspect ratio\r\n1\r\n#field of view\r\n30\r\n"
                  "#Position\r\n1.5\r\n-2.25\r\n1.23457e+06\r\n#target look at\r\n1.2345e-05\r\n0\r\n0\r\n"
                  "#up vectort\r\n0\r\n1\r\n0\r\n#Parallel\r\nTrue\r\n#Viewer width\r\n266.667\r\n\r\n");
}

TEST_F(CEventManagerTest, CameraNotDeliveredLeavesTheHeadOnlyAndTheCommandGoesOn)
{
    MorvekPlatform::HostCamera camera;
    camera.answer = S_FALSE;
    m_host->SetCamera(camera);
    ASSERT_EQ(m_host->RunCommand(5), S_OK);
    EXPECT_EQ(ReadFile(m_exchange / "tempMorvekFile.cam"), kCameraHead);
    EXPECT_EQ(m_host->SavedCopies().size(), 1u);
    EXPECT_EQ(WaitForStarters(1).size(), 1u);
}

// The temporary folder is every user's; without the variable the files go to a folder of the user's own.
TEST_F(CEventManagerTest, WithoutTheVariableTheFilesGoToTheUsersOwnFolder)
{
    const EnvironmentVariable prefix("MORVEK_TEMP_DIR", nullptr);
    const EnvironmentVariable runtime("XDG_RUNTIME_DIR", m_folder.c_str());
    const std::string own = (m_folder / "Morvek").string();

    EXPECT_EQ(m_host->RunCommand(0), S_OK);
    EXPECT_EQ(m_host->SavedCopies(), std::vector<std::string>{own + "/tempMorvekFile.par"});
    EXPECT_TRUE(std::filesystem::is_regular_file(own + "/tempMorvekFile.cam"));
    EXPECT_EQ(WaitForStarters(1).size(), 1u);

    // A link planted where the folder goes is not followed: nothing is saved or started.
    std::filesystem::remove_all(own);
    std::filesystem::create_symlink(m_exchange, own);
    EXPECT_EQ(m_host->RunCommand(0), E_FAIL);
    EXPECT_EQ(m_host->SavedCopies().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_exchange / "tempMorvekFile.cam"));
    EXPECT_EQ(WaitForStarters(1).size(), 1u);
}

// Without the variable, a runtime or temporary folder that the environment names but that is not there is passed
// over for the next one the rule names; the files never go to a folder made of an empty path at the root of the
// file system. (Where both are passed over, the system's own temporary folder serves, which the folder rule's own
// test shows without making anything there.)
TEST_F(CEventManagerTest, RuntimeOrTemporaryFolderThatIsNotThereIsPassedOver)
{
    const std::string missing = (m_folder / "missing").string();
    const std::string runtime = (m_folder / "run").string();
    const std::string temporary = (m_folder / "tmp").string();
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(temporary);
    const std::string user = std::to_string(geteuid());
    struct FolderCase
    {
        const char* name;
        const char* runtime;
        const char* temporary;
        std::string folder;
    };
    const FolderCase cases[] = {
        {"RuntimeMissing", missing.c_str(), temporary.c_str(), temporary + "/Morvek-" + user},
        {"RuntimeUnset", nullptr, temporary.c_str(), temporary + "/Morvek-" + user},
        {"TemporaryMissing", runtime.c_str(), missing.c_str(), runtime + "/Morvek"},
        {"BothPresent", runtime.c_str(), temporary.c_str(), runtime + "/Morvek"},
    };
    const EnvironmentVariable prefix("MORVEK_TEMP_DIR", nullptr);
    EnvironmentVariable runtime_variable("XDG_RUNTIME_DIR", nullptr);
    EnvironmentVariable temporary_variable("TMPDIR", nullptr);
    std::size_t runs = 0;
    for (const FolderCase& folder_case : cases)
    {
        SCOPED_TRACE(folder_case.name);
        runtime_variable.Set(folder_case.runtime);
        temporary_variable.Set(folder_case.temporary);
        ASSERT_EQ(m_host->RunCommand(0), S_OK);
        EXPECT_EQ(m_host->SavedCopies().back(), folder_case.folder + "/tempMorvekFile.par");
        EXPECT_TRUE(std::filesystem::is_regular_file(folder_case.folder + "/tempMorvekFile.cam"));
        bool found = false;
        for (const std::vector<std::string>& run : WaitForStarters(++runs))
        {
            found = found || (run.size() == 6 && run[2] == folder_case.folder + "/tempMorvekFile.cam");
        }
        EXPECT_TRUE(found) << "the starter is given the camera file in " << folder_case.folder;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a folder that is not there is not made";
}

// Why the user's own folder cannot be had in the runtime folder.
enum class RuntimeObstacle
{
    // The runtime folder takes no folder of the user's.
    NotWritable,
    // The user's own folder is there, but the user cannot write into it.
    OwnFolderReadOnly,
};

struct RuntimeObstacleCase
{
    const char* name;
    RuntimeObstacle obstacle;
};

void PrintTo(const RuntimeObstacleCase& c, std::ostream* out)
{
    *out << c.name;
}

class CEventManagerRuntimeObstacleTest : public CEventManagerTest,
                                         public ::testing::WithParamInterface<RuntimeObstacleCase>
{
};

// A runtime folder in which the user cannot make or use the folder of their own is passed over for the temporary
// folder, as one that is not there is. Root may write anywhere, whatever a folder's permissions say: the command
// then runs as another user, for whom the permissions hold, as the check before the command shows. Any other user
// runs it as themselves, with folders of their own whose permissions they have taken away.
TEST_P(CEventManagerRuntimeObstacleTest, RuntimeFolderTheUserCannotMakeOrUseTheFolderInIsPassedOver)
{
    namespace fs = std::filesystem;
    const Morvek::Testing::ScratchFolder scratch("MorvekUnusableRuntime");
    const fs::path& shared = scratch.Path();
    ASSERT_FALSE(shared.empty());
    const fs::path runtime = shared / "run";
    const fs::path temporary = shared / "tmp";
    const fs::path records = shared / "records";
    for (const fs::path& folder : {runtime, temporary, records})
    {
        fs::create_directories(folder);
    }
    constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(shared, kReadable | fs::perms::owner_write);
    fs::permissions(temporary, fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(records, fs::perms::all);
    // The user the command runs as: another one when root.
    const uid_t command_user = geteuid() == 0 ? AsAnotherUser::kUser : geteuid();
    fs::path probe = runtime / "probe";
    if (GetParam().obstacle == RuntimeObstacle::NotWritable)
    {
        fs::permissions(runtime, kReadable);
    }
    else
    {
        const fs::path own = runtime / "Morvek";
        fs::create_directories(own);
        fs::permissions(own, fs::perms::owner_read | fs::perms::owner_exec);
        ASSERT_EQ(chown(runtime.c_str(), command_user, command_user), 0);
        ASSERT_EQ(chown(own.c_str(), command_user, command_user), 0);
        probe = own / "probe";
    }
    // The settings that name the starter, read as the command's user, name a copy of it in the shared folder: the
    // build's own may lie in a folder only its owner may enter, as a fresh clone in a folder of mktemp's does.
    const fs::path starter = shared / "starter";
    fs::copy_file(MORVEK_RECORDING_STARTER, starter);
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"),
                           QStringLiteral("Starter"));
        settings.setValue(QStringLiteral("MorvekStarter"), QString::fromStdString(starter.string()));
    }
    const fs::perms config_permissions = fs::status(ConfigFolder()).permissions();
    fs::permissions(ConfigFolder(), config_permissions | fs::perms::group_exec | fs::perms::others_exec);
    const EnvironmentVariable prefix("MORVEK_TEMP_DIR", nullptr);
    const EnvironmentVariable runtime_variable("XDG_RUNTIME_DIR", runtime.c_str());
    const EnvironmentVariable temporary_variable("TMPDIR", temporary.c_str());
    const EnvironmentVariable record_variable("MORVEK_STARTER_RECORD_DIR", records.c_str());
    HRESULT hr = E_UNEXPECTED;
    {
        const AsAnotherUser another;
        ASSERT_EQ(geteuid(), command_user);
        ASSERT_NE(mkdir(probe.c_str(), 0700), 0) << "the command's user cannot write there";
        hr = m_host->RunCommand(0);
    }
    fs::permissions(ConfigFolder(), config_permissions);
    ASSERT_EQ(hr, S_OK);
    const std::string own = (temporary / ("Morvek-" + std::to_string(command_user))).string();
    EXPECT_EQ(m_host->SavedCopies(), std::vector<std::string>{own + "/tempMorvekFile.par"});
    EXPECT_TRUE(fs::is_regular_file(own + "/tempMorvekFile.cam"));
    EXPECT_EQ(fs::is_empty(runtime), GetParam().obstacle == RuntimeObstacle::NotWritable);
    EXPECT_FALSE(fs::exists(runtime / "Morvek" / "tempMorvekFile.cam"));
    bool found = false;
    for (int attempt = 0; attempt < 3000 && !found; ++attempt)
    {
        for (const auto& entry : fs::directory_iterator(records))
        {
            found = found || entry.path().extension() == ".txt";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(found ? 0 : 10));
    }
    EXPECT_TRUE(found) << "the starter was started";
}

const RuntimeObstacleCase kRuntimeObstacleCases[] = {
    {"RuntimeFolderNotWritable", RuntimeObstacle::NotWritable},
    {"OwnFolderThereButReadOnly", RuntimeObstacle::OwnFolderReadOnly},
};

INSTANTIATE_TEST_SUITE_P(Obstacles, CEventManagerRuntimeObstacleTest, ::testing::ValuesIn(kRuntimeObstacleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hosts of one user pressing at once in one exchange folder: each clears the files another has just cleared, or is
// about to, and every command still answers S_OK. Each host runs many commands that clear every file the road
// clears (the camera file, a native copy, a STEP copy), so that clearings of both cross many times.
TEST_F(CEventManagerTest, HostsPressingAtOnceInOneExchangeFolderAllSucceed)
{
    constexpr int kHostCount = 4;
    constexpr int kRoundCount = 150;
    std::string commands;
    for (int round = 0; round < kRoundCount; ++round)
    {
        commands += "0\n6\n";
    }
    std::vector<std::FILE*> hosts;
    for (int host = 0; host < kHostCount; ++host)
    {
        const std::string answers = (m_folder / ("answers" + std::to_string(host))).string();
        std::FILE* input = popen(("'" MORVEK_HOST_PROCESS "' > '" + answers + "'").c_str(), "w");
        ASSERT_NE(input, nullptr);
        hosts.push_back(input);
    }
    // All the commands at once, so that the hosts run them side by side from their start.
    for (std::FILE* input : hosts)
    {
        std::fwrite(commands.data(), 1, commands.size(), input);
        std::fflush(input);
    }
    for (int host = 0; host < kHostCount; ++host)
    {
        SCOPED_TRACE("host " + std::to_string(host));
        EXPECT_EQ(pclose(hosts[static_cast<std::size_t>(host)]), 0);
        std::istringstream answers(ReadFile(m_folder / ("answers" + std::to_string(host))));
        int succeeded = 0;
        for (std::string answer; std::getline(answers, answer);)
        {
            EXPECT_EQ(answer, "00000000");
            succeeded += answer == "00000000" ? 1 : 0;
        }
        EXPECT_EQ(succeeded, 2 * kRoundCount);
    }
}

// A camera file that cannot be removed would hand the scene application an older view.
TEST_F(CEventManagerTest, StaleCameraFileThatCannotBeRemovedFailsTheCommand)
{
    std::filesystem::create_directories(m_exchange / "tempMorvekFile.cam");
    std::ofstream(m_exchange / "tempMorvekFile.cam" / "kept") << "kept";
    EXPECT_EQ(m_host->RunCommand(0), E_FAIL);
    EXPECT_TRUE(m_host->CallsOn("view").empty()) << "no camera is read";
    EXPECT_TRUE(m_host->SavedCopies().empty());
    ExpectNoStarterWasStarted();
}

// A link planted at the camera file's path is replaced by the camera file, whether it names a file or not.
TEST_F(CEventManagerTest, CameraFileReplacesALinkNeverWritingThroughIt)
{
    const std::filesystem::path camera = m_exchange / "tempMorvekFile.cam";
    const std::filesystem::path victim = m_folder / "victim";
    for (const bool victim_exists : {false, true})
    {
        SCOPED_TRACE(victim_exists ? "link to a file" : "link to no file");
        if (victim_exists)
        {
            std::ofstream(victim) << "victim";
        }
        std::filesystem::remove(camera);
        std::filesystem::create_symlink(victim, camera);
        ASSERT_EQ(m_host->RunCommand(0), S_OK);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(camera)));
        EXPECT_EQ(ReadFile(camera).substr(0, std::size(kCameraHead) - 1), kCameraHead);
        EXPECT_EQ(std::filesystem::exists(victim), victim_exists);
        if (victim_exists)
        {
            EXPECT_EQ(ReadFile(victim), "victim");
        }
    }
    // Only the exchange files are left: the camera file was written under a name of its own, then renamed.
    EXPECT_EQ(FolderEntries(m_exchange), (std::vector<std::string>{"tempMorvekFile.cam", "tempMorvekFile.par"}));
}

// What stands where the copy goes and stays there: a link (never removed, as the host would save through it) or
// an entry that cannot be removed.
enum class StaleEntry
{
    LinkToAFile,
    LinkToNothing,
    FolderWithAFile,
};

struct StaleCopyCase
{
    const char* name;
    LONG index;
    LONG document_type;
    const char* copy;
    StaleEntry entry;
};

void PrintTo(const StaleCopyCase& c, std::ostream* out)
{
    *out << c.name;
}

class CEventManagerStaleCopyTest : public CEventManagerTest, public ::testing::WithParamInterface<StaleCopyCase>
{
};

TEST_P(CEventManagerStaleCopyTest, StaleCopyThatStaysFailsTheCommandAndWritesNothing)
{
    const StaleCopyCase& stale = GetParam();
    const std::filesystem::path copy = m_exchange / stale.copy;
    const std::filesystem::path victim = m_folder / "victim";
    switch (stale.entry)
    {
    case StaleEntry::LinkToAFile:
        std::ofstream(victim) << "victim";
        std::filesystem::create_symlink(victim, copy);
        break;
    case StaleEntry::LinkToNothing:
        std::filesystem::create_symlink(victim, copy);
        break;
    case StaleEntry::FolderWithAFile:
        std::filesystem::create_directories(copy);
        std::ofstream(copy / "kept") << "kept";
        break;
    }
    const std::filesystem::file_type planted = std::filesystem::symlink_status(copy).type();
    m_host->SetDocumentType(stale.document_type);

    EXPECT_EQ(m_host->RunCommand(stale.index), E_FAIL);
    EXPECT_TRUE(m_host->SavedCopies().empty());
    EXPECT_TRUE(m_host->CallsOn("view").empty()) << "no camera is read";
    EXPECT_EQ(std::filesystem::symlink_status(copy).type(), planted) << "what was there stays";
    EXPECT_EQ(FolderEntries(m_exchange), std::vector<std::string>{stale.copy}) << "no camera file is left";
    if (stale.entry == StaleEntry::LinkToAFile)
    {
        EXPECT_EQ(ReadFile(victim), "victim");
    }
    else
    {
        EXPECT_FALSE(std::filesystem::exists(victim));
    }
    ExpectNoStarterWasStarted();
}

const StaleCopyCase kStaleCopyCases[] = {
    {"LinkToAFileAtAPartCopy", 0, 1, "tempMorvekFile.par", StaleEntry::LinkToAFile},
    {"LinkToNothingAtAnAssemblyCopy", 4, 3, "tempMorvekFile.asm", StaleEntry::LinkToNothing},
    {"LinkToAFileAtAStepCopy", 6, 10, "tempMorvekFile.stp", StaleEntry::LinkToAFile},
    {"FolderAtAPartCopy", 2, 9, "tempMorvekFile.par", StaleEntry::FolderWithAFile},
};

INSTANTIATE_TEST_SUITE_P(StaleCopies, CEventManagerStaleCopyTest, ::testing::ValuesIn(kStaleCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A shared temporary folder is sticky: an entry there is removed only by its owner. Another user's file or link at
// the copy's name stays, and the host would save the copy into the file, or through the link into the file it
// names.
TEST_F(CEventManagerTest, AnotherUsersEntryInASharedStickyFolderFailsTheCommand)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "only root can plant another user's file and run the command as a user of its own";
    }
    const Morvek::Testing::ScratchFolder scratch("MorvekShared");
    const std::filesystem::path& shared = scratch.Path();
    ASSERT_FALSE(shared.empty());
    std::filesystem::permissions(shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    SetExchangePrefix(shared.string() + "/");
    const std::filesystem::path copy = shared / "tempMorvekFile.par";
    const std::filesystem::path victim = shared / "victim";
    for (const bool link : {false, true})
    {
        SCOPED_TRACE(link ? "another user's link to a file of theirs" : "another user's file, writable by all");
        std::filesystem::remove(copy);
        std::ofstream(victim) << "victim";
        std::filesystem::permissions(victim, std::filesystem::perms::all & ~(std::filesystem::perms::owner_exec |
                                                                             std::filesystem::perms::group_exec |
                                                                             std::filesystem::perms::others_exec));
        if (link)
        {
            std::filesystem::create_symlink(victim, copy);
        }
        else
        {
            std::filesystem::copy_file(victim, copy);
            std::filesystem::permissions(copy, std::filesystem::status(victim).permissions());
        }
        HRESULT hr = S_OK;
        {
            const AsAnotherUser user;
            ASSERT_TRUE(user.Changed());
            ASSERT_NE(unlink(copy.c_str()), 0) << "the folder keeps another user's entry";
            hr = m_host->RunCommand(0);
        }
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_TRUE(m_host->SavedCopies().empty());
        EXPECT_EQ(ReadFile(victim), "victim");
        EXPECT_EQ(ReadFile(copy), "victim");
        EXPECT_FALSE(std::filesystem::exists(shared / "tempMorvekFile.cam"));
    }
    ExpectNoStarterWasStarted();
}

struct CutCameraCase
{
    const char* name;
    LONG index;
    rlim_t written_bytes; // what fits before the writing fails
};

void PrintTo(const CutCameraCase& c, std::ostream* out)
{
    *out << c.name;
}

class CEventManagerCutCameraTest : public CEventManagerTest, public ::testing::WithParamInterface<CutCameraCase>
{
};

TEST_P(CEventManagerCutCameraTest, CameraFileNotWrittenWholeFailsTheCommandAndLeavesNoFile)
{
    const CutCameraCase& cut = GetParam();
    std::ofstream(m_exchange / "tempMorvekFile.cam") << "stale";
    HRESULT hr = S_OK;
    {
        const FileSizeLimit limit(cut.written_bytes);
        ASSERT_TRUE(limit.Set());
        hr = m_host->RunCommand(cut.index);
    }
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_TRUE(FolderEntries(m_exchange).empty()) << "neither a camera file nor the file it was written in";
    EXPECT_TRUE(m_host->SavedCopies().empty());
    const std::vector<HostCall> calls = m_host->CallsOn("document");
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                             [](const HostCall& call) { return call.dispid == DISPID_Document_SaveCopyAs; }));
    ExpectNoStarterWasStarted();
}

const CutCameraCase kCutCameraCases[] = {
    {"Empty", 0, 0},
    {"OnlyTheByteOrderMark", 5, 3},
    {"CutInTheCamera", 2, 100},
    {"AllButTheLastByte", 1, 291}, // the whole file is 292 bytes
};

INSTANTIATE_TEST_SUITE_P(CutCameraFiles, CEventManagerCutCameraTest, ::testing::ValuesIn(kCutCameraCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CEventManagerTest, UnwritableExchangeFolderLeavesNoCameraFile)
{
    SetExchangePrefix((m_folder / "missing").string() + "/");
    EXPECT_EQ(m_host->RunCommand(0), E_FAIL) << "the camera file cannot be made";
    EXPECT_TRUE(m_host->SavedCopies().empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing" / "tempMorvekFile.cam"));
    ExpectNoStarterWasStarted();
}

TEST_F(CEventManagerTest, ExhaustedMemoryForTheCopysPathSavesNothingAndStartsNothing)
{
    MorvekPlatform::SetBstrAllocationFailure(true);
    const HRESULT hr = m_host->RunCommand(0);
    MorvekPlatform::SetBstrAllocationFailure(false);
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_TRUE(m_host->SavedCopies().empty());
    ExpectNoStarterWasStarted();
}

// One host call of a command failing (or answering a null object).
struct CommandFaultCase
{
    const char* name;
    const char* object;
    const char* kind;
    DISPID dispid;
    int occurrence;
    HRESULT fault; // S_OK: the call answers a null object
    HRESULT expected;
};

void PrintTo(const CommandFaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class CEventManagerFaultTest : public CEventManagerTest, public ::testing::WithParamInterface<CommandFaultCase>
{
};

TEST_P(CEventManagerFaultTest, EndsTheCommandWithTheHostErrorAndStartsNothing)
{
    const CommandFaultCase& fault = GetParam();
    InjectFault(*m_host, fault.object, fault.kind, fault.dispid, fault.occurrence, fault.fault);
    EXPECT_EQ(m_host->RunCommand(0), fault.expected);
    const HostCall& last = m_host->Calls().back();
    EXPECT_EQ(last.object, fault.object) << "nothing follows the failed call";
    EXPECT_EQ(last.dispid, fault.dispid);
    ExpectNoStarterWasStarted();
}

const CommandFaultCase kCommandFaultCases[] = {
    {"ActiveDocumentFails", "application", "get", DISPID_Application_ActiveDocument, 0, E_FAIL, E_FAIL},
    {"NoActiveDocument", "application", "get", DISPID_Application_ActiveDocument, 0, S_OK, E_POINTER},
    {"DocumentQueryFindsNoInterface", "document", "query", 0, 0, E_NOINTERFACE, E_POINTER},
    {"DocumentQueryFails", "document", "query", 0, 0, E_ACCESSDENIED, E_ACCESSDENIED},
    {"DocumentTypeFails", "document", "get", DISPID_Document_Type, 0, E_UNEXPECTED, E_UNEXPECTED},
    {"ActiveWindowFails", "application", "get", DISPID_Application_ActiveWindow, 0, E_FAIL, E_FAIL},
    {"NoActiveWindow", "application", "get", DISPID_Application_ActiveWindow, 0, S_OK, E_POINTER},
    {"WindowQueryFindsNoInterface", "window", "query", 0, 0, E_NOINTERFACE, E_POINTER},
    {"ViewFails", "window", "get", DISPID_Window_View, 0, E_ABORT, E_ABORT},
    {"NoView", "window", "get", DISPID_Window_View, 0, S_OK, E_POINTER},
    {"CameraFails", "view", "call", DISPID_View_GetCamera, 0, E_FAIL, E_FAIL},
    {"SizeObjectFails", "view", "get", DISPID_View_SizeObject, 0, E_FAIL, E_FAIL},
    {"NoSizeObjectForHeight", "view", "get", DISPID_View_SizeObject, 1, S_OK, E_POINTER},
    {"WidthFails", "viewsize", "get", DISPID_ViewSize_Width, 0, E_FAIL, E_FAIL},
    {"HeightFails", "viewsize", "get", DISPID_ViewSize_Height, 0, E_INVALIDARG, E_INVALIDARG},
    {"SaveRefused", "document", "call", DISPID_Document_SaveCopyAs, 0, E_ACCESSDENIED, E_ACCESSDENIED},
};

INSTANTIATE_TEST_SUITE_P(Faults, CEventManagerFaultTest, ::testing::ValuesIn(kCommandFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
