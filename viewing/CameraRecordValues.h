#pragma once

#include <cstdint>

// What the camera value and the camera node share: the file versions that changed their records and the values
// a new camera starts with.
namespace Morvek::CameraRecordValues
{

// Files from this version hold the view (or scene-node) and projection records instead of the camera's vectors.
inline constexpr std::uint32_t kVersionWithRecords = 10011;
// Files from this version hold the depth-of-field fields.
inline constexpr std::uint32_t kVersionWithDepthOfField = 10065;

inline constexpr double kDefaultDistance = 1.0;
inline constexpr double kDefaultDOFDistance = 5.0;
inline constexpr double kDefaultDOFFStop = 1.4;

} // namespace Morvek::CameraRecordValues
