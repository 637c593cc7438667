#pragma once

#include "appearance/IESPhotometry.h"
#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>

namespace Morvek
{

// The scan behind ReadIESFile, fed the bytes of a photometric file in pieces of any size, so that neither a line
// nor the file is ever held whole: its memory is fixed, whatever the file holds.
//
// The scan does not parse the format: it numbers the numbers of the file and picks fields by position. Number
// k = 2 is the lumens (kept only when above 0), 4 the vertical angle count V, 5 the horizontal count H, 14 the
// first vertical angle, 13 + V the last, 14 + V the first horizontal angle and 13 + V + H the last, the first
// matching position winning (V and H compare exactly, as read). Numbers are counted from the first line that
// starts with "TILT" (free text of old headers may hold numbers), or from the start of a file without such a line.
// When that line says TILT=INCLUDE (blanks and case aside), the tilt block that follows (geometry, pair count N,
// N angles, N factors) is passed over; a block whose N is not a whole number of at least 0 ends the scan.
//
// Line rules: a line whose first character is "[" holds no numbers, nor does one starting with "TILT". Any other
// line gives its leading numbers, white space separated or not, up to the first thing that does not convert:
// decimal numbers with optional sign, point and exponent, as the standard stream conversion of a double in the
// C locale reads them (no hexadecimal, infinity or NaN; a value beyond the double range does not convert, one too
// small becomes 0 or a subnormal). A number of more than 1023 characters does not convert either.
class MORVEK_EXPORT IESPhotometryScanner
{
public:
    // The record starts as presets and starts again from them at the TILT line.
    explicit IESPhotometryScanner(const IESPhotometry& presets);

    // Scans the next bytes of the file (null only with a count of 0). False once no later byte can change the
    // result, so that the caller may stop reading.
    bool Scan(const char* bytes, std::size_t byte_count);
    // Ends the file (a last line without a line end counts) and fills record with the fields found, the others
    // keeping the presets. True when the file held every number the record needs: 13 + V + H of them from the
    // start of counting, with V and H whole numbers of at least 1.
    bool Finish(IESPhotometry& record);

private:
    static constexpr std::size_t kTokenCapacity = 1024;

    enum class LineState : std::uint8_t
    {
        Start,   // nothing of the line seen yet
        Prefix,  // the line starts with a part of "TILT"
        Tilt,    // the line starts with "TILT"
        Numbers, // the line is read for numbers
        Skip     // nothing more of the line counts
    };
    enum class TokenPhase : std::uint8_t
    {
        None,        // between numbers
        Sign,        // at the first character of a number
        Zeros,       // in its leading zeros
        Body,        // in its digits, point and exponent
        ExponentSign // right after its exponent mark
    };
    enum class TiltPhase : std::uint8_t
    {
        BeforeEquals,
        BeforeValue,
        Value,
        AfterValue,
        OtherValue
    };
    enum class TiltBlock : std::uint8_t
    {
        None,
        Geometry,
        PairCount,
        Pairs
    };

    void LineCharacter(char c);
    void EndLine();
    void NumbersCharacter(char c);
    // Takes c into the number being read; false when the number ends before c.
    bool TokenCharacter(char c);
    void Append(char c);
    void EndToken();
    bool ConvertToken(double& value);
    void TiltCharacter(char c);
    void StartCounting(bool include_tilt_block);
    void Count(double value);
    // True while the number belongs to an included tilt block.
    bool PassTiltBlock(double value);

    IESPhotometry m_presets;
    IESPhotometry m_record;
    std::uint64_t m_numberCount = 0;
    double m_verticalCount = 0.0;
    double m_horizontalCount = 0.0;
    // The last position a number can still fill, known once H is read.
    double m_lastPosition = 0.0;
    std::uint64_t m_tiltNumbersLeft = 0;
    bool m_tiltSeen = false;
    bool m_done = false;
    LineState m_line = LineState::Start;
    std::uint8_t m_prefixLength = 0;
    TiltPhase m_tiltPhase = TiltPhase::BeforeEquals;
    std::uint8_t m_tiltValueLength = 0;
    TiltBlock m_tiltBlock = TiltBlock::None;
    TokenPhase m_phase = TokenPhase::None;
    bool m_foundMantissa = false;
    bool m_foundPoint = false;
    bool m_foundExponent = false;
    bool m_tokenTooLong = false;
    std::size_t m_tokenLength = 0;
    char m_token[kTokenCapacity];
};

} // namespace Morvek
