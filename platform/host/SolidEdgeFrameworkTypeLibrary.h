#pragma once

#include "../OleAuto.h"

namespace MorvekPlatform
{
// The host framework's type library with the type information of its two event interfaces, with a reference
// count of 1 for the caller.
ITypeLib* CreateSolidEdgeFrameworkTypeLibrary();
} // namespace MorvekPlatform
