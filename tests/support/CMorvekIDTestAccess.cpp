/*
 * Passes on the count CMorvekID gives of its identifiers being read.
 */
#include "support/CMorvekIDTestAccess.h"

#include "foundation/CMorvekID.h"

namespace Morvek
{

std::size_t CMorvekIDTestAccess::ReadingRegistrySize()
{
    return CMorvekID::ReadingIDsCount();
}

} // namespace Morvek
