/*
 * Stores each list once under a number that entries can share, with one empty list for entries
 * that have none.
 */
#include "appearance/CMorvekUsedIndexLists.h"

#include <cassert>
#include <utility>

namespace Morvek
{

const CMorvekUsedIndexLists::List& CMorvekUsedIndexLists::None()
{
    static const List none;
    return none;
}

std::uint32_t CMorvekUsedIndexLists::AddList(List&& list)
{
    // Numbers stop at kNone - 1, since kNone marks an entry without a list.
    assert(m_lists.size() < kNone && "fewer lists than numbers");
    m_lists.push_back(std::move(list));
    return static_cast<std::uint32_t>(m_lists.size() - 1);
}

void CMorvekUsedIndexLists::clear()
{
    m_lists.clear();
    m_entries.clear();
}

} // namespace Morvek
