/*
 * Checks the reading of photometric files at two levels: ReadIESFile on real paths, and the
 * scanner beneath it on bytes in memory. One table of byte strings serves both, many of them the
 * canonical file with a single part replaced, so that an unchanged record shows the replacement
 * had no effect. Single lines of numbers are compared with a stream-based oracle instead of
 * written-out values. The remaining tests cover when the scanner stops, which presets survive,
 * which paths are opened and the process locale.
 */
#include "appearance/ReadIESFile.h"

#include "IESFileTest.h"
#include "appearance/IESPhotometry.h"
#include "appearance/IESPhotometryScanner.h"
#include "foundation/CMorvekString.h"
#include "support/IESStreamOracle.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Morvek
{
namespace
{

using namespace std::string_literals;
using Testing::CanonicalIESFile;
using Testing::SameRecord;

// The record of the canonical file: H = 1, so the last horizontal angle keeps its preset.
const IESPhotometry kCanonical{.firstVerticalAngle = 0,
                               .lastVerticalAngle = 90,
                               .firstHorizontalAngle = 0,
                               .lastHorizontalAngle = 0,
                               .lumens = 1000};

// Each search resumes behind the inserted text, so turning "\n" into "\r\n" does not find its own
// "\n" again. from must not be empty, as an empty text is found everywhere and the loop would not
// end. If from does not occur, the text comes back unchanged, so a case with a misspelt pattern
// would quietly test the plain canonical file.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The canonical file's numbers after its TILT line, all on one line, each followed by the separator.
std::string CanonicalDataOnOneLine(const std::string& separator)
{
    // The 10 skips "TILT=NONE\n" itself: nine characters and the line end.
    const std::string file = CanonicalIESFile();
    std::istringstream data(file.substr(file.find("TILT=NONE\n") + 10));
    std::string line;
    double value = 0;
    while (data >> value)
    {
        // The canonical data are 13 + 37 + 1 + 37 = 88 numbers of at least 8 characters here. With
        // a separator of 60 spaces the line has at least 88 * 68 = 5984 characters, enough for the
        // case of more than 5000.
        line += std::to_string(value) + separator;
    }
    return line + "\n";
}

// Must stay above kFileCases: objects of one file are initialised from top to bottom, and the
// table's initialisers already use this string.
const std::string kCanonicalHead = "IESNA:LM-63-2002\n[TEST] canonical\n[MANUFAC] Morvek\n";

// Swaps everything up to and including the TILT line for the given head and keeps the numbers. A
// head without a TILT line therefore gives a file that has none.
std::string CanonicalAfter(const std::string& head)
{
    return Replaced(CanonicalIESFile(), kCanonicalHead + "TILT=NONE\n", head);
}

// One file and what reading it must give. complete is the expected answer of the reader, and
// expected is checked even when it is false, since fields found before the end of a cut file are
// kept. Fields left out of expected have the defaults of IESPhotometry.
struct FileCase
{
    const char* name;
    std::string bytes;
    bool complete;
    IESPhotometry expected;
};

// GoogleTest finds this overload by the argument's namespace and shows the case name instead of
// the object's raw bytes.
void PrintTo(const FileCase& file_case, std::ostream* out)
{
    *out << file_case.name;
}

// Numbers count from 1 after the TILT line. Number 2 is the lumens, 4 the count V of vertical
// angles and 5 the count H of horizontal ones. The first vertical angle is number 14, the last 13
// + V; the first horizontal angle is 14 + V, the last 13 + V + H. The canonical file has V = 37,
// so these are 14, 50 and 51. An extra leading 100 shifts all by one: V becomes 1 and H 37, number
// 14 is the 100 of the input watts, and number 51 is the old number 50, 90.
const FileCase kFileCases[] = {
    {"Canonical", CanonicalIESFile(), true, kCanonical},
    {"AbsolutePhotometryKeepsThePresetLumens", CanonicalIESFile("-1"), true, {.lastVerticalAngle = 90, .lumens = 3000}},
    {"CarriageReturnLineFeeds", Replaced(CanonicalIESFile(), "\n", "\r\n"), true, kCanonical},
    {"DataOnOneLine", "IESNA:LM-63-2002\nTILT=NONE\n" + CanonicalDataOnOneLine(" "), true, kCanonical},
    {"DataOnALineOfMoreThan5000Characters",
     "IESNA:LM-63-2002\nTILT=NONE\n" + CanonicalDataOnOneLine(std::string(60, ' ')), true, kCanonical},
    {"LastNumberWithoutLineEnd", CanonicalIESFile().substr(0, CanonicalIESFile().find("\n0\n")) + "\n0", true,
     kCanonical},
    {"Empty", "", false, {}},
    {"CutBeforeTheVerticalAngles",
     kCanonicalHead + "TILT=NONE\n1 1000 1 37 1 1 2 0 0 0\n1 1 100\n",
     false,
     {.lumens = 1000}},
    {"CutInTheVerticalAngles",
     kCanonicalHead + "TILT=NONE\n1 1000 1 37 1 1 2 0 0 0\n1 1 100\n5 10 15\n",
     false,
     {.firstVerticalAngle = 5, .lumens = 1000}},
    // With one vertical angle, position 13 + V is 14, which the first vertical angle takes.
    {"OneVerticalAngle",
     "TILT=NONE\n1 500 1 1 1 1 2 0 0 0\n1 1 100\n45\n0\n100\n",
     true,
     {.firstVerticalAngle = 45, .lumens = 500}},
    {"TrailingTextAfterTheNumbersOfALine",
     Replaced(CanonicalIESFile(), "1.0 1.0 100\n", "1.0 1.0 100 watts, measured 12 times\n"), true, kCanonical},
    {"KeywordLinesHoldNoNumbers", Replaced(CanonicalIESFile(), "1.0 1.0 100\n", "1.0 1.0 100\n[NOTE] 12 34\n"), true,
     kCanonical},
    {"NumbersInAnOldHeaderAreNotCounted", CanonicalAfter("IESNA91\n100W METAL HALIDE\n12/05/95 7 lamps\nTILT=NONE\n"),
     true, kCanonical},
    {"AFileWithoutTiltLineCountsFromItsStart", CanonicalAfter("IESNA91\n"), true, kCanonical},
    // Without a TILT line nothing marks the end of the header: "100" is number 1 and every field moves.
    {"AFileWithoutTiltLineCountsHeaderNumbers",
     CanonicalAfter("100W lamp\n"),
     true,
     {.firstVerticalAngle = 100, .firstHorizontalAngle = 0, .lastHorizontalAngle = 90, .lumens = 1}},
    {"OnlyTheFirstTiltLineStartsTheCounting",
     Replaced(CanonicalIESFile(), "1 1 2 0.0 0.0 0.0\n", "1 1 2 0.0 0.0 0.0\nTILT=NONE\n"), true, kCanonical},
    {"IncludedTiltDataArePassedOver", CanonicalAfter("TILT=INCLUDE\n1\n3\n0 45 90\n1.0 0.9 0.8\n"), true, kCanonical},
    {"IncludedTiltDataSpellingAndLineEnds",
     Replaced(CanonicalAfter("TILT = include \n1 3\n0 45 90 1.0 0.9 0.8\n"), "\n", "\r\n"), true, kCanonical},
    {"IncludedTiltDataWithoutPairs", CanonicalAfter("TILT=INCLUDE\n1 0\n"), true, kCanonical},
    {"TiltFileNamesAreNoTiltData", CanonicalAfter("TILT=INCLUDED.TLT\n"), true, kCanonical},
    {"NegativeTiltPairCountEndsTheScan", CanonicalAfter("TILT=INCLUDE\n1 -2\n"), false, {}},
    {"FractionalTiltPairCountEndsTheScan", CanonicalAfter("TILT=INCLUDE\n1 2.5\n"), false, {}},
    {"HugeTiltPairCountLastsToTheEnd", CanonicalAfter("TILT=INCLUDE\n1 1e300\n"), false, {}},
    {"HugeAngleCounts",
     "TILT=NONE\n1 1000 1 1e300 1e300 1 2 0 0 0\n1 1 100\n7 8 9\n",
     false,
     {.firstVerticalAngle = 7, .lumens = 1000}},
    {"FractionalAngleCount", Replaced(CanonicalIESFile(), "1 1000 1 37 1", "1 1000 1 36.5 1"), false, {.lumens = 1000}},
    // V = 0 makes number 13, the input watts, the last vertical angle.
    {"NoVerticalAngles",
     "TILT=NONE\n1 1000 1 0 1 1 2 0 0 0\n1 1 100\n5\n",
     false,
     {.firstVerticalAngle = 5, .lastVerticalAngle = 100, .lumens = 1000}},
    {"NonNumbers", "TILT=NONE\nabc 1 2\nnan inf\n-\n.\n", false, {}},
    {"BinaryJunk", "TILT=NONE\n\0\x01\xff\xfe 1 2 3\n\x80\n"s, false, {}},
};

// Joins the scratch folder with the table, so that a test has both WriteFile and GetParam.
class ReadIESFileCaseTest : public Testing::IESFileTest, public ::testing::WithParamInterface<FileCase>
{
};

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, ReadIESFileCaseTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_P(ReadIESFileCaseTest, ReadsTheFieldsFound)
{
    const std::string path = WriteFile("case.ies", GetParam().bytes);
    IESPhotometry record;
    EXPECT_EQ(ReadIESFile(record, CMorvekString(path.c_str())), GetParam().complete);
    EXPECT_TRUE(SameRecord(record, GetParam().expected));
}

// Pieces of one byte split every number, every CR LF pair and the TILT keyword, so the scanner has
// to carry its state across calls. The reference is a scan of the whole bytes at once, whose
// values the test above pins through a file.
TEST_P(ReadIESFileCaseTest, GivesTheSameResultForTheBytesInAnyPieces)
{
    const std::string& bytes = GetParam().bytes;
    IESPhotometry whole;
    IESPhotometryScanner whole_scanner(IESPhotometry{});
    whole_scanner.Scan(bytes.data(), bytes.size());
    const bool whole_complete = whole_scanner.Finish(whole);
    for (const std::size_t piece_size : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1000}})
    {
        IESPhotometryScanner scanner(IESPhotometry{});
        for (std::size_t at = 0; at < bytes.size(); at += piece_size)
        {
            // A false answer means that no further bytes are wanted. Stopping there must give the
            // same record as scanning on, and Finish is still called to get it.
            if (!scanner.Scan(bytes.data() + at, std::min(piece_size, bytes.size() - at)))
            {
                break;
            }
        }
        IESPhotometry record;
        EXPECT_EQ(scanner.Finish(record), whole_complete) << piece_size;
        EXPECT_TRUE(SameRecord(record, whole)) << piece_size;
    }
}

