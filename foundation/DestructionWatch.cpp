/*
 * Maps each destroyed address to its latest serial in a hash table that RecordWatched fills and
 * LastDestroyed reads, both through SlotOf. The last Close drops the table but leaves the serial
 * running, so serials noted earlier stay comparable.
 */
#include "foundation/DestructionWatch.h"

#include <bit>

namespace Morvek
{

namespace
{

constexpr std::size_t kFirstSlotCount = 64;

} // namespace

unsigned DestructionWatch::s_openWatches = 0;
std::uint64_t DestructionWatch::s_serial = 0;
std::vector<DestructionWatch::Slot> DestructionWatch::s_slots;
std::size_t DestructionWatch::s_used = 0;

void DestructionWatch::Open()
{
    ++s_openWatches;
}

void DestructionWatch::Close()
{
    if (s_openWatches != 0 && --s_openWatches == 0)
    {
        // Swapping frees the storage, which clear() would keep.
        std::vector<Slot>().swap(s_slots);
        s_used = 0;
    }
}

void DestructionWatch::RecordWatched(const void* address)
{
    // Growing comes before SlotOf, whose reference it would invalidate: with 32 of 64 slots used,
    // 33 * 2 = 66 exceeds 64.
    if ((s_used + 1) * 2 > s_slots.size())
    {
        Grow();
    }
    Slot& slot = SlotOf(address);
    if (slot.address == nullptr)
    {
        slot.address = address;
        ++s_used;
    }
    slot.serial = ++s_serial;
}

std::uint64_t DestructionWatch::LastDestroyed(const void* address)
{
    if (s_slots.empty())
    {
        return 0;
    }
    const Slot& slot = SlotOf(address);
    return slot.address != nullptr ? slot.serial : 0;
}

DestructionWatch::Slot& DestructionWatch::SlotOf(const void* address)
{
    // Fibonacci hashing: the top bits of the product spread addresses that differ in any of theirs.
    const std::size_t mask = s_slots.size() - 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address) >> 4);
    // For 64 slots the shift is 64 - 6 = 58, giving an index from 0 to 63; the empty half ends
    // every probe.
    for (std::size_t k = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - std::popcount(mask)));;
         k = (k + 1) & mask)
    {
        Slot& slot = s_slots[k];
        if (slot.address == address || slot.address == nullptr)
        {
            return slot;
        }
    }
}

void DestructionWatch::Grow()
{
    std::vector<Slot> old(s_slots.empty() ? kFirstSlotCount : s_slots.size() * 2, Slot{nullptr, 0});
    old.swap(s_slots);
    for (const Slot& slot : old)
    {
        if (slot.address != nullptr)
        {
            // Positions depend on the slot count, so each entry is placed anew.
            SlotOf(slot.address) = slot;
        }
    }
}

} // namespace Morvek
