#include "appearance/IESPhotometryScanner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <system_error>

namespace Morvek
{

namespace
{

constexpr char kTilt[] = "TILT";
constexpr std::uint8_t kTiltLength = 4;
constexpr char kInclude[] = "INCLUDE";
constexpr std::uint8_t kIncludeLength = 7;
// Field positions of the numbers counted.
constexpr std::uint64_t kLumensPosition = 2;
constexpr std::uint64_t kVerticalCountPosition = 4;
constexpr std::uint64_t kHorizontalCountPosition = 5;
constexpr std::uint64_t kFirstVerticalPosition = 14;
constexpr double kVerticalBase = 13.0;
// Pair counts from here on cannot be skipped to the end by any file; the block then lasts to the end of the file.
constexpr double kUnboundedPairCount = 0x1p62;

// White space within a line, as the C locale classifies it.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char ToUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsWholeAtLeast(double value, double least)
{
    return value >= least && std::floor(value) == value;
}

// The rare values the fast conversion calls out of range are decided by the C library's, in the C locale
// whatever the process locale: the stream conversion turns underflow into 0 or a subnormal and fails on overflow.
double ConvertOutOfRange(const char* text)
{
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text, nullptr, c_locale);
}

} // namespace

IESPhotometryScanner::IESPhotometryScanner(const IESPhotometry& presets) : m_presets(presets), m_record(presets) {}

bool IESPhotometryScanner::Scan(const char* bytes, std::size_t byte_count)
{
    std::size_t at = 0;
    while (at < byte_count && !m_done)
    {
        if (m_line == LineState::Skip)
        {
            // Most of a long file is skipped lines: jump to the line end.
            const void* line_end = std::memchr(bytes + at, '\n', byte_count - at);
            if (line_end == nullptr)
            {
                break;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(line_end) - bytes);
        }
        const char c = bytes[at++];
        if (c == '\n')
        {
            EndLine();
        }
        else
        {
            LineCharacter(c);
        }
    }
    return !m_done;
}

bool IESPhotometryScanner::Finish(IESPhotometry& record)
{
    if (!m_done)
    {
        EndLine();
    }
    record = m_record;
    const double needed = kVerticalBase + m_verticalCount + m_horizontalCount;
    return IsWholeAtLeast(m_verticalCount, 1.0) && IsWholeAtLeast(m_horizontalCount, 1.0) &&
           static_cast<double>(m_numberCount) >= needed;
}

// The steps taken per character are inline: the class is exported, and an exported function of the library is
// called through its procedure linkage table and never inlined otherwise, which made the scan cost twice as much.
inline void IESPhotometryScanner::LineCharacter(char c)
{
    switch (m_line)
    {
    case LineState::Start:
        if (c == '[')
        {
            m_line = LineState::Skip;
        }
        else if (c == kTilt[0])
        {
            m_line = LineState::Prefix;
            m_prefixLength = 1;
        }
        else
        {
            m_line = LineState::Numbers;
            NumbersCharacter(c);
        }
        break;
    case LineState::Prefix:
        if (c != kTilt[m_prefixLength])
        {
            // Any other line starting with "T" starts with text and holds no numbers.
            m_line = LineState::Skip;
        }
        else if (++m_prefixLength == kTiltLength)
        {
            m_line = LineState::Tilt;
            m_tiltPhase = TiltPhase::BeforeEquals;
        }
        break;
    case LineState::Tilt:
        TiltCharacter(c);
        break;
    case LineState::Numbers:
        NumbersCharacter(c);
        break;
    case LineState::Skip:
        break;
    }
}

inline void IESPhotometryScanner::EndLine()
{
    if (m_line == LineState::Numbers && m_phase != TokenPhase::None)
    {
        EndToken();
    }
    else if (m_line == LineState::Tilt)
    {
        StartCounting(m_tiltPhase == TiltPhase::AfterValue ||
                      (m_tiltPhase == TiltPhase::Value && m_tiltValueLength == kIncludeLength));
    }
    m_line = LineState::Start;
    m_phase = TokenPhase::None;
}

