#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekMarkerHelper.h"

namespace Morvek
{

// A direction marker. Base flag false; no properties.
class MORVEK_EXPORT CMorvekHelperDirection : public CMorvekMarkerHelper
{
public:
    // The factory values: position (0, 0, 0), size 1.0, the identity, colour (1, 1, 1, 1), flag true.
    CMorvekHelperDirection();
    CMorvekHelperDirection(CMorvek3DVertex position, double size, CMorvekMatrix matrix, const CMorvekColor& color,
                           bool flag);
    ~CMorvekHelperDirection() override;

    // "CMorvekHelperDirection".
    CMorvekString ClassName() const override;
    // A new CMorvekHelperDirection with this one's position, size, matrix, colour and flag, owned by the caller; its
    // base flag is the constructor's, whatever this one's.
    CMorvekDataMembersManager* MakeCopy() override;
};

} // namespace Morvek
