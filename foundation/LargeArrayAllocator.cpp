#include "foundation/LargeArrayAllocator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <type_traits>

namespace Morvek
{

namespace
{

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallestMapped =
    kLargeArraysOnHeap ? std::numeric_limits<std::size_t>::max() : std::size_t{1} << 20;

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

// The most mappings kept at once, whatever their sizes.
constexpr std::size_t kMostMappingsKept = 16;

struct Mapping
{
    std::uintptr_t start = 0;
    std::size_t bytes = 0;
};

// The mappings of freed arrays, oldest first. Arrays may be made and freed on several threads. Nothing in it needs
// destroying, so that arrays freed while statics are torn down still find it.
struct KeptMappings
{
    std::mutex mutex;
    std::array<Mapping, kMostMappingsKept> mappings;
    std::size_t count = 0;
    std::size_t bytes = 0;
};
static_assert(std::is_trivially_destructible_v<KeptMappings>);

constinit KeptMappings kept;

// The start of kept room for the mapped bytes, 0 when none fits. The smallest that fits is taken, of equals the
// latest freed; the front of a larger one is handed out and the rest stays kept.
std::uintptr_t TakeKept(std::size_t bytes)
{
    const std::lock_guard lock(kept.mutex);
    std::size_t best = kept.count;
    for (std::size_t k = 0; k < kept.count; ++k)
    {
        if (kept.mappings[k].bytes >= bytes &&
            (best == kept.count || kept.mappings[k].bytes <= kept.mappings[best].bytes))
        {
            best = k;
        }
    }
    if (best == kept.count)
    {
        return 0;
    }
    Mapping& mapping = kept.mappings[best];
    const std::uintptr_t start = mapping.start;
    kept.bytes -= bytes;
    if (mapping.bytes > bytes)
    {
        mapping = {start + bytes, mapping.bytes - bytes};
    }
    else
    {
        std::copy(kept.mappings.begin() + static_cast<std::ptrdiff_t>(best + 1),
                  kept.mappings.begin() + static_cast<std::ptrdiff_t>(kept.count),
                  kept.mappings.begin() + static_cast<std::ptrdiff_t>(best));
        --kept.count;
    }
    return start;
}

// Keeps the freed mapping as the latest, giving back the oldest kept until the bound holds again.
void Keep(Mapping freed) noexcept
{
    if (freed.bytes > kLargeArrayBytesKept)
    {
        ::munmap(reinterpret_cast<void*>(freed.start), freed.bytes);
        return;
    }
    const std::lock_guard lock(kept.mutex);
    std::size_t released = 0;
    while (kept.count - released == kMostMappingsKept || kept.bytes + freed.bytes > kLargeArrayBytesKept)
    {
        const Mapping& oldest = kept.mappings[released++];
        ::munmap(reinterpret_cast<void*>(oldest.start), oldest.bytes);
        kept.bytes -= oldest.bytes;
    }
    std::copy(kept.mappings.begin() + static_cast<std::ptrdiff_t>(released),
              kept.mappings.begin() + static_cast<std::ptrdiff_t>(kept.count), kept.mappings.begin());
    kept.count -= released;
    kept.mappings[kept.count++] = freed;
    kept.bytes += freed.bytes;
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
    if (const std::uintptr_t reused = TakeKept(mapped); reused != 0)
    {
        return reinterpret_cast<void*>(reused);
    }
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
    Keep({reinterpret_cast<std::uintptr_t>(array), MappedBytes(bytes)});
}

} // namespace Morvek
