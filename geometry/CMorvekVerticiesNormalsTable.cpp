/*
 * Makes normals tables for documents, tells the entity kinds how to make one, and negates a
 * table's normals in place. A table comes either from the process-wide creator, which the
 * registered maker also uses, or straight from the constructor followed by Store.
 */
#include "geometry/CMorvekVerticiesNormalsTable.h"

#include "foundation/CMorvekEntityKinds.h"
#include "geometry/CMorvekTablesCreator.h"

namespace Morvek
{

namespace
{

// New documents and readers take their normals tables from the process-wide tables creator.
CMorvekVerticiesNormalsTable* MakeVerticiesNormalsTable(CMorvekDocument* document)
{
    return CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(document);
}

const CMorvekEntityKinds::Registrar<CMorvekVerticiesNormalsTable, &MakeVerticiesNormalsTable>
    kVerticiesNormalsTableKind(ENTITY_VERTICES_NORMALS_TABLE, "CMorvekVerticiesNormalsTable");

} // namespace

CMorvekVerticiesNormalsTable::CMorvekVerticiesNormalsTable() = default;

CMorvekVerticiesNormalsTable::~CMorvekVerticiesNormalsTable() = default;

CMorvekVerticiesNormalsTable* CMorvekVerticiesNormalsTable::Create(CMorvekDocument* document, bool use_tables_creator)
{
    if (use_tables_creator)
    {
        return CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(document);
    }
    auto* table = new CMorvekVerticiesNormalsTable();
    // Nothing owns the new table until Store succeeds, so a refused one is deleted here instead of
    // leaking.
    if (!table->Store(document))
    {
        delete table;
        return nullptr;
    }
    return table;
}

enumEntityType CMorvekVerticiesNormalsTable::EntityType() const
{
    return ENTITY_VERTICES_NORMALS_TABLE;
}

void CMorvekVerticiesNormalsTable::FlipNormals()
{
    const std::uint64_t count = Size();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // A copy, so that all three components are read before ModifyAt writes to the same entry.
        const CMorvek3DVertex normal = *At(i);
        ModifyAt(i, CMorvek3DVertex(-1.0 * normal.X(), -1.0 * normal.Y(), -1.0 * normal.Z()));
    }
}

} // namespace Morvek
