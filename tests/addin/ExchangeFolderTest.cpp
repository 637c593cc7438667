#include "addin/ExchangeFolder.h"

#include "../platform/ProcessConditions.h"
#include "platform/codecs/QtSystemBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
using MorvekCodecs::QStringFromSystemBytes;

struct NormalizeCase
{
    const char16_t* path;
    const char16_t* expected;
};

void PrintTo(const NormalizeCase& c, std::ostream* out)
{
    *out << QString::fromUtf16(c.path).toStdString();
}

class ExchangeFolderNormalizeTest : public ::testing::TestWithParam<NormalizeCase>
{
};

TEST_P(ExchangeFolderNormalizeTest, MakesEverySeparatorOneBackslash)
{
    EXPECT_EQ(NormalizeSeparators(QString::fromUtf16(GetParam().path)), QString::fromUtf16(GetParam().expected));
}

const NormalizeCase kNormalizeCases[] = {
    {u"C://x\\\\\\\\y/z", u"C:\\x\\y\\z"},
    {u"/tmp/a//b", u"\\tmp\\a\\b"},
    {u"\\\\server\\\\share//f", u"\\\\server\\share\\f"},
    {u"//server/share", u"\\\\server\\share"},
    {u"\\\\\\server", u"\\\\server"},
    {u"", u""},
    {u"plain", u"plain"},
    // The unit that stands for the byte 0xE9 of a Latin-1 name is kept.
    {u"/srv//caf\xDCE9//x", u"\\srv\\caf\xDCE9\\x"},
};

INSTANTIATE_TEST_SUITE_P(Paths, ExchangeFolderNormalizeTest, ::testing::ValuesIn(kNormalizeCases));

// A sandbox folder with the environment variables the exchange folder follows saved, and restored at the end.
class ExchangeFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.empty()); }

    // The folder as GetTempFolder answers it: "\" separators and a trailing one.
    static QString Prefix(const std::filesystem::path& folder)
    {
        QString prefix = QStringFromSystemBytes(folder.string()) + QLatin1Char('/');
        prefix.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return prefix;
    }
    static std::filesystem::perms Permissions(const std::filesystem::path& path)
    {
        return std::filesystem::symlink_status(path).permissions();
    }
    std::filesystem::path UserFolder() const { return m_folder / ("Morvek-" + std::to_string(geteuid())); }

    const Morvek::Testing::ScratchFolder m_scratch{"ExchangeFolderTest"};
    const std::filesystem::path m_folder = m_scratch.Path();

private:
    const EnvironmentVariable m_temp_dir{"MORVEK_TEMP_DIR", nullptr};
    const EnvironmentVariable m_runtime_dir{"XDG_RUNTIME_DIR", nullptr};
    const EnvironmentVariable m_tmpdir{"TMPDIR", m_folder.c_str()};
};

TEST_F(ExchangeFolderTest, VariableIsTakenUnchanged)
{
    setenv("MORVEK_TEMP_DIR", "E:\\x", 1);
    EXPECT_EQ(GetTempFolder(), QStringLiteral("E:\\x"));
    setenv("MORVEK_TEMP_DIR", "", 1);
    EXPECT_EQ(GetTempFolder(), QString());
    setenv("MORVEK_TEMP_DIR", "/home/J\xc3\xbcrgen/\xe6\x9d\xb1\xe4\xba\xac/", 1);
    EXPECT_EQ(GetTempFolder(), QString::fromUtf16(u"/home/J\u00fcrgen/\u6771\u4eac/"));
    // A Latin-1 name is its bytes: the unit that stands for 0xE9, which the system gets back as that byte.
    setenv("MORVEK_TEMP_DIR", "/home/caf\xE9/", 1);
    EXPECT_EQ(GetTempFolder(), QString::fromUtf16(u"/home/caf\xDCE9/"));
    EXPECT_EQ(SystemPath(*GetTempFolder() + QStringLiteral("f.cam")), "/home/caf\xE9/f.cam");
}

// The temporary folder is every user's: without the variable the files go to a folder of the user's own.
TEST_F(ExchangeFolderTest, DefaultIsAFolderOfTheUsersOwn)
{
    EXPECT_EQ(GetTempFolder(), Prefix(UserFolder()));
    EXPECT_EQ(Permissions(UserFolder()), std::filesystem::perms::owner_all);
    EXPECT_EQ(GetTempFolder(), Prefix(UserFolder())) << "made once, then used";
    std::filesystem::permissions(UserFolder(), std::filesystem::perms::all);
    EXPECT_EQ(GetTempFolder(), Prefix(UserFolder()));
    EXPECT_EQ(Permissions(UserFolder()), std::filesystem::perms::owner_all) << "closed again when opened to others";

    std::filesystem::create_directories(m_folder / "run");
    setenv("XDG_RUNTIME_DIR", (m_folder / "run").c_str(), 1);
    EXPECT_EQ(GetTempFolder(), Prefix(m_folder / "run" / "Morvek"));
    EXPECT_EQ(Permissions(m_folder / "run" / "Morvek"), std::filesystem::perms::owner_all);

    // A relative runtime folder would depend on the current folder: it is not one.
    setenv("XDG_RUNTIME_DIR", "run", 1);
    EXPECT_EQ(GetTempFolder(), Prefix(UserFolder()));
    // Nor is one that does not exist: the temporary folder serves.
    setenv("XDG_RUNTIME_DIR", (m_folder / "gone").c_str(), 1);
    EXPECT_EQ(GetTempFolder(), Prefix(UserFolder()));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "gone"));
}

