#include "Module.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <mutex>
#include <set>
#include <string>

namespace
{
thread_local DWORD t_last_error = 0;

std::mutex g_mutex;
std::set<HMODULE>& RefusedModules()
{
    static std::set<HMODULE> modules;
    return modules;
}

// A glibc library handle is its link map entry, so both name the same module.
link_map* LinkMapOf(HMODULE module)
{
    return reinterpret_cast<link_map*>(module);
}
} // namespace

DWORD GetLastError()
{
    return t_last_error;
}

void SetLastError(DWORD error)
{
    t_last_error = error;
}

HMODULE MorvekPlatform::ModuleOfAddress(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
    {
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(map);
}

void MorvekPlatform::ReportLibraryEntry(HMODULE module, bool accepted)
{
    const std::lock_guard lock(g_mutex);
    if (accepted)
    {
        RefusedModules().erase(module);
    }
    else
    {
        RefusedModules().insert(module);
    }
}

HMODULE LoadLibrary(const char* path)
{
    if (path == nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // A path with a folder is made absolute, so that the module's file name (which the loader keeps as it was
    // given) stays a full path that still names the library once the current folder has changed.
    std::string file = path;
    std::error_code error;
    if (file.find('/') != std::string::npos)
    {
        const std::filesystem::path absolute = std::filesystem::absolute(file, error);
        if (!error)
        {
            file = absolute.string();
        }
    }
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto* module = static_cast<HMODULE>(handle);
    bool refused = false;
    {
        const std::lock_guard lock(g_mutex);
        refused = RefusedModules().count(module) != 0;
    }
    if (refused)
    {
        {
            // Another library may later be loaded under the same handle.
            const std::lock_guard lock(g_mutex);
            RefusedModules().erase(module);
        }
        dlclose(handle);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return module;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (module == nullptr || name == nullptr)
    {
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

DWORD GetModuleFileName(HMODULE module, char* path, DWORD size)
{
    if (module == nullptr || path == nullptr || size == 0)
    {
        return 0;
    }
    const char* name = LinkMapOf(module)->l_name;
    const std::size_t length = name == nullptr ? 0 : std::strlen(name);
    if (length == 0 || length + 1 > size)
    {
        return 0;
    }
    std::memcpy(path, name, length + 1);
    return static_cast<DWORD>(length);
}
