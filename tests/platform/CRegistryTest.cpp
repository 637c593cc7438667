/*
 * These tests drive the registry through its public calls and check both the tree it keeps in
 * memory and the text file it writes. The usual path is to build keys and values, save them below
 * a scratch folder, load the file into a registry and compare; other tests write the file by hand
 * to pin down the format. Save and Load also report into a Failure, whose code and wording are
 * compared exactly, so a changed message breaks tests here. Two parameterized suites run one body
 * over tables of malformed files and of obstacles to saving.
 */
#include "platform/CRegistry.h"

#include "ProcessConditions.h"
#include "platform/SystemErrors.h"
#include "platform/codecs/UnicodeCodec.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace
{
using MorvekPlatform::CRegistry;
using namespace std::string_literals;
using namespace std::string_view_literals;

class CRegistryTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running. With an empty folder path, the file
    // names joined to it would be relative and land in the working directory.
    void SetUp() override { ASSERT_FALSE(m_folder.empty()); }

    // Reads the bytes unchanged. A file that cannot be opened gives an empty string, the same as
    // an empty file.
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& content)
    {
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before the caller goes on to load it. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << content;
    }
    static CRegistry::Value Text(std::string text)
    {
        return CRegistry::Value{CRegistry::Value::Type::String, std::move(text), 0};
    }

    // Must be declared before m_folder, which is initialized from it. The test framework builds a
    // new fixture for each test, so each one makes a ScratchFolder of its own.
    const Morvek::Testing::ScratchFolder m_scratch{"CRegistryTest"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(CRegistryTest, SavesAndLoadsKeysAndValuesWithAnyCharacters)
{
    CRegistry registry;
    ASSERT_TRUE(registry.CreateKey("A\\Empty"));
    ASSERT_TRUE(registry.CreateKey("A\\B c"));
    // The text holds what the format itself uses: a tab separates fields, a line feed ends a line
    // and a backslash starts an escape. Saved as they are, they would split or change the line.
    // The two bytes above ASCII are one well-formed UTF-8 character.
    const CRegistry::Value text{CRegistry::Value::Type::String, "tab\there\nline \\ back, J\xc3\xbcrgen", 0};
    // The largest number that fits 32 bits, so a reader going through a signed type would show up
    // here.
    const CRegistry::Value number{CRegistry::Value::Type::Dword, "", 4294967295u};
    // The empty name is a value's name like the others; in the file it becomes an empty field
    // between two tabs.
    ASSERT_TRUE(registry.SetValue("A\\B c", "", text));
    ASSERT_TRUE(registry.SetValue("A\\B c", "name\twith tab", number));
    const std::string file = (m_folder / "sub" / "classes.reg").string();
    ASSERT_TRUE(registry.Save(file)) << "the folder is created";

    CRegistry loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_TRUE(loaded.KeyExists("A\\Empty"));
    // GetValue answers null for a value that is not there, so this check has to be fatal: the next
    // line dereferences the pointer.
    ASSERT_NE(loaded.GetValue("A\\B c", ""), nullptr);
    EXPECT_EQ(*loaded.GetValue("A\\B c", ""), text);
    ASSERT_NE(loaded.GetValue("A\\B c", "name\twith tab"), nullptr);
    EXPECT_EQ(*loaded.GetValue("A\\B c", "name\twith tab"), number);
    // The names come back sorted, not in the order of creation: "Empty" was created before "B c".
    EXPECT_EQ(loaded.SubKeys("A"), (std::vector<std::string>{"B c", "Empty"}));
}

// Bytes that are no text (a library's file name need not be UTF-8) are kept, written as escapes: the file holds text
// alone, which its reader takes, and they read back as they were.
TEST_F(CRegistryTest, SavesBytesThatAreNoTextAsEscapesAndLoadsThemBack)
{
    // E9 opens a three-byte sequence in UTF-8, but a slash follows instead of a continuation byte,
    // so the path is ill-formed.
    const std::string latin1 = "/opt/caf\xE9/lib.so";
    // In order: a zero byte, FF which UTF-8 never uses, an overlong slash, an encoded surrogate, a
    // sequence cut short before a space, a well-formed character, and the four plain characters of
    // \x41. The last must come back as those four and not as the letter A, so the backslash itself
    // needs escaping. The s suffix keeps what follows the zero byte.
    const std::string bytes = "a\0b\xFF\xC0\xAF\xED\xA0\x80\xE2\x82 \xE2\x82\xAC \\x41"s;
    const std::string name = "n\0ame"s;
    CRegistry registry;
    ASSERT_TRUE(registry.CreateKey("CLSID\\K\xFF\\InprocServer32"));
    ASSERT_TRUE(registry.SetValue("CLSID\\K\xFF\\InprocServer32", "", Text(latin1)));
    // This key was never created by name; it exists because creating InprocServer32 below it made
    // the keys on the way.
    ASSERT_TRUE(registry.SetValue("CLSID\\K\xFF", name, Text(bytes)));
    const std::string file = (m_folder / "classes.reg").string();
    ASSERT_TRUE(registry.Save(file));
    const std::string content = ReadFile(file);
    // The position equals the size when no offending byte was found.
    EXPECT_EQ(MorvekCodecs::FirstByteThatIsNoText(content), content.size()) << "text alone";
    // The byte FF stands in the file as the four characters \xFF, with capital hex digits. The
    // text is searched for and not compared whole, because the key above, which has a value too,
    // gets lines of its own.
    EXPECT_NE(content.find("K\tCLSID\tK\\xFF\tInprocServer32\nS\t\t/opt/caf\\xE9/lib.so\n"), std::string::npos)
        << content;

    CRegistry loaded;
    ASSERT_TRUE(loaded.Load(file));
    ASSERT_NE(loaded.GetValue("CLSID\\K\xFF\\InprocServer32", ""), nullptr);
    EXPECT_EQ(*loaded.GetValue("CLSID\\K\xFF\\InprocServer32", ""), Text(latin1));
    ASSERT_NE(loaded.GetValue("CLSID\\K\xFF", name), nullptr);
    EXPECT_EQ(*loaded.GetValue("CLSID\\K\xFF", name), Text(bytes));
}

TEST_F(CRegistryTest, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling)
{
    CRegistry registry;
    registry.CreateKey("Classes\\Key");
    EXPECT_TRUE(registry.KeyExists("CLASSES\\key"));
    // The existing key is found under another spelling and gains a subkey; neither a second key
    // nor a new spelling comes of it, so the list below still says "Key".
    registry.CreateKey("classes\\KEY\\Sub");
    EXPECT_EQ(registry.SubKeys("classes"), (std::vector<std::string>{"Key"}));
    // Removes the key with everything below it. Asked again, DeleteTree answers false, as there is
    // nothing left to remove.
    EXPECT_TRUE(registry.DeleteTree("CLASSES\\KEY"));
    EXPECT_FALSE(registry.KeyExists("Classes\\Key\\Sub"));
    EXPECT_FALSE(registry.DeleteTree("Classes\\Key"));
    // Setting a value does not create its key: a missing key makes the call fail.
    EXPECT_FALSE(registry.SetValue("Missing", "", CRegistry::Value{}));
}

TEST_F(CRegistryTest, KeysNestAtMost512Deep)
{
    CRegistry registry;
    std::string path = "k";
    // The path starts with one name and the loop adds 511, which makes 512, the deepest path
    // allowed. One more name is refused just below.
    for (int depth = 2; depth <= 512; ++depth)
    {
        path += "\\k";
    }
    EXPECT_TRUE(registry.CreateKey(path));
    EXPECT_FALSE(registry.CreateKey(path + "\\k"));
    const std::string file = (m_folder / "deep.reg").string();
    ASSERT_TRUE(registry.Save(file));
    // The limit must be the same for writing and reading, or a registry could save a file that it
    // then refuses to load.
    EXPECT_TRUE(registry.Load(file));
    EXPECT_TRUE(registry.KeyExists(path));

    // A file nesting far deeper is refused before the tree is built.
    {
        std::ofstream out(file, std::ios::binary);
        out << "MORVEK REGISTRY 1\nK";
        // One key line with a million names, about 2 MB. Building keys for it before checking the
        // depth would cost a tree a million levels deep.
        for (int depth = 0; depth < 1000000; ++depth)
        {
            out << "\tk";
        }
        out << "\n";
    }
    EXPECT_FALSE(registry.Load(file));
    // The empty path stands for the root. The keys loaded before are gone as well, so a refused
    // file leaves no old content behind.
    EXPECT_TRUE(registry.SubKeys("").empty());
}

TEST_F(CRegistryTest, MissingOrEmptyFileIsEmpty)
{
    CRegistry registry;
    registry.CreateKey("Before");
    // A missing file counts as success, so a first start needs no special case, yet it still
    // clears what the registry held.
    EXPECT_TRUE(registry.Load((m_folder / "none.reg").string()));
    EXPECT_TRUE(registry.SubKeys("").empty());
    // Created again so that the empty file, too, has something to clear.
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
    // "A" and "Deep" have no values and lie on the way to deeper lines, so they get none. "B c"
    // also lies on the way but has a value, so its line is written, with the value lines right
    // after it and before the keys below it.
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
    // A value line names no key and belongs to the last key line above it: the text goes to "B c"
    // and the number to "Z". A key named again by a deeper line is not created twice.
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
    // Each name takes 2001 bytes with its tab, so 512 of them make a line of 1,024,513 bytes with
    // its leading K. A path on each key would add up to 512 * 513 / 2 = 131,328 names, about 263
    // MB.
    for (std::size_t depth = 0; depth < CRegistry::kMaxKeyDepth; ++depth)
    {
        line += '\t' + std::string(2000, 'k');
    }
    const std::string file = (m_folder / "deep.reg").string();
    // The value sits on the deepest key, the only one that needs a line. Nothing in the file needs
    // an escape, so a rewrite can match it to the byte.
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
    // Tries each length from 0 to one byte short of the whole, so every line is cut at every place
    // within it.
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        const std::string cut = whole.substr(0, length);
        WriteFile(cut_file, cut);
        CRegistry loaded;
        CRegistry::Failure failure;
        // Length 0 is the empty file, which loads. Length 18 ends just after the header's line
        // feed and loads too, while 17 has the header's full text but is refused.
        const bool at_line_end = length == 0 || whole[length - 1] == '\n';
        EXPECT_EQ(loaded.Load(cut_file, &failure), at_line_end) << "cut at " << length;
        if (!at_line_end)
        {
            const auto line = std::count(cut.begin(), cut.end(), '\n') + 1;
            EXPECT_EQ(failure.description,
                      cut_file + ":" + std::to_string(line) + ": " +
                          (line == 1 && cut != "MORVEK REGISTRY 1"
                               ? "not a registry file: its first line is not \"MORVEK REGISTRY 1\""
                               : "the last line ends without its line feed: the file was cut off"));
        }
    }
}

