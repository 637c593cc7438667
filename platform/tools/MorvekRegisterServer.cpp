// Registers or unregisters an in-process server library, as the system's own registration program does: loads
// the library and calls its DllRegisterServer (or, with "-u", its DllUnregisterServer), which writes the classes
// root named by MORVEK_REGISTRY_FILE (else the user's default registry file).
//   MorvekRegisterServer [-u] <library>
// The library is named as for LoadLibrary: a path, or a bare name found through the library search path; the
// registration names it by its full path either way. Prints what happened and exits with
//   0 done, 1 wrong arguments, 3 the library cannot be loaded, 4 it lacks the entry point, 5 the entry point failed
// (the message then gives its HRESULT, and what the server's error object says of it: which file, what went wrong).
#include "platform/ComTypes.h"
#include "platform/Module.h"
#include "platform/OleAuto.h"
#include "platform/SystemErrors.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
enum ExitCode
{
    kDone = 0,
    kWrongArguments = 1,
    kCannotLoad = 3,
    kNoEntryPoint = 4,
    kEntryPointFailed = 5,
};

struct KnownResult
{
    HRESULT hr;
    const char* name;
    const char* meaning;
};

// What a server's registration can answer.
constexpr KnownResult kKnownResults[] = {
    {E_FAIL, "E_FAIL", "unspecified failure"},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "access is denied"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "not enough memory"},
    {E_INVALIDARG, "E_INVALIDARG", "an argument is not valid"},
    {E_UNEXPECTED, "E_UNEXPECTED", "unexpected failure"},
    {E_NOTIMPL, "E_NOTIMPL", "not implemented"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION", "the registration script is not valid"},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "ERROR_PATH_NOT_FOUND", "the path cannot be found"},
    {HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT), "ERROR_WRITE_PROTECT", "the file system is read-only"},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "ERROR_DISK_FULL", "there is not enough space on the disk"},
    {HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "ERROR_FILE_TOO_LARGE", "the file is larger than allowed"},
    {HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT), "ERROR_REGISTRY_CORRUPT", "the registry file is malformed"},
    {HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME), "ERROR_CANT_RESOLVE_FILENAME",
     "the file's name cannot be resolved"},
};

const KnownResult* Known(HRESULT hr)
{
    for (const KnownResult& known : kKnownResults)
    {
        if (known.hr == hr)
        {
            return &known;
        }
    }
    return nullptr;
}

std::string Code(HRESULT hr)
{
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(hr));
    return code;
}

// The result alone: its code, with its name and meaning when it is known ("0x80070005 (E_ACCESSDENIED: access is
// denied)").
std::string Describe(HRESULT hr)
{
    const KnownResult* known = Known(hr);
    return known == nullptr ? Code(hr) : Code(hr) + " (" + known->name + ": " + known->meaning + ")";
}

// The result after a description that says what it means: its code, and its name when it is known.
std::string Name(HRESULT hr)
{
    const KnownResult* known = Known(hr);
    return known == nullptr ? Code(hr) : Code(hr) + " " + known->name;
}

int Usage()
{
    std::fprintf(stderr, "usage: MorvekRegisterServer [-u] <library>\n"
                         "Registers the in-process server library (with -u: unregisters it).\n");
    return kWrongArguments;
}
} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-u") == 0 && !unregister)
        {
            unregister = true;
        }
        else if (library == nullptr && argv[i][0] != 0 && argv[i][0] != '-')
        {
            library = argv[i];
        }
        else
        {
            return Usage();
        }
    }
    if (library == nullptr)
    {
        return Usage();
    }

    const HMODULE module = LoadLibrary(library);
    if (module == nullptr)
    {
        const DWORD error = GetLastError();
        std::fprintf(stderr, "MorvekRegisterServer: %s cannot be loaded: %s (error %u).\n", library,
                     error == ERROR_DLL_INIT_FAILED ? "its library entry refused the load"
                                                    : "it is missing or no library",
                     static_cast<unsigned>(error));
        return kCannotLoad;
    }
    char path[4096] = {};
    const char* shown = GetModuleFileName(module, path, sizeof(path)) != 0 ? path : library;
    const char* entry_name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto entry_point = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, entry_name));
    if (entry_point == nullptr)
    {
        std::fprintf(stderr, "MorvekRegisterServer: %s has no entry point %s.\n", shown, entry_name);
        return kNoEntryPoint;
    }
    const HRESULT hr = entry_point();
    if (FAILED(hr))
    {
        // Said as the system's own tools say it: the file and what went wrong first, then the result code.
        const std::string description = MorvekPlatform::TakeErrorDescription();
        if (description.empty())
        {
            std::fprintf(stderr, "MorvekRegisterServer: %s in %s failed: %s.\n", entry_name, shown,
                         Describe(hr).c_str());
        }
        else
        {
            std::fprintf(stderr, "MorvekRegisterServer: %s in %s failed: %s (%s).\n", entry_name, shown,
                         description.c_str(), Name(hr).c_str());
        }
        return kEntryPointFailed;
    }
    std::printf("%s in %s succeeded.\n", entry_name, shown);
    return kDone;
}
