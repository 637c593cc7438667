#pragma once

#include <string>
#include <string_view>

// The system's file names and program arguments are bytes: UTF-8 most often, but not always (a name made under
// another locale, or copied from another system). Text that must reach the system again as the bytes it came from
// is decoded so that every byte of an ill-formed part becomes a code unit of its own, a lone low surrogate
// U+DC80..U+DCFF that no well-formed text holds, and is encoded back to the same bytes.
namespace MorvekCodecs
{

// The bytes as UTF-16: well-formed UTF-8 as its characters, each byte of an ill-formed part as U+DC00 plus the
// byte.
std::u16string DecodeSystemBytes(std::string_view bytes);
// The inverse: an unpaired U+DC80..U+DCFF becomes its byte, every other character its UTF-8 (any other unpaired
// surrogate U+FFFD). EncodeSystemBytes(DecodeSystemBytes(bytes)) == bytes for all bytes.
std::string EncodeSystemBytes(std::u16string_view text);

} // namespace MorvekCodecs
