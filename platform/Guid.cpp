#include "ComTypes.h"

#include "platform/codecs/GuidTextCodec.h"

#include <string_view>

int StringFromGUID2(REFGUID guid, LPOLESTR text, int max_count)
{
    constexpr int kUnitCount = static_cast<int>(MorvekCodecs::kBracedGuidTextLength) + 1;
    if (text == nullptr || max_count < kUnitCount)
    {
        return 0;
    }
    text[0] = u'{';
    OLECHAR* end = MorvekCodecs::FormatGuid(MorvekPlatform::GuidToBytes(guid), MorvekCodecs::HexCase::kUpper, text + 1);
    end[0] = u'}';
    end[1] = 0;
    return kUnitCount;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (text == nullptr || clsid == nullptr)
    {
        return E_INVALIDARG;
    }
    // Counted up to one unit past the registry form, so that a short text is never read beyond its terminator and
    // a long one is not read to its end.
    std::size_t length = 0;
    while (length <= MorvekCodecs::kBracedGuidTextLength && text[length] != 0)
    {
        ++length;
    }
    MorvekCodecs::GuidBytes bytes{};
    if (!MorvekCodecs::ParseBracedGuid(std::u16string_view(text, length), bytes))
    {
        return E_INVALIDARG;
    }
    *clsid = MorvekPlatform::GuidFromBytes(bytes);
    return S_OK;
}
