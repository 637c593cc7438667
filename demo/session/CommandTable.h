#pragma once

#include "platform/ComTypes.h"

// What each of the seven buttons hands to the starter, as the demo and the end-to-end tests expect it.

enum class Copy
{
    None,   // nothing saved, nothing but the option handed on
    Native, // the document's own format and a camera file
    Step,   // a STEP copy and no camera file
};

struct Command
{
    LONG index;
    const char* option;
    Copy copy;
    // The arguments end with "-wait": the starter takes it off and stays until the scene application ends.
    bool starter_waits;
};

constexpr Command kCommands[] = {
    {0, "-extExport", Copy::Native, true}, {1, "-extExportiPad", Copy::Native, true},
    {2, "-pdfExport", Copy::Native, true}, {3, "-pdfSettings", Copy::None, false},
    {4, "-mini", Copy::Native, false},     {5, "-render", Copy::Native, true},
    {6, "-mini", Copy::Step, false},
};
