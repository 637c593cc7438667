#pragma once

#include "foundation/MorvekExport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekString;

// The 128-bit identity of a document: Data1 (32 bits), Data2 and Data3 (16 bits each) and Data4 (8 bytes), nil
// (all zero) by default. Its text form is the 36-character 8-4-4-4-12 form in lower-case hexadecimal.
class MORVEK_EXPORT CMorvekUUID
{
public:
    // Inline: every identifier holds one, and entities hold several identifiers.
    CMorvekUUID() : m_data1(0), m_data2(0), m_data3(0), m_data4{} {}
    // An empty text gives nil, and so does any text that is not a UUID.
    explicit CMorvekUUID(const CMorvekString& text);
    CMorvekUUID(const CMorvekUUID& other) = default;
    CMorvekUUID& operator=(const CMorvekUUID& other) = default;

    // True when not nil. Inline: every lookup of a document by UUID asks it first.
    bool IsValid() const { return *this != CMorvekUUID(); }
    // Back to nil.
    void Reset();
    // A new random UUID (version 4). Always true.
    bool Generate();

    // Order: Data1, Data2 and Data3 as unsigned numbers, then the bytes of Data4 unsigned; the same order as
    // that of the text forms. Equal UUIDs, the common case among the identifiers of one document, are told apart
    // inline in one go.
    int Compare(const CMorvekUUID& other) const
    {
        return std::memcmp(this, &other, sizeof(CMorvekUUID)) == 0 ? 0 : CompareUnequal(other);
    }
    bool operator<(const CMorvekUUID& other) const { return Compare(other) < 0; }
    bool operator<=(const CMorvekUUID& other) const { return Compare(other) <= 0; }
    bool operator>(const CMorvekUUID& other) const { return Compare(other) > 0; }
    bool operator>=(const CMorvekUUID& other) const { return Compare(other) >= 0; }
    bool operator==(const CMorvekUUID& other) const { return std::memcmp(this, &other, sizeof(CMorvekUUID)) == 0; }
    bool operator!=(const CMorvekUUID& other) const { return !(*this == other); }

    // A hash of the 128 bits, for unordered containers keyed by UUID.
    struct Hash
    {
        std::size_t operator()(const CMorvekUUID& uuid) const
        {
            std::uint64_t halves[2];
            std::memcpy(halves, &uuid, sizeof(halves));
            // Sequential and random UUIDs alike differ in a few bits of either half: a multiply spreads them.
            return static_cast<std::size_t>((halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full >>
                                            17);
        }
    };

    // The text form.
    operator CMorvekString() const;
    std::wstring ToText() const;
    // The UUID of a text of 36 hexadecimal digits and dashes in the 8-4-4-4-12 layout, in either case, optionally
    // in braces; nil for anything else.
    static CMorvekUUID FromText(std::wstring_view text);

    // The record is the text form as one string. Reading renews a UUID that is not nil through the documents
    // container's replacement table, so that every occurrence of one UUID in a file gets the same fresh UUID;
    // a text that is no UUID reads as nil. False when the archive fails, leaving the UUID unchanged.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    bool ReadFromArchive(CMorvekArchiveBase* archive);

    // For tests: while on, Generate hands out UUIDs from a process-wide counter, each greater than every one
    // given before, and never the same twice in a process.
    static void UseSequentialGeneration(bool on);

private:
    // The order of UUIDs known to differ.
    int CompareUnequal(const CMorvekUUID& other) const;
    // Takes 16 bytes in network order.
    void SetBytes(const std::uint8_t* bytes);
    // The 16 bytes in network order, the order of the text form.
    std::array<std::uint8_t, 16> Bytes() const;

    std::uint32_t m_data1;
    std::uint16_t m_data2;
    std::uint16_t m_data3;
    std::uint8_t m_data4[8];
};

} // namespace Morvek
