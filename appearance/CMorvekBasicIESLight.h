#pragma once

#include "appearance/CMorvekBasicLight.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

// A light whose power comes from an IES photometric file: the file's lumens per lamp become the power, and a
// file whose vertical angles end at 90 degrees marks the light as shining into the lower hemisphere. The file
// name is stored as given; the power multiplier is the user's own factor, which the file never sets.
class MORVEK_EXPORT CMorvekBasicIESLight : public CMorvekBasicLight
{
public:
    // No file, multiplier 1, not lower-hemisphere.
    CMorvekBasicIESLight();

    // The basic-light record, then the file name, the multiplier and (from version 10040) the lower-hemisphere
    // flag; reading a file before 10040 leaves the flag as it was. The IES file is not read. False at the first
    // archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // 0 "Color", 1 "Power Multiplier", 2 "IES Filename" (a file name). Asked for index 2 with for_change true, the
    // light first reads its stored file again (SetIESFilename), so that an edit of the name, which asks before
    // and after the new name is stored, ends with the power and flag of the new file.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    CMorvekString LightType() const override;
    // Empties the file name, multiplier 1, flag false; colour and power stay.
    void Clear() override;
    // The file is not read again.
    CMorvekBasicLight* CreateCopy() const override;
    // Null unless other is an IES light. File name and flag are this light's up to t = 0.5 and other's after;
    // the multiplier blends linearly. No file is read.
    CMorvekBasicLight* Interpolate(const CMorvekBasicLight* other, double t) const override;

    // Stores the name, then reads the file: the power becomes its lumens per lamp (3000 when the file cannot be
    // read or lacks them), and the flag tells whether its last vertical angle is exactly 90.
    void SetIESFilename(CMorvekString file_name);
    const CMorvekString& IESFilename() const;
    double PowerMultiplier() const;
    void SetPowerMultiplier(double multiplier);
    bool IsLowerHemisphere() const;
    void SetLowerHemisphere(bool lower);

private:
    CMorvekString m_fileName;
    double m_powerMultiplier;
    bool m_lowerHemisphere;
};

} // namespace Morvek
