#include "foundation/CMorvekUUID.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "platform/codecs/GuidTextCodec.h"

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

} // namespace

CMorvekUUID::CMorvekUUID(const CMorvekString& text) : CMorvekUUID()
{
    const wchar_t* chars = text;
    *this = FromText(std::wstring_view(chars, std::wcslen(chars)));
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

int CMorvekUUID::CompareUnequal(const CMorvekUUID& other) const
{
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
    std::wstring text(MorvekCodecs::kGuidTextLength, L'\0');
    MorvekCodecs::FormatGuid(Bytes(), MorvekCodecs::HexCase::kLower, text.data());
    return text;
}

CMorvekUUID CMorvekUUID::FromText(std::wstring_view text)
{
    MorvekCodecs::GuidBytes bytes{};
    CMorvekUUID uuid;
    if (MorvekCodecs::ParseGuid(text, bytes) || MorvekCodecs::ParseBracedGuid(text, bytes))
    {
        uuid.SetBytes(bytes.data());
    }
    return uuid;
}

void CMorvekUUID::SetBytes(const std::uint8_t* bytes)
{
    MorvekCodecs::GuidBytes copy{};
    std::copy(bytes, bytes + copy.size(), copy.begin());
    MorvekCodecs::GuidBytesToFields(copy, m_data1, m_data2, m_data3, m_data4);
}

std::array<std::uint8_t, 16> CMorvekUUID::Bytes() const
{
    return MorvekCodecs::GuidFieldsToBytes(m_data1, m_data2, m_data3, m_data4);
}

bool CMorvekUUID::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    return archive->WriteString(CMorvekString(*this));
}

bool CMorvekUUID::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // Every identifier read carries one: the text is read into one string kept for it, emptied first as a new one
    // would be, whose room serves the next read. Reads never nest, and the library runs on one thread. Never freed,
    // so that records read during static destruction still find it.
    static CMorvekString* const read_text = new CMorvekString;
    CMorvekString& text = *read_text;
    text = L"";
    if (!archive->ReadString(text))
    {
        return false;
    }
    *this = CMorvekUUID(text);
    // An entity's own record put back from its tape names the documents as they are.
    CMorvekDocumentsInterface* documents = CMorvekDocumentsInterface::Implementation();
    if (IsValid() && documents != nullptr && !CMorvekRecordRead::PutsBack())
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
