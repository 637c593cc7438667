#pragma once

#include "appearance/CMorvekUsedIndexLists.h"
#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvek
{

class CMorvekPolygonsTable;

// The used indices of the polygons tables a walk meets, each computed once (after the table's triangulation): the
// entries of the shared lists (the collection the walk fills) name one list per table, and any other lists are
// given a copy of it. Tables are found by address in one open-addressed array, so that a table costs the cache
// no allocation of its own.
class MORVEK_EXPORT CMorvekUsedIndexesCache
{
public:
    explicit CMorvekUsedIndexesCache(CMorvekUsedIndexLists& shared);

    // Room for count more tables without growing.
    void Reserve(std::size_t count);

    // The number in lists of a list of the table's used indices, appended to lists unless the shared lists hold
    // one already.
    std::uint32_t ListOf(CMorvekPolygonsTable& polygons, CMorvekUsedIndexLists& lists);

private:
    struct Slot
    {
        const CMorvekPolygonsTable* table;
        // The table's list among the shared lists and among m_own, or kNone.
        std::uint32_t shared;
        std::uint32_t own;
    };

    static constexpr std::uint32_t kNone = CMorvekUsedIndexLists::kNone;

    // Where the search for the table starts: a multiplicative hash of its address, which is aligned.
    std::size_t Home(const CMorvekPolygonsTable* table) const
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(table) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    // The table's slot, made empty of lists when it had none.
    Slot& SlotOf(const CMorvekPolygonsTable* table);
    // At least count slots, a power of two, every table moved to its place among them.
    void Rehash(std::size_t count);

    CMorvekUsedIndexLists* m_shared;
    std::vector<Slot> m_slots;
    std::size_t m_tables;
    // Takes a hash to a slot: 64 less the slots' bits (64 before there are any, when nothing is looked up).
    unsigned m_shift;
    // Lists of tables first met for other lists than the shared ones, kept to be copied again.
    std::vector<CMorvekUsedIndexLists::List> m_own;
};

} // namespace Morvek
