#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The one Unicode codec of the system: UTF-8 in char, UTF-16 in char16_t, UTF-32 in char32_t and in wchar_t (32 bits
// on this platform). Decoding never fails: every ill-formed part of the input becomes one U+FFFD, so that the
// platform runtime, the scene library and the toolkit boundary all read the same characters from the same units.
namespace MorvekCodecs
{

static_assert(sizeof(wchar_t) == 4, "wchar_t is taken as UTF-32");

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

template <class Char>
concept CodeUnit = std::same_as<Char, char> || std::same_as<Char, char16_t> || std::same_as<Char, char32_t> ||
    std::same_as<Char, wchar_t>;

// True for the code points that Unicode text may hold: up to U+10FFFF, surrogates excluded.
constexpr bool IsScalarValue(char32_t code_point)
{
    return code_point < 0xD800U || (code_point > 0xDFFFU && code_point <= 0x10FFFFU);
}

// Decodes the code point that starts at cursor, which must lie before end, and moves cursor past what it used.
// Ill-formed input gives U+FFFD:
// - UTF-8: the maximal subpart of an ill-formed sequence (its longest prefix that could still begin a well-formed
//   one, at least one byte) is one U+FFFD, as the Unicode standard recommends. Overlong forms (C0, C1, E0 80..9F,
//   F0 80..8F), encoded surrogates (ED A0..BF) and code points above U+10FFFF (F4 90.., F5..FF) are refused.
// - UTF-16: an unpaired surrogate.
// - UTF-32: a surrogate or a value above U+10FFFF.
template <CodeUnit Char> constexpr char32_t Decode(const Char*& cursor, const Char* end)
{
    if constexpr (sizeof(Char) == 1)
    {
        const auto lead = static_cast<unsigned char>(*cursor++);
        if (lead < 0x80U)
        {
            return lead;
        }
        int continuation_count = 0;
        char32_t code_point = 0;
        // The range of the second byte is narrower after some leads: that is what refuses overlong forms,
        // surrogates and code points beyond Unicode without decoding them first.
        unsigned char second_min = 0x80U;
        unsigned char second_max = 0xBFU;
        if (lead >= 0xC2U && lead <= 0xDFU)
        {
            continuation_count = 1;
            code_point = lead & 0x1FU;
        }
        else if (lead >= 0xE0U && lead <= 0xEFU)
        {
            continuation_count = 2;
            code_point = lead & 0x0FU;
            second_min = lead == 0xE0U ? 0xA0U : 0x80U;
            second_max = lead == 0xEDU ? 0x9FU : 0xBFU;
        }
        else if (lead >= 0xF0U && lead <= 0xF4U)
        {
            continuation_count = 3;
            code_point = lead & 0x07U;
            second_min = lead == 0xF0U ? 0x90U : 0x80U;
            second_max = lead == 0xF4U ? 0x8FU : 0xBFU;
        }
        else
        {
            return kReplacementCharacter;
        }
        for (int i = 0; i < continuation_count; ++i)
        {
            if (cursor == end)
            {
                return kReplacementCharacter;
            }
            const auto byte = static_cast<unsigned char>(*cursor);
            const bool valid = i == 0 ? byte >= second_min && byte <= second_max : (byte & 0xC0U) == 0x80U;
            if (!valid)
            {
                return kReplacementCharacter;
            }
            code_point = (code_point << 6) | (byte & 0x3FU);
            ++cursor;
        }
        return code_point;
    }
    else if constexpr (sizeof(Char) == 2)
    {
        const char32_t unit = *cursor++;
        if (unit < 0xD800U || unit > 0xDFFFU)
        {
            return unit;
        }
        if (unit < 0xDC00U && cursor != end)
        {
            const char32_t low = *cursor;
            if (low >= 0xDC00U && low <= 0xDFFFU)
            {
                ++cursor;
                return 0x10000U + ((unit - 0xD800U) << 10) + (low - 0xDC00U);
            }
        }
        return kReplacementCharacter;
    }
    else
    {
        // Through the unsigned type, so that a negative wchar_t is a value beyond Unicode.
        const auto unit = static_cast<char32_t>(static_cast<std::uint32_t>(*cursor++));
        return IsScalarValue(unit) ? unit : kReplacementCharacter;
    }
}

// The units that Encode writes for code_point; a code point that is no scalar value counts as U+FFFD.
template <CodeUnit Char> constexpr std::size_t EncodedLength(char32_t code_point)
{
    if (!IsScalarValue(code_point))
    {
        code_point = kReplacementCharacter;
    }
    if constexpr (sizeof(Char) == 1)
    {
        return code_point < 0x80U ? 1 : code_point < 0x800U ? 2 : code_point < 0x10000U ? 3 : 4;
    }
    else if constexpr (sizeof(Char) == 2)
    {
        return code_point < 0x10000U ? 1 : 2;
    }
    else
    {
        return 1;
    }
}

// Writes code_point to out, which must have room for EncodedLength units, and answers the end of what it wrote;
// a code point that is no scalar value is written as U+FFFD.
template <CodeUnit Char> constexpr Char* Encode(char32_t code_point, Char* out)
{
    if (!IsScalarValue(code_point))
    {
        code_point = kReplacementCharacter;
    }
    if constexpr (sizeof(Char) == 1)
    {
        const std::size_t byte_count = EncodedLength<Char>(code_point);
        if (byte_count == 1)
        {
            *out++ = static_cast<Char>(code_point);
            return out;
        }
        constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0U, 0xE0U, 0xF0U};
        for (std::size_t i = byte_count - 1; i > 0; --i)
        {
            out[i] = static_cast<Char>(0x80U | (code_point & 0x3FU));
            code_point >>= 6;
        }
        out[0] = static_cast<Char>(kLeadMarks[byte_count] | code_point);
        return out + byte_count;
    }
    else if constexpr (sizeof(Char) == 2)
    {
        if (code_point < 0x10000U)
        {
            *out++ = static_cast<Char>(code_point);
            return out;
        }
        code_point -= 0x10000U;
        *out++ = static_cast<Char>(0xD800U + (code_point >> 10));
        *out++ = static_cast<Char>(0xDC00U + (code_point & 0x3FFU));
        return out;
    }
    else
    {
        *out++ = static_cast<Char>(code_point);
        return out;
    }
}

// The position of the first byte of text that is no part of well-formed UTF-8 of a code point other than 0 (the
// character 0, or the first byte of an ill-formed part), or text.size() when all of it is: text that the system
// can hold.
std::size_t FirstByteThatIsNoText(std::string_view text);

// Whole texts, each code point decoded and encoded as above. Instantiated for every pair of char, char16_t and
// wchar_t.

// The units that Transcode writes for text.
template <CodeUnit To, CodeUnit From> std::size_t TranscodedLength(std::basic_string_view<From> text);
// Writes text to out, which must have room for TranscodedLength units, and answers the end of what it wrote.
template <CodeUnit To, CodeUnit From> To* Transcode(std::basic_string_view<From> text, To* out);
// The text in the other encoding, sized in a first pass so that it is written without growing.
template <CodeUnit To, CodeUnit From> std::basic_string<To> Transcode(std::basic_string_view<From> text);

} // namespace MorvekCodecs
