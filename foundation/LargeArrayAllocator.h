#pragma once

#include "foundation/MorvekExport.h"

#include <cstddef>

namespace Morvek
{

// Under the address sanitizer every large array comes from the heap, where its bounds are checked and the leak
// check follows the pointers it holds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVEK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(MORVEK_ADDRESS_SANITIZER)
inline constexpr bool kLargeArraysOnHeap = true;
#else
inline constexpr bool kLargeArraysOnHeap = false;
#endif

// Room for an array of this many bytes: from the heap below a megabyte, else a mapping of its own of whole huge
// pages (2 MB), aligned to one, with the system asked to back it with huge pages. Mesh tables of millions of
// records are filled right after they are made; with small pages every 4 KB of a new table costs a page fault,
// which costs more than the records written into it. A table of 1 to 2 MB may take up to as much again, rounded
// up to its huge page. The advice is only a hint: without huge pages the mapping is filled page by page as before.
// The mappings of the latest freed arrays, up to kLargeArrayBytesKept in all, are kept and handed out again to
// requests they fit, as a heap keeps freed room: an operation repeated on tables of the same sizes then writes
// into pages it already has instead of having the system clear new ones. Reused room holds what was written
// before, as room from the heap does. Throws std::bad_alloc when there is no room.
inline constexpr std::size_t kLargeArrayBytesKept = std::size_t{64} << 20;
MORVEK_EXPORT void* AllocateLargeArray(std::size_t bytes);
// Gives back what AllocateLargeArray gave for the same number of bytes.
MORVEK_EXPORT void FreeLargeArray(void* array, std::size_t bytes) noexcept;

// The allocator of tables that grow to many megabytes, through AllocateLargeArray.
template <class T> class LargeArrayAllocator
{
public:
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t), "the heap gives the default alignment");

    LargeArrayAllocator() noexcept = default;
    template <class U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeArray(count * sizeof(T))); }
    void deallocate(T* array, std::size_t count) noexcept { FreeLargeArray(array, count * sizeof(T)); }

    template <class U> bool operator==(const LargeArrayAllocator<U>&) const noexcept { return true; }
};

} // namespace Morvek
