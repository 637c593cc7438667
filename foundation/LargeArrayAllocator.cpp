#include "foundation/LargeArrayAllocator.h"

#include "platform/system/MemoryPages.h"

#include <new>

namespace Morvek
{

namespace
{

constexpr std::size_t kSmallestPaged = std::size_t{1} << 20;

} // namespace

void* AllocateLargeArray(std::size_t bytes)
{
    if (bytes < kSmallestPaged)
    {
        return ::operator new(bytes);
    }
    return MorvekSystem::AllocatePages(bytes);
}

void FreeLargeArray(void* array, std::size_t bytes) noexcept
{
    if (bytes < kSmallestPaged)
    {
        ::operator delete(array);
        return;
    }
    MorvekSystem::FreePages(array, bytes);
}

} // namespace Morvek
