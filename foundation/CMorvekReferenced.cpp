#include "foundation/CMorvekReferenced.h"

namespace Morvek
{

CMorvekReferenced::CMorvekReferenced(const CMorvekReferenced& /*other*/) : m_referenceCount(0) {}

CMorvekReferenced& CMorvekReferenced::operator=(const CMorvekReferenced& /*other*/)
{
    // The target keeps its own holders.
    return *this;
}

CMorvekReferenced::~CMorvekReferenced() = default;

bool CMorvekReferenced::Unreference()
{
    if (--m_referenceCount > 0)
    {
        return false;
    }
    delete this;
    return true;
}

} // namespace Morvek
