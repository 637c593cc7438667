#pragma once

// Whether the build runs under the address sanitizer, which checks only the memory the heap gives: its bounds, and
// every use after it went back. Memory that code would otherwise hand out from room of its own then comes from the
// heap, so that those checks cover it. MORVEK_SYSTEM_ADDRESS_SANITIZER is defined for the preprocessor's use too.
#if defined(__SANITIZE_ADDRESS__)
#define MORVEK_SYSTEM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVEK_SYSTEM_ADDRESS_SANITIZER 1
#endif
#endif

namespace MorvekSystem
{

#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace MorvekSystem
