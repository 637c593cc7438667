#pragma once

#include "appearance/CMorvekBasicLight.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

// A light that shines from a surface. It adds nothing to the basic light.
class MORVEK_EXPORT CMorvekBasicAreaLight : public CMorvekBasicLight
{
public:
    CMorvekBasicAreaLight();

    CMorvekString LightType() const override;
    // Changes nothing.
    void Clear() override;
    CMorvekBasicLight* CreateCopy() const override;
    // Null unless other is a area light.
    CMorvekBasicLight* Interpolate(const CMorvekBasicLight* other, double t) const override;
};

} // namespace Morvek
