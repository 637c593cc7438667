/*
 * Maps a point into the mapping's cube, takes its coordinates on the side the caller names, and
 * shifts them towards texture range.
 */
#include "geometry/CMorvekONTextureMapping.h"

namespace Morvek
{

CMorvekONTextureMapping::CMorvekONTextureMapping() = default;

CMorvekONTextureMapping::~CMorvekONTextureMapping() = default;

void CMorvekONTextureMapping::EvaluateBoxSide(const CMorvekPoint3& point, const CMorvekPoint3& /*normal*/,
                                              CMorvekPoint3& result, int side) const
{
    double s = 0.0;
    double t = 0.0;
    SideCoordinates(MapPoint(point), side, s, t);
    // Halving and adding 0.5 takes -1 to 0, 0 to 0.5 and 1 to 1.
    result = {0.5 * s + 0.5, 0.5 * t + 0.5, 0.0};
}

} // namespace Morvek
