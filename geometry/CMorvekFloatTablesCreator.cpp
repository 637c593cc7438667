/*
 * Builds tables that hold floats, through one template that the three public methods call with
 * different table and storage types. Vertices and normals use the same storage class, and texture
 * coordinates have their own.
 */
#include "geometry/CMorvekFloatTablesCreator.h"

#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <memory>

namespace Morvek
{

template <class Table, class Storage> Table* CMorvekFloatTablesCreator::CreateStoredTable(CMorvekDocument* document)
{
    // Owns the table until release, so a failed Store destroys it and the caller gets null.
    auto table = std::unique_ptr<Table>(new Table());
    if (!table->Store(document))
    {
        return nullptr;
    }
    // The table is still empty at this point, so no values have to be carried over into the new
    // storage.
    table->AdoptBasicTable(std::make_unique<Storage>());
    return table.release();
}

CMorvekVerticiesTable* CMorvekFloatTablesCreator::CreateFloatVerticiesTable(CMorvekDocument* document)
{
    return CreateStoredTable<CMorvekVerticiesTable, CMorvekBasicFloatVerticesTable>(document);
}

CMorvekVerticiesNormalsTable* CMorvekFloatTablesCreator::CreateFloatVerticiesNormalsTable(CMorvekDocument* document)
{
    return CreateStoredTable<CMorvekVerticiesNormalsTable, CMorvekBasicFloatVerticesTable>(document);
}

CMorvekTextureCoordinatesTable* CMorvekFloatTablesCreator::CreateFloatTextureCoordinatesTable(CMorvekDocument* document)
{
    return CreateStoredTable<CMorvekTextureCoordinatesTable, CMorvekBasicFloatTextureCoordinatesTable>(document);
}

} // namespace Morvek
