/*
 * Pins the binary archive format from both sides: the exact bytes written, and the answers to
 * bytes that are damaged. Header and Unsigned build pieces of an archive, from which the table of
 * faults is put together. An archive either writes or reads, and its first failure stops it for
 * good, which several tests confirm with one more call. The last tests take an archive through a
 * file and check the error texts for unusable paths.
 */
#include "archive/BinaryArchive.h"
#include "archive/BinaryArchiveFile.h"

#include "foundation/CMorvekString.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <unistd.h>

namespace
{

using Morvek::BinaryArchive;
using Morvek::BinaryArchiveFile;
using Morvek::CMorvekString;

// The signature and revision that open every archive.
std::string Header()
{
    // The explicit length keeps the three zero bytes; without it the string would end after \x01.
    return std::string(BinaryArchive::kSignature) + std::string("\x01\x00\x00\x00", 4);
}

// Encodes with the archive itself and cuts off the header. This is no circular proof, as
// WritesTheDocumentedLayout fixes the byte order with literal bytes.
std::string Unsigned(uint32_t value)
{
    BinaryArchive archive;
    archive.WriteUnsigned(value);
    return std::string(archive.Bytes().substr(Header().size()));
}

TEST(BinaryArchiveTest, WritesTheDocumentedLayout)
{
    BinaryArchive archive;
    EXPECT_TRUE(archive.WriteUnsigned(0x01020304U));
    EXPECT_TRUE(archive.WriteBool(true));
    EXPECT_TRUE(archive.WriteBool(false));
    EXPECT_TRUE(archive.WriteDouble(1.0));
    EXPECT_TRUE(archive.WriteString(CMorvekString(L"\u00e9")));
    EXPECT_EQ(archive.Bytes(), Header() + std::string("\x04\x03\x02\x01"
                                                      "\x01\x00"
                                                      "\x00\x00\x00\x00\x00\x00\xf0\x3f"
                                                      "\x02\x00\x00\x00\xc3\xa9",
                                                      20));
}

TEST(BinaryArchiveTest, ReadsBackEveryValueExactly)
{
    // A quiet NaN with extra bits set, to show that a double is kept bit by bit and not turned
    // into some standard NaN.
    const double nan_with_payload = std::bit_cast<double>(0x7ff80000deadbeefULL);
    const std::vector<double> doubles = {
        0.0, -0.0, 1e-310, -std::numeric_limits<double>::infinity(), nan_with_payload, 3.141592653589793};
    // The texts include the empty one, a character beyond U+FFFF, and U+FFFD, which decoders often
    // put in place of bad input and which must pass here as ordinary text.
    const std::vector<const wchar_t*> texts = {L"", L"plain", L"J\u00fcrgen \u6771\u4eac", L"\U0001D11E",
                                               L"\uFFFD stays"};
    BinaryArchive writer;
    writer.WriteUnsigned(0);
    writer.WriteUnsigned(UINT32_MAX);
    writer.WriteBool(true);
    for (double value : doubles)
    {
        writer.WriteDouble(value);
    }
    for (const wchar_t* text : texts)
    {
        writer.WriteString(CMorvekString(text));
    }
    ASSERT_TRUE(writer.Finish());

    BinaryArchive reader = BinaryArchive::ForReading(std::string(writer.Bytes()));
    // Starts as neither expected value, so that a read that answers true but stores nothing is
    // noticed.
    uint32_t value = 7;
    EXPECT_TRUE(reader.ReadUnsigned(value));
    EXPECT_EQ(value, 0U);
    EXPECT_TRUE(reader.ReadUnsigned(value));
    EXPECT_EQ(value, UINT32_MAX);
    bool flag = false;
    EXPECT_TRUE(reader.ReadBool(flag));
    EXPECT_TRUE(flag);
    for (double expected : doubles)
    {
        double read = 0;
        EXPECT_TRUE(reader.ReadDouble(read));
        // Compared as bits, because == holds between 0.0 and -0.0 and fails between two equal
        // NaNs.
        EXPECT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(expected));
    }
    for (const wchar_t* expected : texts)
    {
        // Preset so that reading the empty text has to replace what was there.
        CMorvekString read(L"old");
        EXPECT_TRUE(reader.ReadString(read));
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(read)), std::wstring(expected));
    }
    // Holds only if every byte was consumed; the TrailingBytes case below shows the opposite.
    EXPECT_TRUE(reader.Finish()) << reader.FailureText();
}