// The oracle reads each line through stream conversion, so no expected values are written here;
// what matters is that both agree on odd input, including where a line stops yielding numbers.
TEST(IESPhotometryScannerTest, ReadsNumbersAsTheStreamConversionDoes)
{
    // Among these, 1e400 is beyond the range of double, 2e-324 is less than half its smallest
    // positive value, and 9007199254740993 is 2^53 + 1, which lies midway between two doubles. The
    // last two lines are exactly 1023 characters long.
    const std::string kLines[] = {
        "1 2 3 4",
        "   7\t8\v9\f10\r",
        "1e400 2 3 4",
        "1e-400 -1e-400 4.9e-324 2e-324",
        "1.7976931348623157e308 1.7976931348623159e308 1 2",
        "1.2.3 4",
        "1-2+3e1 5",
        "0x10 2 3 4",
        ".5 5. -0 +7",
        "-.5 +.5e1 00012 000.25",
        "1e 2 3 4",
        "1e+ 2 3 4",
        "1E2 3e-1 4E+1 5",
        "1ee2 3 4 5",
        "1e5e5 1 1 1",
        "1,5 2 3 4",
        "--1 2 3 4",
        "+-1",
        "inf 1 2 3",
        "1 2 nan 3",
        ". 1 2 3",
        "1000W 2 3 4",
        "0.1 0.2 0.30000000000000004 1e22",
        "123456789012345678901234567890123456789012345678901234567890e-40 "
        "0.000000000000000000000000000000000000000000000000000000000000000001 "
        "9007199254740993 2.2250738585072011e-308",
        "4.94065645841246544176568792868221372365059802614324764425585682500675507270208751865299836361635992379796564"
        "69544571773092665671035593979639877479601078187812630071319031140452784581716784898210368871863605699873072"
        "30590780898447226939158893745648797458955640960977497600019238990952525925254932296271486651017549005286011"
        "0e-324 1 2 3",
        std::string(1023, '1'),
        "0." + std::string(1021, '3'),
    };
    for (const std::string& line : kLines)
    {
        bool four_numbers = false;
        const IESPhotometry expected = Testing::StreamReadingOfLine(line, four_numbers);
        bool complete = false;
        const IESPhotometry record = Testing::ScanOfLine(line, complete);
        EXPECT_EQ(complete, four_numbers) << line;
        EXPECT_TRUE(SameRecord(record, expected)) << line;
    }
}

