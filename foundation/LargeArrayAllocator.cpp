#include "foundation/LargeArrayAllocator.h"

#include <cstdint>
#include <limits>
#include <new>
#include <sys/mman.h>

namespace Morvek
{

namespace
{

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Under the address sanitizer every array comes from the heap, where its bounds are checked and the leak check
// follows the pointers it holds.
#if defined(__SANITIZE_ADDRESS__)
#define MORVEK_ARRAYS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVEK_ARRAYS_ON_HEAP 1
#endif
#endif
#ifdef MORVEK_ARRAYS_ON_HEAP
constexpr std::size_t kSmallestMapped = std::numeric_limits<std::size_t>::max();
#else
constexpr std::size_t kSmallestMapped = std::size_t{1} << 20;
#endif

std::size_t MappedBytes(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

void* Map(std::size_t bytes)
{
    void* region = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
    {
        throw std::bad_alloc();
    }
    return region;
}

// The start of a new mapping of the bytes (whole huge pages) that begins on a huge page. Systems that place large
// mappings so give one at once; elsewhere one huge page more is mapped and the ends around the aligned run go back.
std::uintptr_t AlignedMapping(std::size_t bytes)
{
    void* region = Map(bytes);
    auto start = reinterpret_cast<std::uintptr_t>(region);
    if ((start & (kHugePage - 1)) == 0)
    {
        return start;
    }
    ::munmap(region, bytes);
    region = Map(bytes + kHugePage);
    start = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
    {
        ::munmap(region, aligned - start);
    }
    const std::size_t tail = start + kHugePage - aligned;
    if (tail > 0)
    {
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    }
    return aligned;
}

} // namespace

void* AllocateLargeArray(std::size_t bytes)
{
    if (bytes < kSmallestMapped)
    {
        return ::operator new(bytes);
    }
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePage)
    {
        throw std::bad_alloc();
    }
    const std::size_t mapped = MappedBytes(bytes);
    const std::uintptr_t aligned = AlignedMapping(mapped);
    auto* array = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(array, mapped, MADV_HUGEPAGE);
#endif
    return array;
}

void FreeLargeArray(void* array, std::size_t bytes) noexcept
{
    if (bytes < kSmallestMapped)
    {
        ::operator delete(array);
        return;
    }
    ::munmap(array, MappedBytes(bytes));
}

} // namespace Morvek
