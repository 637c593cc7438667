#pragma once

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

} // namespace MorvekSystem
