#pragma once

#include "platform/system/AddressSanitizer.h"

#include <cstddef>

#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
// The sanitizer's count of the bytes its allocator has handed out, from its runtime: not every compiler ships the
// header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace Morvek::Testing
{

// The bytes the heap has handed out and not had back (under the address sanitizer, its allocator's count).
inline std::size_t HeapBytesInUse()
{
#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
}

} // namespace Morvek::Testing
