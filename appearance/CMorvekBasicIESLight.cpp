/*
 * Adds to the basic light a file name, a power multiplier and a lower-hemisphere flag. The IES
 * file is read in one place, SetIESFilename, which the property table also calls when the file
 * name is asked for with a change in mind. Archive reading, copying and blending carry the stored
 * results over without opening it, so a file edited on disk has no effect until that method runs
 * again.
 */
#include "appearance/CMorvekBasicIESLight.h"

#include "appearance/IESPhotometry.h"
#include "appearance/ReadIESFile.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"

#include <cstdint>

namespace Morvek
{

namespace
{

const CMorvekBasicLight::Registrar<CMorvekBasicIESLight> kIESLightKind(L"CMorvekBasicIESLight");

// Files from this version on carry the lower-hemisphere flag.
constexpr std::uint32_t kVersionWithLowerHemisphere = 10040;
constexpr double kLowerHemisphereLastAngle = 90.0;

} // namespace

CMorvekBasicIESLight::CMorvekBasicIESLight() : m_powerMultiplier(1.0), m_lowerHemisphere(false) {}

bool CMorvekBasicIESLight::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekBasicLight::WriteIntoArchive(archive) && archive->WriteString(m_fileName) &&
           archive->WriteDouble(m_powerMultiplier) &&
           // from version 10040
           archive->WriteBool(m_lowerHemisphere);
}

bool CMorvekBasicIESLight::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const std::uint32_t version =
        CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    if (!CMorvekBasicLight::ReadFromArchive(archive) || !archive->ReadString(m_fileName) ||
        !archive->ReadDouble(m_powerMultiplier))
    {
        return false;
    }
    return version < kVersionWithLowerHemisphere || archive->ReadBool(m_lowerHemisphere);
}

const void* CMorvekBasicIESLight::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                   bool for_change)
{
    switch (index)
    {
    case SPECIAL_COMMAND_COUNT_MEMBERS:
        StoreMembersCount(3);
        return nullptr;
    case 0:
        // Only the colour comes from the base table. Index 1 is the multiplier here, so the base's
        // "Power" is not reachable through this table.
        return CMorvekBasicLight::DataMemberSearch(index, kind, name, for_change);
    case 1:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Power Multiplier";
        return &m_powerMultiplier;
    case 2:
        if (for_change)
        {
            // The name goes in by value, so the method can assign the member it came from. A power
            // or flag set by other means is overwritten by this reload.
            SetIESFilename(m_fileName);
        }
        kind = DATA_MEMBER_FILENAME;
        name = L"IES Filename";
        return &m_fileName;
    default:
        return nullptr;
    }
}

CMorvekString CMorvekBasicIESLight::LightType() const
{
    return CMorvekString(L"CMorvekBasicIESLight");
}

void CMorvekBasicIESLight::Clear()
{
    m_fileName = CMorvekString();
    m_powerMultiplier = 1.0;
    m_lowerHemisphere = false;
}

CMorvekBasicLight* CMorvekBasicIESLight::CreateCopy() const
{
    // The helper handles the base part; the three fields of this class are copied by hand, so a
    // field added later needs a line here and in Interpolate.
    auto* copy = NewCopyOfSharedBase<CMorvekBasicIESLight>();
    copy->m_fileName = m_fileName;
    copy->m_powerMultiplier = m_powerMultiplier;
    copy->m_lowerHemisphere = m_lowerHemisphere;
    return copy;
}

CMorvekBasicLight* CMorvekBasicIESLight::Interpolate(const CMorvekBasicLight* other, double t) const
{
    const auto* ies = dynamic_cast<const CMorvekBasicIESLight*>(other);
    if (ies == nullptr)
    {
        return nullptr;
    }
    auto* result = NewBlendOfSharedBase<CMorvekBasicIESLight>(*ies, t);
    // A name and a flag cannot be mixed, so one light gives both: t = 0.5 takes this one's, 0.51
    // the other's.
    const CMorvekBasicIESLight& nearer = t <= 0.5 ? *this : *ies;
    result->m_fileName = nearer.m_fileName;
    result->m_lowerHemisphere = nearer.m_lowerHemisphere;
    result->m_powerMultiplier = Lerp(m_powerMultiplier, ies->m_powerMultiplier, t);
    return result;
}

void CMorvekBasicIESLight::SetIESFilename(CMorvekString file_name)
{
    m_fileName = file_name;
    // What the file cannot give keeps the record's presets; whether it could be read changes nothing else.
    IESPhotometry photometry;
    ReadIESFile(photometry, m_fileName);
    // Both factors come from the photometry record, and m_powerMultiplier is not applied:
    // multiplier 2 and 1000 lumens store a power of 2000.
    SetLightPower(photometry.multiplier * photometry.lumens);
    // 90 is exact in a double, so plain equality serves; a last angle of 89.9 or 180 clears the
    // flag.
    m_lowerHemisphere = photometry.lastVerticalAngle == kLowerHemisphereLastAngle;
}

const CMorvekString& CMorvekBasicIESLight::IESFilename() const
{
    return m_fileName;
}

double CMorvekBasicIESLight::PowerMultiplier() const
{
    return m_powerMultiplier;
}

void CMorvekBasicIESLight::SetPowerMultiplier(double multiplier)
{
    m_powerMultiplier = multiplier;
}

bool CMorvekBasicIESLight::IsLowerHemisphere() const
{
    return m_lowerHemisphere;
}

void CMorvekBasicIESLight::SetLowerHemisphere(bool lower)
{
    m_lowerHemisphere = lower;
}

} // namespace Morvek
