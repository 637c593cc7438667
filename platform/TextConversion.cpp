/*
 * Converts text between UTF-16 and UTF-8 through one shared template, chosen by the target's unit
 * type.
 */
#include "TextConversion.h"

#include "platform/codecs/UnicodeCodec.h"

namespace MorvekPlatform
{
std::string ToUtf8(std::u16string_view text)
{
    return MorvekCodecs::Transcode<char>(text);
}

std::u16string FromUtf8(std::string_view text)
{
    return MorvekCodecs::Transcode<char16_t>(text);
}
} // namespace MorvekPlatform
