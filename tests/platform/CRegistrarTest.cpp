/*
 * Runs registration scripts against a registry file in a scratch folder and checks what the file
 * holds afterwards. The fixture supplies the file path, Prepare seeds keys that the scripts did
 * not create, and Load reads the file back into a fresh CRegistry, so assertions see what was
 * saved. Tests of refused scripts compare the file's bytes before and after. The last tests cover
 * unusable files and the error description, which is shared between calls, so the order of the
 * calls matters there.
 */
#include "platform/CRegistrar.h"

#include "platform/OleAuto.h"
#include "platform/SystemErrors.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
using MorvekPlatform::CRegistrar;
using MorvekPlatform::CRegistry;

// Reads in binary mode so that comparisons cover the exact bytes. A file that cannot be opened
// yields an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

CRegistry::Value Text(std::string text)
{
    return CRegistry::Value{CRegistry::Value::Type::String, std::move(text), 0};
}

CRegistry::Value Number(DWORD number)
{
    return CRegistry::Value{CRegistry::Value::Type::Dword, std::string(), number};
}

class CRegistrarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.empty());
        m_file = (m_folder / "classes.reg").string();
    }

    // Parses the file anew on each call, so a registry loaded earlier does not show what a later
    // Run wrote.
    std::unique_ptr<CRegistry> Load() const
    {
        auto registry = std::make_unique<CRegistry>();
        EXPECT_TRUE(registry->Load(m_file));
        return registry;
    }
    // Puts keys in place that the script must leave alone or must replace.
    void Prepare() const
    {
        CRegistry registry;
        registry.CreateKey("Shared\\Foreign");
        registry.CreateKey("Shared\\Forced\\Stale");
        registry.CreateKey("Plain\\Kept\\Foreign");
        ASSERT_TRUE(registry.Save(m_file));
    }

    // Must stay declared before m_folder, which is initialized from it; members are initialized in
    // the order of declaration.
    const Morvek::Testing::ScratchFolder m_scratch{"CRegistrarTest"};
    const std::filesystem::path m_folder = m_scratch.Path();
    std::string m_file;
};

// Every construct of the language once: NoRemove, ForceRemove, default and named values of both kinds, quoted
// names, a doubled quote, hexadecimal numbers, a replacement and "%%".
constexpr char kScript[] = R"(
HKCR
{
    Plain = s 'Plain ''quoted'' text'
    {
        Child = s '%MODULE%'
        Kept
    }
    NoRemove Shared
    {
        ForceRemove Forced = s '100%%'
        {
            val Number = d 0x10
            val 'Named text' = s 'x'
            'Sub Key' = d '7'
        }
    }
}
HKEY_CLASSES_ROOT
{
    Second
}
)";

// Goes through one life cycle in order: register over prepared keys, register again, then
// unregister. Each stage relies on the file the previous one left.
TEST_F(CRegistrarTest, RegistersAndUnregistersEveryConstruct)
{
    Prepare();
    ASSERT_EQ(CRegistrar::Run(kScript, true, {{"MODULE", "/lib/a b.so"}}, m_file), S_OK);
    {
        const std::unique_ptr<CRegistry> loaded = Load();
        const CRegistry& registry = *loaded;
        ASSERT_NE(registry.GetValue("Plain", ""), nullptr);
        EXPECT_EQ(*registry.GetValue("Plain", ""), Text("Plain 'quoted' text"));
        // The script spells this key Plain and Child; finding it in other letter case shows that
        // key lookup ignores case. The value also shows %MODULE% replaced by the path, with its
        // space intact.
        EXPECT_EQ(*registry.GetValue("plain\\CHILD", ""), Text("/lib/a b.so"));
        EXPECT_EQ(*registry.GetValue("Shared\\Forced", ""), Text("100%"));
        // The script writes this number as 0x10, which is 16.
        EXPECT_EQ(*registry.GetValue("Shared\\Forced", "Number"), Number(16));
        EXPECT_EQ(*registry.GetValue("Shared\\Forced", "Named text"), Text("x"));
        // Without val, 'Sub Key' is a key and its number becomes the default value, stored under
        // the empty name. The quotes around 7 do not turn it into text.
        EXPECT_EQ(*registry.GetValue("Shared\\Forced\\Sub Key", ""), Number(7));
        EXPECT_FALSE(registry.KeyExists("Shared\\Forced\\Stale")) << "ForceRemove deletes the subtree first";
        EXPECT_TRUE(registry.KeyExists("Shared\\Foreign"));
        EXPECT_TRUE(registry.KeyExists("Second"));
    }
    // Taken after the first registration, so the second one is compared byte for byte with it.
    const std::string registered = ReadFile(m_file);
    ASSERT_EQ(CRegistrar::Run(kScript, true, {{"MODULE", "/lib/a b.so"}}, m_file), S_OK);
    EXPECT_EQ(ReadFile(m_file), registered) << "registering again changes nothing";

    ASSERT_EQ(CRegistrar::Run(kScript, false, {{"MODULE", "/lib/a b.so"}}, m_file), S_OK);
    const std::unique_ptr<CRegistry> loaded = Load();
    const CRegistry& registry = *loaded;
    // Child has nothing foreign below it and goes, while its sibling Kept stays because Prepare
    // put Foreign there.
    EXPECT_FALSE(registry.KeyExists("Plain\\Child"));
    EXPECT_TRUE(registry.KeyExists("Plain\\Kept\\Foreign")) << "a key with foreign subkeys stays";
    EXPECT_TRUE(registry.KeyExists("Shared\\Foreign")) << "NoRemove keeps the key and what it holds";
    EXPECT_FALSE(registry.KeyExists("Shared\\Forced"));
    EXPECT_FALSE(registry.KeyExists("Second"));
}

