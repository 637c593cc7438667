#include "UnicodeCodec.h"

#include <type_traits>

namespace MorvekCodecs
{

namespace
{
// The count of units below 0x80 at the start of [begin, end). Such runs make up most of any text here, and each of
// their units stands for itself in every encoding, so they are passed without decoding; blocks of a fixed size
// are tested at once, which the compiler turns into vector operations.
template <CodeUnit Char> std::size_t AsciiRun(const Char* begin, const Char* end)
{
    using Unsigned = std::make_unsigned_t<Char>;
    constexpr std::ptrdiff_t kBlockCount = 16;
    const Char* cursor = begin;
    while (end - cursor >= kBlockCount)
    {
        Unsigned bits = 0;
        for (std::ptrdiff_t i = 0; i < kBlockCount; ++i)
        {
            bits |= static_cast<Unsigned>(cursor[i]);
        }
        if (bits >= 0x80U)
        {
            break;
        }
        cursor += kBlockCount;
    }
    while (cursor != end && static_cast<Unsigned>(*cursor) < 0x80U)
    {
        ++cursor;
    }
    return static_cast<std::size_t>(cursor - begin);
}
} // namespace

template <CodeUnit To, CodeUnit From> std::size_t TranscodedLength(std::basic_string_view<From> text)
{
    std::size_t length = 0;
    const From* cursor = text.data();
    const From* const end = cursor + text.size();
    while (cursor != end)
    {
        const std::size_t run = AsciiRun(cursor, end);
        length += run;
        cursor += run;
        if (cursor != end)
        {
            length += EncodedLength<To>(Decode(cursor, end));
        }
    }
    return length;
}

template <CodeUnit To, CodeUnit From> To* Transcode(std::basic_string_view<From> text, To* out)
{
    const From* cursor = text.data();
    const From* const end = cursor + text.size();
    while (cursor != end)
    {
        const std::size_t run = AsciiRun(cursor, end);
        for (std::size_t i = 0; i < run; ++i)
        {
            out[i] = static_cast<To>(cursor[i]);
        }
        out += run;
        cursor += run;
        if (cursor != end)
        {
            out = Encode(Decode(cursor, end), out);
        }
    }
    return out;
}

template <CodeUnit To, CodeUnit From> std::basic_string<To> Transcode(std::basic_string_view<From> text)
{
    std::basic_string<To> result(TranscodedLength<To>(text), To{});
    Transcode(text, result.data());
    return result;
}

#define MORVEK_INSTANTIATE_TRANSCODE(To, From)                                                                         \
    template std::size_t TranscodedLength<To, From>(std::basic_string_view<From>);                                     \
    template To* Transcode<To, From>(std::basic_string_view<From>, To*);                                               \
    template std::basic_string<To> Transcode<To, From>(std::basic_string_view<From>);

MORVEK_INSTANTIATE_TRANSCODE(char, char16_t)
MORVEK_INSTANTIATE_TRANSCODE(char, wchar_t)
MORVEK_INSTANTIATE_TRANSCODE(char16_t, char)
MORVEK_INSTANTIATE_TRANSCODE(char16_t, wchar_t)
MORVEK_INSTANTIATE_TRANSCODE(wchar_t, char)
MORVEK_INSTANTIATE_TRANSCODE(wchar_t, char16_t)

#undef MORVEK_INSTANTIATE_TRANSCODE

std::size_t FirstByteThatIsNoText(std::string_view text)
{
    const char* cursor = text.data();
    const char* const end = cursor + text.size();
    while (cursor != end)
    {
        const char* start = cursor;
        const char32_t code_point = Decode(cursor, end);
        // The decoder answers U+FFFD for what it refuses; only its own three bytes stand for it.
        const bool replaced = code_point == kReplacementCharacter &&
                              std::string_view(start, static_cast<std::size_t>(cursor - start)) != "\xEF\xBF\xBD";
        if (replaced || code_point == 0)
        {
            return static_cast<std::size_t>(start - text.data());
        }
    }
    return text.size();
}

} // namespace MorvekCodecs
