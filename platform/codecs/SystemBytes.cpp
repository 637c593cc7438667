#include "SystemBytes.h"

#include "UnicodeCodec.h"

namespace MorvekCodecs
{

namespace
{
constexpr char16_t kEscapedByteBase = 0xDC00U;
constexpr char16_t kFirstEscapedByte = 0xDC80U;
constexpr char16_t kLastEscapedByte = 0xDCFFU;
constexpr std::string_view kEncodedReplacementCharacter = "\xEF\xBF\xBD";
} // namespace

std::u16string DecodeSystemBytes(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    const char* cursor = bytes.data();
    const char* const end = cursor + bytes.size();
    while (cursor != end)
    {
        const char* const start = cursor;
        const char32_t code_point = Decode(cursor, end);
        // The decoder gives U+FFFD for an ill-formed part too; only its own encoding is the character itself.
        if (code_point == kReplacementCharacter &&
            std::string_view(start, static_cast<std::size_t>(cursor - start)) != kEncodedReplacementCharacter)
        {
            // Every byte of an ill-formed part is 0x80 or above: ASCII is always well formed.
            for (const char* byte = start; byte != cursor; ++byte)
            {
                text += static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(*byte));
            }
            continue;
        }
        char16_t units[2];
        text.append(units, Encode(code_point, units));
    }
    return text;
}

std::string EncodeSystemBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    const char16_t* cursor = text.data();
    const char16_t* const end = cursor + text.size();
    while (cursor != end)
    {
        // A low surrogate met here is unpaired: the decoder takes a pair whole.
        if (*cursor >= kFirstEscapedByte && *cursor <= kLastEscapedByte)
        {
            bytes += static_cast<char>(*cursor - kEscapedByteBase);
            ++cursor;
            continue;
        }
        char units[4];
        bytes.append(units, Encode(Decode(cursor, end), units));
    }
    return bytes;
}

} // namespace MorvekCodecs
