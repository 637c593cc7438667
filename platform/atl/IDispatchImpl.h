/*
 * Answers an object's dispatch calls by handing them to an ITypeInfo. GetTypeInfo, GetIDsOfNames
 * and Invoke obtain it through LoadTypeInfo, which looks it up in the registered type library on
 * each call, so nothing is kept between calls. If the library cannot be loaded, they return that
 * failure.
 */
#pragma once

#include "../OleAuto.h"
#include "CComPtr.h"

// The dispatch methods of interface T through the type information that the registered type library (plibid,
// version major.minor) holds for *piid. They follow T's own methods in the object's slots.
template <class T, const IID* piid, const GUID* plibid, WORD major = 1, WORD minor = 0> class IDispatchImpl : public T
{
public:
    virtual HRESULT GetTypeInfoCount(UINT* count)
    {
        if (count == nullptr)
        {
            return E_POINTER;
        }
        *count = 1;
        return S_OK;
    }

    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info)
    {
        if (info == nullptr)
        {
            return E_POINTER;
        }
        *info = nullptr;
        // Index 0 is the only valid one, matching the count of 1; *info is already null when
        // another is refused.
        if (index != 0)
        {
            return DISP_E_BADINDEX;
        }
        return LoadTypeInfo(locale, info);
    }

    virtual HRESULT GetIDsOfNames(REFIID /*riid*/, LPOLESTR* names, UINT name_count, LCID locale, DISPID* ids)
    {
        CComPtr<ITypeInfo> info;
        const HRESULT hr = LoadTypeInfo(locale, &info);
        return FAILED(hr) ? hr : info->GetIDsOfNames(names, name_count, ids);
    }

    virtual HRESULT Invoke(DISPID member, REFIID /*riid*/, LCID locale, WORD flags, DISPPARAMS* parameters,
                           VARIANT* result, EXCEPINFO* exception, UINT* argument_error)
    {
        CComPtr<ITypeInfo> info;
        const HRESULT hr = LoadTypeInfo(locale, &info);
        if (FAILED(hr))
        {
            return hr;
        }
        // The type info calls through T's method table, so it needs the address of the T part of
        // this object.
        return info->Invoke(static_cast<T*>(this), member, flags, parameters, result, exception, argument_error);
    }

private:
    static HRESULT LoadTypeInfo(LCID locale, ITypeInfo** info)
    {
        CComPtr<ITypeLib> library;
        const HRESULT hr = LoadRegTypeLib(*plibid, major, minor, locale, &library);
        return FAILED(hr) ? hr : library->GetTypeInfoOfGuid(*piid, info);
    }
};
