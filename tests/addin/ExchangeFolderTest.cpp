#include "addin/ExchangeFolder.h"

#include "foundation/MorvekQtString.h"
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
using Morvek::CMorvekString;

struct NormalizeCase
{
    const wchar_t* path;
    const wchar_t* expected;
};

void PrintTo(const NormalizeCase& c, std::ostream* out)
{
    *out << Morvek::ToQString(CMorvekString(c.path)).toStdString();
}

class ExchangeFolderNormalizeTest : public ::testing::TestWithParam<NormalizeCase>
{
};

TEST_P(ExchangeFolderNormalizeTest, MakesEverySeparatorOneBackslash)
{
    EXPECT_EQ(NormalizeSeparators(GetParam().path), CMorvekString(GetParam().expected));
}

const NormalizeCase kNormalizeCases[] = {
    {L"C://x\\\\\\\\y/z", L"C:\\x\\y\\z"},
    {L"/tmp/a//b", L"\\tmp\\a\\b"},
    {L"\\\\server\\\\share//f", L"\\\\server\\share\\f"},
    {L"//server/share", L"\\\\server\\share"},
    {L"\\\\\\server", L"\\\\server"},
    {L"", L""},
    {L"plain", L"plain"},
};

INSTANTIATE_TEST_SUITE_P(Paths, ExchangeFolderNormalizeTest, ::testing::ValuesIn(kNormalizeCases));

// A sandbox folder with the environment variables the exchange folder follows saved, and restored at the end.
class ExchangeFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.empty());
        unsetenv("MORVEK_TEMP_DIR");
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        Restore("MORVEK_TEMP_DIR", m_temp_dir);
        Restore("XDG_RUNTIME_DIR", m_runtime_dir);
        Restore("TMPDIR", m_tmpdir);
    }

    // The folder as GetTempFolder answers it: "\" separators and a trailing one.
    static CMorvekString Prefix(const std::filesystem::path& folder)
    {
        QString prefix = QString::fromStdString(folder.string()) + QLatin1Char('/');
        prefix.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return Morvek::ToMorvekString(prefix);
    }
    static std::filesystem::perms Permissions(const std::filesystem::path& path)
    {
        return std::filesystem::symlink_status(path).permissions();
    }
    std::filesystem::path UserFolder() const { return m_folder / ("Morvek-" + std::to_string(geteuid())); }

    const Morvek::Testing::ScratchFolder m_scratch{"ExchangeFolderTest"};
    const std::filesystem::path m_folder = m_scratch.Path();

private:
    struct Saved
    {
        bool set;
        std::string value;
    };
    static Saved Save(const char* name)
    {
        const char* value = std::getenv(name);
        return {value != nullptr, value == nullptr ? std::string() : std::string(value)};
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved.set)
        {
            setenv(name, saved.value.c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    const Saved m_temp_dir = Save("MORVEK_TEMP_DIR");
    const Saved m_runtime_dir = Save("XDG_RUNTIME_DIR");
    const Saved m_tmpdir = Save("TMPDIR");
};

TEST_F(ExchangeFolderTest, VariableIsTakenUnchanged)
{
    setenv("MORVEK_TEMP_DIR", "E:\\x", 1);
    EXPECT_EQ(GetTempFolder(), CMorvekString(L"E:\\x"));
    setenv("MORVEK_TEMP_DIR", "", 1);
    EXPECT_EQ(GetTempFolder(), CMorvekString(L""));
    setenv("MORVEK_TEMP_DIR", "/home/J\xc3\xbcrgen/\xe6\x9d\xb1\xe4\xba\xac/", 1);
    EXPECT_EQ(GetTempFolder(), CMorvekString(L"/home/J\u00fcrgen/\u6771\u4eac/"));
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
}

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

TEST_F(ExchangeFolderTest, RemovesFilesWhateverTheSeparators)
{
    const std::string pattern = m_folder.string();
    const std::string file = pattern + "/f.cam";
    std::ofstream(file) << "x";
    const CMorvekString doubled = Morvek::ToMorvekString(QString::fromStdString(pattern + "//f.cam"));
    EXPECT_TRUE(FileExists(doubled));
    EXPECT_TRUE(RemoveFile(doubled));
    EXPECT_FALSE(FileExists(doubled));
    EXPECT_FALSE(RemoveFile(doubled)) << "nothing left to remove";
    EXPECT_TRUE(FileExists(Morvek::ToMorvekString(QString::fromStdString(pattern)))) << "folders exist too";
}

TEST_F(ExchangeFolderTest, ReplacesALinkItselfNotWhatItNames)
{
    const QString folder = QString::fromStdString(m_folder.string());
    std::ofstream(m_folder / "named") << "named";
    std::filesystem::create_symlink(m_folder / "named", m_folder / "f.cam");
    const QString fresh = FreshNameBeside(folder + QStringLiteral("/f.cam"));
    EXPECT_TRUE(fresh.startsWith(folder + QStringLiteral("/f.cam.new-")));
    EXPECT_NE(fresh, FreshNameBeside(folder + QStringLiteral("/f.cam")));
    std::ofstream(fresh.toStdString()) << "new";

    EXPECT_TRUE(ReplaceFile(fresh, folder + QStringLiteral("/f.cam")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(m_folder / "f.cam")));
    std::ifstream named(m_folder / "named");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(named), {}), "named");
    EXPECT_FALSE(ReplaceFile(fresh, folder + QStringLiteral("/f.cam"))) << "nothing left to move";
}
} // namespace