TEST_F(CRegistryTest, RewritingKeepsTheFilesPermissions)
{
    const std::string file = (m_folder / "classes.reg").string();
    CRegistry registry;
    ASSERT_TRUE(registry.Save(file));
    // Read and write for the owner, read for the group, nothing for others. A save that put a
    // fresh file in place without carrying the mode over would lose this.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    registry.CreateKey("A");
    ASSERT_TRUE(registry.Save(file));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
    // symlink_status does not follow links, so this shows that the path itself is a regular file.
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
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory. The file it names does not exist yet, so the first save has to create it there.
    std::filesystem::create_symlink("kept/classes.reg", link);
    std::filesystem::create_symlink(link, link_to_link);
    CRegistry registry;
    registry.CreateKey("A");
    // Two links are followed here, link2.reg to link.reg to kept/classes.reg. Replacing either
    // link with a file would leave the target unwritten.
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
    // The link names itself, so following it never reaches a file.
    std::filesystem::create_symlink("loop.reg", loop);
    EXPECT_FALSE(registry.Save(loop.string()));
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
    // The four are kept, link.reg, link2.reg and loop.reg. The iterator does not go into kept, so
    // the registry file inside is not counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()), 4)
        << "no file is left behind";
}

// One malformed file and the reason expected for it. The pointer and the view refer to string
// literals, which outlive the tests.
struct MalformedFileCase
{
    const char* name;
    // A view, so that with the sv suffix the content may hold zero bytes; a plain literal would
    // end at the first one.
    std::string_view lines; // after the header and two good lines, so the first of them is line 4
    std::string reason;
};

