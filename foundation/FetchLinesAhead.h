#pragma once

#include <cstddef>

namespace Morvek
{

// Asks the caches for every line the bytes [begin, end) cover; the range must not be empty. Always inlined: GCC
// drops calls of an out-of-line function that only asks the caches.
[[gnu::always_inline]] inline void FetchLinesAhead(const void* begin, const void* end)
{
    constexpr std::ptrdiff_t kLine = 64;
    const char* first = static_cast<const char*>(begin);
    const char* last = static_cast<const char*>(end) - 1;
    // The ranges asked for are members and slots whose size is known when compiling: unrolled, the loop is one
    // request per line, with no count kept (a scene node spans fifteen lines).
#pragma GCC unroll 16
    for (const char* line = first; line < last; line += kLine)
    {
        __builtin_prefetch(line);
    }
    __builtin_prefetch(last);
}

} // namespace Morvek
