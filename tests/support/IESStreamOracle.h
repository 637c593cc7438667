#pragma once

#include "appearance/IESPhotometry.h"
#include "appearance/IESPhotometryScanner.h"

#include <locale>
#include <sstream>
#include <string>

namespace Morvek::Testing
{

// Numbers 14 to 17 of a file with V = 2 and H = 2 are the four angles, so they show the first four numbers of
// the line that follows this header.
inline const std::string kFourAnglesHeader = "TILT=NONE\n1 1000 1 2 2 1 2 0 0 0\n1 1 100\n";

// The scan's record of the header followed by line (which holds no line end), and whether it was complete.
inline IESPhotometry ScanOfLine(const std::string& line, bool& complete)
{
    const std::string bytes = kFourAnglesHeader + line + "\n";
    IESPhotometryScanner scanner(IESPhotometry{});
    scanner.Scan(bytes.data(), bytes.size());
    IESPhotometry record;
    complete = scanner.Finish(record);
    return record;
}

// What the standard stream conversion of a double in the C locale reads from line, as the scan would record it
// after the header; complete when the line gives four numbers.
inline IESPhotometry StreamReadingOfLine(const std::string& line, bool& complete)
{
    std::istringstream stream(line);
    stream.imbue(std::locale::classic());
    IESPhotometry record;
    record.lumens = 1000;
    double* const angles[] = {&record.firstVerticalAngle, &record.lastVerticalAngle, &record.firstHorizontalAngle,
                              &record.lastHorizontalAngle};
    int count = 0;
    double value = 0;
    while (count < 4 && stream >> value)
    {
        *angles[count++] = value;
    }
    complete = count == 4;
    return record;
}

// Field by field, exactly (0 and -0 alike).
inline bool SameFields(const IESPhotometry& a, const IESPhotometry& b)
{
    return a.firstVerticalAngle == b.firstVerticalAngle && a.lastVerticalAngle == b.lastVerticalAngle &&
           a.firstHorizontalAngle == b.firstHorizontalAngle && a.lastHorizontalAngle == b.lastHorizontalAngle &&
           a.lumens == b.lumens && a.multiplier == b.multiplier;
}

} // namespace Morvek::Testing