// The test framework finds this by the argument's namespace and prints the case's name in its
// messages in place of the struct's raw bytes. It must stay in the namespace of its type.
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
    CRegistry::Failure failure;
    EXPECT_FALSE(registry.Load(file, &failure));
    EXPECT_TRUE(registry.SubKeys("").empty());
    // Named as the system's tools name a line of a file.
    EXPECT_EQ(failure.hr, HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
    EXPECT_EQ(failure.description, file + ":4: " + GetParam().reason);
}

// Shared by the rows for words, trailing text, a sign, an empty field and 4294967296, which is one
// more than 32 bits can hold.
constexpr char kBadDword[] = "a DWORD value that is no decimal number of 32 bits";
// Must be defined before the table: both are initialized at run time in the order they stand in,
// and the rows append to this string.
const std::string kNoText = "a line holding bytes that are no text: ";

// Byte positions count from 1 and include the letter and the tabs: in K, tab, CLS, zero byte, the
// zero byte is the sixth. The first offending byte is reported, and a broken sequence at its lead
// byte, not where it breaks off. An escaped backslash is fine in a value but not in a key name,
// where it would read as a path separator. The literal in NulInAValue is split because \x00b would
// be taken as one hex escape.
const MalformedFileCase kMalformedFiles[] = {
    {"UnknownLine", "X\tbroken\n", "a line that is neither a key (K) nor a value (S or D)"},
    {"BadEscape", "K\tGood\tba\\qd\n", "a key name that is empty, holds a backslash or an unknown escape"},
    {"KeyNameWithBackslash", "K\tGood\ta\\\\b\n", "a key name that is empty, holds a backslash or an unknown escape"},
    {"KeyLineWithoutKey", "K\n", "a key line that names no key"},
    {"ValueWithoutData", "S\tname\n", "a value line without exactly a name and a value"},
    {"ValueWithBadEscape", "S\tname\tte\\xt\n", "a value name or text with an unknown escape"},
    {"DwordNotANumber", "D\tAutoConnect\tone\n", kBadDword},
    {"DwordWithTrailingText", "D\tAutoConnect\t1x\n", kBadDword},
    {"DwordNegative", "D\tAutoConnect\t-1\n", kBadDword},
    {"DwordBeyond32Bits", "D\tAutoConnect\t4294967296\n", kBadDword},
    {"DwordEmpty", "D\tAutoConnect\t\n", kBadDword},
    {"NulAndIllFormedUtf8InAKey", "K\tCLS\x00\xff\n"sv, kNoText + "the character 0 at its byte 6"},
    {"NulInAValue",
     "S\tname\ta\x00"
     "b\n"sv,
     kNoText + "the character 0 at its byte 9"},
    {"Latin1InAValue", "S\tname\tcaf\xe9\n", kNoText + "ill-formed UTF-8 at its byte 11"},
    {"LoneContinuationByte", "K\tGood\t\x80\n", kNoText + "ill-formed UTF-8 at its byte 8"},
    {"OverlongSlash", "K\tGood\ta\xc0\xaf\n", kNoText + "ill-formed UTF-8 at its byte 9"},
    {"EncodedSurrogate", "S\t\xed\xa0\x80\tx\n", kNoText + "ill-formed UTF-8 at its byte 3"},
    {"BeyondUnicode", "S\tname\t\xf4\x90\x80\x80\n", kNoText + "ill-formed UTF-8 at its byte 8"},
    {"SequenceCutByTheLineEnd", "K\tGood\t\xe2\x82\n", kNoText + "ill-formed UTF-8 at its byte 8"},
    {"NulAloneOnALine", "\x00\n"sv, kNoText + "the character 0 at its byte 1"},
};

