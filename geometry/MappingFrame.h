#pragma once

#include "foundation/CMorvekPoint3.h"
#include "foundation/MorvekExport.h"

namespace Morvek::Mesh
{

// An origin with a right-handed orthonormal frame: where a plane or box mapping lies. The default is the world
// frame at the origin.
struct MORVEK_EXPORT MappingFrame
{
    CMorvekPoint3 origin;
    CMorvekPoint3 x_axis{1.0, 0.0, 0.0};
    CMorvekPoint3 y_axis{0.0, 1.0, 0.0};
    CMorvekPoint3 z_axis{0.0, 0.0, 1.0};

    // Makes the frame at origin whose X axis is x_direction unitized, whose Y axis is the part of y_direction
    // perpendicular to X, unitized, and whose Z axis is X x Y. False, with the frame unchanged, when the origin or
    // a direction is not finite or an axis cannot be unitized (a zero x_direction, or a y_direction that is zero
    // or parallel to it).
    bool Set(const CMorvekPoint3& frame_origin, const CMorvekPoint3& x_direction, const CMorvekPoint3& y_direction);

    // The point's coordinates along the three axes, measured from the world origin.
    CMorvekPoint3 AxisCoordinates(const CMorvekPoint3& point) const
    {
        return {x_axis.Dot(point), y_axis.Dot(point), z_axis.Dot(point)};
    }
};

} // namespace Morvek::Mesh
