#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/CMorvek3DVectorsTable.h"

namespace Morvek
{

// The vertex positions of geometries. Made only by the tables creator, so every one has single-precision storage.
class MORVEK_EXPORT CMorvekVerticiesTable : public CMorvek3DVectorsTable
{
public:
    ~CMorvekVerticiesTable() override;

    // ENTITY_VERTICES_TABLE.
    enumEntityType EntityType() const override;

private:
    friend class CMorvekFloatTablesCreator;

    CMorvekVerticiesTable();
};

} // namespace Morvek
