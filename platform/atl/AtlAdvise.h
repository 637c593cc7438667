#pragma once

#include "CComPtr.h"

namespace AtlDetail
{
// The connection point of iid of container, or the failure of finding it.
inline HRESULT FindConnectionPoint(IUnknown* container, REFIID iid, CComPtr<IConnectionPoint>& point)
{
    if (container == nullptr)
    {
        return E_INVALIDARG;
    }
    CComPtr<IConnectionPointContainer> points;
    const HRESULT hr = container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    return FAILED(hr) ? hr : points->FindConnectionPoint(iid, &point);
}
} // namespace AtlDetail

// Subscribes sink to the connection point of iid of container; the cookie identifies the subscription.
inline HRESULT AtlAdvise(IUnknown* container, IUnknown* sink, REFIID iid, DWORD* cookie)
{
    if (cookie == nullptr)
    {
        return E_INVALIDARG;
    }
    CComPtr<IConnectionPoint> point;
    const HRESULT hr = AtlDetail::FindConnectionPoint(container, iid, point);
    return FAILED(hr) ? hr : point->Advise(sink, cookie);
}

inline HRESULT AtlUnadvise(IUnknown* container, REFIID iid, DWORD cookie)
{
    CComPtr<IConnectionPoint> point;
    const HRESULT hr = AtlDetail::FindConnectionPoint(container, iid, point);
    return FAILED(hr) ? hr : point->Unadvise(cookie);
}
