#include "foundation/CMorvekUUID.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekString.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace Morvek
{

namespace
{

bool sequentialGeneration = false;
std::uint64_t sequentialCounter = 0;

// Value of one hexadecimal digit, or -1.
int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
    {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f')
    {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F')
    {
        return c - L'A' + 10;
    }
    return -1;
}

constexpr int kTextLength = 36;

bool IsDashPosition(int position)
{
    return position == 8 || position == 13 || position == 18 || position == 23;
}

} // namespace

CMorvekUUID::CMorvekUUID() : m_data1(0), m_data2(0), m_data3(0), m_data4{} {}

CMorvekUUID::CMorvekUUID(const CMorvekString& text) : CMorvekUUID()
{
    const wchar_t* chars = text;
    *this = FromText(std::wstring_view(chars, std::wcslen(chars)));
}

bool CMorvekUUID::IsValid() const
{
    return m_data1 != 0 || m_data2 != 0 || m_data3 != 0 ||
           std::any_of(std::begin(m_data4), std::end(m_data4), [](std::uint8_t byte) { return byte != 0; });
}

void CMorvekUUID::Reset()
{
    *this = CMorvekUUID();
}

bool CMorvekUUID::Generate()
{
    std::uint8_t bytes[16];
    if (sequentialGeneration)
    {
        // The counter fills the leading 48 bits, so each UUID sorts after the ones before it; the version and
        // variant bits keep it a well-formed random-kind UUID.
        const std::uint64_t counter = ++sequentialCounter;
        std::fill(std::begin(bytes), std::end(bytes), std::uint8_t{0});
        for (int k = 0; k < 6; ++k)
        {
            bytes[k] = static_cast<std::uint8_t>(counter >> (8 * (5 - k)));
        }
        bytes[6] = 0x40;
        bytes[8] = 0x80;
    }
    else
    {
        uuid_generate_random(bytes);
    }
    SetBytes(bytes);
    return true;
}

int CMorvekUUID::Compare(const CMorvekUUID& other) const
{
    // Equal UUIDs, the common case among the identifiers of one document, are told apart in one go.
    if (std::memcmp(this, &other, sizeof(CMorvekUUID)) == 0)
    {
        return 0;
    }
    if (m_data1 != other.m_data1)
    {
        return m_data1 < other.m_data1 ? -1 : 1;
    }
    if (m_data2 != other.m_data2)
    {
        return m_data2 < other.m_data2 ? -1 : 1;
    }
    if (m_data3 != other.m_data3)
    {
        return m_data3 < other.m_data3 ? -1 : 1;
    }
    for (int k = 0; k < 8; ++k)
    {
        if (m_data4[k] != other.m_data4[k])
        {
            return m_data4[k] < other.m_data4[k] ? -1 : 1;
        }
    }
    return 0;
}

CMorvekUUID::operator CMorvekString() const
{
    return CMorvekString(ToText().c_str());
}

std::wstring CMorvekUUID::ToText() const
{
    wchar_t text[kTextLength + 1];
    std::swprintf(text, kTextLength + 1, L"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", unsigned{m_data1},
                  unsigned{m_data2}, unsigned{m_data3}, unsigned{m_data4[0]}, unsigned{m_data4[1]},
                  unsigned{m_data4[2]}, unsigned{m_data4[3]}, unsigned{m_data4[4]}, unsigned{m_data4[5]},
                  unsigned{m_data4[6]}, unsigned{m_data4[7]});
    return std::wstring(text, kTextLength);
}

CMorvekUUID CMorvekUUID::FromText(std::wstring_view text)
{
    if (text.size() == kTextLength + 2 && text.front() == L'{' && text.back() == L'}')
    {
        text = text.substr(1, kTextLength);
    }
    if (text.size() != kTextLength)
    {
        return CMorvekUUID();
    }
    std::uint8_t bytes[16];
    int byte_index = 0;
    for (int position = 0; position < kTextLength; ++position)
    {
        if (IsDashPosition(position))
        {
            if (text[position] != L'-')
            {
                return CMorvekUUID();
            }
            continue;
        }
        const int high = HexValue(text[position]);
        const int low = HexValue(text[position + 1]);
        if (high < 0 || low < 0)
        {
            return CMorvekUUID();
        }
        bytes[byte_index++] = static_cast<std::uint8_t>(high * 16 + low);
        ++position;
    }
    CMorvekUUID uuid;
    uuid.SetBytes(bytes);
    return uuid;
}

void CMorvekUUID::SetBytes(const std::uint8_t* bytes)
{
    // The bytes are in network order: Data1, Data2 and Data3 big-endian, then Data4.
    m_data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
              std::uint32_t{bytes[3]};
    m_data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    m_data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::copy(bytes + 8, bytes + 16, m_data4);
}

bool CMorvekUUID::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    return archive->WriteString(CMorvekString(*this));
}

bool CMorvekUUID::ReadFromArchive(CMorvekArchiveBase* archive)
{
    CMorvekString text;
    if (!archive->ReadString(text))
    {
        return false;
    }
    *this = CMorvekUUID(text);
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Documents();
    if (IsValid() && documents != nullptr)
    {
        *this = documents->RenewedUUID(*this);
    }
    return true;
}

void CMorvekUUID::UseSequentialGeneration(bool on)
{
    sequentialGeneration = on;
}

} // namespace Morvek
