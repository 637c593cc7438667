#include "geometry/CMorvekVerticiesTable.h"

#include "foundation/CMorvekEntityKinds.h"
#include "geometry/CMorvekTablesCreator.h"

namespace Morvek
{

namespace
{

// New documents and readers take their vertices tables from the process-wide tables creator.
CMorvekVerticiesTable* MakeVerticiesTable(CMorvekDocument* document)
{
    return CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(document);
}

const CMorvekEntityKinds::Registrar<CMorvekVerticiesTable, &MakeVerticiesTable>
    kVerticiesTableKind(ENTITY_VERTICES_TABLE, "CMorvekVerticiesTable");

} // namespace

CMorvekVerticiesTable::CMorvekVerticiesTable() = default;

CMorvekVerticiesTable::~CMorvekVerticiesTable() = default;

enumEntityType CMorvekVerticiesTable::EntityType() const
{
    return ENTITY_VERTICES_TABLE;
}

} // namespace Morvek
