#pragma once

#include "../Unknown.h"

#include <memory>
#include <utility>

// Counted interface pointers: CComPtr holds one reference; CComQIPtr also takes any interface and queries it.
template <class T> class CComPtr
{
public:
    CComPtr() noexcept = default;
    CComPtr(T* pointer) noexcept : p(pointer)
    {
        if (p != nullptr)
        {
            p->AddRef();
        }
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* pointer) noexcept
    {
        // Take the new reference before dropping the old one, which may be the last one of the same object.
        if (pointer != nullptr)
        {
            pointer->AddRef();
        }
        Release();
        p = pointer;
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other))
        {
            Release();
            p = std::exchange(other.p, nullptr);
        }
        return *this;
    }

    operator T*() const noexcept { return p; }
    T* operator->() const noexcept { return p; }
    // The address of the held pointer, for out-parameters; the pointer must be empty.
    T** operator&() noexcept { return &p; }

    void Release() noexcept
    {
        T* old = std::exchange(p, nullptr);
        if (old != nullptr)
        {
            old->Release();
        }
    }
    void Attach(T* pointer) noexcept
    {
        Release();
        p = pointer;
    }
    T* Detach() noexcept { return std::exchange(p, nullptr); }

    T* p = nullptr;
};

template <class T, const IID* piid = &UuidOf<T>()> class CComQIPtr : public CComPtr<T>
{
public:
    CComQIPtr() noexcept = default;
    CComQIPtr(T* pointer) noexcept : CComPtr<T>(pointer) {}
    CComQIPtr(IUnknown* unknown) noexcept
    {
        if (unknown != nullptr)
        {
            unknown->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
        }
    }
    CComQIPtr& operator=(T* pointer) noexcept
    {
        CComPtr<T>::operator=(pointer);
        return *this;
    }
};
