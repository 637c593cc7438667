#pragma once

#include "appearance/CMorvekBasicLight.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

// A light that shines from a point into a cone: the cone angle, and the blend of the cone's edge.
class MORVEK_EXPORT CMorvekBasicSpotLight : public CMorvekBasicLight
{
public:
    // Blend 0.5, cone angle 30.
    CMorvekBasicSpotLight();

    // The basic-light record, then the blend and the cone angle. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // The basic light's, then 2 "Blend" and 3 "ConeAngle".
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    CMorvekString LightType() const override;
    // Colour white, power 1, blend 0.5, cone angle 30.
    void Clear() override;
    CMorvekBasicLight* CreateCopy() const override;
    // Null unless other is a spot light; blend and cone angle blend linearly.
    CMorvekBasicLight* Interpolate(const CMorvekBasicLight* other, double t) const override;

    double Blend() const;
    void SetBlend(double blend);
    double ConeAngle() const;
    void SetConeAngle(double angle);

private:
    double m_blend;
    double m_coneAngle;
};

} // namespace Morvek
