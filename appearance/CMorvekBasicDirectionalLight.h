#pragma once

#include "appearance/CMorvekBasicLight.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

// A light whose rays are parallel, as from far away. It adds nothing to the basic light.
class MORVEK_EXPORT CMorvekBasicDirectionalLight : public CMorvekBasicLight
{
public:
    CMorvekBasicDirectionalLight();

    CMorvekString LightType() const override;
    // Changes nothing.
    void Clear() override;
    CMorvekBasicLight* CreateCopy() const override;
    // Null unless other is a directional light or a sun light (which is one); the result is a directional light.
    CMorvekBasicLight* Interpolate(const CMorvekBasicLight* other, double t) const override;
};

} // namespace Morvek
