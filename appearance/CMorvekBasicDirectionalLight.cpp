/*
 * Registers the directional light by name with the basic light and supplies its overrides. Having
 * no fields of its own, it leaves copying and blending to the shared base helpers.
 */
#include "appearance/CMorvekBasicDirectionalLight.h"

#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekBasicLight::Registrar<CMorvekBasicDirectionalLight> kDirectionalLightKind(L"CMorvekBasicDirectionalLight");

} // namespace

CMorvekBasicDirectionalLight::CMorvekBasicDirectionalLight() = default;

CMorvekString CMorvekBasicDirectionalLight::LightType() const
{
    return CMorvekString(L"CMorvekBasicDirectionalLight");
}

void CMorvekBasicDirectionalLight::Clear() {}

CMorvekBasicLight* CMorvekBasicDirectionalLight::CreateCopy() const
{
    return NewCopyOfSharedBase<CMorvekBasicDirectionalLight>();
}

CMorvekBasicLight* CMorvekBasicDirectionalLight::Interpolate(const CMorvekBasicLight* other, double t) const
{
    // The cast gives null for a null other too, so a missing light and a foreign kind end alike.
    const auto* directional = dynamic_cast<const CMorvekBasicDirectionalLight*>(other);
    return directional != nullptr ? NewBlendOfSharedBase<CMorvekBasicDirectionalLight>(*directional, t) : nullptr;
}

} // namespace Morvek
