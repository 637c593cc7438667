#pragma once

#include "foundation/MorvekExport.h"

#include <string>

namespace Morvek
{

// The one way from the library's file names to the file system. Stored names keep whatever separators they were
// given ("\" or "/" alike, any Unicode); only here do they become what the file system takes.

// The path as the file system takes it: every "\" becomes "/", the text UTF-8.
MORVEK_EXPORT std::string FileSystemPath(const std::wstring& path);
// True when the path names a regular file this process may read. Nothing is opened, so a FIFO or device cannot
// block the probe.
MORVEK_EXPORT bool IsReadableFile(const std::wstring& path);
// The same probe for a path already in the file system's form.
MORVEK_EXPORT bool IsReadableFileSystemPath(const std::string& native);
// Opens the path for reading when it names a regular file, and answers the file descriptor, which the caller
// closes; -1 for a missing file, a folder, a FIFO, a device or a file that cannot be read. Never blocks on what
// it refuses.
MORVEK_EXPORT int OpenReadableFile(const std::wstring& path);

} // namespace Morvek
