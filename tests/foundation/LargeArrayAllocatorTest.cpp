#include "foundation/LargeArrayAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Morvek
{
namespace
{

// Sizes on both sides of where arrays move from the heap to mappings of their own, and of a huge page's end.
TEST(LargeArrayAllocator, GivesRoomForEveryByteOnBothSidesOfTheMappedSizes)
{
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    for (const std::size_t bytes : {std::size_t{1}, kMegabyte - 1, kMegabyte, 2 * kMegabyte, 2 * kMegabyte + 1})
    {
        auto* array = static_cast<unsigned char*>(AllocateLargeArray(bytes));
        ASSERT_NE(array, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array) % alignof(std::max_align_t), 0u) << bytes;
        std::memset(array, 0xA5, bytes);
        EXPECT_EQ(array[0], 0xA5) << bytes;
        EXPECT_EQ(array[bytes - 1], 0xA5) << bytes;
        FreeLargeArray(array, bytes);
    }
}

TEST(LargeArrayAllocator, VectorKeepsItsValuesAsItGrowsIntoMappings)
{
    std::vector<std::uint32_t, LargeArrayAllocator<std::uint32_t>> values;
    constexpr std::uint32_t kCount = 1u << 20;
    for (std::uint32_t k = 0; k < kCount; ++k)
    {
        values.push_back(k * 2654435761u);
    }
    std::vector<std::uint32_t, LargeArrayAllocator<std::uint32_t>> copy(values);
    values.clear();
    values.shrink_to_fit();
    for (std::uint32_t k = 0; k < kCount; ++k)
    {
        ASSERT_EQ(copy[k], k * 2654435761u) << k;
    }
}

} // namespace
} // namespace Morvek