// What a variable the folder is derived from may name.
enum class Named
{
    Nothing,      // unset
    Missing,      // an absolute path of no folder
    Relative,     // a folder named relative to the current one
    File,         // a file, no folder
    Folder,       // an existing folder
    Latin1Folder, // an existing folder whose name holds the byte 0xE9
};

// Where the user's own folder goes: in the runtime folder, in the temporary folder, or in the platform's default.
enum class Base
{
    Runtime,
    Temporary,
    Default,
};

struct RuleCase
{
    const char* name;
    Named runtime;
    Named temporary;
    Base expected;
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExchangeFolderRuleTest : public ExchangeFolderTest, public ::testing::WithParamInterface<RuleCase>
{
protected:
    // The bytes a variable holds when it names what; made in the sandbox (below "runtime" or "temporary").
    std::string Bytes(Named what, const std::string& role) const
    {
        const std::string base = (m_folder / role).string();
        switch (what)
        {
        case Named::Nothing:
            return std::string();
        case Named::Missing:
            return base + "/missing";
        case Named::Relative:
            std::filesystem::create_directories(base);
            return role;
        case Named::File:
            std::ofstream(base) << "file";
            return base;
        case Named::Folder:
            std::filesystem::create_directories(base);
            return base;
        case Named::Latin1Folder:
            std::filesystem::create_directories(base + "/caf\xE9");
            return base + "/caf\xE9";
        }
        return std::string();
    }
};

// The rule alone, which makes nothing, so that the cases that end in the system's own temporary folder make no
// folder there, and none at the root of the file system.
TEST_P(ExchangeFolderRuleTest, FolderNamedThatIsNotThereIsPassedOver)
{
    const RuleCase& rule = GetParam();
    ASSERT_EQ(chdir(m_folder.c_str()), 0) << "a relative name would be found in the current folder";
    const std::string runtime = Bytes(rule.runtime, "runtime");
    const std::string temporary = Bytes(rule.temporary, "temporary");
    const uid_t user = 4242;
    const QString folder = PrivateFolderPath(runtime, temporary, user);
    ASSERT_EQ(chdir("/"), 0);

    const QString expected = rule.expected == Base::Runtime     ? QStringFromSystemBytes(runtime + "/Morvek")
                             : rule.expected == Base::Temporary ? QStringFromSystemBytes(temporary + "/Morvek-4242")
                                                                : QStringLiteral(P_tmpdir "/Morvek-4242");
    EXPECT_EQ(folder, expected);
    EXPECT_TRUE(folder.startsWith(QLatin1Char('/'))) << folder.toStdString();
    EXPECT_NE(folder, QStringLiteral("/Morvek-4242")) << "derived from an empty path";
    if (rule.expected != Base::Default)
    {
        EXPECT_FALSE(std::filesystem::exists(MorvekCodecs::QStringToSystemBytes(folder))) << "nothing is made";
    }
}

const RuleCase kRuleCases[] = {
    {"BothMissing", Named::Missing, Named::Missing, Base::Default},
    {"BothUnset", Named::Nothing, Named::Nothing, Base::Default},
    {"TemporaryMissing", Named::Nothing, Named::Missing, Base::Default},
    {"TemporaryRelative", Named::Nothing, Named::Relative, Base::Default},
    {"TemporaryAFile", Named::Nothing, Named::File, Base::Default},
    {"TemporaryPresent", Named::Nothing, Named::Folder, Base::Temporary},
    {"RuntimeMissing", Named::Missing, Named::Folder, Base::Temporary},
    {"RuntimeRelative", Named::Relative, Named::Folder, Base::Temporary},
    {"RuntimeAFile", Named::File, Named::Missing, Base::Default},
    {"RuntimePresent", Named::Folder, Named::Missing, Base::Runtime},
    {"BothPresent", Named::Folder, Named::Folder, Base::Runtime},
    {"BothLatin1", Named::Latin1Folder, Named::Latin1Folder, Base::Runtime},
    {"TemporaryLatin1", Named::Missing, Named::Latin1Folder, Base::Temporary},
};

INSTANTIATE_TEST_SUITE_P(Environments, ExchangeFolderRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Planted
{
    LinkToAFolder,
    File,
    FolderOfAnotherUser,
};

class ExchangeFolderPlantedTest : public ExchangeFolderTest, public ::testing::WithParamInterface<Planted>
{
};

// What another user put where the user's folder goes is not used, and left as it is.
TEST_P(ExchangeFolderPlantedTest, IsRefused)
{
    switch (GetParam())
    {
    case Planted::LinkToAFolder:
        std::filesystem::create_directories(m_folder / "elsewhere");
        std::filesystem::create_symlink(m_folder / "elsewhere", UserFolder());
        break;
    case Planted::File:
        std::ofstream(UserFolder()) << "planted";
        break;
    case Planted::FolderOfAnotherUser:
        if (geteuid() != 0)
        {
            GTEST_SKIP() << "only the administrator can give a folder to another user";
        }
        std::filesystem::create_directories(UserFolder());
        ASSERT_EQ(chown(UserFolder().c_str(), 65534, 65534), 0);
        break;
    }
    const std::filesystem::file_status before = std::filesystem::symlink_status(UserFolder());
    EXPECT_FALSE(GetTempFolder().has_value());
    EXPECT_EQ(std::filesystem::symlink_status(UserFolder()).type(), before.type());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "elsewhere" / "tempMorvekFile.cam"));
}

