/*
 * Hands out one process-wide tables creator, falling back to a function-local static when none has
 * been installed before the call.
 */
#include "geometry/CMorvekTablesCreator.h"

#include "geometry/CMorvekFloatTablesCreator.h"

namespace Morvek
{

CMorvekTablesCreator* tablesCreatorInstance = nullptr;

CMorvekTablesCreator* CMorvekTablesCreator::Instance()
{
    if (tablesCreatorInstance == nullptr)
    {
        static CMorvekFloatTablesCreator creator;
        tablesCreatorInstance = &creator;
    }
    return tablesCreatorInstance;
}

} // namespace Morvek
