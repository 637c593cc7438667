#pragma once

namespace Morvek
{

class CMorvekDocument;

// The number of slots of the document's scene-node tables: no walk up a parent chain of the document is longer
// unless the chain loops, as one read from a file may.
unsigned NodeSlotsOf(const CMorvekDocument& document);

} // namespace Morvek
