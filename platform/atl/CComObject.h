#pragma once

#include "../CUnknownImpl.h"
#include "CAtlModule.h"

#include <new>

// The form of an object that does not keep its module loaded, such as a class factory: it adds the reference
// counting and the interface query of IUnknown and the destructor.
template <class Base> using CComObjectNoLock = MorvekPlatform::CUnknownImpl<Base>;

// The creatable form of an object class Base, which holds a lock on the module while it lives.
template <class Base> class CComObject : public CComObjectNoLock<Base>
{
public:
    CComObject() { AtlModule()->Lock(); }
    ~CComObject() override
    {
        this->m_dwRef = 1;
        this->FinalRelease();
        AtlModule()->Unlock();
    }

    // Creates an object with a reference count of 0 (the caller takes the first reference); E_OUTOFMEMORY, or
    // the failure of FinalConstruct, leaves *result null.
    static HRESULT CreateInstance(CComObject<Base>** result)
    {
        if (result == nullptr)
        {
            return E_POINTER;
        }
        *result = nullptr;
        auto* object = new (std::nothrow) CComObject<Base>();
        if (object == nullptr)
        {
            return E_OUTOFMEMORY;
        }
        // Guard the object from its own releases during construction.
        object->m_dwRef = 1;
        const HRESULT hr = object->FinalConstruct();
        object->m_dwRef = 0;
        if (FAILED(hr))
        {
            delete object;
            return hr;
        }
        *result = object;
        return S_OK;
    }
};
