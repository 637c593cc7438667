#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekDocument;
class CMorvekTextureCoordinatesTable;
class CMorvekVerticiesNormalsTable;
class CMorvekVerticiesTable;

// The maker of vertices, vertex-normals and texture-coordinates tables. Each operation stores the new table in the
// document (the active one when null), which owns it, and answers null when the document does not take it.
class MORVEK_EXPORT CMorvekTablesCreator
{
public:
    // The creator in tablesCreatorInstance; while that is null, the single-precision creator is installed there
    // first. It is kept until the process ends.
    static CMorvekTablesCreator* Instance();

    virtual CMorvekVerticiesTable* CreateFloatVerticiesTable(CMorvekDocument* document) = 0;
    virtual CMorvekVerticiesNormalsTable* CreateFloatVerticiesNormalsTable(CMorvekDocument* document) = 0;
    virtual CMorvekTextureCoordinatesTable* CreateFloatTextureCoordinatesTable(CMorvekDocument* document) = 0;

protected:
    CMorvekTablesCreator() = default;
    // Creators are never deleted through this class.
    ~CMorvekTablesCreator() = default;
};

// The process-wide creator in use, null until its first user installs one (see CMorvekTablesCreator::Instance).
MORVEK_EXPORT extern CMorvekTablesCreator* tablesCreatorInstance;

} // namespace Morvek
