#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvek
{

// One sorted list of vertex indices per entry of a tables collection. Entries filled from one polygons table share
// one list, which nothing changes once it is made: an entry costs no copy of its values, however many objects place
// the table. A copy of the lists makes new lists, shared again among the copied entries that shared theirs in a row.
class MORVEK_EXPORT CMorvekUsedIndexLists
{
public:
    using List = std::vector<std::uint64_t>;

    CMorvekUsedIndexLists() = default;
    CMorvekUsedIndexLists(const CMorvekUsedIndexLists& other);
    CMorvekUsedIndexLists(CMorvekUsedIndexLists&& other) noexcept = default;
    CMorvekUsedIndexLists& operator=(const CMorvekUsedIndexLists& other);
    CMorvekUsedIndexLists& operator=(CMorvekUsedIndexLists&& other) noexcept = default;
    ~CMorvekUsedIndexLists() = default;

    // The number of entries.
    std::uint64_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The list of the entry, which must be below size().
    const List& operator[](std::uint64_t entry) const { return *m_entries[entry]; }
    void clear();

private:
    friend class CMorvekTablesCollection;

    // Appends an entry holding the list, which is shared and must not change afterwards.
    void push_back(std::shared_ptr<const List> list);

    std::vector<std::shared_ptr<const List>> m_entries;
};

} // namespace Morvek
