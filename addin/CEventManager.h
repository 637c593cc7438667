#pragma once

#include "AddInIds.h"
#include "platform/atl/CComCoClass.h"
#include "platform/atl/CComObjectRootEx.h"
#include "platform/atl/IDispatchImpl.h"
#include "platform/solidedge/SolidEdgeFramework.h"

#include <QString>

// The add-in's subscriptions to the host's events while it is connected: a sink for the application's events
// and a sink for the add-in object's events, which carry the commands. One manager lives at a time.
class CEventManager
{
public:
    // The base of both sinks: a single-threaded object that implements EventInterface with dispatch through
    // the host framework's type library.
    template <class EventInterface, const IID* piid, const GUID* plibid, class Derived, const CLSID* pclsid>
    class CEventHandlerBase : public CComObjectRootEx<CComSingleThreadModel>,
                              public IDispatchImpl<EventInterface, piid, plibid, 1, 0>,
                              public CComCoClass<Derived, pclsid>
    {
    public:
        using ComMap = ComInterfaceList<EventInterface>;

        CEventManager* m_owner = nullptr;
        DWORD m_cookie = 0;
    };

    class XApplicationEvents
        : public CEventHandlerBase<
              SolidEdgeFramework::ISEApplicationEvents, &SolidEdgeFramework::ISEApplicationEvents::kUuid,
              &SolidEdgeFramework::LIBID_SolidEdgeFramework, XApplicationEvents, &CLSID_XApplicationEvents>
    {
    public:
        HRESULT ApplicationEvent1() override;
        HRESULT ApplicationEvent2() override;
        HRESULT ApplicationEvent3(IDispatch* object) override;
        HRESULT ApplicationEvent4() override;
        HRESULT ApplicationEvent5() override;
        HRESULT ApplicationEvent6() override;
        HRESULT ApplicationEvent7(IDispatch* object) override;
        HRESULT ApplicationEvent8() override;
        HRESULT ApplicationEvent9() override;
        HRESULT ApplicationEvent10() override;
        HRESULT ApplicationEvent11() override;
        HRESULT ApplicationEvent12() override;
        HRESULT ApplicationEvent13() override;
        HRESULT ApplicationEvent14() override;
        HRESULT ApplicationEvent15() override;
        HRESULT ApplicationEvent16() override;
    };

    class XAddInEvents
        : public CEventHandlerBase<SolidEdgeFramework::ISEAddInEvents, &SolidEdgeFramework::ISEAddInEvents::kUuid,
                                   &SolidEdgeFramework::LIBID_SolidEdgeFramework, XAddInEvents, &CLSID_XAddInEvents>
    {
    public:
        // Runs command command_index; S_OK, or the HRESULT of the host error that ended it.
        HRESULT HandleCommand(LONG command_index) override;
        HRESULT AddInEvent2() override;
        HRESULT AddInEvent3() override;
    };

    // Subscribes both sinks. Raises a ComError when the application cannot be queried (other than for a missing
    // interface); a failed subscription is not reported, that sink is then dropped and the other one still made.
    CEventManager(IDispatch* application, IDispatch* add_in);
    // Unsubscribes both sinks, which ends them.
    ~CEventManager();
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    // The live manager, or null.
    static CEventManager* Live();

    // Has the host save a copy of the active document into the exchange folder (a STEP copy with step, else a
    // native one, preceded by the camera file) and sets the paths of the copy and of the camera file, which hold
    // the system's bytes (see ExchangeFolder.h). Raises a ComError on a host error (E_POINTER without an active
    // document, E_INVALIDARG for a document of a type that has no copy format, after the stale camera file was
    // removed), and E_FAIL when the user's own exchange folder cannot be used, when a stale camera file or a stale
    // copy cannot be removed, when a link stands where the copy goes, or when the camera file cannot be written
    // whole; nothing is saved then.
    void SaveActiveDocumentToTemp(QString& document_path, QString& camera_path, bool step);
    // Writes the camera of the active view to path: under a fresh name beside it, moved into place when written
    // whole, so that whatever is at path (a link included) is replaced, never written through. Raises E_FAIL,
    // leaving no file of its own, when the file cannot be made, written whole (a full disk) or moved into place;
    // raises a ComError on a host error, the file then keeping what was written.
    void WriteCameraFile(const QString& path);

private:
    template <class Sink> bool Subscribe(IUnknown* source, REFIID events, Sink*& subscribed);

    CComPtr<IDispatch> m_application;
    CComPtr<IDispatch> m_add_in;
    XApplicationEvents* m_application_events = nullptr;
    XAddInEvents* m_add_in_events = nullptr;
};

// Queries object for the host interface iid into target: a missing interface (or a null object) leaves target
// empty, any other failure raises a ComError.
inline void QueryHostInterface(IDispatch* object, REFIID iid, CComPtr<IDispatch>& target)
{
    target.Release();
    if (object == nullptr)
    {
        return;
    }
    const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&target));
    if (FAILED(hr) && hr != E_NOINTERFACE)
    {
        ThrowComError(hr);
    }
}
