// The B-spline side of CMorvekBoundingBox: the box's include operation for a curve, which the foundation declares
// and cannot define.
#include "foundation/CMorvekBoundingBox.h"

#include "scenegraph/CMorvekBSpline.h"

#include <cstdint>

namespace Morvek
{

void CMorvekBoundingBox::Include(CMorvekBSpline* spline)
{
    if (spline == nullptr)
    {
        return;
    }
    const std::uint64_t count = spline->ControlPointsCount();
    for (std::uint64_t k = 0; k < count; ++k)
    {
        IncludePoint(spline->ControlPointAt(k)->Point().Point());
    }
    RecomputeCorners();
}

} // namespace Morvek
