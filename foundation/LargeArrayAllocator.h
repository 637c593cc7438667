#pragma once

#include "foundation/MorvekExport.h"

#include <cstddef>

namespace Morvek
{

// Room for an array of this many bytes: from the heap below a megabyte, else pages of its own that the system is
// asked to back with huge pages (see MorvekSystem::AllocatePages). Mesh tables of millions of records are filled
// right after they are made; with small pages every 4 KB of a new table costs a page fault, which costs more than
// the records written into it. A table of 1 to 2 MB may take up to as much again, rounded up to its huge page.
// Freed room goes back to the system at once. Throws std::bad_alloc when there is no room.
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
