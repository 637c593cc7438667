#pragma once

#include "../Module.h"
#include "CComObjectRootEx.h"

// The module object's base: the count of live objects and server locks, the instance handle and the state of
// its initialisation. Each library has its own module, found through AtlModule().
class CAtlModule
{
public:
    CAtlModule() noexcept;
    CAtlModule(const CAtlModule&) = delete;
    CAtlModule& operator=(const CAtlModule&) = delete;
    virtual ~CAtlModule();

    LONG Lock() noexcept
    {
        m_lock_section.Lock();
        const LONG count = ++m_nLockCnt;
        m_lock_section.Unlock();
        return count;
    }
    LONG Unlock() noexcept
    {
        m_lock_section.Lock();
        const LONG count = --m_nLockCnt;
        m_lock_section.Unlock();
        return count;
    }
    LONG GetLockCount() const noexcept { return m_nLockCnt; }

    HINSTANCE GetResourceInstance() const noexcept { return m_hInstance; }
    void SetResourceInstance(HINSTANCE instance) noexcept { m_hInstance = instance; }

protected:
    CComCriticalSection m_lock_section;
    CComCriticalSection m_object_map_section;
    LONG m_nLockCnt = 0;
    HINSTANCE m_hInstance = nullptr;
    bool m_bInitFailed = false;
};

namespace AtlDetail
{
// Hidden so that every library that includes this header has a module pointer of its own.
__attribute__((visibility("hidden"))) inline CAtlModule* g_module = nullptr;
} // namespace AtlDetail

inline CAtlModule* AtlModule() noexcept
{
    return AtlDetail::g_module;
}

inline CAtlModule::CAtlModule() noexcept
{
    if (FAILED(m_lock_section.Init()) || FAILED(m_object_map_section.Init()))
    {
        m_bInitFailed = true;
    }
    AtlDetail::g_module = this;
}

inline CAtlModule::~CAtlModule()
{
    if (AtlDetail::g_module == this)
    {
        AtlDetail::g_module = nullptr;
    }
}
