#include "UnicodeCodec.h"

namespace MorvekCodecs
{

template <CodeUnit To, CodeUnit From> std::size_t TranscodedLength(std::basic_string_view<From> text)
{
    std::size_t length = 0;
    const From* cursor = text.data();
    const From* const end = cursor + text.size();
    while (cursor != end)
    {
        length += EncodedLength<To>(Decode(cursor, end));
    }
    return length;
}

template <CodeUnit To, CodeUnit From> To* Transcode(std::basic_string_view<From> text, To* out)
{
    const From* cursor = text.data();
    const From* const end = cursor + text.size();
    while (cursor != end)
    {
        out = Encode(Decode(cursor, end), out);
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

} // namespace MorvekCodecs