// A damaged archive and the failure it must give. reason need only be a part of the reported text,
// while offset must match exactly and counts from the start of the archive, header included.
struct BadBytes
{
    const char* name;
    std::string bytes;
    // Reads the values before the fault and then the one that meets it.
    std::function<bool(BinaryArchive&)> read;
    const char* reason;
    size_t offset;
};

bool ReadOneString(BinaryArchive& archive)
{
    CMorvekString text;
    return archive.ReadString(text);
}

bool ReadOneUnsigned(BinaryArchive& archive)
{
    uint32_t value = 0;
    return archive.ReadUnsigned(value);
}

class BinaryArchiveBadBytesTest : public ::testing::TestWithParam<BadBytes>
{
};

// Each fault is met where it lies, reported with its reason and offset, and every later read fails as well.
TEST_P(BinaryArchiveBadBytesTest, FailsWithReasonAndOffset)
{
    const BadBytes& bad = GetParam();
    BinaryArchive archive = BinaryArchive::ForReading(bad.bytes);
    // Finish is asked only when the read succeeds. In TrailingBytes the value itself is good, and
    // Finish is what meets the fault.
    EXPECT_FALSE(bad.read(archive) && archive.Finish());
    ASSERT_TRUE(archive.Failure().has_value());
    EXPECT_NE(archive.Failure()->reason.find(bad.reason), std::string::npos) << archive.FailureText();
    EXPECT_EQ(archive.Failure()->offset, bad.offset) << archive.FailureText();
    EXPECT_FALSE(ReadOneUnsigned(archive));
    EXPECT_FALSE(archive.Finish());
}

// Eight bytes of signature and four of revision.
const size_t kAfterHeader = 12;

// The offset is that of the faulty item, not of the value that holds it. For a string the text
// begins 4 bytes behind its count, so in CutUtf8 the broken \xc3 after "ab" lies at 12 + 4 + 2 =
// 18. When bytes run short, the offset is where the item that does not fit would begin.
INSTANTIATE_TEST_SUITE_P(
    Faults, BinaryArchiveBadBytesTest,
    ::testing::Values(BadBytes{"Empty", "", ReadOneUnsigned, "signature needs 8 bytes", 0},
                      BadBytes{"WrongSignature", "MVKARCH!" + Unsigned(1), ReadOneUnsigned, "wrong signature", 0},
                      BadBytes{"UnknownRevision", std::string(BinaryArchive::kSignature) + Unsigned(2), ReadOneUnsigned,
                               "unknown format revision 2", 8},
                      BadBytes{"CutUnsigned", Header() + "\x01\x02", ReadOneUnsigned,
                               "unsigned needs 4 bytes where 2 remain", kAfterHeader},
                      BadBytes{"BoolOfTwo", Header() + "\x02",
                               [](BinaryArchive& archive)
                               {
                                   bool flag = false;
                                   return archive.ReadBool(flag);
                               },
                               "neither 0 nor 1", kAfterHeader},
                      BadBytes{"CutDouble", Header() + std::string(7, '\0'),
                               [](BinaryArchive& archive)
                               {
                                   double value = 0;
                                   return archive.ReadDouble(value);
                               },
                               "double needs 8 bytes", kAfterHeader},
                      // A count of 4 GiB in a tiny file sizes nothing.
                      BadBytes{"StringLongerThanTheFile", Header() + Unsigned(UINT32_MAX) + "abc", ReadOneString,
                               "string needs 4294967295 bytes where 3 remain", kAfterHeader + 4},
                      BadBytes{"CutUtf8", Header() + Unsigned(3) + "ab\xc3", ReadOneString, "no well-formed UTF-8",
                               kAfterHeader + 6},
                      BadBytes{"OverlongUtf8", Header() + Unsigned(2) + "\xc0\xaf", ReadOneString,
                               "no well-formed UTF-8", kAfterHeader + 4},
                      BadBytes{"EncodedSurrogate", Header() + Unsigned(4) + "x\xed\xa0\x80", ReadOneString,
                               "no well-formed UTF-8", kAfterHeader + 5},
                      BadBytes{"CharacterZero", Header() + Unsigned(3) + std::string("a\0b", 3), ReadOneString,
                               "no well-formed UTF-8", kAfterHeader + 5},
                      BadBytes{"TrailingBytes", Header() + Unsigned(5) + "xy", ReadOneUnsigned,
                               "2 bytes follow the last value", kAfterHeader + 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BinaryArchiveTest, RefusesUnitsAFileCannotKeep)
{
    // A lone surrogate, a value above the last code point 0x10FFFF, and zero, which the reader
    // refuses as well.
    for (const wchar_t unit : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0)})
    {
        CMorvekString text(L"ab");
        // Set after construction, since a zero inside a wide literal would end the text there.
        text[1] = unit;
        BinaryArchive archive;
        // Taken before the write, so that a count or the good first unit left behind would show.
        const size_t size = archive.Bytes().size();
        EXPECT_FALSE(archive.WriteString(text)) << static_cast<uint32_t>(unit);
        EXPECT_EQ(archive.Bytes().size(), size) << "nothing of the string is written";
        EXPECT_NE(archive.FailureText().find("unit 1 of a string"), std::string::npos) << archive.FailureText();
        EXPECT_FALSE(archive.WriteUnsigned(1)) << "the archive stays stopped";
    }
}

