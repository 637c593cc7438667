#pragma once

#include "foundation/enumEntityType.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace Morvek
{

// What a list of entity kinds that must name each kind of a set once, and nothing else, gets wrong: the tables a
// document makes, deletes or writes in the order of such a list, and one short would leave a table out (or, in an
// array of fixed length, name kind 0, whose table does not exist). The checks run at compile time:
//
//     static_assert(ListsEachKindOnce<kKindsInCreationOrder, kAllEntityKinds>());
//
// fails to compile unless the list holds each kind of kAllEntityKinds exactly once, with a message for each fault.
struct KindListCheck
{
    // The entries, and the kinds of the set.
    std::size_t length = 0;
    std::size_t kindCount = 0;
    // Entries that are no kind of the set (0, a value of several bits, a kind outside it).
    std::size_t strangers = 0;
    // Entries naming a kind an earlier entry names.
    std::size_t repeats = 0;
    // The kinds of the set that no entry names.
    std::uint32_t missing = 0;

    constexpr bool Holds() const { return length == kindCount && strangers == 0 && repeats == 0 && missing == 0; }

    // The check of the list (an array or a std::array of enumEntityType) against the set of kinds.
    template <class List> static constexpr KindListCheck Of(const List& list, std::uint32_t kinds)
    {
        KindListCheck check;
        check.kindCount = static_cast<std::size_t>(std::popcount(kinds));
        std::uint32_t named = 0;
        for (const enumEntityType entry : list)
        {
            ++check.length;
            const auto kind = static_cast<std::uint32_t>(entry);
            if (!std::has_single_bit(kind) || (kind & kinds) == 0)
            {
                ++check.strangers;
            }
            else if ((named & kind) != 0)
            {
                ++check.repeats;
            }
            named |= kind;
        }
        check.missing = kinds & ~named;
        return check;
    }
};

// True when the list names each kind of the set once and nothing else; otherwise the compilation fails, with a
// message for each fault, at the line of the static_assert that asks (the note "required from here" names the
// list).
template <const auto& kList, std::uint32_t kKinds> constexpr bool ListsEachKindOnce()
{
    constexpr KindListCheck check = KindListCheck::Of(kList, kKinds);
    static_assert(check.length == check.kindCount,
                  "a list of kinds is not as long as the number of kinds it must name: one is left out or added");
    static_assert(check.strangers == 0, "a list of kinds names a value that is not one of the kinds it must name");
    static_assert(check.repeats == 0, "a list of kinds names a kind twice");
    static_assert(check.missing == 0, "a list of kinds leaves out a kind it must name");
    return check.Holds();
}

} // namespace Morvek
