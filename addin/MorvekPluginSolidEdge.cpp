// The library's entry and its four in-process server entry points.
#include "AddInResources.h"
#include "CAddInModule.h"
#include "HostErrors.h"
#include "foundation/MorvekExport.h"

// Defined in this file, ahead of the library entry below, so that it is built before the entry first runs.
CAddInModule g_add_in_module;

namespace
{
// Runs registration work under the system default locale, restoring the caller's locale on every path; exhausted
// memory is answered, never thrown through the entry point.
template <class Work> HRESULT UnderSystemLocale(Work work)
{
    const LCID saved = GetThreadLocale();
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    const HRESULT hr = CatchHostErrors(work);
    SetThreadLocale(saved);
    return hr;
}
} // namespace

extern "C"
{
    // Stores the instance handle whatever the reason; refuses the process attach when the module's
    // initialisation failed. Not exported: the platform's loader learns its answer from the library's load.
    BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved)
    {
        g_add_in_module.SetResourceInstance(instance);
        return g_add_in_module.DllMain(reason, reserved);
    }

    MORVEK_EXPORT HRESULT DllCanUnloadNow()
    {
        return g_add_in_module.DllCanUnloadNow();
    }

    MORVEK_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** object)
    {
        return g_add_in_module.DllGetClassObject(rclsid, riid, object);
    }

    MORVEK_EXPORT HRESULT DllRegisterServer()
    {
        return UnderSystemLocale([] { return g_add_in_module.DllRegisterServer(FALSE); });
    }

    MORVEK_EXPORT HRESULT DllUnregisterServer()
    {
        return UnderSystemLocale(
            []
            {
                const HRESULT hr = g_add_in_module.DllUnregisterServer(FALSE);
                return FAILED(hr) ? hr : S_OK;
            });
    }
}

namespace
{
// The library entry: runs when the library is loaded (and again when it is unloaded), after the module object,
// which is defined earlier in this file.
class CLibraryEntry
{
public:
    CLibraryEntry() : m_module(MorvekPlatform::ModuleOfAddress(reinterpret_cast<const void*>(&DllCanUnloadNow)))
    {
        MorvekPlatform::RegisterModuleResources(m_module, &g_add_in_resources);
        MorvekPlatform::ReportLibraryEntry(m_module, DllMain(m_module, DLL_PROCESS_ATTACH, nullptr) != FALSE);
    }
    ~CLibraryEntry()
    {
        DllMain(m_module, DLL_PROCESS_DETACH, nullptr);
        MorvekPlatform::RegisterModuleResources(m_module, nullptr);
    }
    CLibraryEntry(const CLibraryEntry&) = delete;
    CLibraryEntry& operator=(const CLibraryEntry&) = delete;

private:
    HMODULE m_module;
};

const CLibraryEntry g_library_entry;
} // namespace
