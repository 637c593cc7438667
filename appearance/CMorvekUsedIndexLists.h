#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

// One sorted list of vertex indices per entry of a tables collection. Entries a walk fills from one polygons table
// name one list, which nothing changes once it is made: an entry costs no copy of its values, however many objects
// place the table, and a list takes one allocation. A copy has lists of its own, named by the
// same entries.
class MORVEK_EXPORT CMorvekUsedIndexLists
{
public:
    using List = std::vector<std::uint64_t>;

    // The number of entries.
    std::uint64_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The list of the entry, which must be below size().
    const List& operator[](std::uint64_t entry) const
    {
        const std::uint32_t list = m_entries[entry];
        return list == kNone ? None() : m_lists[list];
    }
    void clear();

private:
    friend class CMorvekTablesCollection;
    friend class CMorvekUsedIndexesCache;

    // The list of an entry without polygons table.
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The empty list entries without polygons table share.
    static const List& None();
    // Takes the list in and answers its number, for entries to name; it must not change afterwards.
    std::uint32_t AddList(List&& list);
    // The list of that number.
    const List& ListAt(std::uint32_t list) const { return m_lists[list]; }
    // Appends an entry naming the list of that number, or kNone.
    void push_back(std::uint32_t list) { m_entries.push_back(list); }

    std::vector<List> m_lists;
    std::vector<std::uint32_t> m_entries;
};

} // namespace Morvek
