/*
 * Defines the abstract archive's constructors, assignment and virtual destructor out of line; all
 * are defaulted, with no state.
 */
#include "foundation/CMorvekArchiveBase.h"

namespace Morvek
{

CMorvekArchiveBase::CMorvekArchiveBase() = default;

CMorvekArchiveBase::CMorvekArchiveBase(const CMorvekArchiveBase& other) = default;

CMorvekArchiveBase& CMorvekArchiveBase::operator=(const CMorvekArchiveBase& other) = default;

CMorvekArchiveBase::~CMorvekArchiveBase() = default;

} // namespace Morvek
