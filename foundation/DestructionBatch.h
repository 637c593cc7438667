#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

// Destructions that run as one: an entity's (CMorvekEntity::Destroy), a document's (its reset or its end) and
// those of the documents a container deletes. What a destruction leaves for a layer above to put right once
// nothing is half destroyed (the roots a node's destruction makes, see AncestryGuard) is settled as the outermost
// batch closes, or, for an entity deleted outside any batch, as its deletion ends.
//
// The library runs in one thread, and so do the batches.
class MORVEK_EXPORT DestructionBatch
{
public:
    // Opens a batch, which its destruction closes.
    DestructionBatch();
    ~DestructionBatch();
    DestructionBatch(const DestructionBatch&) = delete;
    DestructionBatch& operator=(const DestructionBatch&) = delete;

    // The settling the layer above does; null for none. Set once, as that layer is loaded.
    static void SetSettling(void (*settle)());
    // Settles unless a batch is open: called as an entity's deletion ends, and by other changes that leave the same
    // to settle.
    static void SettleUnlessOpen()
    {
        if (s_open == 0 && s_settle != nullptr)
        {
            s_settle();
        }
    }

private:
    static unsigned s_open;
    static void (*s_settle)();
};

} // namespace Morvek