TEST(BinaryArchiveTest, AnArchiveEitherWritesOrReads)
{
    BinaryArchive writer;
    EXPECT_FALSE(ReadOneUnsigned(writer));
    EXPECT_NE(writer.FailureText().find("cannot read"), std::string::npos);

    // A header alone is a valid archive without values, so the refusal can come only from the
    // direction.
    BinaryArchive reader = BinaryArchive::ForReading(Header());
    EXPECT_FALSE(reader.WriteBool(true));
    EXPECT_NE(reader.FailureText().find("cannot write"), std::string::npos);
}

class BinaryArchiveFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        m_folder = std::filesystem::temp_directory_path() / ("binary-archive-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(BinaryArchiveFileTest, SavesAndLoadsTheBytesWhole)
{
    BinaryArchive archive;
    // Makes 12 + 5000 * 4 = 20012 bytes, a good deal more than the other tests hold.
    for (uint32_t i = 0; i < 5000; ++i)
    {
        archive.WriteUnsigned(i);
    }
    const std::string path = (m_folder / "scene.mvk").string();
    std::string error;
    ASSERT_TRUE(BinaryArchiveFile::Save(path, archive, error)) << error;
    std::optional<BinaryArchive> loaded = BinaryArchiveFile::Load(path, error);
    ASSERT_TRUE(loaded.has_value()) << error;
    EXPECT_EQ(loaded->Bytes(), archive.Bytes());
    EXPECT_FALSE(loaded->Failure().has_value());
}

TEST_F(BinaryArchiveFileTest, SaysWhyAFileCannotBeUsed)
{
    std::string error;
    EXPECT_FALSE(BinaryArchiveFile::Load((m_folder / "missing.mvk").string(), error).has_value());
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_FALSE(BinaryArchiveFile::Load(m_folder.string(), error).has_value());
    EXPECT_NE(error.find("no regular file"), std::string::npos) << error;
    // The folder "no" does not exist, so saving has to fail and not create it. The same error
    // string serves all three calls, so each failure must replace the text of the one before.
    EXPECT_FALSE(BinaryArchiveFile::Save((m_folder / "no" / "such.mvk").string(), BinaryArchive(), error));
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

} // namespace
