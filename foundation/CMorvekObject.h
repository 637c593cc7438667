#pragma once

#include "foundation/CMorvekReferenced.h"

namespace Morvek
{

// Common base of every class with named properties (through CMorvekDataMembersManager). Adds nothing to its base.
class MORVEK_EXPORT CMorvekObject : public CMorvekReferenced
{
public:
    CMorvekObject() = default;
    CMorvekObject(const CMorvekObject& other);
    CMorvekObject& operator=(const CMorvekObject& other);
    ~CMorvekObject() override;
};

} // namespace Morvek
