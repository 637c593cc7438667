#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/CMorvekTablesCreator.h"

namespace Morvek
{

// The tables creator whose tables hold single-precision values. Each table owns the storage installed in it.
class MORVEK_EXPORT CMorvekFloatTablesCreator final : public CMorvekTablesCreator
{
public:
    CMorvekFloatTablesCreator() = default;
    ~CMorvekFloatTablesCreator() = default;

    CMorvekVerticiesTable* CreateFloatVerticiesTable(CMorvekDocument* document) override;
    CMorvekVerticiesNormalsTable* CreateFloatVerticiesNormalsTable(CMorvekDocument* document) override;
    CMorvekTextureCoordinatesTable* CreateFloatTextureCoordinatesTable(CMorvekDocument* document) override;

private:
    // Stored first, so that the table has its index and name, then given its single-precision storage.
    template <class Table, class Storage> static Table* CreateStoredTable(CMorvekDocument* document);
};

} // namespace Morvek
