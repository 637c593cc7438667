#include "foundation/CMorvekIDCollection.h"

#include "foundation/CMorvekArchiveBase.h"

#include <cassert>
#include <new>
#include <utility>

namespace Morvek
{

namespace
{

// Changes of elements do not nest (an element changes only its own value, and the library runs on one thread), so
// one process-wide slot holds the element that is changing and one list the elements put aside. Never freed, so
// that elements changing during static destruction still find them.
template <class Node> Node& ChangingNode()
{
    static auto* node = new Node;
    return *node;
}

template <class Node> std::vector<Node>& PutAsideNodes()
{
    static auto* nodes = new std::vector<Node>;
    return *nodes;
}

// Last put aside first: an entity that goes away nulls its referrers in the order they joined, so that the nodes of
// its back-references go back to their pool in the reverse of the order they were taken. Out of line, so that
// finding nothing to free costs no saved registers.
template <class Node> [[gnu::noinline]] void FreeLastFirst(std::vector<Node>& nodes)
{
    while (!nodes.empty())
    {
        nodes.pop_back();
    }
}

} // namespace

CMorvekIDCollection::Element::Element(const CMorvekID& id, CMorvekIDCollection* owner) : id(id), owner(owner)
{
    this->id.m_collected = true;
}

void CMorvekIDCollection::ReleaseElements::operator()(Elements* elements) const noexcept
{
    elements->~Elements();
    PooledAllocator<Elements>().deallocate(elements, 1);
}

CMorvekIDCollection::CMorvekIDCollection() = default;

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

CMorvekIDCollection::~CMorvekIDCollection()
{
    FreePutAside();
}

bool CMorvekIDCollection::Insert(const CMorvekID& id)
{
    FreePutAside();
    if (id.IsDefault())
    {
        return false;
    }
    if (!m_elements)
    {
        m_elements.reset(new (PooledAllocator<Elements>().allocate(1)) Elements());
    }
    // Users mostly arrive in creation order, after every element held: the end, as the hint, is then the place at the
    // cost of one comparison. Elsewhere the hint falls back to a search, and an element equal to one held is made and
    // dropped again, which leaves nothing changed.
    const std::size_t count = m_elements->size();
    m_elements->emplace_hint(m_elements->end(), id, this);
    return m_elements->size() != count;
}

bool CMorvekIDCollection::Remove(const CMorvekID& id)
{
    FreePutAside();
    if (!m_elements || id.IsDefault())
    {
        return false;
    }
    const auto position = m_elements->find(id);
    if (position == m_elements->end())
    {
        return false;
    }
    m_elements->erase(position);
    return true;
}

bool CMorvekIDCollection::Contains(const CMorvekID& id) const
{
    return m_elements && !id.IsDefault() && m_elements->contains(id);
}

std::size_t CMorvekIDCollection::Count() const
{
    return m_elements ? m_elements->size() : 0;
}

bool CMorvekIDCollection::IsEmpty() const
{
    return Count() == 0;
}

void CMorvekIDCollection::Clear()
{
    FreePutAside();
    m_elements.reset();
}

std::vector<const CMorvekID*> CMorvekIDCollection::Entries() const
{
    std::vector<const CMorvekID*> entries;
    if (m_elements)
    {
        entries.reserve(m_elements->size());
        for (const Element& element : *m_elements)
        {
            entries.push_back(&element.id);
        }
    }
    return entries;
}

bool CMorvekIDCollection::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    if (!archive->WriteUnsigned(static_cast<std::uint32_t>(Count())))
    {
        return false;
    }
    for (const CMorvekID* id : Entries())
    {
        if (!id->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekIDCollection::ReadFromArchive(CMorvekArchiveBase* archive, std::uint32_t kinds)
{
    Clear();
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: nothing is sized by it, and the first failed read ends the loop.
    for (std::uint32_t k = 0; k < count; ++k)
    {
        CMorvekID id;
        if (!id.ReadFromArchive(archive, kinds))
        {
            return false;
        }
        Insert(id);
    }
    return true;
}

void CMorvekIDCollection::ElementChanging(CMorvekID& element)
{
    Elements& elements = *Element::Holding(element).owner->m_elements;
    const auto position = elements.find(element);
    assert(position != elements.end() && &position->id == &element && "an element is filed under its value");
    Elements::node_type& changing = ChangingNode<Elements::node_type>();
    assert(changing.empty() && "changes of elements do not nest");
    changing = elements.extract(position);
}

void CMorvekIDCollection::ElementChanged(CMorvekID& element)
{
    Elements::node_type node = std::move(ChangingNode<Elements::node_type>());
    if (!element.IsDefault())
    {
        Elements::insert_return_type filed = Element::Holding(element).owner->m_elements->insert(std::move(node));
        if (filed.inserted)
        {
            return;
        }
        node = std::move(filed.node);
    }
    // An element that left the collection is no back-reference any more: it drops its cache at once, so that it
    // leaves its entity's list now rather than when its node is freed.
    element.m_collected = false;
    element.SetEntityPtr(nullptr);
    PutAsideNodes<Elements::node_type>().push_back(std::move(node));
}

void CMorvekIDCollection::FreePutAside()
{
    // Every change of a collection comes here, and mostly finds nothing put aside.
    std::vector<Elements::node_type>& nodes = PutAsideNodes<Elements::node_type>();
    if (!nodes.empty())
    {
        FreeLastFirst(nodes);
    }
}

} // namespace Morvek
