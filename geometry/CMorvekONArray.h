#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

// Side numbers by vertex index: the box side (1 to 6) of each vertex, as a box mapping gives them to the box repair.
// A byte each: the repair reads them back right after the mapping wrote them, and at a quarter of the size of ints
// a million-triangle mesh's sides stay in the caches between the two.
class MORVEK_EXPORT CMorvekONArray : public std::vector<std::uint8_t>
{
public:
    CMorvekONArray();
    ~CMorvekONArray();
};

} // namespace Morvek
