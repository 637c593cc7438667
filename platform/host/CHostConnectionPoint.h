#pragma once

#include "../Unknown.h"
#include "../atl/CComPtr.h"

#include <atomic>
#include <map>

namespace MorvekPlatform
{
class CHostObject;

// A connection point of a host object: holds, by cookie, the sinks subscribed to one event interface (each
// already queried for that interface).
class CHostConnectionPoint final : public IConnectionPoint
{
public:
    CHostConnectionPoint(CHostObject* owner, REFIID interface_id);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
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

private:
    ~CHostConnectionPoint() = default;

    std::atomic<ULONG> m_references{0};
    CHostObject* m_owner;
    IID m_interface_id;
    DWORD m_next_cookie = 1;
    std::map<DWORD, CComPtr<IUnknown>> m_sinks;
};
} // namespace MorvekPlatform