struct MalformedCase
{
    const char* name;
    const char* script;
};

// Names the case in test listings.
void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

class CRegistrarMalformedTest : public CRegistrarTest, public ::testing::WithParamInterface<MalformedCase>
{
};

// Runs each script both for registering and for unregistering, since a malformed script must be
// refused in either direction. The file is compared only after both runs.
TEST_P(CRegistrarMalformedTest, IsRefusedAndChangesNothing)
{
    Prepare();
    const std::string before = ReadFile(m_file);
    EXPECT_EQ(CRegistrar::Run(GetParam().script, true, {{"MODULE", "m"}}, m_file), DISP_E_EXCEPTION);
    EXPECT_EQ(CRegistrar::Run(GetParam().script, false, {{"MODULE", "m"}}, m_file), DISP_E_EXCEPTION);
    EXPECT_EQ(ReadFile(m_file), before);
}

// Each script breaks one rule. The last one has a well-formed block first, so it shows that Good
// is not written when a later block fails. In BackslashInName the C++ escape leaves a single
// backslash in the script.
const MalformedCase kMalformedCases[] = {
    {"UnknownRoot", "HKLM { A }"},
    {"MissingOpeningBrace", "HKCR A }"},
    {"UnclosedBlock", "HKCR { A = s 'x' { B }"},
    {"UnclosedQuote", "HKCR { A = s 'x }"},
    {"UnknownValueKind", "HKCR { A = q 'x' }"},
    {"UnquotedString", "HKCR { A = s x }"},
    {"BadNumber", "HKCR { A = d 12z }"},
    {"NegativeNumber", "HKCR { A = d -1 }"},
    {"ValueOutsideKey", "HKCR { val A = s 'x' }"},
    {"MissingValue", "HKCR { A = }"},
    {"BackslashInName", "HKCR { 'A\\B' }"},
    {"UnknownReplacement", "HKCR { A = s '%OTHER%' }"},
    {"UnclosedReplacement", "HKCR { A = s '%MODULE' }"},
    {"ValidKeysBeforeError", "HKCR { Good = s 'x' } HKCR { Bad = s }"},
};

