#pragma once

#include "CComPtr.h"

// Subscribes sink to the connection point of iid of container; the cookie identifies the subscription.
inline HRESULT AtlAdvise(IUnknown* container, IUnknown* sink, REFIID iid, DWORD* cookie)
{
    if (container == nullptr || cookie == nullptr)
    {
        return E_INVALIDARG;
    }
    CComPtr<IConnectionPointContainer> points;
    HRESULT hr = container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    if (FAILED(hr))
    {
        return hr;
    }
    CComPtr<IConnectionPoint> point;
    hr = points->FindConnectionPoint(iid, &point);
    if (FAILED(hr))
    {
        return hr;
    }
    return point->Advise(sink, cookie);
}

inline HRESULT AtlUnadvise(IUnknown* container, REFIID iid, DWORD cookie)
{
    if (container == nullptr)
    {
        return E_INVALIDARG;
    }
    CComPtr<IConnectionPointContainer> points;
    HRESULT hr = container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    if (FAILED(hr))
    {
        return hr;
    }
    CComPtr<IConnectionPoint> point;
    hr = points->FindConnectionPoint(iid, &point);
    if (FAILED(hr))
    {
        return hr;
    }
    return point->Unadvise(cookie);
}
