#pragma once

#include "MorvekPlatformExport.h"

#include <string>
#include <string_view>

namespace MorvekPlatform
{
// UTF-16 to UTF-8 and back; an unpaired surrogate, and the maximal subpart of each ill-formed UTF-8 sequence,
// become U+FFFD.
MORVEK_PLATFORM_EXPORT std::string ToUtf8(std::u16string_view text);
MORVEK_PLATFORM_EXPORT std::u16string FromUtf8(std::string_view text);
} // namespace MorvekPlatform
