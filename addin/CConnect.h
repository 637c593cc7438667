#pragma once

#include "AddInIds.h"
#include "AddInResources.h"
#include "CEventManager.h"
#include "platform/atl/CAtlDllModuleT.h"
#include "platform/atl/CComCoClass.h"
#include "platform/atl/CComObjectRootEx.h"
#include "platform/solidedge/SolidEdgeFramework.h"

#include <memory>

// The add-in's COM object, which the host creates through the class factory and tells of its connection, of
// every environment it enters and of its disconnection.
class CConnect : public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<CConnect, &CLSID_Connect>,
                 public SolidEdgeFramework::ISolidEdgeAddIn
{
public:
    using ComMap = ComInterfaceList<SolidEdgeFramework::ISolidEdgeAddIn>;
    DECLARE_REGISTRY_RESOURCEID(IDR_CONNECT_REGISTRY)

    // Creates the event manager, keeps the host's objects and gives the add-in object its flags and
    // description. S_OK, or the HRESULT of the host error that ended it.
    HRESULT HandleConnection(IDispatch* application, LONG connect_mode, IDispatch* add_in) override;
    // Registers the seven commands for the environment and adds their buttons to the command bar; on the first
    // connection also adds them without a bar. S_OK, or the HRESULT of the host error that ended it.
    HRESULT HandleEnvironmentConnection(BSTR environment_category, IDispatch* environment,
                                        VARIANT_BOOL first_time) override;
    // Deletes the event manager, which unsubscribes its sinks; S_OK.
    HRESULT HandleDisconnection(LONG disconnect_mode) override;

private:
    CComPtr<IDispatch> m_application;
    CComPtr<IDispatch> m_add_in;
    std::unique_ptr<CEventManager> m_event_manager;
};
