/*
 * Registers the point light under its class name, and copies and blends it with the basic light's
 * helpers alone, as it has no fields of its own.
 */
#include "appearance/CMorvekBasicPointLight.h"

#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekBasicLight::Registrar<CMorvekBasicPointLight> kPointLightKind(L"CMorvekBasicPointLight");

} // namespace

CMorvekBasicPointLight::CMorvekBasicPointLight() = default;

CMorvekString CMorvekBasicPointLight::LightType() const
{
    return CMorvekString(L"CMorvekBasicPointLight");
}

void CMorvekBasicPointLight::Clear() {}

CMorvekBasicLight* CMorvekBasicPointLight::CreateCopy() const
{
    return NewCopyOfSharedBase<CMorvekBasicPointLight>();
}

CMorvekBasicLight* CMorvekBasicPointLight::Interpolate(const CMorvekBasicLight* other, double t) const
{
    // The cast gives null for a null other as well as for another kind, so one test covers both.
    const auto* point = dynamic_cast<const CMorvekBasicPointLight*>(other);
    return point != nullptr ? NewBlendOfSharedBase<CMorvekBasicPointLight>(*point, t) : nullptr;
}

} // namespace Morvek
