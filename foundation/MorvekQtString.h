#pragma once

#include "foundation/MorvekExport.h"

class QString;

namespace Morvek
{

class CMorvekString;

// The boundary between the library's text and the toolkit's. A character outside the Basic Multilingual Plane is
// one unit in CMorvekString and a surrogate pair in QString; both directions keep it intact.

// A CMorvekString holding the characters of text.
MORVEK_EXPORT CMorvekString ToMorvekString(const QString& text);
// A QString holding the characters of text; an empty string gives an empty QString.
MORVEK_EXPORT QString ToQString(const CMorvekString& text);

} // namespace Morvek
