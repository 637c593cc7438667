#pragma once

#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

struct IESPhotometry;

// Reads the lumens per lamp and the first and last vertical and horizontal angles of the IES photometric file
// into record, which the caller presets (IESPhotometry's defaults); the scan is IESPhotometryScanner's. The name is
// used as stored, "\" and "/" alike. Only a regular file that can be read is opened; a read error ends the file.
// False, with record untouched, when the file cannot be opened; false, with the fields found filled, when the
// file lacks a number the record needs; true otherwise.
MORVEK_EXPORT bool ReadIESFile(IESPhotometry& record, CMorvekString file_name);

} // namespace Morvek
