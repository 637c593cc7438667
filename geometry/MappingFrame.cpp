#include "geometry/MappingFrame.h"

#include <cmath>
#include <limits>

namespace Morvek::Mesh
{

namespace
{

bool IsFinite(const CMorvekPoint3& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// The vector scaled to unit length; false for one whose length is zero or too small to divide by.
bool Unitize(CMorvekPoint3& vector)
{
    const double length = vector.Length();
    if (!(length > std::numeric_limits<double>::min()) || !std::isfinite(length))
    {
        return false;
    }
    vector = vector * (1.0 / length);
    return true;
}

} // namespace

bool MappingFrame::Set(const CMorvekPoint3& frame_origin, const CMorvekPoint3& x_direction,
                       const CMorvekPoint3& y_direction)
{
    if (!IsFinite(frame_origin) || !IsFinite(x_direction) || !IsFinite(y_direction))
    {
        return false;
    }
    CMorvekPoint3 x = x_direction;
    if (!Unitize(x))
    {
        return false;
    }
    CMorvekPoint3 y = y_direction - x * y_direction.Dot(x);
    if (!Unitize(y))
    {
        return false;
    }
    origin = frame_origin;
    x_axis = x;
    y_axis = y;
    z_axis = x.Cross(y);
    return true;
}

} // namespace Morvek::Mesh
