/*
 * Nested batches share one counter, lowered before the hook runs, so a batch opened during
 * settling settles again as it closes.
 */
#include "foundation/DestructionBatch.h"

namespace Morvek
{

unsigned DestructionBatch::s_open = 0;
void (*DestructionBatch::s_settle)() = nullptr;

DestructionBatch::DestructionBatch()
{
    ++s_open;
}

DestructionBatch::~DestructionBatch()
{
    if (--s_open == 0 && s_settle != nullptr)
    {
        s_settle();
    }
}

void DestructionBatch::SetSettling(void (*settle)())
{
    s_settle = settle;
}

} // namespace Morvek
