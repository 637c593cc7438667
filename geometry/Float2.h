#pragma once

namespace Morvek::Mesh
{

// A single-precision (u, v) pair, as the mapping layer gives texture coordinates.
struct Float2
{
    float u = 0.0f;
    float v = 0.0f;

    // Exact component comparison: +0 equals -0 and NaN equals nothing.
    friend bool operator==(const Float2&, const Float2&) = default;
};

} // namespace Morvek::Mesh
