#pragma once

#include <cstdint>

namespace Morvek
{

// How a camera projects. Records store it as an unsigned and a reader keeps whatever number it finds, so the
// underlying type is fixed: every value a file can hold is a well-defined enumCameraType, and operations that
// know neither kind leave such a camera alone.
enum enumCameraType : uint32_t
{
    CameraPerspective = 0,
    CameraParallel = 1
};

} // namespace Morvek
