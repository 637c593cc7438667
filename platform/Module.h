#pragma once

#include "ComTypes.h"

#include <cstddef>

// Loaded libraries. A module handle is the handle of the loaded shared object; its instance handle is the same.
struct ModuleHandle;
using HMODULE = ModuleHandle*;
using HINSTANCE = HMODULE;
using FARPROC = void (*)();

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

// Loads the library at path (UTF-8). Null when it cannot be loaded or when its library entry refused the process
// attach (GetLastError then tells which); a refused library is unloaded again.
MORVEK_PLATFORM_EXPORT HMODULE LoadLibrary(const char* path);
// The exported function name of module, or null.
MORVEK_PLATFORM_EXPORT FARPROC GetProcAddress(HMODULE module, const char* name);
// Writes the canonical absolute path of module's file (UTF-8) into path, which holds size bytes, however the
// library was named when it was loaded; answers the length written without the terminator, 0 when it does not
// fit or module is unknown.
MORVEK_PLATFORM_EXPORT DWORD GetModuleFileName(HMODULE module, char* path, DWORD size);
MORVEK_PLATFORM_EXPORT DWORD GetLastError();
MORVEK_PLATFORM_EXPORT void SetLastError(DWORD error);

namespace MorvekPlatform
{
// The handle of the loaded library that contains address, for a library entry to learn its own instance handle.
MORVEK_PLATFORM_EXPORT HMODULE ModuleOfAddress(const void* address);
// Called by a library's entry when the library is loaded: records whether it accepted the process attach, which
// LoadLibrary checks once loading has finished.
MORVEK_PLATFORM_EXPORT void ReportLibraryEntry(HMODULE module, bool accepted);
} // namespace MorvekPlatform
