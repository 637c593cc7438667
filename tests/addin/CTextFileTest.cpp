/*
 * Checks CTextFile by the bytes it leaves on disk: a test opens a path with a set of mode flags,
 * writes, closes, and compares the file's raw content with an exact string. The fixture gives the
 * tests a scratch folder and one file path in it. The file has to be closed or destroyed before it
 * is read back, because written text may still be held in memory until then.
 */
#include "addin/CTextFile.h"

#include "platform/codecs/QtSystemBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Binary mode hands back the byte order mark and carriage returns unaltered. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class CTextFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running; with an empty folder, m_file
        // would be "/f.txt" at the root of the file system.
        ASSERT_FALSE(m_folder.empty());
        m_file = m_folder + "/f.txt";
    }

    const Morvek::Testing::ScratchFolder m_scratch{"CTextFileTest"};
    // Initialised from m_scratch, so it must stay declared after it.
    const std::string m_folder = m_scratch.Path().string();
    std::string m_file;
};

TEST_F(CTextFileTest, TextModeWritesUtf8WithBomAndCrLf)
{
    {
        CTextFile file;
        ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite));
        // Doubles come out with six significant digits, as a default stream prints them:
        // 123456789.0 becomes 1.23457e+08.
        file.Write("a\n").Write(7u).Write("\n").Write(0.1).Write(" ").Write(1e-7).Write(" ").Write(123456789.0);
    } // the destructor writes what the stream holds
    // The literal is split after \xBF because a hex escape takes every hex digit that follows, and
    // the "a" would be read as one.
    EXPECT_EQ(ReadFile(m_file), "\xEF\xBB\xBF"
                                "a\r\n7\r\n0.1 1e-07 1.23457e+08");
}

TEST_F(CTextFileTest, RawModeWritesLatin1WithoutBomAndKeepsLineFeeds)
{
    CTextFile file;
    ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite | CTextFile::kRaw));
    file.Write("a\nb");
    file.Close();
    EXPECT_EQ(ReadFile(m_file), "a\nb");
}

TEST_F(CTextFileTest, AppendsAndTruncatesAndReopens)
{
    CTextFile file;
    ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite | CTextFile::kRaw));
    file.Write("one");
    ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite | CTextFile::kRaw | CTextFile::kAppend));
    file.Write("two");
    file.Close();
    EXPECT_EQ(ReadFile(m_file), "onetwo") << "opening again closes the first file with its text";
    ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite | CTextFile::kRaw | CTextFile::kTruncate));
    // Shorter than the "onetwo" already there, so any old bytes left behind would show.
    file.Write("3");
    file.Close();
    EXPECT_EQ(ReadFile(m_file), "3");
}

// A name that is not UTF-8 (the byte 0xE9 of a Latin-1 name) is opened as the bytes it holds.
TEST_F(CTextFileTest, OpensANameThatIsNotUtf8AsItsBytes)
{
    const std::string name = m_folder + "/caf\xE9.txt";
    CTextFile file;
    ASSERT_TRUE(file.Open(MorvekCodecs::QStringFromSystemBytes(name), CTextFile::kWrite | CTextFile::kRaw));
    file.Write("latin");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(name), "latin");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1) << "no other name was made";
}

// A new file is made only where nothing is, and a link there is not followed.
TEST_F(CTextFileTest, NewFileRefusesWhatIsThereALinkIncluded)
{
    CTextFile file;
    ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite | CTextFile::kNew | CTextFile::kRaw));
    file.Write("new");
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite | CTextFile::kNew));
    const std::string link = m_folder + "/link.txt";
    // The link's target does not exist, so a check that follows links would take the name as free.
    std::filesystem::create_symlink(m_folder + "/named.txt", link);
    EXPECT_FALSE(file.Open(QString::fromStdString(link), CTextFile::kWrite | CTextFile::kNew));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/named.txt"));
    EXPECT_EQ(ReadFile(m_file), "new");
}

TEST_F(CTextFileTest, UnopenableFileTakesWritesToNowhere)
{
    CTextFile file;
    EXPECT_FALSE(file.Open(QString::fromStdString(m_folder + "/missing/f.txt"), CTextFile::kWrite));
    file.Write("lost").Write(1u).Write(2.5);
    file.Close();
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/missing"));
}
// A full disk shows when the file is closed, as the writes before it only fill buffers.
TEST_F(CTextFileTest, CloseTellsWhetherEverythingWrittenReachedTheFile)
{
    CTextFile file;
    EXPECT_TRUE(file.Close()) << "nothing was open";
    ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite));
    file.Write("whole\n");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(m_file), "\xEF\xBB\xBFwhole\r\n");

    // This Linux device opens normally but fails every write with "no space left".
    ASSERT_TRUE(file.Open(QStringLiteral("/dev/full"), CTextFile::kWrite));
    file.Write("lost\n").Write(1u);
    EXPECT_FALSE(file.Close()) << "no space left on the device";
    ASSERT_TRUE(file.Open(QString::fromStdString(m_file), CTextFile::kWrite | CTextFile::kAppend));
    file.Write("more");
    EXPECT_TRUE(file.Close()) << "an earlier failure is not reported again";
}
} // namespace
