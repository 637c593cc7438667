/*
 * Keeps a list of type libraries keyed by id and exact version, guarded by a mutex. The list holds
 * one reference to each library, and LoadRegTypeLib gives its caller another.
 */
#include "OleAuto.h"

#include <mutex>
#include <vector>

namespace
{
struct RegisteredLibrary
{
    GUID id;
    WORD major;
    WORD minor;
    ITypeLib* library;
};

std::mutex g_mutex;
std::vector<RegisteredLibrary>& Libraries()
{
    static std::vector<RegisteredLibrary> libraries;
    return libraries;
}

// Call with g_mutex held, and keep it while using the iterator, which a change to the list can
// invalidate.
std::vector<RegisteredLibrary>::iterator Find(REFGUID id, WORD major, WORD minor)
{
    auto& libraries = Libraries();
    for (auto it = libraries.begin(); it != libraries.end(); ++it)
    {
        if (it->id == id && it->major == major && it->minor == minor)
        {
            return it;
        }
    }
    return libraries.end();
}
} // namespace

void MorvekPlatform::RegisterTypeLibrary(REFGUID library_id, WORD major, WORD minor, ITypeLib* library)
{
    ITypeLib* previous = nullptr;
    {
        const std::lock_guard lock(g_mutex);
        const auto found = Find(library_id, major, minor);
        if (found != Libraries().end())
        {
            previous = found->library;
            Libraries().erase(found);
        }
        if (library != nullptr)
        {
            library->AddRef();
            Libraries().push_back({library_id, major, minor, library});
        }
    }
    // Released outside the lock, as the last release may run the library's own code, which could
    // call back in here. The new reference is already taken, so registering the same library again
    // keeps it alive.
    if (previous != nullptr)
    {
        previous->Release();
    }
}

HRESULT LoadRegTypeLib(REFGUID library_id, WORD major, WORD minor, LCID /*locale*/, ITypeLib** library)
{
    if (library == nullptr)
    {
        return E_POINTER;
    }
    const std::lock_guard lock(g_mutex);
    const auto found = Find(library_id, major, minor);
    if (found == Libraries().end())
    {
        *library = nullptr;
        return TYPE_E_LIBNOTREGISTERED;
    }
    // Taken under the lock, so a concurrent replacement cannot release the library first.
    found->library->AddRef();
    *library = found->library;
    return S_OK;
}
