#include "platform/system/MemoryPages.h"

#include "platform/system/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace
{

using MorvekSystem::kHugePageBytes;

constexpr std::size_t kSmallPage = 4096;

bool Mapped(const void* page)
{
    unsigned char resident = 0;
    return ::mincore(const_cast<void*>(page), 1, &resident) == 0 || errno != ENOMEM;
}

// Sizes on both sides of a huge page's end: the room starts on a huge page, holds every byte, and all of its huge
// pages go back to the system as soon as it is freed.
TEST(MemoryPages, RoomStartsOnAHugePageAndGoesBackWhenFreed)
{
    for (const std::size_t bytes :
         {std::size_t{1}, kHugePageBytes - 1, kHugePageBytes, kHugePageBytes + 1, 5 * kHugePageBytes + 7})
    {
        auto* room = static_cast<unsigned char*>(MorvekSystem::AllocatePages(bytes));
        ASSERT_NE(room, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % kHugePageBytes, 0u) << bytes;
        std::memset(room, 0xA5, bytes);
        EXPECT_EQ(room[0], 0xA5) << bytes;
        EXPECT_EQ(room[bytes - 1], 0xA5) << bytes;
        const std::size_t last_page = (bytes - 1) / kHugePageBytes * kHugePageBytes + kHugePageBytes - kSmallPage;
        MorvekSystem::FreePages(room, bytes);
        EXPECT_FALSE(Mapped(room)) << bytes;
        EXPECT_FALSE(Mapped(room + last_page)) << bytes;
    }
}

// The resident set grows by the room a process writes and shrinks by it when the room goes back.
TEST(MemoryPages, ResidentBytesFollowTheRoomWritten)
{
#ifndef __linux__
    GTEST_SKIP() << "only Linux tells the resident set";
#endif
    constexpr std::size_t kBytes = std::size_t{64} << 20;
    constexpr std::size_t kMostBytes = kBytes / 10 * 9;
    const std::size_t before = MorvekSystem::ResidentBytes();
    ASSERT_GT(before, 0u);
    auto* room = static_cast<unsigned char*>(MorvekSystem::AllocatePages(kBytes));
    std::memset(room, 1, kBytes);
    const std::size_t written = MorvekSystem::ResidentBytes();
    EXPECT_GE(written, before + kMostBytes);
    MorvekSystem::FreePages(room, kBytes);
    EXPECT_LE(MorvekSystem::ResidentBytes() + kMostBytes, written);
}

// The rest of the room's last page is no one's: the sanitizer reports a read past the bytes asked for, as past what
// the heap gives, and room mapped again where such a rest was is usable to its end.
TEST(MemoryPages, TheSanitizerReportsAReadPastTheRoom)
{
    if (!MorvekSystem::kAddressSanitizer)
    {
        GTEST_SKIP() << "only the address sanitizer reports a read past the room";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t kBytes = 1000;
    EXPECT_DEATH(
        {
            auto* room = static_cast<volatile unsigned char*>(MorvekSystem::AllocatePages(kBytes));
            room[kBytes - 1] = 1;
            std::fprintf(stderr, "%d\n", room[kBytes]);
        },
        "use-after-poison");
    auto* room = static_cast<unsigned char*>(MorvekSystem::AllocatePages(kBytes));
    MorvekSystem::FreePages(room, kBytes);
    auto* whole = static_cast<unsigned char*>(MorvekSystem::AllocatePages(kHugePageBytes));
    std::memset(whole, 1, kHugePageBytes);
    EXPECT_EQ(whole[kHugePageBytes - 1], 1);
    MorvekSystem::FreePages(whole, kHugePageBytes);
}

} // namespace
