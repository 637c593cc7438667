#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>

namespace Morvek
{

// Root of every reference-counted object. The count belongs to the holders of an object, not to its value, so
// copying an object never carries the count over: a copy starts at 0 and an assignment keeps the target's count.
class MORVEK_EXPORT CMorvekReferenced
{
public:
    // Inline, as the constructors of the classes above it: entities are made by the thousand, and each level
    // out of line would cost a call.
    CMorvekReferenced() : m_referenceCount(0) {}
    CMorvekReferenced(const CMorvekReferenced& other);
    CMorvekReferenced& operator=(const CMorvekReferenced& other);
    virtual ~CMorvekReferenced();

    // The number of counting holders (CMorvekPtr) of this object.
    int64_t ReferenceCount() const { return m_referenceCount; }

    // Raises the count by one. Plain, non-atomic: library objects are used from one thread.
    void Reference() { ++m_referenceCount; }

    // Lowers the count by one and deletes the object when it reaches 0. Returns true when the object was deleted.
    bool Unreference();

private:
    int64_t m_referenceCount;
};

} // namespace Morvek
