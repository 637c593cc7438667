#include "ComTypes.h"

#include <array>

namespace
{
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

int HexDigitValue(OLECHAR c)
{
    if (c >= u'0' && c <= u'9')
    {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f')
    {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F')
    {
        return c - u'A' + 10;
    }
    return -1;
}

// Positions of the dashes and braces in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
bool IsSeparatorPosition(int position)
{
    return position == 9 || position == 14 || position == 19 || position == 24;
}

constexpr int kTextLength = 38;
} // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR text, int max_count)
{
    if (text == nullptr || max_count < kTextLength + 1)
    {
        return 0;
    }
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i)
    {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(guid.Data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<std::uint8_t>(guid.Data2 >> 8);
    bytes[5] = static_cast<std::uint8_t>(guid.Data2);
    bytes[6] = static_cast<std::uint8_t>(guid.Data3 >> 8);
    bytes[7] = static_cast<std::uint8_t>(guid.Data3);
    for (int i = 0; i < 8; ++i)
    {
        bytes[static_cast<std::size_t>(8 + i)] = guid.Data4[i];
    }
    int out = 0;
    text[out++] = u'{';
    std::size_t byte_index = 0;
    while (out < kTextLength - 1)
    {
        if (IsSeparatorPosition(out))
        {
            text[out++] = u'-';
            continue;
        }
        const std::uint8_t byte = bytes[byte_index++];
        text[out++] = kHexDigits[byte >> 4];
        text[out++] = kHexDigits[byte & 15];
    }
    text[out++] = u'}';
    text[out++] = 0;
    return out;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (text == nullptr || clsid == nullptr)
    {
        return E_INVALIDARG;
    }
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byte_index = 0;
    for (int position = 0; position < kTextLength; ++position)
    {
        const OLECHAR c = text[position];
        if (position == 0 || position == kTextLength - 1)
        {
            if (c != (position == 0 ? u'{' : u'}'))
            {
                return E_INVALIDARG;
            }
            continue;
        }
        if (IsSeparatorPosition(position))
        {
            if (c != u'-')
            {
                return E_INVALIDARG;
            }
            continue;
        }
        // The second digit is read only after the first, which may be the terminator of a short text.
        const int high = HexDigitValue(c);
        const int low = high < 0 ? -1 : HexDigitValue(text[position + 1]);
        if (high < 0 || low < 0)
        {
            return E_INVALIDARG;
        }
        bytes[byte_index++] = static_cast<std::uint8_t>(high * 16 + low);
        ++position;
    }
    if (text[kTextLength] != 0)
    {
        return E_INVALIDARG;
    }
    clsid->Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                   static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    clsid->Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    clsid->Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
    {
        clsid->Data4[i] = bytes[static_cast<std::size_t>(8 + i)];
    }
    return S_OK;
}
