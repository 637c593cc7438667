#include "Module.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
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

// The file mapped at address, as the kernel names it in the process's map: its canonical absolute path, whatever
// name the loader was given (a bare name found through the library search path, a relative path, a link). Empty
// when no file is mapped there.
std::string MappedFileAt(const void* address)
{
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        // "start-end permissions offset device inode path"; the path begins after the blanks that follow the
        // inode and may hold blanks itself.
        unsigned long long start = 0;
        unsigned long long end = 0;
        int path_start = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %n", &start, &end, &path_start) < 2 ||
            wanted < start || wanted >= end)
        {
            continue;
        }
        const std::string_view mapped = std::string_view(line).substr(static_cast<std::size_t>(path_start));
        if (mapped.empty() || mapped.front() != '/')
        {
            return std::string();
        }
        // The map writes a line feed of a name as "\012".
        std::string path;
        for (std::size_t i = 0; i < mapped.size(); ++i)
        {
            if (mapped.substr(i, 4) == "\\012")
            {
                path += '\n';
                i += 3;
                continue;
            }
            path += mapped[i];
        }
        return path;
    }
    return std::string();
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
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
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
    // The loader keeps the name it was given, which may be relative or a link; the dynamic section lies in the
    // module's file, whose mapping names it in full.
    const std::string name = MappedFileAt(LinkMapOf(module)->l_ld);
    if (name.empty() || name.size() + 1 > size)
    {
        return 0;
    }
    std::memcpy(path, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
}
