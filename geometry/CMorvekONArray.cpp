/*
 * Gives the byte vector its defaulted constructor and destructor.
 */
#include "geometry/CMorvekONArray.h"

namespace Morvek
{

CMorvekONArray::CMorvekONArray() = default;

CMorvekONArray::~CMorvekONArray() = default;

} // namespace Morvek
