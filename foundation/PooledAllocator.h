#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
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
        static constexpr std::size_t kMarkBits = 64;
        static_assert(kFirstBlockSlots % kMarkBits == 0, "every block takes whole words of marks");

        struct Block
        {
            std::unique_ptr<Slot[]> storage;
            std::size_t count;
            // The mark of the block's first slot in m_marks.
            std::size_t firstMark;
        };

        // Freed slots are handed out again in address order, a batch at a time, not latest first: elements freed
        // in any order (a scene torn down, a tree copied and dropped) and made again one after the other then
        // still lie one after the other, so that a list built in one go is read in memory order.
        void Refill()
        {
            if (m_given.empty())
            {
                Grow();
            }
            OrderGiven();
            m_ready.swap(m_given);
        }

        // Puts the given slots highest address first. A mark per slot, set and then read block by block in address
        // order, costs a few steps per slot where a sort of a whole teardown's slots would cost a search's worth;
        // but reading the marks costs a step per word of the whole pool, so a few slots given back between takes
        // (one freed, one made, over and over) are sorted instead.
        void OrderGiven() noexcept
        {
            // Slots given back in the reverse of the order they were handed out (elements destroyed last made
            // first) fall in address, but in two runs: the slots still ready at the last refill were handed out
            // before the refilled ones. Two such runs are merged in a pass, through the ready list, which is empty
            // here and has room for every slot. A fresh block's slots come lowest first.
            const auto turn = std::is_sorted_until(m_given.begin(), m_given.end(), std::greater<>());
            if (turn == m_given.end())
            {
                return;
            }
            if (std::is_sorted(turn, m_given.end(), std::greater<>()))
            {
                std::merge(m_given.begin(), turn, turn, m_given.end(), std::back_inserter(m_ready), std::greater<>());
                m_given.swap(m_ready);
                m_ready.clear();
                return;
            }
            if (std::is_sorted(m_given.begin(), m_given.end()))
            {
                std::reverse(m_given.begin(), m_given.end());
                return;
            }
            if (m_given.size() < m_marks.size())
            {
                std::sort(m_given.begin(), m_given.end(), std::greater<>());
                return;
            }
            std::size_t block = m_byAddress.front();
            for (Slot* slot : m_given)
            {
                if (!Holds(m_blocks[block], slot))
                {
                    block = BlockHolding(slot);
                }
                const std::size_t mark = m_blocks[block].firstMark + std::size_t(slot - m_blocks[block].storage.get());
                m_marks[mark / kMarkBits] |= std::uint64_t{1} << (mark % kMarkBits);
            }
            m_given.clear();
            for (auto position = m_byAddress.rbegin(); position != m_byAddress.rend(); ++position)
            {
                const Block& held = m_blocks[*position];
                for (std::size_t word = (held.firstMark + held.count) / kMarkBits; word-- > held.firstMark / kMarkBits;)
                {
                    for (std::uint64_t marks = m_marks[word]; marks != 0;)
                    {
                        const std::size_t top = kMarkBits - 1 - std::size_t(std::countl_zero(marks));
                        marks &= ~(std::uint64_t{1} << top);
                        m_given.push_back(&held.storage[word * kMarkBits + top - held.firstMark]);
                    }
                    m_marks[word] = 0;
                }
            }
        }

        static std::uintptr_t AddressOf(const Slot* slot) noexcept { return reinterpret_cast<std::uintptr_t>(slot); }

        static bool Holds(const Block& block, const Slot* slot) noexcept
        {
            const std::uintptr_t first = AddressOf(block.storage.get());
            return AddressOf(slot) >= first && AddressOf(slot) - first < block.count * sizeof(Slot);
        }

        // The first block in address order that starts above the address.
        std::vector<std::size_t>::const_iterator FirstBlockAbove(std::uintptr_t address) const noexcept
        {
            return std::upper_bound(m_byAddress.begin(), m_byAddress.end(), address,
                                    [this](std::uintptr_t value, std::size_t block)
                                    { return value < AddressOf(m_blocks[block].storage.get()); });
        }

        std::size_t BlockHolding(const Slot* slot) const noexcept
        {
            return *std::prev(FirstBlockAbove(AddressOf(slot)));
        }

        // Each block twice as large as the one before, up to a size past which doubling saves nothing.
        void Grow()
        {
            // Not called "slots", which the Qt code that includes this header has as a macro.
            const std::size_t count =
                m_blocks.empty() ? kFirstBlockSlots : std::min(2 * m_blocks.back().count, kLargestBlockSlots);
            // Left unwritten: every element is constructed into its slot, and zeroing a fresh block would write
            // all of it once more.
            m_blocks.push_back({std::make_unique_for_overwrite<Slot[]>(count), count, m_slotCount});
            m_slotCount += count;
            m_ready.reserve(m_slotCount);
            m_given.reserve(m_slotCount);
            m_marks.resize(m_slotCount / kMarkBits);
            const std::size_t added = m_blocks.size() - 1;
            Slot* block = m_blocks[added].storage.get();
            m_byAddress.insert(FirstBlockAbove(AddressOf(block)), added);
            for (std::size_t k = 0; k < count; ++k)
            {
                m_given.push_back(&block[k]);
            }
        }

        std::vector<Block> m_blocks;
        // The positions of the blocks in m_blocks, lowest address first.
        std::vector<std::size_t> m_byAddress;
        // One bit per slot, all clear between refills.
        std::vector<std::uint64_t> m_marks;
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
