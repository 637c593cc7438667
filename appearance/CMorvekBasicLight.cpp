/*
 * Holds what the light kinds share: colour, power, three attenuations and a bounding box, with
 * their archive record, property table, copying and blending. It also keeps the registry of kinds:
 * a kind registers under a name, and CreateBasicLight then makes a light from that name. Kinds
 * with fields of their own extend the shared record and table, while CopySharedBaseFrom and
 * BlendSharedBase serve the common fields.
 */
#include "appearance/CMorvekBasicLight.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"

#include <cstdint>

namespace Morvek
{

namespace
{

// Files from this version on carry the attenuations.
constexpr std::uint32_t kVersionWithAttenuations = 10023;

// Constant-initialised, so that it is empty before the kinds register, whatever the order of initialisation.
constinit CMorvekBasicLight::Kinds registeredKinds;

} // namespace

CMorvekBasicLight::CMorvekBasicLight()
    : m_color(1.0, 1.0, 1.0, 1.0), m_power(1.0), m_constantAttenuation(0.0), m_linearAttenuation(0.0),
      m_quadraticAttenuation(kDefaultQuadraticAttenuation)
{
    // The box's own default is the empty, invalid box; a light's is a valid point at the origin.
    m_boundingBox = CMorvekBoundingBox(CMorvek3DVertex(0.0, 0.0, 0.0), CMorvek3DVertex(0.0, 0.0, 0.0));
    m_boundingBox.MarkAsValid(true);
}

CMorvekBasicLight::~CMorvekBasicLight() = default;

// Kinds register from constants at namespace scope, so this can run before main, and a kind can be
// made by name only after its registration has run.
bool CMorvekBasicLight::RegisterKind(Kinds::Kind& kind)
{
    return registeredKinds.Add(kind);
}

CMorvekBasicLight* CMorvekBasicLight::CreateBasicLight(const CMorvekString& kind_name)
{
    return registeredKinds.Make(kind_name);
}

void CMorvekBasicLight::Destroy(CMorvekBasicLight* light)
{
    delete light;
}

CMorvekDataMembersManager* CMorvekBasicLight::MakeCopy()
{
    // Goes through the virtual CreateCopy, so a light copied through the general interface keeps
    // its own kind.
    return CreateCopy();
}

bool CMorvekBasicLight::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return m_boundingBox.WriteIntoArchive(archive) && m_color.WriteIntoArchive(archive) &&
           archive->WriteDouble(m_power) &&
           // from version 10023
           archive->WriteDouble(m_constantAttenuation) && archive->WriteDouble(m_linearAttenuation) &&
           archive->WriteDouble(m_quadraticAttenuation);
}

bool CMorvekBasicLight::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const std::uint32_t version =
        CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    if (!m_boundingBox.ReadFromArchive(archive) || !m_color.ReadFromArchive(archive) || !archive->ReadDouble(m_power))
    {
        return false;
    }
    // An older record ends here, which is a success. The attenuations keep what they had, which
    // for a new light is 0, 0 and the default quadratic value.
    if (version < kVersionWithAttenuations)
    {
        return true;
    }
    return archive->ReadDouble(m_constantAttenuation) && archive->ReadDouble(m_linearAttenuation) &&
           archive->ReadDouble(m_quadraticAttenuation);
}

const void* CMorvekBasicLight::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool)
{
    switch (index)
    {
    case SPECIAL_COMMAND_COUNT_MEMBERS:
        // Counts the shared entries only; a kind with its own table, such as the IES light, stores
        // its own count instead.
        StoreMembersCount(2);
        return nullptr;
    case 0:
        kind = DATA_MEMBER_COLOR;
        name = L"Color";
        return &m_color;
    case 1:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Power";
        return &m_power;
    default:
        return nullptr;
    }
}

CMorvekColor* CMorvekBasicLight::LightColor()
{
    // The pointer is to the member itself, so the caller can change the colour without
    // SetLightColor, for as long as the light lives.
    return &m_color;
}

void CMorvekBasicLight::SetLightColor(CMorvekColor color)
{
    m_color = color;
}

double CMorvekBasicLight::LightPower() const
{
    return m_power;
}

void CMorvekBasicLight::SetLightPower(double power)
{
    m_power = power;
}

double CMorvekBasicLight::ConstantAttenuation() const
{
    return m_constantAttenuation;
}

double CMorvekBasicLight::LinearAttenuation() const
{
    return m_linearAttenuation;
}

double CMorvekBasicLight::QuadraticAttenuation() const
{
    return m_quadraticAttenuation;
}

void CMorvekBasicLight::SetConstantAttenuation(double attenuation)
{
    m_constantAttenuation = attenuation;
}

void CMorvekBasicLight::SetLinearAttenuation(double attenuation)
{
    m_linearAttenuation = attenuation;
}

void CMorvekBasicLight::SetQuadraticAttenuation(double attenuation)
{
    m_quadraticAttenuation = attenuation;
}

const CMorvekBoundingBox& CMorvekBasicLight::BoundingBox() const
{
    return m_boundingBox;
}

void CMorvekBasicLight::SetBoundingBox(CMorvekBoundingBox box)
{
    m_boundingBox = box;
}

void CMorvekBasicLight::CopySharedBaseFrom(const CMorvekBasicLight* other)
{
    // The caller must pass a light, not null. A shared field added to the class needs a line here,
    // in BlendSharedBase and in the archive methods.
    m_boundingBox = other->m_boundingBox;
    m_color = other->m_color;
    m_power = other->m_power;
    m_constantAttenuation = other->m_constantAttenuation;
    m_linearAttenuation = other->m_linearAttenuation;
    m_quadraticAttenuation = other->m_quadraticAttenuation;
}

void CMorvekBasicLight::BlendSharedBase(const CMorvekBasicLight& a, const CMorvekBasicLight& b, double t)
{
    const CMorvekColor difference(b.m_color.R() - a.m_color.R(), b.m_color.G() - a.m_color.G(),
                                  b.m_color.B() - a.m_color.B(), b.m_color.A() - a.m_color.A());
    // SetRGBA normalises the result: with t = 2, a grey going from 0.2 to 0.8 reaches 0.2 + 2 *
    // 0.6 = 1.4 and is stored as 1.
    m_color.SetRGBA(a.m_color.R() + t * difference.R(), a.m_color.G() + t * difference.G(),
                    a.m_color.B() + t * difference.B(), a.m_color.A() + t * difference.A());
    m_power = Lerp(a.m_power, b.m_power, t);
    // Boxes are not blended: the result has b's box at every t, even at t = 0.
    m_boundingBox = b.m_boundingBox;
    // The attenuations blend as the power does, so that a blend of two equal lights is that light.
    m_constantAttenuation = Lerp(a.m_constantAttenuation, b.m_constantAttenuation, t);
    m_linearAttenuation = Lerp(a.m_linearAttenuation, b.m_linearAttenuation, t);
    m_quadraticAttenuation = Lerp(a.m_quadraticAttenuation, b.m_quadraticAttenuation, t);
}

} // namespace Morvek
