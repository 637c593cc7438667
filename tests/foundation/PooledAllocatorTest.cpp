#include "foundation/PooledAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <vector>

namespace Morvek
{
namespace
{

// An element type of its own, so that its pool starts empty.
struct Element
{
    double payload[5];
};

// Elements freed in any order, in rounds with takes in between, come back lowest address first within each round,
// and every one comes back before the pool has handed out as many fresh ones: a list made again after a teardown
// lies in memory order. The rounds give back many slots and a few, which the pool orders in different ways.
TEST(PooledAllocator, HandsFreedElementsOutAgainInAddressOrder)
{
    PooledAllocator<Element> pool;
    // Past the first block, so that the slots of two blocks are mixed.
    constexpr std::size_t kCount = 200;
    std::vector<Element*> made;
    for (std::size_t k = 0; k < kCount; ++k)
    {
        made.push_back(pool.allocate(1));
    }
    // Freed in an order that neither rises nor falls: 37 is prime to the count.
    std::vector<Element*> taken;
    for (std::size_t k = 0; k < kCount; ++k)
    {
        taken.push_back(made[(37 * k) % kCount]);
    }

    std::size_t round_begin = 0;
    for (const std::size_t round_end : {kCount / 2, kCount / 2 + 3, kCount})
    {
        std::set<Element*> freed;
        for (std::size_t k = round_begin; k < round_end; ++k)
        {
            pool.deallocate(taken[k], 1);
            freed.insert(taken[k]);
        }
        std::vector<Element*> again;
        std::vector<Element*> fresh;
        while (again.size() < freed.size() && fresh.size() < 4 * kCount)
        {
            Element* element = pool.allocate(1);
            (freed.count(element) != 0 ? again : fresh).push_back(element);
        }
        EXPECT_EQ(again.size(), freed.size());
        EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), std::less<>()));
        for (Element* element : fresh)
        {
            pool.deallocate(element, 1);
        }
        round_begin = round_end;
    }
}

} // namespace
} // namespace Morvek
