/*
 * Implements BSTR strings on malloc. A block holds a 32-bit byte length, the units and a zero
 * unit; callers get a pointer to the units, and PrefixOf steps back to the length, which is also
 * the address to free.
 */
#include "OleAuto.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// While set, SysAllocStringLen answers null as if memory had run out, and so does SysAllocString
// through it.
std::atomic<bool> g_fail_allocation{false};

// The byte length sits in the four bytes before the first unit.
constexpr std::size_t kPrefixSize = sizeof(std::uint32_t);

std::uint32_t* PrefixOf(BSTR text)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefixSize);
}
} // namespace

void MorvekPlatform::SetBstrAllocationFailure(bool fail)
{
    g_fail_allocation = fail;
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT count)
{
    const std::size_t byte_count = static_cast<std::size_t>(count) * sizeof(OLECHAR);
    // The byte length must fit its 32-bit prefix.
    if (g_fail_allocation || byte_count > UINT32_MAX)
    {
        return nullptr;
    }
    // The extra unit is the terminator, which the stored length leaves out. With two-byte units, 3
    // units take 4 + 6 + 2 = 12 bytes.
    void* block = std::malloc(kPrefixSize + byte_count + sizeof(OLECHAR));
    if (block == nullptr)
    {
        return nullptr;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(byte_count);
    std::memcpy(block, &length, kPrefixSize);
    auto* units = reinterpret_cast<BSTR>(static_cast<char*>(block) + kPrefixSize);
    if (text != nullptr)
    {
        // Copies exactly count units, zeros among them included, so text must have that many.
        std::memcpy(units, text, byte_count);
    }
    else
    {
        std::memset(units, 0, byte_count);
    }
    units[count] = 0;
    return units;
}

BSTR SysAllocString(LPCOLESTR text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    UINT count = 0;
    while (text[count] != 0)
    {
        ++count;
    }
    return SysAllocStringLen(text, count);
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
    {
        std::free(PrefixOf(text));
    }
}

UINT SysStringLen(BSTR text)
{
    if (text == nullptr)
    {
        return 0;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, PrefixOf(text), kPrefixSize);
    // The prefix counts bytes, so it is turned back into units; zeros inside the text do not
    // shorten the result.
    return length / sizeof(OLECHAR);
}
