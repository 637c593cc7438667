/*
 * Remembers pairs of address and number, scanning a small inline array first and moving to a
 * linear probing hash table once that array is full. Insert is the single entry point, and Grow
 * puts the entries back through InsertIntoTable when the table doubles.
 */
#include "scenegraph/ReachedSet.h"

#include <bit>

namespace Morvek
{

namespace
{

constexpr std::size_t kFirstTableSize = 64;

// Where the search for the address (and the number that goes with it) starts in a table of mask + 1 slots, a
// power of two: Fibonacci hashing, whose top bits spread addresses that differ in any of theirs.
std::size_t SlotOf(const void* address, std::size_t mask, std::uint64_t number)
{
    const std::uint64_t bits = (reinterpret_cast<std::uintptr_t>(address) >> 4) ^ (number * 0xC2B2AE3D27D4EB4Full);
    // A mask of 63 has six bits set, so the shift by 58 leaves the top six bits, a slot from 0 to
    // 63.
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - std::popcount(mask)));
}

} // namespace

ReachedSet::ReachedSet() : m_inline{}, m_inlineCount(0), m_slotCount(0) {}

bool ReachedSet::Insert(const void* address, std::uint64_t number)
{
    const Slot reached{address, number};
    if (!m_slots.empty())
    {
        return InsertIntoTable(reached);
    }
    for (std::size_t k = 0; k < m_inlineCount; ++k)
    {
        if (m_inline[k].address == address && m_inline[k].number == number)
        {
            return false;
        }
    }
    if (m_inlineCount < kInlineCount)
    {
        m_inline[m_inlineCount++] = reached;
        return true;
    }
    m_slots.assign(kFirstTableSize, Slot{nullptr, 0});
    for (std::size_t k = 0; k < m_inlineCount; ++k)
    {
        InsertIntoTable(m_inline[k]);
    }
    m_inlineCount = 0;
    return InsertIntoTable(reached);
}

bool ReachedSet::InsertIntoTable(const Slot& reached)
{
    // At most half the slots are filled, so the probing below always meets an empty one. With 64
    // slots the 33rd entry doubles the table.
    if ((m_slotCount + 1) * 2 > m_slots.size())
    {
        Grow();
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t k = SlotOf(reached.address, mask, reached.number);; k = (k + 1) & mask)
    {
        Slot& slot = m_slots[k];
        // A null address marks an empty slot, so no null address may be inserted.
        if (slot.address == nullptr)
        {
            slot = reached;
            ++m_slotCount;
            return true;
        }
        if (slot.address == reached.address && slot.number == reached.number)
        {
            return false;
        }
    }
}

void ReachedSet::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{nullptr, 0});
    old.swap(m_slots);
    // InsertIntoTable counts each entry again.
    m_slotCount = 0;
    for (const Slot& slot : old)
    {
        if (slot.address != nullptr)
        {
            InsertIntoTable(slot);
        }
    }
}

} // namespace Morvek