inline void IESPhotometryScanner::NumbersCharacter(char c)
{
    if (m_phase == TokenPhase::None)
    {
        if (IsBlank(c))
        {
            return;
        }
        m_phase = TokenPhase::Sign;
        m_foundMantissa = false;
        m_foundPoint = false;
        m_foundExponent = false;
        m_tokenTooLong = false;
        m_tokenLength = 0;
    }
    if (TokenCharacter(c))
    {
        return;
    }
    EndToken();
    // The character that ended a number may start the next one ("1-2" is two numbers, as the stream reads it);
    // a character that starts none ends the line's numbers at once, since the number it starts is empty.
    if (m_line == LineState::Numbers)
    {
        NumbersCharacter(c);
    }
}

inline bool IESPhotometryScanner::TokenCharacter(char c)
{
    // The phases follow the stream conversion's own scan: an optional sign, leading zeros kept as one, then
    // digits with at most one point before the exponent and an exponent mark only after a digit, whose sign is
    // optional.
    switch (m_phase)
    {
    case TokenPhase::Sign:
        m_phase = TokenPhase::Zeros;
        if (c == '+' || c == '-')
        {
            Append(c);
            return true;
        }
        [[fallthrough]];
    case TokenPhase::Zeros:
        if (c == '0')
        {
            if (!m_foundMantissa)
            {
                Append(c);
                m_foundMantissa = true;
            }
            return true;
        }
        m_phase = TokenPhase::Body;
        break;
    case TokenPhase::ExponentSign:
        m_phase = TokenPhase::Body;
        if (c == '+' || c == '-')
        {
            Append(c);
            return true;
        }
        break;
    case TokenPhase::Body:
    case TokenPhase::None:
        break;
    }
    if (IsDigit(c))
    {
        Append(c);
        m_foundMantissa = true;
        return true;
    }
    if (c == '.' && !m_foundPoint && !m_foundExponent)
    {
        Append(c);
        m_foundPoint = true;
        return true;
    }
    if ((c == 'e' || c == 'E') && !m_foundExponent && m_foundMantissa)
    {
        Append('e');
        m_foundExponent = true;
        m_phase = TokenPhase::ExponentSign;
        return true;
    }
    return false;
}

inline void IESPhotometryScanner::Append(char c)
{
    // One place is kept for the terminator the out-of-range conversion needs.
    if (m_tokenLength + 1 < kTokenCapacity)
    {
        m_token[m_tokenLength++] = c;
    }
    else
    {
        m_tokenTooLong = true;
    }
}

inline void IESPhotometryScanner::EndToken()
{
    m_phase = TokenPhase::None;
    double value = 0.0;
    if (!ConvertToken(value))
    {
        m_line = LineState::Skip;
        return;
    }
    Count(value);
}

inline bool IESPhotometryScanner::ConvertToken(double& value)
{
    if (m_tokenTooLong)
    {
        return false;
    }
    const char* begin = m_token;
    const char* end = m_token + m_tokenLength;
    // The fast conversion takes no plus sign.
    if (begin != end && *begin == '+')
    {
        ++begin;
    }
    // What the scan gathered converts only as a whole: "1e" or a lone sign or point does not.
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ptr != end)
    {
        return false;
    }
    if (result.ec == std::errc())
    {
        return true;
    }
    if (result.ec != std::errc::result_out_of_range)
    {
        return false;
    }
    m_token[m_tokenLength] = '\0';
    value = ConvertOutOfRange(m_token);
    return std::isfinite(value);
}

