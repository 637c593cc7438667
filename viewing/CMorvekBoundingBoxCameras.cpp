// The camera side of CMorvekBoundingBox: the box's include operation for a camera, which the foundation declares
// and cannot define.
#include "foundation/CMorvekBoundingBox.h"

#include "viewing/CMorvekCamera.h"

namespace Morvek
{

void CMorvekBoundingBox::Include(CMorvekCamera* camera)
{
    if (camera == nullptr)
    {
        return;
    }
    IncludePoint(camera->Position().Point());
    RecomputeCorners();
}

} // namespace Morvek
