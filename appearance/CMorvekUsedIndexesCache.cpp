/*
 * Remembers which indices each polygons table uses, so that a table is triangulated and asked for
 * them only on its first ListOf call. SlotOf finds or makes the table's slot, and the slot says
 * whether the list sits in the shared lists or in m_own. Slots are never removed, so a search may
 * stop at the first empty one.
 */
#include "appearance/CMorvekUsedIndexesCache.h"

#include "geometry/CMorvekPolygonsTable.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace Morvek
{

namespace
{

// The table triangulated, then its used indices.
CMorvekUsedIndexLists::List UsedIndexesOf(CMorvekPolygonsTable& polygons)
{
    polygons.Trangulate();
    CMorvekUsedIndexLists::List used;
    polygons.UsedIndexes(used);
    return used;
}

} // namespace

CMorvekUsedIndexesCache::CMorvekUsedIndexesCache(CMorvekUsedIndexLists& shared)
    : m_shared(&shared), m_tables(0), m_shift(64)
{
}

void CMorvekUsedIndexesCache::Reserve(std::size_t count)
{
    // At most half the slots full keeps the searches short.
    const std::size_t needed = 2 * (m_tables + count);
    if (needed > m_slots.size())
    {
        Rehash(needed);
    }
}

std::uint32_t CMorvekUsedIndexesCache::ListOf(CMorvekPolygonsTable& polygons, CMorvekUsedIndexLists& lists)
{
    Slot& slot = SlotOf(&polygons);
    if (&lists == m_shared)
    {
        if (slot.shared == kNone)
        {
            // A list already made for other lists is copied here, which spares a second
            // triangulation.
            slot.shared = lists.AddList(slot.own != kNone ? CMorvekUsedIndexLists::List(m_own[slot.own])
                                                          : UsedIndexesOf(polygons));
        }
        return slot.shared;
    }
    if (slot.shared == kNone && slot.own == kNone)
    {
        slot.own = static_cast<std::uint32_t>(m_own.size());
        m_own.push_back(UsedIndexesOf(polygons));
    }
    // Nothing records which other lists already have a copy, so each call hands them one more.
    return lists.AddList(
        CMorvekUsedIndexLists::List(slot.shared != kNone ? m_shared->ListAt(slot.shared) : m_own[slot.own]));
}

CMorvekUsedIndexesCache::Slot& CMorvekUsedIndexesCache::SlotOf(const CMorvekPolygonsTable* table)
{
    // Growing comes first, since it moves the slots. With 8 tables in 16 slots, 18 are needed and
    // 32 are made; the free half also guarantees that the loop below ends.
    Reserve(1);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Home(table);; i = (i + 1) & mask)
    {
        Slot& slot = m_slots[i];
        if (slot.table == table)
        {
            return slot;
        }
        if (slot.table == nullptr)
        {
            ++m_tables;
            slot = Slot{table, kNone, kNone};
            return slot;
        }
    }
}

void CMorvekUsedIndexesCache::Rehash(std::size_t count)
{
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(count, 16));
    std::vector<Slot> old(size, Slot{nullptr, kNone, kNone});
    old.swap(m_slots);
    // Has to precede the Home calls below: 16 slots give a shift of 60, which leaves the hash's
    // top four bits, 0 to 15.
    m_shift = 64 - static_cast<unsigned>(std::countr_zero(size));
    const std::size_t mask = size - 1;
    for (const Slot& slot : old)
    {
        if (slot.table != nullptr)
        {
            std::size_t i = Home(slot.table);
            while (m_slots[i].table != nullptr)
            {
                i = (i + 1) & mask;
            }
            m_slots[i] = slot;
        }
    }
}

} // namespace Morvek
