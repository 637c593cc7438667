#pragma once

#include <cmath>

namespace Morvek
{

// Three doubles with the plain arithmetic the library's geometry needs; the storage of CMorvek3DVertex and the
// vector type of CMorvekXform's rotations.
struct CMorvekPoint3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend CMorvekPoint3 operator+(const CMorvekPoint3& a, const CMorvekPoint3& b)
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend CMorvekPoint3 operator-(const CMorvekPoint3& a, const CMorvekPoint3& b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend CMorvekPoint3 operator*(const CMorvekPoint3& a, double factor)
    {
        return {a.x * factor, a.y * factor, a.z * factor};
    }
    friend bool operator==(const CMorvekPoint3& a, const CMorvekPoint3& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    double Dot(const CMorvekPoint3& other) const { return x * other.x + y * other.y + z * other.z; }

    CMorvekPoint3 Cross(const CMorvekPoint3& other) const
    {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }

    double LengthSquared() const { return x * x + y * y + z * z; }

    // Euclidean length without overflow or underflow for very large or very small components.
    double Length() const { return std::hypot(x, y, z); }
};

} // namespace Morvek
