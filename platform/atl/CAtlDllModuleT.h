#pragma once

#include "../CRegistrar.h"
#include "../Resources.h"
#include "CAtlModule.h"

#include <string>
#include <vector>

// One creatable class of a module: its class id, the maker of its class factory and the update of its
// registration.
struct AtlObjectMapEntry
{
    const CLSID* clsid;
    HRESULT (*create_class_factory)(REFIID riid, void** result);
    HRESULT (*update_registry)(BOOL do_register);
};

namespace AtlDetail
{
// Hidden: each library has an object map of its own.
__attribute__((visibility("hidden"))) inline std::vector<AtlObjectMapEntry>& ObjectMap()
{
    static std::vector<AtlObjectMapEntry> entries;
    return entries;
}

struct ObjectMapAdder
{
    explicit ObjectMapAdder(const AtlObjectMapEntry& entry) { ObjectMap().push_back(entry); }
};
} // namespace AtlDetail

// Adds class to the module's object map when the library is loaded.
#define OBJECT_ENTRY_AUTO(clsid, class)                                                                                \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] const AtlDetail::ObjectMapAdder object_map_entry_##class(AtlObjectMapEntry{                       \
        &(clsid), &class ::CreateClassFactory, &class ::UpdateRegistry});                                              \
    }

// The registration of a class is the registrar script of resource id (type "REGISTRY") of the module.
#define DECLARE_REGISTRY_RESOURCEID(id)                                                                                \
    static HRESULT UpdateRegistry(BOOL do_register)                                                                    \
    {                                                                                                                  \
        return static_cast<CAtlDllModuleBase*>(AtlModule())->UpdateRegistryFromResource(id, do_register);              \
    }

// The module of an in-process server library.
class CAtlDllModuleBase : public CAtlModule
{
public:
    // Runs the registrar script of resource id with %MODULE% the full path of the library file.
    HRESULT UpdateRegistryFromResource(UINT id, BOOL do_register)
    {
        const HRSRC resource = FindResource(m_hInstance, id, RT_REGISTRY);
        if (resource == nullptr)
        {
            return E_FAIL;
        }
        const auto* text = static_cast<const char*>(LockResource(m_hInstance, resource));
        char path[4096];
        if (GetModuleFileName(m_hInstance, path, sizeof(path)) == 0)
        {
            return E_FAIL;
        }
        // The path is put between quotes in the script, so a quote in it is doubled.
        std::string module_path;
        for (const char* c = path; *c != 0; ++c)
        {
            module_path += *c;
            if (*c == '\'')
            {
                module_path += '\'';
            }
        }
        return MorvekPlatform::CRegistrar::Run(std::string_view(text, SizeofResource(m_hInstance, resource)),
                                               do_register != FALSE, {{"MODULE", module_path}});
    }
};

template <class T> class CAtlDllModuleT : public CAtlDllModuleBase
{
public:
    // FALSE for the process attach when the module's initialisation failed.
    BOOL DllMain(DWORD reason, void* /*reserved*/)
    {
        if (reason == DLL_PROCESS_ATTACH && m_bInitFailed)
        {
            return FALSE;
        }
        return TRUE;
    }

    HRESULT DllCanUnloadNow() { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** result)
    {
        if (result == nullptr)
        {
            return E_POINTER;
        }
        *result = nullptr;
        m_object_map_section.Lock();
        HRESULT (*create)(REFIID, void**) = nullptr;
        for (const AtlObjectMapEntry& entry : AtlDetail::ObjectMap())
        {
            if (*entry.clsid == rclsid)
            {
                create = entry.create_class_factory;
                break;
            }
        }
        m_object_map_section.Unlock();
        return create == nullptr ? CLASS_E_CLASSNOTAVAILABLE : create(riid, result);
    }

    // Registers every class of the object map; no type library is registered by this stand-in.
    HRESULT DllRegisterServer(BOOL /*register_type_library*/ = TRUE) { return UpdateAll(TRUE); }
    HRESULT DllUnregisterServer(BOOL /*unregister_type_library*/ = TRUE) { return UpdateAll(FALSE); }

private:
    HRESULT UpdateAll(BOOL do_register)
    {
        for (const AtlObjectMapEntry& entry : AtlDetail::ObjectMap())
        {
            const HRESULT hr = entry.update_registry(do_register);
            if (FAILED(hr))
            {
                return hr;
            }
        }
        return S_OK;
    }
};
