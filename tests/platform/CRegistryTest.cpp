#include "platform/CRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
using MorvekPlatform::CRegistry;

class CRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "CRegistryTest.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    static CRegistry::Value Text(std::string text)
    {
        return CRegistry::Value{CRegistry::Value::Type::String, std::move(text), 0};
    }

    std::filesystem::path m_folder;
};

TEST_F(CRegistryTest, SavesAndLoadsKeysAndValuesWithAnyCharacters)
{
    CRegistry registry;
    ASSERT_TRUE(registry.CreateKey("A\\Empty"));
    ASSERT_TRUE(registry.CreateKey("A\\B c"));
    const CRegistry::Value text{CRegistry::Value::Type::String, "tab\there\nline \\ back, J\xc3\xbcrgen", 0};
    const CRegistry::Value number{CRegistry::Value::Type::Dword, "", 4294967295u};
    ASSERT_TRUE(registry.SetValue("A\\B c", "", text));
    ASSERT_TRUE(registry.SetValue("A\\B c", "name\twith tab", number));
    const std::string file = (m_folder / "sub" / "classes.reg").string();
    ASSERT_TRUE(registry.Save(file)) << "the folder is created";

    CRegistry loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_TRUE(loaded.KeyExists("A\\Empty"));
    ASSERT_NE(loaded.GetValue("A\\B c", ""), nullptr);
    EXPECT_EQ(*loaded.GetValue("A\\B c", ""), text);
    ASSERT_NE(loaded.GetValue("A\\B c", "name\twith tab"), nullptr);
    EXPECT_EQ(*loaded.GetValue("A\\B c", "name\twith tab"), number);
    EXPECT_EQ(loaded.SubKeys("A"), (std::vector<std::string>{"B c", "Empty"}));
}

TEST_F(CRegistryTest, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling)
{
    CRegistry registry;
    registry.CreateKey("Classes\\Key");
    EXPECT_TRUE(registry.KeyExists("CLASSES\\key"));
    registry.CreateKey("classes\\KEY\\Sub");
    EXPECT_EQ(registry.SubKeys("classes"), (std::vector<std::string>{"Key"}));
    EXPECT_TRUE(registry.DeleteTree("CLASSES\\KEY"));
    EXPECT_FALSE(registry.KeyExists("Classes\\Key\\Sub"));
    EXPECT_FALSE(registry.DeleteTree("Classes\\Key"));
    EXPECT_FALSE(registry.SetValue("Missing", "", CRegistry::Value{}));
}

TEST_F(CRegistryTest, KeysNestAtMost512Deep)
{
    CRegistry registry;
    std::string path = "k";
    for (int depth = 2; depth <= 512; ++depth)
    {
        path += "\\k";
    }
    EXPECT_TRUE(registry.CreateKey(path));
    EXPECT_FALSE(registry.CreateKey(path + "\\k"));
    const std::string file = (m_folder / "deep.reg").string();
    ASSERT_TRUE(registry.Save(file));
    EXPECT_TRUE(registry.Load(file));
    EXPECT_TRUE(registry.KeyExists(path));

    // A file nesting far deeper is refused before the tree is built.
    {
        std::ofstream out(file, std::ios::binary);
        out << "MORVEK REGISTRY 1\nK";
        for (int depth = 0; depth < 1000000; ++depth)
        {
            out << "\tk";
        }
        out << "\n";
    }
    EXPECT_FALSE(registry.Load(file));
    EXPECT_TRUE(registry.SubKeys("").empty());
}

TEST_F(CRegistryTest, MissingOrEmptyFileIsEmpty)
{
    CRegistry registry;
    registry.CreateKey("Before");
    EXPECT_TRUE(registry.Load((m_folder / "none.reg").string()));
    EXPECT_TRUE(registry.SubKeys("").empty());
    registry.CreateKey("Before");
    WriteFile(m_folder / "empty.reg", "");
    EXPECT_TRUE(registry.Load((m_folder / "empty.reg").string()));
    EXPECT_TRUE(registry.SubKeys("").empty());
}

// Only keys with values, and keys no deeper line creates, get a line: every line names its key's whole path.
TEST_F(CRegistryTest, WritesALineForKeysWithValuesAndForLeavesOnly)
{
    CRegistry registry;
    registry.CreateKey("A\\Empty");
    registry.CreateKey("A\\B c\\Deep\\Leaf");
    registry.SetValue("A\\B c", "", Text("text"));
    registry.CreateKey("Z");
    const std::string file = (m_folder / "classes.reg").string();
    ASSERT_TRUE(registry.Save(file));
    EXPECT_EQ(ReadFile(file), "MORVEK REGISTRY 1\n"
                              "K\tA\tB c\n"
                              "S\t\ttext\n"
                              "K\tA\tB c\tDeep\tLeaf\n"
                              "K\tA\tEmpty\n"
                              "K\tZ\n");
}

// Files written with a line for every key still read the same.
TEST_F(CRegistryTest, ReadsFilesWithALineForEveryKey)
{
    const std::string file = (m_folder / "classes.reg").string();
    WriteFile(file, "MORVEK REGISTRY 1\nK\tA\nK\tA\tB c\nS\t\ttext\nK\tA\tB c\tLeaf\nK\tA\tEmpty\nK\tZ\n"
                    "D\tAutoConnect\t1\n");
    CRegistry registry;
    ASSERT_TRUE(registry.Load(file));
    EXPECT_EQ(registry.SubKeys("A"), (std::vector<std::string>{"B c", "Empty"}));
    EXPECT_TRUE(registry.KeyExists("A\\B c\\Leaf"));
    ASSERT_NE(registry.GetValue("A\\B c", ""), nullptr);
    EXPECT_EQ(registry.GetValue("A\\B c", "")->text, "text");
    ASSERT_NE(registry.GetValue("Z", "AutoConnect"), nullptr);
    EXPECT_EQ(registry.GetValue("Z", "AutoConnect")->number, 1u);
}

