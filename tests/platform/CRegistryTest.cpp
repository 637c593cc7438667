#include "platform/CRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

TEST_F(CRegistryTest, MissingFileIsEmpty)
{
    CRegistry registry;
    EXPECT_TRUE(registry.Load((m_folder / "none.reg").string()));
    EXPECT_TRUE(registry.SubKeys("").empty());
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
