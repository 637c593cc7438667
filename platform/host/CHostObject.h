#pragma once

#include "../CReferenceCount.h"
#include "../OleAuto.h"
#include "../ThreadModels.h"
#include "../atl/CComPtr.h"
#include "CHostConnectionPoint.h"

#include <functional>
#include <string>
#include <vector>

namespace MorvekPlatform
{
class CSolidEdgeHost;

// A host object reached late-bound: answers IDispatch and its own interface ids, and, when it is an event source,
// IConnectionPointContainer. Every call is reported to the host, which records it, may make it fail, and
// otherwise answers it through the object's handler.
class CHostObject : public IDispatch, public IConnectionPointContainer, public CReferenceCount<MultiThreadModel>
{
public:
    // The interfaces answered depend on the object: see Query.
    struct ComMap
    {
        static HRESULT Query(CHostObject* object, REFIID riid, void** result) { return object->Query(riid, result); }
    };

    // One IUnknown for both interfaces, given by CUnknownImpl.
    HRESULT QueryInterface(REFIID riid, void** object) override = 0;
    ULONG AddRef() override = 0;
    ULONG Release() override = 0;

    // Answers one call; arguments are in call order.
    using Handler =
        std::function<HRESULT(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result)>;

    static CComPtr<CHostObject> Create(CSolidEdgeHost* host, std::string name, std::vector<IID> interfaces,
                                       const std::vector<IID>& event_interfaces, Handler handler);

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT name_count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO* exception, UINT* argument_error) override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

    const std::string& Name() const { return m_name; }
    // The connection point of an event interface, or null.
    CHostConnectionPoint* ConnectionPoint(REFIID riid) const;
    // Cuts the object off its host: later calls answer E_UNEXPECTED and subscriptions are dropped.
    void Detach();
    CSolidEdgeHost* Host() const { return m_host; }

protected:
    CHostObject(CSolidEdgeHost* host, std::string name, std::vector<IID> interfaces, Handler handler);
    ~CHostObject();

private:
    // IUnknown and IDispatch, IConnectionPointContainer when the object is an event source, and the object's own
    // interface ids, whose queries the host records and may make fail.
    HRESULT Query(REFIID riid, void** object);

    CSolidEdgeHost* m_host;
    std::string m_name;
    std::vector<IID> m_interfaces;
    std::vector<CHostConnectionPoint*> m_points;
    Handler m_handler;
};
} // namespace MorvekPlatform
