#pragma once

#include "foundation/CMorvekString.h"

// The exchange folder through which a command hands the document copy and the camera file to the starter, and
// the file operations on its paths.

// The exchange-folder prefix: the environment variable MORVEK_TEMP_DIR unchanged when it is set (even empty),
// else the system temporary folder with "\" separators and one trailing "\". Nothing checks that it names a
// folder.
Morvek::CMorvekString GetTempFolder();
// Whether a file or folder exists at path.
bool FileExists(Morvek::CMorvekString path);
// Removes the file at the normalised path; false when nothing was removed.
bool RemoveFile(Morvek::CMorvekString path);
// path with every "/" turned into "\" and every run of backslashes made one, except the two that open a
// network path ("\\server\share").
Morvek::CMorvekString NormalizeSeparators(Morvek::CMorvekString path);
