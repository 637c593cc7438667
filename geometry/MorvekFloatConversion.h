#pragma once

#include <cmath>
#include <limits>

namespace Morvek
{

// The nearest float to a double. A plain cast of a double beyond the float range is undefined; such values become
// the infinity of their sign, and NaN stays NaN.
inline float ToNearestFloat(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Whole meshes go through here: a value within the range takes one test.
    if (std::fabs(value) <= kLargest)
    {
        return static_cast<float>(value);
    }
    if (std::isnan(value))
    {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

} // namespace Morvek
