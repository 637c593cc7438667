#pragma once

namespace Morvek
{

// What the library takes from an IES photometric file: the lumens per lamp and the first and last vertical and
// horizontal angles. A default record holds the presets a file that lacks a field leaves in place.
struct IESPhotometry
{
    double firstVerticalAngle = 0.0;
    double lastVerticalAngle = 0.0;
    double firstHorizontalAngle = 0.0;
    double lastHorizontalAngle = 0.0;
    double lumens = 3000.0;
    // Never read from a file; the caller's factor for the lumens.
    double multiplier = 1.0;
};

} // namespace Morvek