INSTANTIATE_TEST_SUITE_P(Things, ExchangeFolderPlantedTest,
                         ::testing::Values(Planted::LinkToAFolder, Planted::File, Planted::FolderOfAnotherUser),
                         [](const auto& info)
                         {
                             switch (info.param)
                             {
                             case Planted::LinkToAFolder:
                                 return "LinkToAFolder";
                             case Planted::File:
                                 return "File";
                             case Planted::FolderOfAnotherUser:
                                 return "FolderOfAnotherUser";
                             }
                             return "";
                         });

// Whatever the separators, and whatever the bytes of a name: a Latin-1 one is found and removed as it is. A stale
// file that is gone, or went before it could be removed (another command removed it first), is removed as well; a
// folder is never removed.
TEST_F(ExchangeFolderTest, RemovesFilesWhateverTheSeparators)
{
    for (const std::string name : {"f.cam", "caf\xE9.cam"})
    {
        SCOPED_TRACE(name);
        const std::string folder = m_folder.string();
        const QString doubled = QStringFromSystemBytes(folder + "//" + name);
        std::ofstream(folder + "/" + name) << "x";
        EXPECT_TRUE(RemoveFile(doubled));
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + name));
        EXPECT_FALSE(RemoveFile(doubled)) << "nothing left to remove";
        EXPECT_FALSE(RemoveFile(QStringFromSystemBytes(folder))) << "folders are not removed";

        std::ofstream(folder + "/" + name) << "x";
        EXPECT_TRUE(RemoveStaleFile(doubled));
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + name));
        EXPECT_TRUE(RemoveStaleFile(doubled)) << "gone already";
        EXPECT_TRUE(ClearStaleFile(doubled)) << "gone already";
        EXPECT_FALSE(RemoveStaleFile(QStringFromSystemBytes(folder))) << "a folder stays";
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

TEST_F(ExchangeFolderTest, ReplacesALinkItselfNotWhatItNames)
{
    const std::string latin1 = (m_folder / "caf\xE9").string();
    std::filesystem::create_directories(latin1);
    std::ofstream(m_folder / "named") << "named";
    std::filesystem::create_symlink(m_folder / "named", latin1 + "/tempMorvekFile.cam");
    const QString path = QStringFromSystemBytes(latin1 + "/tempMorvekFile.cam");
    const QString fresh = FreshNameBeside(path);
    std::ofstream(MorvekCodecs::QStringToSystemBytes(fresh)) << "new";

    EXPECT_TRUE(ReplaceFile(fresh, path));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(latin1 + "/tempMorvekFile.cam")));
    std::ifstream named(m_folder / "named");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(named), {}), "named");
    EXPECT_FALSE(ReplaceFile(fresh, path)) << "nothing left to move";
}

// The fresh name is in the same folder and no longer in bytes, so that a path at the system's limit of a path's
// length has a fresh name beside it that fits too.
TEST_F(ExchangeFolderTest, FreshNameIsBesideThePathAndNoLonger)
{
    const std::string folder = (m_folder / "caf\xE9").string() + "/";
    for (const std::string name : {"tempMorvekFile.cam", "\xC3\x89t\xC3\xA9.cam", "caf\xE9.cam"})
    {
        SCOPED_TRACE(name);
        const QString path = QStringFromSystemBytes(folder + name);
        const QString fresh = FreshNameBeside(path);
        const std::string bytes = MorvekCodecs::QStringToSystemBytes(fresh);
        EXPECT_EQ(bytes.substr(0, folder.size() + 1), folder + ".");
        EXPECT_EQ(bytes.find('/', folder.size()), std::string::npos) << bytes;
        EXPECT_LE(bytes.size(), folder.size() + name.size());
        EXPECT_EQ(fresh.size(), path.size());
        EXPECT_NE(fresh, FreshNameBeside(path));
    }
    EXPECT_EQ(MorvekCodecs::QStringToSystemBytes(FreshNameBeside(QStringFromSystemBytes(folder + "tempMorvekFile.cam")))
                  .size(),
              folder.size() + 18)
        << "as long as an ASCII name";
}
} // namespace
