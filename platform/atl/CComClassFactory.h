#pragma once

#include "CComObject.h"

// The standard class factory: creates objects through the creation function of its object-map entry.
class CComClassFactory : public CComObjectRootEx<CComMultiThreadModel>, public IClassFactory
{
public:
    using ComMap = ComInterfaceList<IClassFactory>;
    using CreateFunction = HRESULT (*)(REFIID riid, void** object);

    void SetCreator(CreateFunction create) noexcept { m_create = create; }

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (object == nullptr)
        {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr)
        {
            return CLASS_E_NOAGGREGATION;
        }
        return m_create(riid, object);
    }

    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
        {
            AtlModule()->Lock();
        }
        else
        {
            AtlModule()->Unlock();
        }
        return S_OK;
    }

private:
    CreateFunction m_create = nullptr;
};

// Creates a CComObject<T> and queries it for riid; the object is freed when the query fails.
template <class T> HRESULT AtlCreateObject(REFIID riid, void** result)
{
    CComObject<T>* object = nullptr;
    const HRESULT created = CComObject<T>::CreateInstance(&object);
    if (FAILED(created))
    {
        return created;
    }
    object->AddRef();
    const HRESULT hr = object->QueryInterface(riid, result);
    object->Release();
    return hr;
}

// Makes a class factory for T and queries it for riid.
template <class T> HRESULT AtlCreateClassFactory(REFIID riid, void** result)
{
    auto* factory = new (std::nothrow) CComObjectNoLock<CComClassFactory>();
    if (factory == nullptr)
    {
        return E_OUTOFMEMORY;
    }
    factory->SetCreator(&AtlCreateObject<T>);
    factory->AddRef();
    const HRESULT hr = factory->QueryInterface(riid, result);
    factory->Release();
    return hr;
}
