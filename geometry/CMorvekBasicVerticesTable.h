#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicTable.h"

namespace Morvek
{

// The double-precision storage of vertex and normal tables: one heap vertex per element.
class MORVEK_EXPORT CMorvekBasicVerticesTable : public CMorvekBasicTable<CMorvek3DVertex>
{
public:
    CMorvekBasicVerticesTable();
    CMorvekBasicVerticesTable(const CMorvekBasicVerticesTable& other);
    CMorvekBasicVerticesTable& operator=(const CMorvekBasicVerticesTable& other);
    ~CMorvekBasicVerticesTable() override;

    // A new, empty storage owned by the caller.
    static CMorvekBasicVerticesTable* Create();
    // A new storage of the same class holding copies of this storage's values, owned by the caller.
    virtual CMorvekBasicVerticesTable* CreateCopy() const;
};

} // namespace Morvek
