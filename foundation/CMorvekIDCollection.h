#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;

// A set of back-references: identifiers of the entities that use an entity (a transform's nodes, a document's
// referencing instances, the users of a geometry, a table, a material...).
//
// Its elements are resolved identifiers, members of their entities' lists of referring identifiers, and so are
// changed in place behind the collection's back: nulled when their entity goes away, also when it is replaced (an
// element says that its entity uses the collection's owner, which the replacement may not), or renumbered. Each
// element files itself again under its new value as it changes, at the cost of one removal
// and one insertion; an element that became null, or equal to another element, leaves the collection. Elements
// are given in identifier order.
//
// The elements are copies, so their deleted marks are set: a back-reference never keeps an entity alive in
// deletion by traversal.
//
// While a write preparation is in force, the identifiers of the entities it leaves out of the write (deleted ones)
// are the null reference by value but still refer to their entities, which the undo gives their indexes back
// (CMorvekDocument's write bracket). Index 0 would put such an element out of order among its neighbours, so it is
// held apart from the order until the undo files it again: it is neither counted, listed nor written meanwhile, as
// a null reference would not be, and Insert, Remove and Contains find it by the entity it refers to.
class MORVEK_EXPORT CMorvekIDCollection
{
public:
    CMorvekIDCollection();
    CMorvekIDCollection(const CMorvekIDCollection& other);
    CMorvekIDCollection& operator=(const CMorvekIDCollection& other);
    ~CMorvekIDCollection();

    // Adds a copy of the identifier; false (nothing added) for the null reference or when an equal identifier
    // is already there. A reference that a write preparation left out is held apart (see above), unless one to
    // the same entity is.
    bool Insert(const CMorvekID& id);
    // Inserts the identifiers of the entities, null ones aside, as Insert does one after the other. Entities made
    // one after the other follow every element held, each after the one before, and take the next places at the
    // end without a search each.
    template <class Entities> void InsertEach(const Entities& entities)
    {
        std::vector<const CMorvekID*> ids;
        ids.reserve(std::size(entities));
        for (const auto* entity : entities)
        {
            if (entity != nullptr)
            {
                ids.push_back(&entity->ID());
            }
        }
        InsertAll(ids);
    }
    // Inserts a copy of each of the other collection's elements, as Insert does, those held apart too: the users
    // an entity's replacement takes over.
    void InsertEvery(const CMorvekIDCollection& other);
    // Removes the element equal to the identifier (or, for a reference a write preparation left out, the element
    // held apart that refers to the same entity); false when there is none.
    bool Remove(const CMorvekID& id);
    bool Contains(const CMorvekID& id) const;
    // The number of elements, those held apart aside.
    std::size_t Count() const;
    bool IsEmpty() const;
    void Clear();
    // The elements in identifier order. The pointers stay valid until the collection or the element changes.
    std::vector<const CMorvekID*> Entries() const;
    // Calls visit with each element in identifier order, without listing them first; visit must change neither
    // the collection nor the value of any element.
    template <class Visit> void ForEachEntry(Visit visit) const
    {
        if (m_lone != nullptr)
        {
            visit(m_lone->Identifier());
        }
        else if (m_index)
        {
            for (const Run& run : m_index->runs)
            {
                for (std::uint32_t k = 0; k < run.count; ++k)
                {
                    visit(run.elements[k]->Identifier());
                }
            }
        }
    }

    // The record: an unsigned count, then each element's identifier record in order.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    // Empties the collection, then reads that record and adds the identifiers that name entities of the kinds (a
    // mask of enumEntityType bits); null references and references of other kinds are dropped. The identifiers
    // are read as every identifier is, so that they resolve when the file has been read. False at the first
    // archive failure; the identifiers read before it stay.
    bool ReadFromArchive(CMorvekArchiveBase* archive, std::uint32_t kinds);

private:
    friend class CMorvekID;
    friend class CMorvekEntity;

    // An element knows its collection, so that it can file itself again when its value changes. It derives from its
    // identifier, so that an identifier marked as collected turns back into its element by a downcast of a base
    // subobject, which the language defines.
    struct Element final : CMorvekID
    {
        Element(const CMorvekID& id, CMorvekIDCollection* owner);
        // The element whose base is an identifier marked as collected.
        static Element& Holding(CMorvekID& id) { return static_cast<Element&>(id); }
        const CMorvekID& Identifier() const { return *this; }
        // The entity referred to, by the head of its list of referring identifiers; null without a cache.
        const CMorvekReferrerList* Referent() const { return m_cache.List(); }

