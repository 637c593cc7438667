#include "addin/ExchangeFolder.h"

#include "foundation/MorvekQtString.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

TEST(ExchangeFolderTest, TempFolderIsTheVariableUnchangedElseTheSystemFolder)
{
    setenv("MORVEK_TEMP_DIR", "E:\\x", 1);
    EXPECT_EQ(GetTempFolder(), CMorvekString(L"E:\\x"));
    setenv("MORVEK_TEMP_DIR", "", 1);
    EXPECT_EQ(GetTempFolder(), CMorvekString(L""));
    setenv("MORVEK_TEMP_DIR", "/home/J\xc3\xbcrgen/\xe6\x9d\xb1\xe4\xba\xac/", 1);
    EXPECT_EQ(GetTempFolder(), CMorvekString(L"/home/J\u00fcrgen/\u6771\u4eac/"));
    unsetenv("MORVEK_TEMP_DIR");
    QString expected = QDir::tempPath();
    expected.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(Morvek::ToQString(GetTempFolder()), expected + QLatin1Char('\\'));
}

TEST(ExchangeFolderTest, RemovesFilesWhateverTheSeparators)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ExchangeFolderTest.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string file = pattern + "/f.cam";
    std::ofstream(file) << "x";
    const CMorvekString doubled = Morvek::ToMorvekString(QString::fromStdString(pattern + "//f.cam"));
    EXPECT_TRUE(FileExists(doubled));
    EXPECT_TRUE(RemoveFile(doubled));
    EXPECT_FALSE(FileExists(doubled));
    EXPECT_FALSE(RemoveFile(doubled)) << "nothing left to remove";
    EXPECT_TRUE(FileExists(Morvek::ToMorvekString(QString::fromStdString(pattern)))) << "folders exist too";
    std::filesystem::remove_all(pattern);
}
} // namespace
