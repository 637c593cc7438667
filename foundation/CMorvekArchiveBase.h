#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>

namespace Morvek
{

class CMorvekString;

// The abstract archive through which every persistent object is written and read. The library's caller supplies
// the concrete archive and its byte encoding; records are the bare sequences of their fields. Every operation
// returns false for "stop": the caller abandons the record at once, without rolling back what it already read.
// Signed integers, enumerations and counts all travel through the unsigned operations as their 32-bit patterns.
class MORVEK_EXPORT CMorvekArchiveBase
{
public:
    CMorvekArchiveBase();
    CMorvekArchiveBase(const CMorvekArchiveBase& other);
    CMorvekArchiveBase& operator=(const CMorvekArchiveBase& other);
    virtual ~CMorvekArchiveBase();

    virtual bool WriteUnsigned(uint32_t value) = 0;
    virtual bool WriteBool(bool value) = 0;
    virtual bool WriteDouble(double value) = 0;
    // The archive receives its own copy of the text.
    virtual bool WriteString(CMorvekString value) = 0;
    virtual bool ReadUnsigned(uint32_t& value) = 0;
    virtual bool ReadBool(bool& value) = 0;
    virtual bool ReadDouble(double& value) = 0;
    virtual bool ReadString(CMorvekString& value) = 0;
};

} // namespace Morvek