TEST(IESPhotometryScannerTest, StopsOnceNoLaterNumberCanCount)
{
    const std::string file = CanonicalIESFile();
    // The length up to and including the "0" of the horizontal angle, without its line end. At
    // that point more digits could still follow, so the scanner must ask for more; the next byte
    // settles the number. The candela values after it are not needed.
    const std::size_t last_needed = file.find("\n0\n") + 2;
    IESPhotometryScanner scanner(IESPhotometry{});
    EXPECT_TRUE(scanner.Scan(file.data(), last_needed));
    EXPECT_FALSE(scanner.Scan(file.data() + last_needed, 1)) << "the line end completes the last number needed";

    // Before any TILT line a later one could start the counting again.
    const std::string untilted = Replaced(file, "TILT=NONE\n", "");
    // The whole file is scanned and still true comes back, although the same numbers were enough
    // above.
    IESPhotometryScanner untilted_scanner(IESPhotometry{});
    EXPECT_TRUE(untilted_scanner.Scan(untilted.data(), untilted.size()));
}

// The numbers before the TILT line are counted at first, so 8 stands as the lumens until that line
// restarts the counting; the preset 5 must then be back. After it, -1 as the lumens also keeps the
// preset, and the data end before any angle. The scan is incomplete and all six presets remain.
TEST(IESPhotometryScannerTest, KeepsThePresetsItIsGiven)
{
    const IESPhotometry presets{.firstVerticalAngle = 1,
                                .lastVerticalAngle = 2,
                                .firstHorizontalAngle = 3,
                                .lastHorizontalAngle = 4,
                                .lumens = 5,
                                .multiplier = 6};
    const std::string bytes = "7 8 9\nTILT=NONE\n1 -1 1 37\n";
    IESPhotometryScanner scanner(presets);
    scanner.Scan(bytes.data(), bytes.size());
    IESPhotometry record;
    EXPECT_FALSE(scanner.Finish(record));
    EXPECT_TRUE(SameRecord(record, presets));
}

