/*
 * Adds up a document's table sizes over kSceneNodeKinds, taking its lowest set bit each pass:
 * 0b110 gives 0b010, then 0b100.
 */
#include "operations/DocumentNodeSlots.h"

#include "document/CMorvekDocument.h"

#include <cstdint>

namespace Morvek
{

unsigned NodeSlotsOf(const CMorvekDocument& document)
{
    unsigned slots = 0;
    for (std::uint32_t kinds = kSceneNodeKinds; kinds != 0; kinds &= kinds - 1)
    {
        slots += document.TableSize(static_cast<enumEntityType>(kinds & (~kinds + 1)));
    }
    return slots;
}

} // namespace Morvek
