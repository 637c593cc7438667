#pragma once

#include "ComTypes.h"

// The platform's error codes for what the system reports in errno, as its file and registry functions answer
// them, and their result codes.

inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
inline constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;

// The result code of a platform error code (facility 7); 0 stays S_OK.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error)
{
    return error == 0 ? S_OK : MakeHResult((error & 0xFFFFU) | 0x80070000U);
}

namespace MorvekPlatform
{
// The result code for the errno of a failed file operation: a missing path, no permission, a read-only file
// system, a full disk (or quota), a file grown past the size allowed, a loop of links, exhausted memory; E_FAIL
// for anything else.
MORVEK_PLATFORM_EXPORT HRESULT HResultFromErrno(int error);
} // namespace MorvekPlatform