class ReadIESFileTest : public Testing::IESFileTest
{
protected:
    // Presets that no file gives, to see that a file that is not opened leaves them.
    static constexpr IESPhotometry kUntouched{.firstVerticalAngle = 1,
                                              .lastVerticalAngle = 2,
                                              .firstHorizontalAngle = 3,
                                              .lastHorizontalAngle = 4,
                                              .lumens = 5,
                                              .multiplier = 6};

    // Both checks are needed: a false answer alone would also come from a file that was opened and
    // found incomplete.
    void ExpectNotOpened(const std::string& path)
    {
        IESPhotometry record = kUntouched;
        EXPECT_FALSE(ReadIESFile(record, CMorvekString(path.c_str()))) << path;
        EXPECT_TRUE(SameRecord(record, kUntouched)) << path;
    }
};

TEST_F(ReadIESFileTest, OpensOnlyARegularFile)
{
    ExpectNotOpened((m_folder / "missing.ies").string());
    ExpectNotOpened(m_folder.string());
    ExpectNotOpened("");
    // A FIFO would block an open for reading until a writer came; it is refused at once.
    const std::string fifo = (m_folder / "pipe.ies").string();
    // An assertion, because without the FIFO the next call would meet a missing file and pass for
    // the wrong reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ExpectNotOpened(fifo);
    ExpectNotOpened("/dev/null");
}

TEST_F(ReadIESFileTest, OpensTheSameFileWithEitherSeparator)
{
    std::filesystem::create_directory(m_folder / "lamps");
    const std::string path = WriteFile("lamps/lamp.ies", CanonicalIESFile());
    // Every separator of the absolute path is turned, not just the last. On a POSIX system a
    // backslash is an ordinary character of a file name, so the second name opens only if the
    // reader translates it.
    const std::string backslashed = Replaced(path, "/", "\\");
    for (const std::string& name : {path, backslashed})
    {
        IESPhotometry record;
        EXPECT_TRUE(ReadIESFile(record, CMorvekString(name.c_str()))) << name;
        EXPECT_TRUE(SameRecord(record, kCanonical)) << name;
    }
}

TEST_F(ReadIESFileTest, OpensANonAsciiName)
{
    // The name has to come through the conversion to CMorvekString and back to the bytes by which
    // the file system knows it.
    const std::string path = WriteFile("Straßenlampe 東京.ies", CanonicalIESFile());
    IESPhotometry record;
    EXPECT_TRUE(ReadIESFile(record, CMorvekString(path.c_str())));
    EXPECT_TRUE(SameRecord(record, kCanonical));
}

TEST_F(ReadIESFileTest, ReadsPointDecimalsWhateverTheProcessLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text it returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    {
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    // Written out as a literal, since CanonicalIESFile formats its angles with std::to_string,
    // which follows this locale and would write commas. With V = 2 and H = 2 the angles are
    // numbers 14 to 17. A conversion that follows the locale would stop at the point and read 0.5
    // as 0.
    const std::string path = WriteFile("half.ies", "TILT=NONE\n1 1000.5 1 2 2 1 2 0 0 0\n1 1 100\n0.5 90 0 2.5\n");
    IESPhotometry record;
    const bool complete = ReadIESFile(record, CMorvekString(path.c_str()));
    // Restored before the checks, so that failure texts and later tests are formatted in the usual
    // locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_TRUE(complete);
    EXPECT_TRUE(SameRecord(record, {.firstVerticalAngle = 0.5,
                                    .lastVerticalAngle = 90,
                                    .firstHorizontalAngle = 0,
                                    .lastHorizontalAngle = 2.5,
                                    .lumens = 1000.5}));
}

} // namespace
} // namespace Morvek
