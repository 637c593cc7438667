#pragma once

#include "../OleAuto.h"
#include "../atl/CComPtr.h"
#include "CHostConnectionPoint.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace MorvekPlatform
{
class CSolidEdgeHost;

// A host object reached late-bound: answers IDispatch and its own interface ids, and, when it is an event source,
// IConnectionPointContainer. Every call is reported to the host, which records it, may make it fail, and
// otherwise answers it through the object's handler.
class CHostObject final : public IDispatch, public IConnectionPointContainer
{
public:
    // Answers one call; arguments are in call order.
    using Handler =
        std::function<HRESULT(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result)>;

    static CComPtr<CHostObject> Create(CSolidEdgeHost* host, std::string name, std::vector<IID> interfaces,
                                       const std::vector<IID>& event_interfaces, Handler handler);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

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

private:
    CHostObject(CSolidEdgeHost* host, std::string name, std::vector<IID> interfaces, Handler handler);
    ~CHostObject();

    std::atomic<ULONG> m_references{0};
    CSolidEdgeHost* m_host;
    std::string m_name;
    std::vector<IID> m_interfaces;
    std::vector<CHostConnectionPoint*> m_points;
    Handler m_handler;
};
} // namespace MorvekPlatform
