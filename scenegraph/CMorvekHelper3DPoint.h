#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekMarkerHelper.h"

namespace Morvek
{

// A point handle (decal objects mark their corners and centre with it). Base flag true. Its one property is its
// position: "Position" (a vertex) at index 0.
class MORVEK_EXPORT CMorvekHelper3DPoint : public CMorvekMarkerHelper
{
public:
    // The factory values: position (0, 0, 0), size 1.0, the identity, colour (0, 0, 1, 1), flag false.
    CMorvekHelper3DPoint();
    CMorvekHelper3DPoint(CMorvek3DVertex position, double size, CMorvekMatrix matrix, const CMorvekColor& color,
                         bool flag);
    ~CMorvekHelper3DPoint() override;

    // "CMorvekHelper3DPoint".
    CMorvekString ClassName() const override;
    // A new CMorvekHelper3DPoint with this one's position, size, matrix, colour and flag, owned by the caller; its base
    // flag is the constructor's, whatever this one's.
    CMorvekDataMembersManager* MakeCopy() override;

    void SetPosition(CMorvek3DVertex position);
    void SetColor(const CMorvekColor& color);

protected:
    // Index 0: "Position", a vertex (DATA_MEMBER_VERTEX); the count is 1. for_change is not used.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
};

} // namespace Morvek
