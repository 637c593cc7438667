#pragma once

#include "foundation/CMorvekTextureCoordinate.h"
#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicTable.h"

namespace Morvek
{

// The double-precision storage of texture-coordinate tables: one heap (u, v) pair per element.
class MORVEK_EXPORT CMorvekBasicTextureCoordinatesTable : public CMorvekBasicTable<CMorvekTextureCoordinate>
{
public:
    CMorvekBasicTextureCoordinatesTable();
    CMorvekBasicTextureCoordinatesTable(const CMorvekBasicTextureCoordinatesTable& other);
    CMorvekBasicTextureCoordinatesTable& operator=(const CMorvekBasicTextureCoordinatesTable& other);
    ~CMorvekBasicTextureCoordinatesTable() override;

    // A new, empty storage owned by the caller.
    static CMorvekBasicTextureCoordinatesTable* Create();
    // A new storage of the same class holding copies of this storage's values, owned by the caller.
    virtual CMorvekBasicTextureCoordinatesTable* CreateCopy() const;
};

} // namespace Morvek
