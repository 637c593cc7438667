#include "platform/system/MemoryPages.h"

#include "platform/system/AddressSanitizer.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define MORVEK_SYSTEM_MAPPINGS 1
#endif

namespace MorvekSystem
{

namespace
{

#ifdef MORVEK_SYSTEM_MAPPINGS

std::size_t WholeHugePages(std::size_t bytes)
{
    return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

std::uintptr_t Map(std::size_t bytes)
{
    void* region = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
    {
        throw std::bad_alloc();
    }
    return reinterpret_cast<std::uintptr_t>(region);
}

void Unmap(std::uintptr_t start, std::size_t bytes) noexcept
{
    ::munmap(reinterpret_cast<void*>(start), bytes);
}

// The start of a new mapping of the bytes (whole huge pages) that begins on a huge page. Systems that place large
// mappings so give one at once; elsewhere one huge page more is mapped and the ends around the aligned run go back.
std::uintptr_t AlignedMapping(std::size_t bytes)
{
    std::uintptr_t start = Map(bytes);
    if ((start & (kHugePageBytes - 1)) == 0)
    {
        return start;
    }
    Unmap(start, bytes);
    start = Map(bytes + kHugePageBytes);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (aligned > start)
    {
        Unmap(start, aligned - start);
    }
    if (const std::size_t tail = start + kHugePageBytes - aligned; tail > 0)
    {
        Unmap(aligned + bytes, tail);
    }
    return aligned;
}

#endif

} // namespace

void* AllocatePages(std::size_t bytes)
{
#ifdef MORVEK_SYSTEM_MAPPINGS
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePageBytes)
    {
        throw std::bad_alloc();
    }
    const std::size_t mapped = WholeHugePages(bytes);
    auto* room = reinterpret_cast<unsigned char*>(AlignedMapping(mapped));
#ifdef MADV_HUGEPAGE
    ::madvise(room, mapped, MADV_HUGEPAGE);
#endif
    // The rest of the last page is no one's, as the heap's bounds are: the address sanitizer reports a use past the
    // bytes asked for.
    PoisonMemory(room + bytes, mapped - bytes);
    return room;
#else
    return ::operator new(bytes);
#endif
}

void FreePages(void* room, std::size_t bytes) noexcept
{
#ifdef MORVEK_SYSTEM_MAPPINGS
    const std::size_t mapped = WholeHugePages(bytes);
    // The sanitizer keeps its marks past an unmapping: whatever is mapped here next starts usable.
    UnpoisonMemory(static_cast<unsigned char*>(room) + bytes, mapped - bytes);
    Unmap(reinterpret_cast<std::uintptr_t>(room), mapped);
#else
    (void)bytes;
    ::operator delete(room);
#endif
}

void AdviseHugePages(void* bytes, std::size_t byte_count) noexcept
{
#if defined(MORVEK_SYSTEM_MAPPINGS) && defined(MADV_HUGEPAGE)
    if (byte_count < kHugePageBytes)
    {
        return;
    }
    // The advice takes whole small pages; the system backs with huge pages the huge pages that lie within them.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(bytes) + byte_count) & ~(page - 1);
    if (start < end)
    {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#else
    (void)bytes;
    (void)byte_count;
#endif
}

std::size_t ResidentBytes() noexcept
{
#if defined(__linux__)
    // The second field of the process's memory status is its resident pages.
    std::FILE* status = std::fopen("/proc/self/statm", "r");
    if (status == nullptr)
    {
        return 0;
    }
    unsigned long long size_pages = 0;
    unsigned long long resident_pages = 0;
    const bool read = std::fscanf(status, "%llu %llu", &size_pages, &resident_pages) == 2;
    std::fclose(status);
    return read ? std::size_t(resident_pages) * std::size_t(::sysconf(_SC_PAGESIZE)) : 0;
#else
    return 0;
#endif
}

} // namespace MorvekSystem
