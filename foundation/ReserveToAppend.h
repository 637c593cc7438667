#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Morvek
{

// Makes room for count more elements at once, growing the capacity as appending one by one grows it (at least
// doubling it), so that a list that many calls append to is copied a logarithmic number of times in all; a plain
// reserve(size() + count) would copy it at every call, quadratic in the calls.
template <class T, class Allocator> void ReserveToAppend(std::vector<T, Allocator>& vector, std::size_t count)
{
    const std::size_t needed = vector.size() + count;
    if (needed > vector.capacity())
    {
        vector.reserve(std::max(needed, 2 * vector.capacity()));
    }
}

} // namespace Morvek