// Names each run after its case. The framework needs these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, CRegistryMalformedFileTest, ::testing::ValuesIn(kMalformedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CRegistryTest, FileOfAnotherKindIsNamedAtItsFirstLine)
{
    const std::string file = (m_folder / "notes.reg").string();
    WriteFile(file, "[HKEY_CLASSES_ROOT\\CLSID]\n\"409\"=\"MorvekPlugin\"\n");
    CRegistry registry;
    CRegistry::Failure failure;
    EXPECT_FALSE(registry.Load(file, &failure));
    EXPECT_EQ(failure.hr, HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
    EXPECT_EQ(failure.description, file + ":1: not a registry file: its first line is not \"MORVEK REGISTRY 1\"");
}

// What stops a write, said as the system's tools say it: the file, then the system's own words for the cause.
enum class Obstacle
{
    // The path goes on below classes.reg, which is a plain file.
    FileWhereAFolderGoes,
    FolderAtThePath,
    LoopOfLinks,
    FileTooLarge,
    FolderWithoutPermission,
};

struct SaveFailureCase
{
    // Becomes part of the test's name, so it must be unique within the table.
    const char* name;
    Obstacle obstacle;
    HRESULT hr;
    int error; // the errno whose words end the description, 0 for a description of the registry's own
};

void PrintTo(const SaveFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class CRegistrySaveFailureTest : public CRegistryTest, public ::testing::WithParamInterface<SaveFailureCase>
{
};

TEST_P(CRegistrySaveFailureTest, NamesTheFileAndTheCauseAndChangesNothing)
{
    const SaveFailureCase& c = GetParam();
    // Another user may look into the folder, so that a test acting as one meets only the permission it means.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    std::filesystem::path file = m_folder / "classes.reg";
    CRegistry registry;
    registry.CreateKey("A\\B");
    switch (c.obstacle)
    {
    // The path becomes classes.reg/inner.reg, whose parent can be neither entered nor created as a
    // folder.
    case Obstacle::FileWhereAFolderGoes:
        WriteFile(file, "MORVEK REGISTRY 1\n");
        file /= "inner.reg";
        break;
    // The folder is given content, so that it could not be replaced as an empty one might be.
    case Obstacle::FolderAtThePath:
        std::filesystem::create_directories(file / "kept");
        break;
    case Obstacle::LoopOfLinks:
        std::filesystem::create_symlink("classes.reg", file);
        break;
    // Both start from a good file in a folder of its own, so that taking a permission away leaves
    // the scratch folder usable and there is old content to compare.
    case Obstacle::FileTooLarge:
    case Obstacle::FolderWithoutPermission:
        std::filesystem::create_directories(m_folder / "locked");
        file = m_folder / "locked" / "classes.reg";
        WriteFile(file, "MORVEK REGISTRY 1\n");
        break;
    }
    std::error_code loop;
    // With the error code, a loop of links gives false instead of an exception. Where no regular
    // file stands at the path, the string stays empty and the comparison further down is skipped.
    const std::string before = std::filesystem::is_regular_file(file, loop) ? ReadFile(file) : std::string();
    CRegistry::Failure failure;
    bool saved = true;
    if (c.obstacle == Obstacle::FileTooLarge)
    {
        // The file to write takes 24 bytes, 18 for the header and 6 for the key line, so it cannot
        // be completed. The block confines the limit object to the save.
        const FileSizeLimit limit(8);
        ASSERT_TRUE(limit.Set());
        saved = registry.Save(file.string(), &failure);
    }
    else if (c.obstacle == Obstacle::FolderWithoutPermission)
    {
        // Done before acting as another user, since only the owner or root may change a mode. The
        // save needs that other user because root is not held back by permission bits.
        std::filesystem::permissions(m_folder / "locked", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        const AsAnotherUser user;
        saved = registry.Save(file.string(), &failure);
    }
    else
    {
        saved = registry.Save(file.string(), &failure);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(failure.hr, c.hr);
    EXPECT_EQ(failure.description, "cannot write the registry file " + file.string() + ": " +
                                       (c.error == 0 ? std::string("it is no regular file") : std::strerror(c.error)));
    if (!before.empty())
    {
        EXPECT_EQ(ReadFile(file), before);
    }
    std::error_code no_folder;
    // Gives the write permission back so that the folder's content can be deleted again. In the
    // cases that made no such folder the error goes into no_folder instead of being thrown.
    std::filesystem::permissions(m_folder / "locked", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, no_folder);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder))
    {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                             [](const std::string& name) { return name.find(".new-") != std::string::npos; }))
        << "the new file is not left behind";
}

// The code and the errno of a row must tell of the same cause. Two rows share E_ACCESSDENIED, so
// only the description tells a folder in the way from a missing permission.
const SaveFailureCase kSaveFailures[] = {
    {"FileWhereAFolderGoes", Obstacle::FileWhereAFolderGoes, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), ENOTDIR},
    {"FolderAtThePath", Obstacle::FolderAtThePath, E_ACCESSDENIED, 0},
    {"LoopOfLinks", Obstacle::LoopOfLinks, HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME), ELOOP},
    {"FileTooLarge", Obstacle::FileTooLarge, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), EFBIG},
    {"FolderWithoutPermission", Obstacle::FolderWithoutPermission, E_ACCESSDENIED, EACCES},
};

