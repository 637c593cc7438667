#pragma once

#include "appearance/CMorvekBasicLight.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

// A light that shines from a point in every direction. It adds nothing to the basic light.
class MORVEK_EXPORT CMorvekBasicPointLight : public CMorvekBasicLight
{
public:
    CMorvekBasicPointLight();

    CMorvekString LightType() const override;
    // Changes nothing.
    void Clear() override;
    CMorvekBasicLight* CreateCopy() const override;
    // Null unless other is a point light.
    CMorvekBasicLight* Interpolate(const CMorvekBasicLight* other, double t) const override;
};

} // namespace Morvek
