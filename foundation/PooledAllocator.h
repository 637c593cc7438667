#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace Morvek
{

// An allocator of node-based containers, and of entities made by the thousand, that takes single elements from
// blocks shared by every user of the element type, so that elements made one after the other lie one after the
// other in memory: walking a list that was built in one go then reads memory in order instead of jumping between
// the allocations made in between (the nodes and transforms of a scene), and taking an element costs no search of
// the heap. Freed elements are reused, latest first; the blocks stay for the process's life. Requests of more
// than one element go to the global allocator. Not for use from several threads at once, like the rest of the
// scene.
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
    union Slot
    {
        Slot* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static_assert(alignof(Slot) <= alignof(std::max_align_t), "blocks are allocated with the default alignment");

    class Blocks
    {
    public:
        Slot* Take()
        {
            if (m_free == nullptr)
            {
                Grow();
            }
            Slot* slot = m_free;
            m_free = slot->next;
            return slot;
        }

        void Give(Slot* slot) noexcept
        {
            slot->next = m_free;
            m_free = slot;
        }

    private:
        static constexpr std::size_t kFirstBlockSlots = 64;
        static constexpr std::size_t kLargestBlockSlots = 16384;

        // Each block twice as large as the one before, up to a size past which doubling saves nothing; its slots
        // are chained in address order, so that they are handed out in that order.
        void Grow()
        {
            // Not called "slots", which the Qt code that includes this header has as a macro.
            const std::size_t count =
                m_blocks.empty() ? kFirstBlockSlots : std::min(2 * m_blockSlots, kLargestBlockSlots);
            m_blocks.push_back(std::make_unique<Slot[]>(count));
            m_blockSlots = count;
            Slot* block = m_blocks.back().get();
            for (std::size_t k = count; k-- > 0;)
            {
                block[k].next = m_free;
                m_free = &block[k];
            }
        }

        std::vector<std::unique_ptr<Slot[]>> m_blocks;
        std::size_t m_blockSlots = 0;
        Slot* m_free = nullptr;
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
