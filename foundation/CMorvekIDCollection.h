#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Morvek
{

// A set of back-references: identifiers of the entities that use an entity (a transform's nodes, a document's
// referencing instances, the users of a geometry, a table, a material...).
//
// Its elements are resolved identifiers, members of their entities' referring sets, and so are changed in place
// behind the collection's back: nulled when their entity goes away, renumbered, or reassigned to a replacement.
// No ordered container can be keyed on them directly. The collection keeps each element under the value it had
// when filed, checks that value on every use, and re-keys every element once after an in-place change anywhere.
// Null (index 0) elements count as absent and are dropped. Elements are given in identifier order.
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
    // The number of elements that are not null.
    std::size_t Count() const;
    bool IsEmpty() const;
    void Clear();
    // The elements that are not null, in identifier order. The pointers stay valid until the collection or the
    // element changes.
    std::vector<const CMorvekID*> Entries() const;

private:
    // A plain value in identifier order; never resolved, so it never changes while filed.
    struct Key
    {
        std::int32_t type;
        CMorvekUUID uuid;
        unsigned index;

        explicit Key(const CMorvekID& id);
        bool operator<(const Key& other) const;
        bool Matches(const CMorvekID& id) const;
    };
    using Map = std::map<Key, CMorvekID>;

    // Drops null elements and, after an in-place change of any element anywhere, re-keys the elements under
    // their current values, merging elements that became equal.
    void Refresh() const;
    // The element filed under the identifier's value, after dropping it when its value no longer matches.
    Map::iterator Find(const CMorvekID& id) const;

    // Key: the element's value when it was filed or last re-keyed. Value: the element itself; map nodes do not
    // move, so the element's address, under which its entity knows it, stays put.
    mutable Map m_elements;
    mutable std::uint64_t m_seenChanges;
};

} // namespace Morvek
