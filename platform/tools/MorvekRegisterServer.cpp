// Registers or unregisters an in-process server library, as the system's own registration program does: loads
// the library and calls its DllRegisterServer (or, with "-u", its DllUnregisterServer), which writes the classes
// root named by MORVEK_REGISTRY_FILE (else the user's default registry file).
//   MorvekRegisterServer [-u] <library>
// The library is named as for LoadLibrary: a path, or a bare name found through the library search path; the
// registration names it by its full path either way. Prints what happened and exits with
//   0 done, 1 wrong arguments, 3 the library cannot be loaded, 4 it lacks the entry point, 5 the entry point failed
// (the message then gives its HRESULT).
#include "platform/ComTypes.h"
#include "platform/Module.h"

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
    {E_FAIL, "E_FAIL", "unspecified failure (the registry file cannot be read)"},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "access is denied (the registry file cannot be written)"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "not enough memory"},
    {E_INVALIDARG, "E_INVALIDARG", "an argument is not valid"},
    {E_UNEXPECTED, "E_UNEXPECTED", "unexpected failure"},
    {E_NOTIMPL, "E_NOTIMPL", "not implemented"},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION", "the registration script is not valid"},
};

std::string Describe(HRESULT hr)
{
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(hr));
    for (const KnownResult& known : kKnownResults)
    {
        if (known.hr == hr)
        {
            return std::string(code) + " (" + known.name + ": " + known.meaning + ")";
        }
    }
    return code;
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
        std::fprintf(stderr, "MorvekRegisterServer: %s in %s failed: %s.\n", entry_name, shown, Describe(hr).c_str());
        return kEntryPointFailed;
    }
    std::printf("%s in %s succeeded.\n", entry_name, shown);
    return kDone;
}
