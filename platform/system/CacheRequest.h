#pragma once

#include <cstddef>

namespace MorvekSystem
{

// Asks the caches for the line that holds the address, ahead of a read of it, where the compiler offers such a
// request; elsewhere it does nothing. The address need not be valid: a request never faults.
inline void RequestCacheLine(const void* address) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 0);
#else
    (void)address;
#endif
}

// The same, ahead of a write.
inline void RequestCacheLineForWrite(const void* address) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

// Asks for every line the bytes [begin, end) cover, ahead of a read of them: for a few neighbouring members or
// elements that span more than one line. The range must not be empty.
inline void RequestCacheLines(const void* begin, const void* end) noexcept
{
    // The line size of the processors the library runs on; a request per 64 bytes on a processor of longer lines
    // asks for some lines twice.
    constexpr std::size_t kLineBytes = 64;
    const char* const first = static_cast<const char*>(begin);
    const char* const last = static_cast<const char*>(end) - 1;
    for (const char* line = first; line < last; line += kLineBytes)
    {
        RequestCacheLine(line);
    }
    RequestCacheLine(last);
}

} // namespace MorvekSystem
