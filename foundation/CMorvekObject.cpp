/*
 * Defines the copy operations and the destructor out of line, with default behaviour.
 */
#include "foundation/CMorvekObject.h"

namespace Morvek
{

CMorvekObject::CMorvekObject(const CMorvekObject& other) = default;

CMorvekObject& CMorvekObject::operator=(const CMorvekObject& other) = default;

CMorvekObject::~CMorvekObject() = default;

} // namespace Morvek
