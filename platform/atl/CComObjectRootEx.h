#pragma once

#include "../CReferenceCount.h"
#include "../CriticalSection.h"
#include "../InterfaceList.h"
#include "../ThreadModels.h"
#include "../Unknown.h"

// A lock that can fail to be made, as the module's critical sections.
class CComCriticalSection
{
public:
    CComCriticalSection() noexcept = default;
    CComCriticalSection(const CComCriticalSection&) = delete;
    CComCriticalSection& operator=(const CComCriticalSection&) = delete;
    ~CComCriticalSection() { Term(); }

    // S_OK, or E_OUTOFMEMORY when the lock could not be made.
    HRESULT Init() noexcept { return InitializeCriticalSectionEx(&m_sec, 0, 0) ? S_OK : E_OUTOFMEMORY; }
    void Term() noexcept { DeleteCriticalSection(&m_sec); }
    // A lock that could not be made is not taken: its module refuses to load.
    void Lock() noexcept
    {
        if (m_sec.initialised)
        {
            EnterCriticalSection(&m_sec);
        }
    }
    void Unlock() noexcept
    {
        if (m_sec.initialised)
        {
            LeaveCriticalSection(&m_sec);
        }
    }

private:
    CRITICAL_SECTION m_sec{};
};

// Reference counts for objects used on one thread only, and for objects that any thread may use.
using CComSingleThreadModel = MorvekPlatform::SingleThreadModel;
using CComMultiThreadModel = MorvekPlatform::MultiThreadModel;

// The construction hooks of an object.
class CComObjectRootBase
{
public:
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}
};

// The reference count and the construction hooks of an object; the interfaces it answers are listed by the class
// as ComMap (a ComInterfaceList).
template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase, public MorvekPlatform::CReferenceCount<ThreadModel>
{
};

// The interfaces an object answers, the first also for IUnknown.
template <class First, class... Others> using ComInterfaceList = MorvekPlatform::InterfaceList<First, Others...>;
