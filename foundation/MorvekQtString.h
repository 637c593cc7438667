#pragma once

#include "foundation/MorvekExport.h"

class QString;

namespace Morvek
{

class CMorvekString;

// The boundary between the library's text and the toolkit's. A character outside the Basic Multilingual Plane is
// one unit in CMorvekString and a surrogate pair in QString; both directions keep it intact, and keep a leading
// U+FEFF as the character it is.

// A CMorvekString holding the characters of text; an unpaired surrogate becomes U+FFFD.
MORVEK_EXPORT CMorvekString ToMorvekString(const QString& text);
// A QString holding the characters of text, unit by unit; a unit that is no Unicode scalar value (a surrogate, a
// value above U+10FFFF) becomes U+FFFD, as in the narrow copy. An empty string gives an empty QString.
MORVEK_EXPORT QString ToQString(const CMorvekString& text);

} // namespace Morvek
