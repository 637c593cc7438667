#pragma once

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekStructureDescription;

// An archive that describes instead of writing: each write appends its field's kind to the description it is
// bound to (64 unsigned, 32 bool, 16 double, 1 string); reads read nothing. Every operation answers true.
class MORVEK_EXPORT CMorvekStructureDescripingArchive : public CMorvekArchiveBase
{
public:
    // The description is not owned and must outlive the archive.
    explicit CMorvekStructureDescripingArchive(CMorvekStructureDescription* description);
    ~CMorvekStructureDescripingArchive() override;

    bool WriteUnsigned(uint32_t value) override;
    bool WriteBool(bool value) override;
    bool WriteDouble(double value) override;
    bool WriteString(CMorvekString value) override;
    bool ReadUnsigned(uint32_t& value) override;
    bool ReadBool(bool& value) override;
    bool ReadDouble(double& value) override;
    bool ReadString(CMorvekString& value) override;

private:
    CMorvekStructureDescription* m_description;
};

} // namespace Morvek
