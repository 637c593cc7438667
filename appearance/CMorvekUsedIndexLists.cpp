#include "appearance/CMorvekUsedIndexLists.h"

#include <utility>

namespace Morvek
{

CMorvekUsedIndexLists::CMorvekUsedIndexLists(const CMorvekUsedIndexLists& other)
{
    m_entries.reserve(other.m_entries.size());
    const List* last = nullptr;
    for (const std::shared_ptr<const List>& list : other.m_entries)
    {
        if (list.get() != last)
        {
            last = list.get();
            m_entries.push_back(std::make_shared<const List>(*list));
        }
        else
        {
            m_entries.push_back(m_entries.back());
        }
    }
}

CMorvekUsedIndexLists& CMorvekUsedIndexLists::operator=(const CMorvekUsedIndexLists& other)
{
    if (this != &other)
    {
        *this = CMorvekUsedIndexLists(other);
    }
    return *this;
}

void CMorvekUsedIndexLists::push_back(std::shared_ptr<const List> list)
{
    m_entries.push_back(std::move(list));
}

void CMorvekUsedIndexLists::clear()
{
    m_entries.clear();
}

} // namespace Morvek