        // Held apart from the order rather than filed in it. Declared first, so that it takes the room the
        // identifier leaves at its end and an element stays the size of an identifier and a pointer.
        bool heldApart = false;
        CMorvekIDCollection* owner;
    };
    static_assert(sizeof(Element) <= sizeof(CMorvekID) + sizeof(void*),
                  "the mark of an element held apart takes no room of its own");
    // The elements held apart, by the entity they refer to (one element per entity at most), then by address.
    struct ByReferent
    {
        using is_transparent = void;
        static const CMorvekReferrerList* Key(const Element* element) { return element->Referent(); }
        static const CMorvekReferrerList* Key(const CMorvekReferrerList* referent) { return referent; }
        bool operator()(const Element* a, const Element* b) const
        {
            return a->Referent() != b->Referent() ? std::less<>()(a->Referent(), b->Referent()) : std::less<>()(a, b);
        }
        template <class A, class B> bool operator()(const A& a, const B& b) const
        {
            return std::less<>()(Key(a), Key(b));
        }
    };

    // The elements never move, since they are members of their entities' lists of referring identifiers: each is
    // made apart, and the collection orders their addresses in runs, and the runs by their first elements. Users
    // mostly arrive in creation order, after every element held, and such an element takes the next place in the
    // last run: only one in a run's length starts a new run, so the order's tree is rebalanced that rarely, and a
    // run of users made one after the other is read from one place. Each element comes from the heap, whose every
    // use after free the address sanitizer reports: a room of the collection's own, its elements side by side, made
    // building a scene of 100,000 3D objects that share a few materials, handing a material's users over and
    // resetting it only 1.16 times as fast (bench/SharedResourcesBenchmark.cpp).
    struct Run
    {
        static constexpr std::uint32_t kLength = 16;

        Run(Element* const* first, std::uint32_t count);
        const CMorvekID& First() const { return elements[0]->Identifier(); }
        const CMorvekID& Last() const { return elements[count - 1]->Identifier(); }

        // Changed in place: a run's place in the tree depends only on its first element, which changes only to one
        // that still lies between the runs before and after it.
        mutable std::uint32_t count;
        mutable Element* elements[kLength];
    };
    struct ByFirst
    {
        using is_transparent = void;
        static const CMorvekID& Key(const CMorvekID& id) { return id; }
        static const CMorvekID& Key(const Run& run) { return run.First(); }
        template <class A, class B> bool operator()(const A& a, const B& b) const { return Key(a) < Key(b); }
    };
    using Runs = std::set<Run, ByFirst>;
    struct Index
    {
        Runs runs;
        // The elements in the runs.
        std::size_t count = 0;
        // Made with the first element held apart, while a write preparation is in force.
        std::unique_ptr<std::set<Element*, ByReferent>> heldApart;
    };
    // Where an identifier is or would go: a run (none when there are no runs) and a position in it.
    struct Place
    {
        Runs::iterator run;
        std::uint32_t position;
        bool held;
    };

    // Files the element that make gives under the identifier, unless an equal element is held (false); make is
    // called only then.
    template <class Make> bool File(const CMorvekID& id, Make make);
    void InsertAll(std::span<const CMorvekID* const> ids);
    // Makes the index, holding the lone element.
    void Promote();
    Place Find(const CMorvekID& id) const;
    // Files the element at the place, which holds no equal element.
    void Put(const Place& place, Element* element);
    // Takes the element at the place out of the order; it stays as it is.
    void Take(const Place& place);
    // The element held apart that refers to the entity of the identifier; null when there is none, and for an
    // identifier that refers to none.
    Element* HeldApartFor(const CMorvekID& id) const;
    // Holds the element, which is in neither the order nor the elements held apart, apart; false, with nothing
    // done, when another element held apart refers to its entity.
    bool KeepApart(Element& element);
    // The element leaves the order or the elements held apart, whichever holds it.
    static void Unfile(Element& element);
    // Files the element, which is in neither the order nor the elements held apart, under its value: in the order,
    // held apart when it is a reference a write preparation left out, or put aside (null, or another element has
    // its place) otherwise.
    static void Refile(Element& element);
    // Takes the element out of its entity's list, to be destroyed by the next change of any collection.
    static void PutAside(Element& element);
    // Drops the index once it holds no element, filed or held apart.
    void ReleaseIndexIfEmpty();

    // Called by an element just before and just after its value changes in place: the element leaves the order,
    // then comes back under its new value or, null or equal to another element, is put aside. An element put aside
    // is destroyed by the next change of any collection, since it is in the middle of changing itself.
    static void ElementChanging(CMorvekID& element);
    static void ElementChanged(CMorvekID& element);
    static void FreePutAside();
    // Called by an entity for each identifier that refers to it, on either side of a renumbering in place that does
    // not keep the order of the entities' indexes (a write preparation and its undo): an element filed in the order
    // leaves it and is held apart, and an element held apart is filed again under its value. Nothing for an
    // identifier that is no element, or already where it goes.
    static void HoldApart(CMorvekID& id);
    static void FileAgain(CMorvekID& id);

    // Destroys the elements, then the index.
    struct ReleaseIndex
    {
        void operator()(Index* index) const noexcept;
    };

    // Most entities have a single user (a table, its geometry; a geometry, its object): the first element is held
    // alone, and the index is made with the second one, so that an entity nothing uses pays two pointers for the
    // collection and an entity one entity uses the element alone.
    Element* m_lone = nullptr;
    std::unique_ptr<Index, ReleaseIndex> m_index;
};

} // namespace Morvek
