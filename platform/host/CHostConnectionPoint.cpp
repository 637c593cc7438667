/*
 * Keeps the subscriptions to one event interface: Advise queries the sink for that interface and
 * files the pointer under a new cookie, and Unadvise removes it by that cookie. Both report to the
 * owner's host first, which may make them fail before the table changes. The owner is a plain
 * pointer, since the owner holds counted references to its points and a counted one back would
 * form a cycle.
 */
#include "CHostConnectionPoint.h"

#include "CHostObject.h"
#include "CSolidEdgeHost.h"

namespace MorvekPlatform
{
CHostConnectionPoint::CHostConnectionPoint(CHostObject* owner, REFIID interface_id)
    : m_owner(owner), m_interface_id(interface_id)
{
}

HRESULT CHostConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr)
    {
        return E_POINTER;
    }
    *iid = m_interface_id;
    return S_OK;
}

HRESULT CHostConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr)
    {
        return E_POINTER;
    }
    *container = m_owner;
    m_owner->AddRef();
    return S_OK;
}

HRESULT CHostConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (cookie == nullptr)
    {
        return E_POINTER;
    }
    *cookie = 0;
    if (m_owner->Host() == nullptr)
    {
        return E_UNEXPECTED;
    }
    const CSolidEdgeHost::Interception interception =
        m_owner->Host()->Intercept(HostCall{m_owner->Name(), 0, "advise", {GuidText(m_interface_id)}});
    if (interception.fail)
    {
        return interception.hr;
    }
    if (sink == nullptr)
    {
        return E_POINTER;
    }
    IUnknown* events = nullptr;
    if (FAILED(sink->QueryInterface(m_interface_id, reinterpret_cast<void**>(&events))))
    {
        return CONNECT_E_CANNOTCONNECT;
    }
    CComPtr<IUnknown> held;
    // QueryInterface already added the reference, so Attach takes it over; assigning would add a
    // second one that nothing releases.
    held.Attach(events);
    *cookie = m_next_cookie++;
    m_sinks.emplace(*cookie, std::move(held));
    return S_OK;
}

HRESULT CHostConnectionPoint::Unadvise(DWORD cookie)
{
    // A detached owner has no host to report to, yet the cookie is still looked up, whereas Advise
    // refuses in that state.
    if (m_owner->Host() != nullptr)
    {
        const CSolidEdgeHost::Interception interception = m_owner->Host()->Intercept(
            HostCall{m_owner->Name(), 0, "unadvise", {GuidText(m_interface_id), std::to_string(cookie)}});
        if (interception.fail)
        {
            return interception.hr;
        }
    }
    const auto found = m_sinks.find(cookie);
    if (found == m_sinks.end())
    {
        return CONNECT_E_NOCONNECTION;
    }
    // Erase before releasing: the release may end the sink, which may call back into this point.
    CComPtr<IUnknown> sink = std::move(found->second);
    m_sinks.erase(found);
    sink.Release();
    return S_OK;
}

HRESULT CHostConnectionPoint::EnumConnections(IEnumConnections** connections)
{
    if (connections != nullptr)
    {
        *connections = nullptr;
    }
    return E_NOTIMPL;
}
} // namespace MorvekPlatform
