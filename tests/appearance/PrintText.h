#pragma once

#include "foundation/CMorvekString.h"

#include <ostream>

namespace Morvek
{

// Failure messages show texts as UTF-8.
inline void PrintTo(const CMorvekString& text, std::ostream* out)
{
    *out << '"' << static_cast<const char*>(CMorvekString(text)) << '"';
}

} // namespace Morvek
