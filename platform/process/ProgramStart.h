#pragma once

#include "CChildProgram.h"

#include <string>
#include <vector>

// Starting another program with its arguments as exact bytes. The toolkit's process start takes its arguments as
// text and encodes them again, which changes a file name whose bytes are not UTF-8; these start functions hand
// the bytes on as they are.
namespace MorvekProcess
{

// Start a program file at program_path (not searched for along PATH) with arguments, each handed over as exactly
// these bytes, and with this process's environment; its standard input, output and error are the null device.
// They answer once the program runs.

// Starts the program as a child of this process, held through a handle on its process taken as it starts (see
// CChildProgram). Answers no program (IsHeld false), with errno telling why, when it cannot be started (no such
// file, no program, no permission).
CChildProgram StartChildProgram(const std::string& program_path, const std::vector<std::string>& arguments);
// Starts the program left to the system at once: in a session of its own and no child of this process, so that
// nothing waits for it and nothing is left of it here when it ends. False, with errno telling why, when it cannot
// be started.
bool StartDetachedProgram(const std::string& program_path, const std::vector<std::string>& arguments);

} // namespace MorvekProcess
