#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace Morvek
{

// An allocator of node-based containers, and of entities made by the thousand, that takes single elements from
// blocks shared by every user of the element type, so that elements made one after the other lie one after the
// other in memory: walking a list that was built in one go then reads memory in order instead of jumping between
// the allocations made in between (the nodes and transforms of a scene), and taking an element costs no search of
// the heap. Freed elements are reused in address order (see Blocks::Refill); the blocks stay for the process's
// life. Requests of more than one element go to the global allocator. Not for use from several threads at once,
// like the rest of the scene.
template <class T> class PooledAllocator
{
public:
    using value_type = T;

    PooledAllocator() noexcept = default;
    template <class U> PooledAllocator(const PooledAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count != 1)
        {
            return std::allocator<T>().allocate(count);
        }
        return reinterpret_cast<T*>(TheBlocks().Take());
    }

    void deallocate(T* element, std::size_t count) noexcept
    {
        if (count != 1)
        {
            std::allocator<T>().deallocate(element, count);
            return;
        }
        TheBlocks().Give(reinterpret_cast<Slot*>(element));
    }

    template <class U> bool operator==(const PooledAllocator<U>&) const noexcept { return true; }

private:
    struct Slot
    {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static_assert(alignof(Slot) <= alignof(std::max_align_t), "blocks are allocated with the default alignment");

    class Blocks
    {
    public:
        Slot* Take()
        {
            if (m_ready.empty())
            {
                Refill();
            }
            Slot* slot = m_ready.back();
            m_ready.pop_back();
            return slot;
        }

        // Never allocates: both lists have room for every slot.
        void Give(Slot* slot) noexcept { m_given.push_back(slot); }

    private:
        static constexpr std::size_t kFirstBlockSlots = 64;
        static constexpr std::size_t kLargestBlockSlots = 16384;

        // Freed slots are handed out again in address order, a batch at a time, not latest first: elements freed
        // in any order (a scene torn down, a tree copied and dropped) and made again one after the other then
        // still lie one after the other, so that a list built in one go is read in memory order.
        void Refill()
        {
            if (m_given.empty())
            {
                Grow();
            }
            std::sort(m_given.begin(), m_given.end(), std::greater<>());
            m_ready.swap(m_given);
        }

        // Each block twice as large as the one before, up to a size past which doubling saves nothing.
        void Grow()
        {
            // Not called "slots", which the Qt code that includes this header has as a macro.
            const std::size_t count =
                m_blocks.empty() ? kFirstBlockSlots : std::min(2 * m_blockSlots, kLargestBlockSlots);
            m_blocks.push_back(std::make_unique<Slot[]>(count));
            m_blockSlots = count;
            m_slotCount += count;
            m_ready.reserve(m_slotCount);
            m_given.reserve(m_slotCount);
            Slot* block = m_blocks.back().get();
            for (std::size_t k = 0; k < count; ++k)
            {
                m_given.push_back(&block[k]);
            }
        }

        std::vector<std::unique_ptr<Slot[]>> m_blocks;
        std::size_t m_blockSlots = 0;
        std::size_t m_slotCount = 0;
        // Free slots to hand out, highest address first so that the lowest is taken from the back.
        std::vector<Slot*> m_ready;
        // Slots given back since the last refill, in any order.
        std::vector<Slot*> m_given;
    };

    // Never destroyed, so that containers that outlive the static objects of the process still give their
    // elements back to it.
    static Blocks& TheBlocks()
    {
        static Blocks* const blocks = new Blocks();
        return *blocks;
    }
};

} // namespace Morvek
