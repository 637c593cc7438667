/*
 * Checks a static record of destroyed addresses numbered by a growing serial. Whoever holds an
 * address notes the serial at that time and later asks whether the address was recorded after it.
 * Recording needs an open watch, watches nest, and closing the last one empties the record.
 */
#include "foundation/DestructionWatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace Morvek
{
namespace
{

// Addresses to record: the watch reads none of them.
std::array<std::uint64_t, 1000> objects{};

// Counts the watches a test opens and closes those still open at its end, because the record is
// static and would otherwise carry over into the next test.
class DestructionWatchTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        while (m_open-- > 0)
        {
            DestructionWatch::Close();
        }
    }
    void Open()
    {
        DestructionWatch::Open();
        ++m_open;
    }
    void Close()
    {
        DestructionWatch::Close();
        --m_open;
    }

private:
    int m_open = 0;
};

TEST_F(DestructionWatchTest, RecordsOnlyWhileAWatchIsOpen)
{
    const std::uint64_t before = DestructionWatch::Serial();
    DestructionWatch::Record(&objects[0]);
    EXPECT_EQ(DestructionWatch::Serial(), before);
    EXPECT_FALSE(DestructionWatch::DestroyedSince(&objects[0], before - 1));

    Open();
    DestructionWatch::Record(&objects[0]);
    EXPECT_EQ(DestructionWatch::Serial(), before + 1);
    EXPECT_TRUE(DestructionWatch::DestroyedSince(&objects[0], before));
    EXPECT_FALSE(DestructionWatch::DestroyedSince(&objects[1], before));
    EXPECT_FALSE(DestructionWatch::DestroyedSince(nullptr, before));
    Close();
    // Emptied with the last watch: no walk holds anything any more.
    EXPECT_FALSE(DestructionWatch::DestroyedSince(&objects[0], before));
}

// An object taken hold of after a destruction at its address is another one, alive until its own destruction.
TEST_F(DestructionWatchTest, TellsAnObjectFromAnEarlierOneAtItsAddress)
{
    Open();
    const std::uint64_t held_first = DestructionWatch::Serial();
    DestructionWatch::Record(&objects[0]);
    // If held_first is s, the destruction gets s + 1, and held_second is s + 1 too. The
    // destruction is later than the first hold but not later than the second. The next one at this
    // address gets s + 3 and ends the second hold as well.
    const std::uint64_t held_second = DestructionWatch::Serial();
    EXPECT_TRUE(DestructionWatch::DestroyedSince(&objects[0], held_first));
    EXPECT_FALSE(DestructionWatch::DestroyedSince(&objects[0], held_second));
    DestructionWatch::Record(&objects[1]);
    EXPECT_FALSE(DestructionWatch::DestroyedSince(&objects[0], held_second));
    DestructionWatch::Record(&objects[0]);
    EXPECT_TRUE(DestructionWatch::DestroyedSince(&objects[0], held_second));
}

TEST_F(DestructionWatchTest, NestedWatchesKeepTheRecordUntilTheLastClosesAndEveryAddressIsFound)
{
    Open();
    const std::uint64_t before = DestructionWatch::Serial();
    Open();
    for (std::uint64_t& object : objects)
    {
        DestructionWatch::Record(&object);
    }
    // The outer watch is still open, so this close must leave the record intact for the lookups
    // below.
    Close();
    EXPECT_EQ(DestructionWatch::Serial(), before + objects.size());
    for (std::size_t k = 0; k < objects.size(); ++k)
    {
        // Object k was recorded with serial before + k + 1, so it counts as destroyed since before
        // + k but not since before + k + 1.
        ASSERT_TRUE(DestructionWatch::DestroyedSince(&objects[k], before + k)) << k;
        ASSERT_FALSE(DestructionWatch::DestroyedSince(&objects[k], before + k + 1)) << k;
    }
}

} // namespace
} // namespace Morvek
