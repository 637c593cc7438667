#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/MorvekExport.h"
#include "foundation/PooledAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;

// A set of back-references: identifiers of the entities that use an entity (a transform's nodes, a document's
// referencing instances, the users of a geometry, a table, a material...).
//
// Its elements are resolved identifiers, members of their entities' lists of referring identifiers, and so are
// changed in place behind the collection's back: nulled when their entity goes away, renumbered, or reassigned to
// a replacement. Each element files itself again under its new value as it changes, at the cost of one removal
// and one insertion; an element that became null, or equal to another element, leaves the collection. Elements
// are given in identifier order.
//
// The elements are copies, so their deleted marks are set: a back-reference never keeps an entity alive in
// deletion by traversal.
class MORVEK_EXPORT CMorvekIDCollection
{
public:
    CMorvekIDCollection();
    CMorvekIDCollection(const CMorvekIDCollection& other);
    CMorvekIDCollection& operator=(const CMorvekIDCollection& other);
    ~CMorvekIDCollection();

    // Adds a copy of the identifier; false (nothing added) for the null reference or when an equal identifier
    // is already there.
    bool Insert(const CMorvekID& id);
    // Removes the element equal to the identifier; false when there is none.
    bool Remove(const CMorvekID& id);
    bool Contains(const CMorvekID& id) const;
    // The number of elements.
    std::size_t Count() const;
    bool IsEmpty() const;
    void Clear();
    // The elements in identifier order. The pointers stay valid until the collection or the element changes.
    std::vector<const CMorvekID*> Entries() const;
    // Calls visit with each element in identifier order, without listing them first; visit must change neither
    // the collection nor the value of any element.
    template <class Visit> void ForEachEntry(Visit visit) const
    {
        if (m_elements)
        {
            for (const Element& element : *m_elements)
            {
                visit(element.id);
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

    // An element knows its collection, so that it can file itself again when its value changes. It holds the
    // identifier rather than deriving from it, so that the identifier's class stays final and destroying one
    // is a direct call; the identifier comes first, so the element is found at its address.
    struct Element
    {
        Element(const CMorvekID& id, CMorvekIDCollection* owner);
        // The element that holds an identifier marked as collected.
        static Element& Holding(CMorvekID& id) { return reinterpret_cast<Element&>(id); }

        CMorvekID id;
        CMorvekIDCollection* owner;
    };
    struct ByValue
    {
        using is_transparent = void;
        static const CMorvekID& Key(const CMorvekID& id) { return id; }
        static const CMorvekID& Key(const Element& element) { return element.id; }
        template <class A, class B> bool operator()(const A& a, const B& b) const { return Key(a) < Key(b); }
    };
    // The nodes come from a pool: every entity made joins a few collections, and the nodes of users made one after
    // the other then lie together.
    using Elements = std::set<Element, ByValue, PooledAllocator<Element>>;

    // Called by an element just before and just after its value changes in place: the element leaves the order,
    // then comes back under its new value or, null or equal to another element, is put aside. The node of an
    // element put aside is freed by the next change of any collection, since the element is in the middle of
    // changing itself.
    static void ElementChanging(CMorvekID& element);
    static void ElementChanged(CMorvekID& element);
    static void FreePutAside();

    // Gives a set taken from its pool back to it.
    struct ReleaseElements
    {
        void operator()(Elements* elements) const noexcept;
    };

    // Made with the first element, so that an entity nothing uses pays one pointer for the collection. The sets
    // come from a pool too: entities made in one go each make one, and taking it costs no search of the heap.
    std::unique_ptr<Elements, ReleaseElements> m_elements;
};

} // namespace Morvek
