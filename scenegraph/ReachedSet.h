#pragma once

#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvek
{

// Addresses reached by a walk or a search, each with a number of the walk's own (the placement of a document it
// was reached in; 0 where there is only one): an open-addressing set that a new number needs no clearing of. Up
// to a few are kept without allocating, which is all that most walks and searches reach.
class MORVEK_EXPORT ReachedSet
{
public:
    ReachedSet();
    // False when the address is there already with the number.
    bool Insert(const void* address, std::uint64_t number = 0);

private:
    struct Slot
    {
        const void* address;
        std::uint64_t number;
    };
    static constexpr std::size_t kInlineCount = 8;

    bool InsertIntoTable(const Slot& reached);
    void Grow();

    Slot m_inline[kInlineCount];
    std::size_t m_inlineCount;
    std::vector<Slot> m_slots;
    std::size_t m_slotCount;
};

} // namespace Morvek