// Uses the case name as the test name, so names must be unique and consist of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Scripts, CRegistrarMalformedTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CRegistrarTest, ScriptNestingDeeperThanTheRegistryIsRefused)
{
    Prepare();
    const std::string before = ReadFile(m_file);
    // Builds a chain of keys named k, one inside the other: a depth of 2 gives "HKCR { k { k { } }
    // }". The root's own braces do not count towards the depth.
    const auto nested = [](std::size_t depth)
    {
        std::string opening = "HKCR {";
        std::string closing = " }";
        for (std::size_t i = 0; i < depth; ++i)
        {
            opening += " k {";
            closing += " }";
        }
        return opening + closing;
    };
    // Tests both sides of the limit: one level too many is refused and leaves the file alone, and
    // exactly the limit is accepted.
    EXPECT_EQ(CRegistrar::Run(nested(CRegistry::kMaxKeyDepth + 1), true, {}, m_file), DISP_E_EXCEPTION);
    EXPECT_TRUE(ReadFile(m_file) == before) << "the registry is unchanged";
    ASSERT_EQ(CRegistrar::Run(nested(CRegistry::kMaxKeyDepth), true, {}, m_file), S_OK);
    std::string deepest = "k";
    // Starts at 1 because the path already holds one k; a limit of 3 would give k\k\k.
    for (std::size_t i = 1; i < CRegistry::kMaxKeyDepth; ++i)
    {
        deepest += "\\k";
    }
    EXPECT_TRUE(Load()->KeyExists(deepest));
}

// Covers a file that can be read but is no registry, and then a path that cannot be written. In
// both cases the description must name the file concerned.
TEST_F(CRegistrarTest, ReportsUnusableRegistryFilesAndChangesNothing)
{
    {
        std::ofstream garbage(m_file);
        garbage << "not a registry\n";
    }
    EXPECT_EQ(CRegistrar::Run("HKCR { A }", true, {}, m_file), HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
    EXPECT_EQ(MorvekPlatform::TakeErrorDescription(),
              m_file + ":1: not a registry file: its first line is not \"MORVEK REGISTRY 1\"");
    EXPECT_EQ(ReadFile(m_file), "not a registry\n");

    // A file where the registry's folder should be makes the file unwritable.
    const std::string blocked = (m_folder / "classes.reg" / "inner.reg").string();
    // The parent of this path is the regular file written above, so the system reports ENOTDIR,
    // and the description ends with its text.
    EXPECT_EQ(CRegistrar::Run("HKCR { A }", true, {}, blocked), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(MorvekPlatform::TakeErrorDescription(),
              "cannot write the registry file " + blocked + ": " + std::strerror(ENOTDIR));
}

// The error object belongs to the call that failed last: a later call clears it, and reading it takes it.
TEST_F(CRegistrarTest, ErrorObjectTellsOnlyOfTheLastFailure)
{
    const std::string blocked = (m_folder / "classes.reg" / "inner.reg").string();
    // The temporary stream closes at the end of this statement, so the header is on disk before
    // Run reads it. The file also has to exist as a regular file for the blocked path to fail.
    std::ofstream(m_file) << "MORVEK REGISTRY 1\n";
    ASSERT_TRUE(FAILED(CRegistrar::Run("HKCR { A }", true, {}, blocked)));
    EXPECT_EQ(CRegistrar::Run("HKCR { A }", true, {}, m_file), S_OK);
    // Starts as a non-null pointer that is never followed, so the null check below proves that
    // GetErrorInfo cleared it.
    IErrorInfo* info = reinterpret_cast<IErrorInfo*>(this);
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE) << "a call that succeeds leaves none";
    EXPECT_EQ(info, nullptr);

    // Leaves a description behind on purpose; the malformed script that follows must clear it
    // although it sets none itself.
    ASSERT_TRUE(FAILED(CRegistrar::Run("HKCR { A }", true, {}, blocked)));
    EXPECT_EQ(CRegistrar::Run("HKCR { A", true, {}, m_file), DISP_E_EXCEPTION);
    EXPECT_EQ(MorvekPlatform::TakeErrorDescription(), "") << "nor does a failure that has no more to say";

    ASSERT_TRUE(FAILED(CRegistrar::Run("HKCR { A }", true, {}, blocked)));
    EXPECT_FALSE(MorvekPlatform::TakeErrorDescription().empty());
    EXPECT_EQ(MorvekPlatform::TakeErrorDescription(), "") << "taken once";
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);

    // Two-byte and three-byte UTF-8 sequences must come back unchanged from the error object.
    MorvekPlatform::SetErrorDescription("J\xC3\xBCrgen's \xE6\x9D\xB1\xE4\xBA\xAC.reg");
    EXPECT_EQ(MorvekPlatform::TakeErrorDescription(), "J\xC3\xBCrgen's \xE6\x9D\xB1\xE4\xBA\xAC.reg");
}
} // namespace
