#include "CEventManager.h"

#include "platform/atl/AtlAdvise.h"
#include "platform/atl/CComObject.h"

namespace
{
CEventManager* g_live_manager = nullptr;
} // namespace

CEventManager::CEventManager(IDispatch* application, IDispatch* add_in)
{
    QueryHostInterface(application, SolidEdgeFramework::IID_Application, m_application);
    m_add_in = add_in;
    g_live_manager = this;
    m_application_events =
        Subscribe<XApplicationEvents>(m_application, UuidOf<SolidEdgeFramework::ISEApplicationEvents>());
    if (m_application_events != nullptr)
    {
        m_add_in_events = Subscribe<XAddInEvents>(m_add_in, UuidOf<SolidEdgeFramework::ISEAddInEvents>());
    }
}

CEventManager::~CEventManager()
{
    // A manager replaced by a newer one must not clear the newer one's designation.
    if (g_live_manager == this)
    {
        g_live_manager = nullptr;
    }
    if (m_application_events != nullptr)
    {
        AtlUnadvise(m_application, UuidOf<SolidEdgeFramework::ISEApplicationEvents>(), m_application_events->m_cookie);
        m_application_events = nullptr;
    }
    if (m_add_in_events != nullptr)
    {
        AtlUnadvise(m_add_in, UuidOf<SolidEdgeFramework::ISEAddInEvents>(), m_add_in_events->m_cookie);
        m_add_in_events = nullptr;
    }
    m_add_in.Release();
    m_application.Release();
}

CEventManager* CEventManager::Live()
{
    return g_live_manager;
}

// Creates a sink and subscribes it to source. The subscription holds the sink's only reference; the reference
// taken here for the duration of the subscription frees the sink when the subscription fails, and the sink is
// then forgotten (null is answered). Null also when the sink cannot be created.
template <class Sink> Sink* CEventManager::Subscribe(IUnknown* source, REFIID events)
{
    CComObject<Sink>* sink = nullptr;
    if (FAILED(CComObject<Sink>::CreateInstance(&sink)))
    {
        return nullptr;
    }
    sink->m_owner = this;
    sink->AddRef();
    const HRESULT hr = AtlAdvise(source, static_cast<IUnknown*>(sink), events, &sink->m_cookie);
    sink->Release();
    return SUCCEEDED(hr) ? sink : nullptr;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent1()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent2()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent3(IDispatch* /*object*/)
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent4()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent5()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent6()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent7(IDispatch* /*object*/)
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent8()
{
    return E_NOTIMPL;
}

// The one application event the add-in accepts.
HRESULT CEventManager::XApplicationEvents::ApplicationEvent9()
{
    return S_OK;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent10()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent11()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent12()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent13()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent14()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent15()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent16()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XAddInEvents::HandleCommand(LONG /*command_index*/)
{
    return S_OK;
}

HRESULT CEventManager::XAddInEvents::AddInEvent2()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XAddInEvents::AddInEvent3()
{
    return E_NOTIMPL;
}
