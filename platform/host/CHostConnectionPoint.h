#pragma once

#include "../CReferenceCount.h"
#include "../InterfaceList.h"
#include "../ThreadModels.h"
#include "../Unknown.h"
#include "../atl/CComPtr.h"

#include <map>

namespace MorvekPlatform
{
class CHostObject;

// A connection point of a host object: holds, by cookie, the sinks subscribed to one event interface (each
// already queried for that interface).
class CHostConnectionPoint : public IConnectionPoint, public CReferenceCount<MultiThreadModel>
{
public:
    using ComMap = InterfaceList<IConnectionPoint>;

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    REFIID InterfaceId() const { return m_interface_id; }
    // The subscribed sinks, each a pointer to the event interface, by cookie.
    const std::map<DWORD, CComPtr<IUnknown>>& Sinks() const { return m_sinks; }
    // Drops every subscription (when the host shuts down).
    void Clear() { m_sinks.clear(); }

protected:
    CHostConnectionPoint(CHostObject* owner, REFIID interface_id);
    ~CHostConnectionPoint() = default;

private:
    CHostObject* m_owner;
    IID m_interface_id;
    DWORD m_next_cookie = 1;
    std::map<DWORD, CComPtr<IUnknown>> m_sinks;
};
} // namespace MorvekPlatform