INSTANTIATE_TEST_SUITE_P(Obstacles, CRegistrySaveFailureTest, ::testing::ValuesIn(kSaveFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CRegistryTest, UnreadableFileIsNamedWithTheSystemsWords)
{
    // Lets the other user pass through the folder to the file. Without it the folder would be what
    // refuses, with the same error, and the file's own mode would go untested.
    std::filesystem::permissions(m_folder, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    const std::string file = (m_folder / "classes.reg").string();
    WriteFile(file, "MORVEK REGISTRY 1\nK\tA\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    CRegistry registry;
    registry.CreateKey("Before");
    CRegistry::Failure failure;
    bool loaded = true;
    {
        const AsAnotherUser user;
        loaded = registry.Load(file, &failure);
    }
    EXPECT_FALSE(loaded);
    // Unlike a missing file, an unreadable one is a failure, but the old keys are dropped all the
    // same.
    EXPECT_TRUE(registry.SubKeys("").empty());
    EXPECT_EQ(failure.hr, E_ACCESSDENIED);
    EXPECT_EQ(failure.description, "cannot read the registry file " + file + ": " + std::strerror(EACCES));
}

TEST(CRegistryDefaultPathTest, FollowsTheSettingThenTheConfigurationFolder)
{
    setenv("MORVEK_REGISTRY_FILE", "/tmp/x.reg", 1);
    EXPECT_EQ(CRegistry::DefaultFilePath(), "/tmp/x.reg");
    // The setting has to go first, or it would still win over the configuration folder. It is used
    // as the whole path, whereas the folder gets Morvek/HKEY_CLASSES_ROOT.reg appended.
    unsetenv("MORVEK_REGISTRY_FILE");
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(CRegistry::DefaultFilePath(), "/tmp/config/Morvek/HKEY_CLASSES_ROOT.reg");
}
} // namespace
