/*
 * Exercises AllocateLargeArray and FreeLargeArray directly, and LargeArrayAllocator through
 * std::vector. One test fills arrays around one and two megabytes to the last byte, one compares a
 * copied vector with recomputed values, and one lets four threads stamp their arrays, yield and
 * check the stamps. An array is given back with the same byte count it was asked for.
 */
#include "foundation/LargeArrayAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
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
        // The multiplier is odd, so modulo 2^32 each k gives a different value and a misplaced
        // element shows up as a mismatch.
        values.push_back(k * 2654435761u);
    }
    std::vector<std::uint32_t, LargeArrayAllocator<std::uint32_t>> copy(values);
    // The source is emptied before the comparison, so the copy has to stand on storage of its own.
    values.clear();
    values.shrink_to_fit();
    for (std::uint32_t k = 0; k < kCount; ++k)
    {
        ASSERT_EQ(copy[k], k * 2654435761u) << k;
    }
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Threads making and freeing arrays at once never share room: each finds in its array only what it wrote.
TEST(LargeArrayAllocator, ThreadsNeverGetTheSameRoom)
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
                    // The sizes cycle through 2, 4 and 6 MB, shifted by the thread number: in
                    // round 0, threads 0 to 3 ask for 2, 4, 6 and 2 MB.
                    const std::size_t bytes = kHugePage * static_cast<std::size_t>(1 + (round + t) % 3);
                    auto* array = static_cast<unsigned char*>(AllocateLargeArray(bytes));
                    for (std::size_t at = 0; at < bytes; at += 4096)
                    {
                        array[at] = static_cast<unsigned char>(t);
                    }
                    // Yielding between stamping and checking gives the other threads a chance to
                    // write into room handed out twice.
                    std::this_thread::yield();
                    for (std::size_t at = 0; at < bytes; at += 4096)
                    {
                        // Each thread counts in its own element, and the main thread reads the
                        // counts after the joins, so no lock is needed.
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
