#include "foundation/CMorvekIDCollection.h"

#include <utility>

namespace Morvek
{

CMorvekIDCollection::Key::Key(const CMorvekID& id) : type(id.m_entityType), uuid(id.m_documentUUID), index(id.m_index)
{
}

bool CMorvekIDCollection::Key::operator<(const Key& other) const
{
    if (type != other.type)
    {
        return type < other.type;
    }
    if (const int order = uuid.Compare(other.uuid); order != 0)
    {
        return order < 0;
    }
    return index < other.index;
}

bool CMorvekIDCollection::Key::Matches(const CMorvekID& id) const
{
    return type == id.m_entityType && uuid == id.m_documentUUID && index == id.m_index;
}

CMorvekIDCollection::CMorvekIDCollection() : m_seenChanges(CMorvekID::collectedValueChanges) {}

CMorvekIDCollection::CMorvekIDCollection(const CMorvekIDCollection& other) : CMorvekIDCollection()
{
    *this = other;
}

CMorvekIDCollection& CMorvekIDCollection::operator=(const CMorvekIDCollection& other)
{
    if (this == &other)
    {
        return *this;
    }
    Clear();
    for (const CMorvekID* id : other.Entries())
    {
        Insert(*id);
    }
    return *this;
}

CMorvekIDCollection::~CMorvekIDCollection() = default;

bool CMorvekIDCollection::Insert(const CMorvekID& id)
{
    if (id.IsDefault() || Find(id) != m_elements.end())
    {
        return false;
    }
    auto [position, inserted] = m_elements.try_emplace(Key(id), id);
    position->second.m_collected = true;
    return inserted;
}

bool CMorvekIDCollection::Remove(const CMorvekID& id)
{
    if (id.IsDefault())
    {
        return false;
    }
    const Map::iterator position = Find(id);
    if (position == m_elements.end())
    {
        return false;
    }
    m_elements.erase(position);
    return true;
}

bool CMorvekIDCollection::Contains(const CMorvekID& id) const
{
    return !id.IsDefault() && Find(id) != m_elements.end();
}

std::size_t CMorvekIDCollection::Count() const
{
    Refresh();
    return m_elements.size();
}

bool CMorvekIDCollection::IsEmpty() const
{
    return Count() == 0;
}

void CMorvekIDCollection::Clear()
{
    m_elements.clear();
}

std::vector<const CMorvekID*> CMorvekIDCollection::Entries() const
{
    Refresh();
    std::vector<const CMorvekID*> entries;
    entries.reserve(m_elements.size());
    for (const auto& [key, element] : m_elements)
    {
        entries.push_back(&element);
    }
    return entries;
}

void CMorvekIDCollection::Refresh() const
{
    const bool values_changed = m_seenChanges != CMorvekID::collectedValueChanges;
    std::vector<Map::node_type> moved;
    for (auto position = m_elements.begin(); position != m_elements.end();)
    {
        const CMorvekID& element = position->second;
        if (element.IsDefault())
        {
            position = m_elements.erase(position);
        }
        else if (values_changed && !position->first.Matches(element))
        {
            moved.push_back(m_elements.extract(position++));
        }
        else
        {
            ++position;
        }
    }
    // Re-filing keeps the node, and so the element's address; an element that became equal to another one is
    // one too many and goes.
    for (Map::node_type& node : moved)
    {
        node.key() = Key(node.mapped());
        m_elements.insert(std::move(node));
    }
    m_seenChanges = CMorvekID::collectedValueChanges;
}

CMorvekIDCollection::Map::iterator CMorvekIDCollection::Find(const CMorvekID& id) const
{
    if (m_seenChanges != CMorvekID::collectedValueChanges)
    {
        Refresh();
    }
    const Map::iterator position = m_elements.find(Key(id));
    if (position == m_elements.end() || position->first.Matches(position->second))
    {
        return position;
    }
    // The element was nulled since it was filed (a nulling is no value change worth a re-keying).
    m_elements.erase(position);
    return m_elements.end();
}

} // namespace Morvek