// One line of long names nested 512 deep (about 1 MB) was written back with its path on each of its 512 keys.
TEST_F(CRegistryTest, RewritingADeepFileKeepsItsSize)
{
    std::string line = "K";
    for (std::size_t depth = 0; depth < CRegistry::kMaxKeyDepth; ++depth)
    {
        line += '\t' + std::string(2000, 'k');
    }
    const std::string file = (m_folder / "deep.reg").string();
    WriteFile(file, "MORVEK REGISTRY 1\n" + line + "\nS\tname\tvalue\n");
    const auto size = std::filesystem::file_size(file);
    CRegistry registry;
    ASSERT_TRUE(registry.Load(file));
    ASSERT_TRUE(registry.Save(file));
    EXPECT_EQ(std::filesystem::file_size(file), size);
}

// A file cut at a line's end is a shorter registry file; cut anywhere else it is refused.
TEST_F(CRegistryTest, FileCutInsideALineIsRefused)
{
    CRegistry registry;
    registry.CreateKey("A\\B");
    registry.SetValue("A\\B", "", Text("text"));
    registry.SetValue("A\\B", "n", CRegistry::Value{CRegistry::Value::Type::Dword, "", 7});
    const std::string file = (m_folder / "classes.reg").string();
    ASSERT_TRUE(registry.Save(file));
    const std::string whole = ReadFile(file);
    const std::string cut_file = (m_folder / "cut.reg").string();
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        WriteFile(cut_file, whole.substr(0, length));
        CRegistry loaded;
        const bool at_line_end = length == 0 || whole[length - 1] == '\n';
        EXPECT_EQ(loaded.Load(cut_file), at_line_end) << "cut at " << length;
    }
}

TEST_F(CRegistryTest, RewritingKeepsTheFilesPermissions)
{
    const std::string file = (m_folder / "classes.reg").string();
    CRegistry registry;
    ASSERT_TRUE(registry.Save(file));
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    registry.CreateKey("A");
    ASSERT_TRUE(registry.Save(file));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
}

// A registry file that is a link to one kept elsewhere stays that link; the file it names is rewritten, also when
// it is not there yet.
TEST_F(CRegistryTest, RewritingWritesThroughSymbolicLinks)
{
    std::filesystem::create_directories(m_folder / "kept");
    const std::filesystem::path target = m_folder / "kept" / "classes.reg";
    const std::filesystem::path link = m_folder / "link.reg";
    const std::filesystem::path link_to_link = m_folder / "link2.reg";
    std::filesystem::create_symlink("kept/classes.reg", link);
    std::filesystem::create_symlink(link, link_to_link);
    CRegistry registry;
    registry.CreateKey("A");
    ASSERT_TRUE(registry.Save(link_to_link.string()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link_to_link));
    EXPECT_EQ(ReadFile(target), "MORVEK REGISTRY 1\nK\tA\n");

    registry.CreateKey("B");
    ASSERT_TRUE(registry.Save(link.string()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "MORVEK REGISTRY 1\nK\tA\nK\tB\n");

    // Links that lead in a circle name no file.
    const std::filesystem::path loop = m_folder / "loop.reg";
    std::filesystem::create_symlink("loop.reg", loop);
    EXPECT_FALSE(registry.Save(loop.string()));
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()), 4)
        << "no file is left behind";
}

struct MalformedFileCase
{
    const char* name;
    const char* lines; // after the header
};

void PrintTo(const MalformedFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class CRegistryMalformedFileTest : public CRegistryTest, public ::testing::WithParamInterface<MalformedFileCase>
{
};

TEST_P(CRegistryMalformedFileTest, IsRefusedAndLeavesTheRegistryEmpty)
{
    const std::string file = (m_folder / "foreign.reg").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << "MORVEK REGISTRY 1\nK\tGood\nS\t\tkept\n" << GetParam().lines;
    }
    CRegistry registry;
    registry.CreateKey("Before");
    EXPECT_FALSE(registry.Load(file));
    EXPECT_TRUE(registry.SubKeys("").empty());
}

const MalformedFileCase kMalformedFiles[] = {
    {"UnknownLine", "X\tbroken\n"},
    {"BadEscape", "K\tGood\tba\\qd\n"},
    {"KeyNameWithBackslash", "K\tGood\ta\\\\b\n"},
    {"ValueWithoutData", "S\tname\n"},
    {"DwordNotANumber", "D\tAutoConnect\tone\n"},
    {"DwordWithTrailingText", "D\tAutoConnect\t1x\n"},
    {"DwordNegative", "D\tAutoConnect\t-1\n"},
    {"DwordBeyond32Bits", "D\tAutoConnect\t4294967296\n"},
    {"DwordEmpty", "D\tAutoConnect\t\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, CRegistryMalformedFileTest, ::testing::ValuesIn(kMalformedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CRegistryDefaultPathTest, FollowsTheSettingThenTheConfigurationFolder)
{
    setenv("MORVEK_REGISTRY_FILE", "/tmp/x.reg", 1);
    EXPECT_EQ(CRegistry::DefaultFilePath(), "/tmp/x.reg");
    unsetenv("MORVEK_REGISTRY_FILE");
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(CRegistry::DefaultFilePath(), "/tmp/config/Morvek/HKEY_CLASSES_ROOT.reg");
}
} // namespace
