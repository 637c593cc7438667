/*
 * Adds a blend and a cone angle to the basic light and carries them through the archive, the
 * property list, copying and interpolation. In each of these the basic light's part is handled
 * first and the two values follow. A new field would need a line in each of them, since the shared
 * helpers know only the basic light's fields.
 */
#include "appearance/CMorvekBasicSpotLight.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

// This text must stay equal to the one LightType answers, because lights are made again by an
// exact match of that name.
const CMorvekBasicLight::Registrar<CMorvekBasicSpotLight> kSpotLightKind(L"CMorvekBasicSpotLight");

constexpr double kDefaultBlend = 0.5;
constexpr double kDefaultConeAngle = 30.0;
// The spot light's own properties follow the basic light's two.
constexpr int kBaseMembersCount = 2;

} // namespace

CMorvekBasicSpotLight::CMorvekBasicSpotLight() : m_blend(kDefaultBlend), m_coneAngle(kDefaultConeAngle) {}

bool CMorvekBasicSpotLight::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekBasicLight::WriteIntoArchive(archive) && archive->WriteDouble(m_blend) &&
           archive->WriteDouble(m_coneAngle);
}

bool CMorvekBasicSpotLight::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // The order is that of WriteIntoArchive, and the chain stops at the first failure: if the
    // blend cannot be read, the cone angle keeps its former value.
    return CMorvekBasicLight::ReadFromArchive(archive) && archive->ReadDouble(m_blend) &&
           archive->ReadDouble(m_coneAngle);
}

const void* CMorvekBasicSpotLight::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                    bool for_change)
{
    switch (index)
    {
    case SPECIAL_COMMAND_COUNT_MEMBERS:
        // The basic light stores its own count first and the two are added to it: 2 + 2 = 4, for
        // indexes 0 to 3.
        CMorvekBasicLight::DataMemberSearch(index, kind, name, for_change);
        StoreMembersCount(StoredMembersCount() + 2);
        return nullptr;
    case kBaseMembersCount:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Blend";
        return &m_blend;
    case kBaseMembersCount + 1:
        kind = DATA_MEMBER_DOUBLE;
        name = L"ConeAngle";
        return &m_coneAngle;
    default:
        return CMorvekBasicLight::DataMemberSearch(index, kind, name, for_change);
    }
}

CMorvekString CMorvekBasicSpotLight::LightType() const
{
    return CMorvekString(L"CMorvekBasicSpotLight");
}

void CMorvekBasicSpotLight::Clear()
{
    SetLightColor(CMorvekColor(1.0, 1.0, 1.0, 1.0));
    SetLightPower(1.0);
    m_blend = kDefaultBlend;
    m_coneAngle = kDefaultConeAngle;
}

CMorvekBasicLight* CMorvekBasicSpotLight::CreateCopy() const
{
    auto* copy = NewCopyOfSharedBase<CMorvekBasicSpotLight>();
    // The helper's new light starts with the default 0.5 and 30, which would remain without these
    // two assignments.
    copy->m_blend = m_blend;
    copy->m_coneAngle = m_coneAngle;
    return copy;
}

CMorvekBasicLight* CMorvekBasicSpotLight::Interpolate(const CMorvekBasicLight* other, double t) const
{
    const auto* spot = dynamic_cast<const CMorvekBasicSpotLight*>(other);
    if (spot == nullptr)
    {
        return nullptr;
    }
    auto* result = NewBlendOfSharedBase<CMorvekBasicSpotLight>(*spot, t);
    // Nothing limits t here: cone angles 30 and 50 give 40 at t = 0.5 and 60 at t = 1.5.
    result->m_blend = Lerp(m_blend, spot->m_blend, t);
    result->m_coneAngle = Lerp(m_coneAngle, spot->m_coneAngle, t);
    return result;
}

double CMorvekBasicSpotLight::Blend() const
{
    return m_blend;
}

void CMorvekBasicSpotLight::SetBlend(double blend)
{
    m_blend = blend;
}

double CMorvekBasicSpotLight::ConeAngle() const
{
    return m_coneAngle;
}

void CMorvekBasicSpotLight::SetConeAngle(double angle)
{
    m_coneAngle = angle;
}

} // namespace Morvek
