/*
 * Registers the sun under its own class name and copies it as a sun, while it inherits
 * interpolation from the directional light and hides the property list.
 */
#include "appearance/CMorvekBasicSunLight.h"

#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekBasicLight::Registrar<CMorvekBasicSunLight> kSunLightKind(L"CMorvekBasicSunLight");

} // namespace

CMorvekBasicSunLight::CMorvekBasicSunLight() = default;

CMorvekString CMorvekBasicSunLight::LightType() const
{
    return CMorvekString(L"CMorvekBasicSunLight");
}

CMorvekBasicLight* CMorvekBasicSunLight::CreateCopy() const
{
    return NewCopyOfSharedBase<CMorvekBasicSunLight>();
}

const void* CMorvekBasicSunLight::DataMemberSearch(int index, enumDataMemberType&, CMorvekString&, bool)
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        // The count goes out through StoreMembersCount; the answer itself is null for this command
        // too.
        StoreMembersCount(0);
    }
    return nullptr;
}

} // namespace Morvek
