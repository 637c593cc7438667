#pragma once

#include "foundation/MorvekExport.h"

#include <vector>

namespace Morvek
{

// Integers by vertex index: the box side (1 to 6) of each vertex, as a box mapping gives them to the box repair.
class MORVEK_EXPORT CMorvekONArray : public std::vector<int>
{
public:
    CMorvekONArray();
    ~CMorvekONArray();
};

} // namespace Morvek
