#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekMarkerHelper.h"

namespace Morvek
{

// The sphere that stands for a light. Base flag false; no properties.
class MORVEK_EXPORT CMorvekHelperLightSphere : public CMorvekMarkerHelper
{
public:
    // The factory values: position (0, 0, 0), size 1.0, the identity, colour (0, 0, 1, 1), flag true.
    CMorvekHelperLightSphere();
    CMorvekHelperLightSphere(CMorvek3DVertex position, double size, CMorvekMatrix matrix, const CMorvekColor& color,
                             bool flag);
    ~CMorvekHelperLightSphere() override;

    // "CMorvekHelperLightSphere".
    CMorvekString ClassName() const override;
    // A new CMorvekHelperLightSphere with this one's position, size, matrix, colour and flag, owned by the caller; its
    // base flag is the constructor's, whatever this one's.
    CMorvekDataMembersManager* MakeCopy() override;
};

} // namespace Morvek
