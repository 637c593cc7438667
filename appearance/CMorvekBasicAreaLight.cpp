/*
 * Registers the area light under its kind name, so that the basic light can make one from that
 * name, and supplies the overrides each kind needs. It has no fields of its own, so copies and
 * blends come wholly from the shared base helpers.
 */
#include "appearance/CMorvekBasicAreaLight.h"

#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekBasicLight::Registrar<CMorvekBasicAreaLight> kAreaLightKind(L"CMorvekBasicAreaLight");

} // namespace

CMorvekBasicAreaLight::CMorvekBasicAreaLight() = default;

CMorvekString CMorvekBasicAreaLight::LightType() const
{
    return CMorvekString(L"CMorvekBasicAreaLight");
}

void CMorvekBasicAreaLight::Clear() {}

CMorvekBasicLight* CMorvekBasicAreaLight::CreateCopy() const
{
    return NewCopyOfSharedBase<CMorvekBasicAreaLight>();
}

CMorvekBasicLight* CMorvekBasicAreaLight::Interpolate(const CMorvekBasicLight* other, double t) const
{
    const auto* area = dynamic_cast<const CMorvekBasicAreaLight*>(other);
    return area != nullptr ? NewBlendOfSharedBase<CMorvekBasicAreaLight>(*area, t) : nullptr;
}

} // namespace Morvek
