#include "foundation/LargeArrayAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <thread>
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

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool Mapped(const void* array)
{
    unsigned char resident = 0;
    // mincore wants a page-aligned start; large arrays start on huge pages.
    return ::mincore(const_cast<void*>(array), 1, &resident) == 0 || errno != ENOMEM;
}

// Holds an array of the whole kept amount for the time of a test: freeing it gave back every mapping kept before,
// and taking it again left none kept, so each test sees only the arrays it frees itself.
class KeptLargeArrays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (kLargeArraysOnHeap)
        {
            GTEST_SKIP() << "large arrays come from the heap";
        }
        FreeLargeArray(AllocateLargeArray(kLargeArrayBytesKept), kLargeArrayBytesKept);
        m_holder = AllocateLargeArray(kLargeArrayBytesKept);
    }
    void TearDown() override
    {
        if (m_holder != nullptr)
        {
            FreeLargeArray(m_holder, kLargeArrayBytesKept);
        }
    }

private:
    void* m_holder = nullptr;
};

TEST_F(KeptLargeArrays, FreedRoomGoesToTheRequestsItFitsFrontFirst)
{
    auto* freed = static_cast<unsigned char*>(AllocateLargeArray(3 * kHugePage));
    std::memset(freed, 0x5A, 3 * kHugePage);
    FreeLargeArray(freed, 3 * kHugePage);

    void* first = AllocateLargeArray(kHugePage);
    void* second = AllocateLargeArray(kHugePage + 1);
    void* third = AllocateLargeArray(kHugePage);
    EXPECT_EQ(first, freed);
    EXPECT_EQ(second, freed + kHugePage);
    // Nothing kept is left for the third: it is new room outside the freed array.
    const auto* thirdStart = static_cast<unsigned char*>(third);
    EXPECT_TRUE(thirdStart + kHugePage <= freed || thirdStart >= freed + 3 * kHugePage);
    FreeLargeArray(first, kHugePage);
    FreeLargeArray(second, kHugePage + 1);
    FreeLargeArray(third, kHugePage);
}

TEST_F(KeptLargeArrays, KeepsTheLatestFreedWithinTheBoundAndGivesTheOldestBack)
{
    // By amount: one eighth more than the bound, in equal arrays.
    constexpr std::size_t kBytes = kLargeArrayBytesKept / 8;
    std::array<void*, 9> arrays{};
    for (void*& array : arrays)
    {
        array = AllocateLargeArray(kBytes);
    }
    for (void* array : arrays)
    {
        FreeLargeArray(array, kBytes);
    }
    EXPECT_FALSE(Mapped(arrays.front()));
    for (std::size_t k = arrays.size() - 1; k > 0; --k)
    {
        ASSERT_TRUE(Mapped(arrays[k])) << k;
        // Of equal sizes the latest freed comes back first.
        EXPECT_EQ(AllocateLargeArray(kBytes), arrays[k]) << k;
    }
    for (void* array : arrays)
    {
        FreeLargeArray(array, kBytes);
    }

    // By count: more small arrays than are kept, within the amount.
    std::vector<void*> small(24);
    for (void*& array : small)
    {
        array = AllocateLargeArray(kHugePage);
    }
    for (void* array : small)
    {
        FreeLargeArray(array, kHugePage);
    }
    std::size_t kept = 0;
    for (const void* array : small)
    {
        kept += Mapped(array) ? 1 : 0;
    }
    EXPECT_LT(kept, small.size());
    EXPECT_TRUE(Mapped(small.back()));
    EXPECT_FALSE(Mapped(small.front()));
}

// Threads making and freeing arrays at once never share room: each finds in its array only what it wrote.
TEST_F(KeptLargeArrays, ThreadsNeverGetTheSameRoom)
{
    constexpr int kThreads = 4;
    std::array<int, kThreads> clashes{};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &clashes]
            {
                for (int round = 0; round < 200; ++round)
                {
                    const std::size_t bytes = kHugePage * static_cast<std::size_t>(1 + (round + t) % 3);
                    auto* array = static_cast<unsigned char*>(AllocateLargeArray(bytes));
                    for (std::size_t at = 0; at < bytes; at += 4096)
                    {
                        array[at] = static_cast<unsigned char>(t);
                    }
                    std::this_thread::yield();
                    for (std::size_t at = 0; at < bytes; at += 4096)
                    {
                        clashes[static_cast<std::size_t>(t)] += array[at] != t ? 1 : 0;
                    }
                    FreeLargeArray(array, bytes);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(clashes[static_cast<std::size_t>(t)], 0) << t;
    }
}

} // namespace
} // namespace Morvek
