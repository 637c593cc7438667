// The system's bytes on any bytes: decoded to text and encoded again, they are the same bytes, and the text is
// UTF-16 that holds no unpaired surrogate but the escaped bytes U+DC80..U+DCFF.

#include "platform/codecs/SystemBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800U && unit <= 0xDBFFU;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00U && unit <= 0xDFFFU;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = MorvekCodecs::DecodeSystemBytes(bytes);
    Require(MorvekCodecs::EncodeSystemBytes(text) == bytes);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (IsHigh(text[i]))
        {
            Require(i + 1 < text.size() && IsLow(text[i + 1]));
            ++i;
        }
        else if (IsLow(text[i]))
        {
            Require(text[i] >= 0xDC80U && text[i] <= 0xDCFFU);
        }
    }
    return 0;
}