inline void IESPhotometryScanner::TiltCharacter(char c)
{
    const bool blank = IsBlank(c);
    switch (m_tiltPhase)
    {
    case TiltPhase::BeforeEquals:
        if (c == '=')
        {
            m_tiltPhase = TiltPhase::BeforeValue;
        }
        else if (!blank)
        {
            m_tiltPhase = TiltPhase::OtherValue;
        }
        break;
    case TiltPhase::BeforeValue:
        if (!blank)
        {
            m_tiltPhase = TiltPhase::Value;
            m_tiltValueLength = 0;
            TiltCharacter(c);
        }
        break;
    case TiltPhase::Value:
        if (m_tiltValueLength < kIncludeLength && ToUpperAscii(c) == kInclude[m_tiltValueLength])
        {
            ++m_tiltValueLength;
        }
        else if (m_tiltValueLength == kIncludeLength && blank)
        {
            m_tiltPhase = TiltPhase::AfterValue;
        }
        else
        {
            m_tiltPhase = TiltPhase::OtherValue;
        }
        break;
    case TiltPhase::AfterValue:
        if (!blank)
        {
            m_tiltPhase = TiltPhase::OtherValue;
        }
        break;
    case TiltPhase::OtherValue:
        break;
    }
}

inline void IESPhotometryScanner::StartCounting(bool include_tilt_block)
{
    // Only the first TILT line counts: the data follow it, and a later one is no header line.
    if (m_tiltSeen)
    {
        return;
    }
    m_tiltSeen = true;
    m_record = m_presets;
    m_numberCount = 0;
    m_verticalCount = 0.0;
    m_horizontalCount = 0.0;
    m_tiltBlock = include_tilt_block ? TiltBlock::Geometry : TiltBlock::None;
}

inline void IESPhotometryScanner::Count(double value)
{
    if (PassTiltBlock(value))
    {
        return;
    }
    const std::uint64_t position = ++m_numberCount;
    const auto k = static_cast<double>(position);
    if (position == kLumensPosition)
    {
        if (value > 0.0)
        {
            m_record.lumens = value;
        }
    }
    else if (position == kVerticalCountPosition)
    {
        m_verticalCount = value;
    }
    else if (position == kHorizontalCountPosition)
    {
        m_horizontalCount = value;
        m_lastPosition = std::fmax(
            static_cast<double>(kFirstVerticalPosition),
            std::fmax(kVerticalBase + 1.0 + m_verticalCount, kVerticalBase + m_verticalCount + m_horizontalCount));
    }
    else if (position == kFirstVerticalPosition)
    {
        m_record.firstVerticalAngle = value;
    }
    else if (k == kVerticalBase + m_verticalCount)
    {
        m_record.lastVerticalAngle = value;
    }
    else if (k == kVerticalBase + 1.0 + m_verticalCount)
    {
        m_record.firstHorizontalAngle = value;
    }
    else if (k == kVerticalBase + m_verticalCount + m_horizontalCount)
    {
        m_record.lastHorizontalAngle = value;
    }
    // Before the TILT line a later one could still start the counting again, so only a file past it stops early.
    if (m_tiltSeen && position >= kHorizontalCountPosition && k >= m_lastPosition)
    {
        m_done = true;
    }
}

inline bool IESPhotometryScanner::PassTiltBlock(double value)
{
    switch (m_tiltBlock)
    {
    case TiltBlock::None:
        return false;
    case TiltBlock::Geometry:
        m_tiltBlock = TiltBlock::PairCount;
        return true;
    case TiltBlock::PairCount:
        if (!IsWholeAtLeast(value, 0.0))
        {
            m_done = true;
            return true;
        }
        m_tiltNumbersLeft = value >= kUnboundedPairCount ? UINT64_MAX : static_cast<std::uint64_t>(2.0 * value);
        m_tiltBlock = m_tiltNumbersLeft == 0 ? TiltBlock::None : TiltBlock::Pairs;
        return true;
    case TiltBlock::Pairs:
        if (--m_tiltNumbersLeft == 0)
        {
            m_tiltBlock = TiltBlock::None;
        }
        return true;
    }
    return false;
}

} // namespace Morvek
