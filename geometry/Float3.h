#pragma once

namespace Morvek::Mesh
{

// A single-precision point or vector, as the working mesh stores positions and normals.
struct Float3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Exact component comparison: +0 equals -0 and NaN equals nothing.
    friend bool operator==(const Float3&, const Float3&) = default;
};

} // namespace Morvek::Mesh
