#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The one text codec of 128-bit identifiers, shared by the platform's GUIDs (registry form, in braces) and the scene
// library's UUIDs (bare form). Usable in constant expressions, so that identifiers written as text in the sources
// are checked when they are compiled.
namespace MorvekCodecs
{

// The 16 bytes of an identifier in the order of its text: the first three fields big-endian, then the last eight.
using GuidBytes = std::array<std::uint8_t, 16>;

// The bytes of an identifier held as its four fields (32, 16 and 16 bits, then eight bytes), and back.
constexpr GuidBytes GuidFieldsToBytes(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                                      const std::uint8_t (&data4)[8])
{
    GuidBytes bytes{};
    for (std::size_t i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<std::uint8_t>(data2 >> 8);
    bytes[5] = static_cast<std::uint8_t>(data2);
    bytes[6] = static_cast<std::uint8_t>(data3 >> 8);
    bytes[7] = static_cast<std::uint8_t>(data3);
    for (std::size_t i = 0; i < 8; ++i)
    {
        bytes[8 + i] = data4[i];
    }
    return bytes;
}

constexpr void GuidBytesToFields(const GuidBytes& bytes, std::uint32_t& data1, std::uint16_t& data2,
                                 std::uint16_t& data3, std::uint8_t (&data4)[8])
{
    data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
            static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (std::size_t i = 0; i < 8; ++i)
    {
        data4[i] = bytes[8 + i];
    }
}

// The bare form: 8-4-4-4-12 hexadecimal digits separated by "-".
inline constexpr std::size_t kGuidTextLength = 36;
// The registry form: the bare form in braces.
inline constexpr std::size_t kBracedGuidTextLength = kGuidTextLength + 2;

enum class HexCase
{
    kLower,
    kUpper
};

// Value of one hexadecimal digit of either case, or -1.
constexpr int HexDigitValue(char32_t unit)
{
    if (unit >= U'0' && unit <= U'9')
    {
        return static_cast<int>(unit - U'0');
    }
    if (unit >= U'a' && unit <= U'f')
    {
        return static_cast<int>(unit - U'a') + 10;
    }
    if (unit >= U'A' && unit <= U'F')
    {
        return static_cast<int>(unit - U'A') + 10;
    }
    return -1;
}

// True at the positions of the dashes of the bare form.
constexpr bool IsGuidDashPosition(std::size_t position)
{
    return position == 8 || position == 13 || position == 18 || position == 23;
}

// Writes the kGuidTextLength units of the bare form of bytes to out (no terminator) and answers their end.
template <class Char> constexpr Char* FormatGuid(const GuidBytes& bytes, HexCase letter_case, Char* out)
{
    constexpr std::string_view kLowerDigits = "0123456789abcdef";
    constexpr std::string_view kUpperDigits = "0123456789ABCDEF";
    const std::string_view digits = letter_case == HexCase::kLower ? kLowerDigits : kUpperDigits;
    std::size_t byte_index = 0;
    for (std::size_t position = 0; position < kGuidTextLength; ++position)
    {
        if (IsGuidDashPosition(position))
        {
            *out++ = static_cast<Char>('-');
            continue;
        }
        const std::uint8_t byte = bytes[byte_index++];
        *out++ = static_cast<Char>(digits[byte >> 4]);
        *out++ = static_cast<Char>(digits[byte & 15]);
        ++position;
    }
    return out;
}

// Reads the bare form, exactly kGuidTextLength units with digits of either case. False when text is anything else;
// bytes is then unchanged.
template <class Char> constexpr bool ParseGuid(std::basic_string_view<Char> text, GuidBytes& bytes)
{
    if (text.size() != kGuidTextLength)
    {
        return false;
    }
    GuidBytes read{};
    std::size_t byte_index = 0;
    for (std::size_t position = 0; position < kGuidTextLength; ++position)
    {
        if (IsGuidDashPosition(position))
        {
            if (text[position] != static_cast<Char>('-'))
            {
                return false;
            }
            continue;
        }
        const int high = HexDigitValue(static_cast<char32_t>(text[position]));
        const int low = HexDigitValue(static_cast<char32_t>(text[position + 1]));
        if (high < 0 || low < 0)
        {
            return false;
        }
        read[byte_index++] = static_cast<std::uint8_t>(high * 16 + low);
        ++position;
    }
    bytes = read;
    return true;
}

// Reads the registry form, exactly kBracedGuidTextLength units; false, leaving bytes unchanged, for anything else.
template <class Char> constexpr bool ParseBracedGuid(std::basic_string_view<Char> text, GuidBytes& bytes)
{
    return text.size() == kBracedGuidTextLength && text.front() == static_cast<Char>('{') &&
           text.back() == static_cast<Char>('}') && ParseGuid(text.substr(1, kGuidTextLength), bytes);
}

} // namespace MorvekCodecs
