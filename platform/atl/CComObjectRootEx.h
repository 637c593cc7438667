#pragma once

#include "../CriticalSection.h"
#include "../Unknown.h"

#include <atomic>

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

// Reference counts for objects used on one thread only.
class CComSingleThreadModel
{
public:
    static ULONG Increment(ULONG* value) noexcept { return ++*value; }
    static ULONG Decrement(ULONG* value) noexcept { return --*value; }
};

// Reference counts for objects that any thread may use.
class CComMultiThreadModel
{
public:
    static ULONG Increment(ULONG* value) noexcept { return std::atomic_ref<ULONG>(*value).fetch_add(1) + 1; }
    static ULONG Decrement(ULONG* value) noexcept { return std::atomic_ref<ULONG>(*value).fetch_sub(1) - 1; }
};

// The reference count and the construction hooks of an object; the interfaces it answers are listed by the class
// as ComMap (see ComInterfaceList).
class CComObjectRootBase
{
public:
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    ULONG m_dwRef = 0;
};

template <class ThreadModel> class CComObjectRootEx : public CComObjectRootBase
{
public:
    ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
};

// The interfaces an object answers, the first also for IUnknown.
template <class First, class... Others> struct ComInterfaceList
{
    template <class Object> static HRESULT Query(Object* object, REFIID riid, void** result)
    {
        if (result == nullptr)
        {
            return E_POINTER;
        }
        *result = nullptr;
        if (riid == IID_IUnknown)
        {
            *result = static_cast<IUnknown*>(static_cast<First*>(object));
        }
        else
        {
            Find<Object, First, Others...>(object, riid, result);
        }
        if (*result == nullptr)
        {
            return E_NOINTERFACE;
        }
        static_cast<IUnknown*>(*result)->AddRef();
        return S_OK;
    }

private:
    template <class Object, class Interface, class... Rest> static void Find(Object* object, REFIID riid, void** result)
    {
        if (riid == UuidOf<Interface>())
        {
            *result = static_cast<Interface*>(object);
            return;
        }
        if constexpr (sizeof...(Rest) > 0)
        {
            Find<Object, Rest...>(object, riid, result);
        }
    }
};
