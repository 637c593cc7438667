#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

// The two matrices of a transform entity: the placement matrix, then the uniformization matrix.
struct MORVEK_EXPORT CMorvekTransformData
{
    CMorvekMatrix matrix;
    CMorvekMatrix uniformizationMatrix;
};

} // namespace Morvek
