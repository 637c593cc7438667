#include "geometry/CMorvekVerticiesTable.h"

namespace Morvek
{

CMorvekVerticiesTable::CMorvekVerticiesTable() = default;

CMorvekVerticiesTable::~CMorvekVerticiesTable() = default;

enumEntityType CMorvekVerticiesTable::EntityType() const
{
    return ENTITY_VERTICES_TABLE;
}

} // namespace Morvek
