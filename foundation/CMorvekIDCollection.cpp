#include "foundation/CMorvekIDCollection.h"

#include "foundation/CMorvekArchiveBase.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <new>
#include <utility>

namespace Morvek
{

namespace
{

// Changes of elements do not nest (an element changes only its own value, and the library runs on one thread), so
// one process-wide list holds the elements put aside. Never freed, so that elements changing during static
// destruction still find it.
template <class Element> std::vector<Element*>& PutAsideElements()
{
    static auto* elements = new std::vector<Element*>;
    return *elements;
}

constexpr std::size_t kPutAsideKept = 1024;

} // namespace

CMorvekIDCollection::Element::Element(const CMorvekID& id, CMorvekIDCollection* owner) : CMorvekID(id), owner(owner)
{
    m_collected = true;
}

CMorvekIDCollection::Run::Run(Element* const* first, std::uint32_t count) : count(count)
{
    std::copy(first, first + count, elements);
}

void CMorvekIDCollection::ReleaseIndex::operator()(Index* index) const noexcept
{
    for (const Run& run : index->runs)
    {
        for (std::uint32_t k = 0; k < run.count; ++k)
        {
            delete run.elements[k];
        }
    }
    if (index->heldApart)
    {
        for (Element* element : *index->heldApart)
        {
            delete element;
        }
    }
    delete index;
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
    if (other.m_index && other.m_index->heldApart)
    {
        for (const Element* element : *other.m_index->heldApart)
        {
            Insert(element->Identifier());
        }
    }
    return *this;
}

CMorvekIDCollection::~CMorvekIDCollection()
{
    Clear();
}

template <class Make> bool CMorvekIDCollection::File(const CMorvekID& id, Make make)
{
    if (!m_index)
    {
        if (m_lone == nullptr)
        {
            m_lone = make();
            return true;
        }
        if (m_lone->Identifier() == id)
        {
            return false;
        }
        Promote();
    }
    // After every element held, the common case, the place is the end of the last run.
    Runs& runs = m_index->runs;
    if (!runs.empty())
    {
        if (const auto last = std::prev(runs.end()); last->Last() < id)
        {
            Put({last, last->count, false}, make());
            return true;
        }
    }
    const Place place = Find(id);
    if (place.held)
    {
        return false;
    }
    Put(place, make());
    return true;
}

void CMorvekIDCollection::Promote()
{
    m_index.reset(new Index());
    m_index->runs.emplace(&m_lone, 1);
    m_index->count = 1;
    m_lone = nullptr;
}

CMorvekIDCollection::Place CMorvekIDCollection::Find(const CMorvekID& id) const
{
    Runs& runs = m_index->runs;
    if (runs.empty())
    {
        return {runs.end(), 0, false};
    }
    // The last run that starts at or before the identifier, or the first one.
    auto run = runs.upper_bound(id);
    if (run != runs.begin())
    {
        --run;
    }
    Element* const* const elements = run->elements;
    const auto position = std::uint32_t(std::lower_bound(elements, elements + run->count, id,
                                                         [](const Element* element, const CMorvekID& value)
                                                         { return element->Identifier() < value; }) -
                                        elements);
    return {run, position, position < run->count && elements[position]->Identifier() == id};
}

void CMorvekIDCollection::Put(const Place& place, Element* element)
{
    Runs& runs = m_index->runs;
    ++m_index->count;
    Runs::iterator run = place.run;
    std::uint32_t position = place.position;
    if (run == runs.end())
    {
        runs.emplace_hint(runs.end(), &element, 1);
        return;
    }
    if (run->count == Run::kLength)
    {
        // A full run: an element after its last starts the next run; else the run's upper half moves to a new run
        // after it, so that each half keeps room.
        if (position == Run::kLength)
        {
            runs.emplace_hint(std::next(run), &element, 1);
            return;
        }
        constexpr std::uint32_t kHalf = Run::kLength / 2;
        const auto upper = runs.emplace_hint(std::next(run), run->elements + kHalf, Run::kLength - kHalf);
        run->count = kHalf;
        if (position > kHalf)
        {
            run = upper;
            position -= kHalf;
        }
    }
    Element** const elements = run->elements;
    std::copy_backward(elements + position, elements + run->count, elements + run->count + 1);
    elements[position] = element;
    ++run->count;
}

void CMorvekIDCollection::Take(const Place& place)
{
    Runs& runs = m_index->runs;
    --m_index->count;
    const Runs::iterator run = place.run;
    Element** const elements = run->elements;
    std::copy(elements + place.position + 1, elements + run->count, elements + place.position);
    if (--run->count == 0)
    {
        runs.erase(run);
        return;
    }
    // Neighbours that fit in half a run together become one, so that removals leave no trail of near-empty runs,
    // and a run merged so has room for the next insertions before it splits again.
    constexpr std::uint32_t kHalf = Run::kLength / 2;
    const auto merge = [&runs](Runs::iterator into, Runs::iterator from)
    {
        std::copy(from->elements, from->elements + from->count, into->elements + into->count);
        into->count += from->count;
        runs.erase(from);
    };
    if (const auto next = std::next(run); next != runs.end() && run->count + next->count <= kHalf)
    {
        merge(run, next);
    }
    else if (run != runs.begin())
    {
        if (const auto previous = std::prev(run); previous->count + run->count <= kHalf)
        {
            merge(previous, run);
        }
    }
}

bool CMorvekIDCollection::Insert(const CMorvekID& id)
{
    FreePutAside();
    if (!id.IsDefault())
    {
        return File(id, [&id, this] { return new Element(id, this); });
    }
    // Only a write preparation leaves a null reference referring to an entity.
    if (id.m_cache.IsEmpty() || HeldApartFor(id) != nullptr)
    {
        return false;
    }
    return KeepApart(*new Element(id, this));
}

void CMorvekIDCollection::InsertAll(std::span<const CMorvekID* const> ids)
{
    for (const CMorvekID* id : ids)
    {
        Insert(*id);
    }
}

void CMorvekIDCollection::InsertEvery(const CMorvekIDCollection& other)
{
    std::vector<const CMorvekID*> ids;
    ids.reserve(other.Count());
    other.ForEachEntry([&ids](const CMorvekID& id) { ids.push_back(&id); });
    if (other.m_index && other.m_index->heldApart)
    {
        for (const Element* element : *other.m_index->heldApart)
        {
            ids.push_back(&element->Identifier());
        }
    }
    InsertAll(ids);
}

bool CMorvekIDCollection::Remove(const CMorvekID& id)
{
    FreePutAside();
    Element* element = nullptr;
    if (id.IsDefault())
    {
        element = HeldApartFor(id);
        if (element == nullptr)
        {
            return false;
        }
        m_index->heldApart->erase(element);
    }
    else if (!m_index)
    {
        if (m_lone == nullptr || m_lone->Identifier() != id)
        {
            return false;
        }
        element = std::exchange(m_lone, nullptr);
    }
    else
    {
        const Place place = Find(id);
        if (!place.held)
        {
            return false;
        }
        element = place.run->elements[place.position];
        Take(place);
    }
    delete element;
    ReleaseIndexIfEmpty();
    return true;
}

bool CMorvekIDCollection::Contains(const CMorvekID& id) const
{
    if (id.IsDefault())
    {
        return HeldApartFor(id) != nullptr;
    }
    if (!m_index)
    {
        return m_lone != nullptr && m_lone->Identifier() == id;
    }
    return Find(id).held;
}

std::size_t CMorvekIDCollection::Count() const
{
    if (!m_index)
    {
        return m_lone != nullptr ? 1 : 0;
    }
    return m_index->count;
}

bool CMorvekIDCollection::IsEmpty() const
{
    return Count() == 0;
}

void CMorvekIDCollection::Clear()
{
    FreePutAside();
    if (m_lone != nullptr)
    {
        delete std::exchange(m_lone, nullptr);
    }
    m_index.reset();
}

std::vector<const CMorvekID*> CMorvekIDCollection::Entries() const
{
    std::vector<const CMorvekID*> entries;
    entries.reserve(Count());
    ForEachEntry([&entries](const CMorvekID& id) { entries.push_back(&id); });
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

CMorvekIDCollection::Element* CMorvekIDCollection::HeldApartFor(const CMorvekID& id) const
{
    const CMorvekReferrerList* referent = id.m_cache.List();
    if (referent == nullptr || !m_index || !m_index->heldApart)
    {
        return nullptr;
    }
    const auto held = m_index->heldApart->lower_bound(referent);
    return held != m_index->heldApart->end() && (*held)->Referent() == referent ? *held : nullptr;
}

bool CMorvekIDCollection::KeepApart(Element& element)
{
    if (!m_index)
    {
        if (m_lone != nullptr)
        {
            Promote();
        }
        else
        {
            m_index.reset(new Index());
        }
    }
    if (!m_index->heldApart)
    {
        m_index->heldApart = std::make_unique<std::set<Element*, ByReferent>>();
    }
    if (HeldApartFor(element) != nullptr)
    {
        return false;
    }
    m_index->heldApart->insert(&element);
    element.heldApart = true;
    return true;
}

void CMorvekIDCollection::ReleaseIndexIfEmpty()
{
    // The index goes with the last element.
    if (m_index && m_index->count == 0 && (!m_index->heldApart || m_index->heldApart->empty()))
    {
        m_index.reset();
    }
}

void CMorvekIDCollection::Unfile(Element& element)
{
    CMorvekIDCollection& owner = *element.owner;
    if (element.heldApart)
    {
        owner.m_index->heldApart->erase(&element);
        element.heldApart = false;
        return;
    }
    if (!owner.m_index)
    {
        assert(owner.m_lone == &element && "an element is filed under its value");
        owner.m_lone = nullptr;
        return;
    }
    const Place place = owner.Find(element);
    assert(place.held && place.run->elements[place.position] == &element && "an element is filed under its value");
    owner.Take(place);
}

void CMorvekIDCollection::Refile(Element& element)
{
    CMorvekIDCollection& owner = *element.owner;
    if (!element.IsDefault() ? owner.File(element, [&element] { return &element; })
                             : !element.m_cache.IsEmpty() && owner.KeepApart(element))
    {
        return;
    }
    PutAside(element);
}

void CMorvekIDCollection::PutAside(Element& element)
{
    // An element that left the collection is no back-reference any more: it drops its cache at once, so that it
    // leaves its entity's list now rather than when it is destroyed.
    element.m_collected = false;
    element.SetEntityPtr(nullptr);
    PutAsideElements<Element>().push_back(&element);
}

void CMorvekIDCollection::ElementChanging(CMorvekID& element)
{
    Unfile(Element::Holding(element));
}

void CMorvekIDCollection::ElementChanged(CMorvekID& element)
{
    Refile(Element::Holding(element));
}

void CMorvekIDCollection::HoldApart(CMorvekID& id)
{
    if (!id.m_collected)
    {
        return;
    }
    Element& element = Element::Holding(id);
    if (element.heldApart)
    {
        return;
    }
    Unfile(element);
    if (!element.owner->KeepApart(element))
    {
        PutAside(element);
    }
}

void CMorvekIDCollection::FileAgain(CMorvekID& id)
{
    if (!id.m_collected)
    {
        return;
    }
    Element& element = Element::Holding(id);
    if (!element.heldApart)
    {
        return;
    }
    CMorvekIDCollection& owner = *element.owner;
    Unfile(element);
    Refile(element);
    owner.ReleaseIndexIfEmpty();
}

void CMorvekIDCollection::FreePutAside()
{
    // Every change of a collection comes here, and mostly finds nothing put aside.
    std::vector<Element*>& elements = PutAsideElements<Element>();
    if (elements.empty())
    {
        return;
    }
    for (Element* element : elements)
    {
        delete element;
    }
    // Room for a few stays, so that an entity going away allocates nothing here; the room of a scene torn down,
    // which put aside as many elements as its entities had users, goes.
    elements.clear();
    if (elements.capacity() > kPutAsideKept)
    {
        std::vector<Element*>().swap(elements);
    }
}

} // namespace Morvek
