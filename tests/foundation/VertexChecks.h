#pragma once

#include "foundation/CMorvek3DVertex.h"

#include <gtest/gtest.h>

namespace Morvek::Testing
{

// Each coordinate of actual within tolerance of (x, y, z).
inline void ExpectNear(const CMorvek3DVertex& actual, double x, double y, double z, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.X(), x, tolerance);
    EXPECT_NEAR(actual.Y(), y, tolerance);
    EXPECT_NEAR(actual.Z(), z, tolerance);
}

} // namespace Morvek::Testing
