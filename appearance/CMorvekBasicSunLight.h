#pragma once

#include "appearance/CMorvekBasicDirectionalLight.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

// The sun: a directional light of its own name that lists no properties. It interpolates as a directional light
// and gives one.
class MORVEK_EXPORT CMorvekBasicSunLight : public CMorvekBasicDirectionalLight
{
public:
    CMorvekBasicSunLight();

    CMorvekString LightType() const override;
    CMorvekBasicLight* CreateCopy() const override;
    // No properties: the count is 0 and every index answers null.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
};

} // namespace Morvek
