#pragma once

// The address sanitizer checks the memory the heap gives: its bounds, and every use after it went back. Memory that
// code hands out from room of its own (mapped pages) it sees only as far as that code tells it which bytes are
// no one's: PoisonMemory and UnpoisonMemory do, through the sanitizer's manual poisoning, and do nothing in a build
// without the sanitizer, so that both builds run the same code. MORVEK_SYSTEM_ADDRESS_SANITIZER (for the
// preprocessor) and kAddressSanitizer tell whether the build runs under it.
#if defined(__SANITIZE_ADDRESS__)
#define MORVEK_SYSTEM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVEK_SYSTEM_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

#include <cstddef>

namespace MorvekSystem
{

#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Marks the bytes as no one's: the sanitizer reports any read or write of them until they are unpoisoned.
inline void PoisonMemory(const void* bytes, std::size_t byte_count) noexcept
{
#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(bytes, byte_count);
#else
    (void)bytes;
    (void)byte_count;
#endif
}

// Marks the bytes as usable again.
inline void UnpoisonMemory(const void* bytes, std::size_t byte_count) noexcept
{
#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(bytes, byte_count);
#else
    (void)bytes;
    (void)byte_count;
#endif
}

} // namespace MorvekSystem
