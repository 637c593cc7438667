#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/CMorvek3DVectorsTable.h"

namespace Morvek
{

class CMorvekDocument;

// The vertex normals of geometries, stored as plain vectors.
class MORVEK_EXPORT CMorvekVerticiesNormalsTable : public CMorvek3DVectorsTable
{
public:
    ~CMorvekVerticiesNormalsTable() override;

    // A new table stored in the document (the active one when null), owned by it: with single-precision storage
    // through the tables creator, or with double-precision storage. Null when the document does not take it.
    static CMorvekVerticiesNormalsTable* Create(CMorvekDocument* document, bool use_tables_creator);

    // ENTITY_VERTICES_NORMALS_TABLE.
    enumEntityType EntityType() const override;

    // Negates every component of every normal (0 becomes -0); twice restores the values exactly.
    void FlipNormals();

protected:
    friend class CMorvekFloatTablesCreator;

    CMorvekVerticiesNormalsTable();
};

} // namespace Morvek
