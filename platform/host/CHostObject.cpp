/*
 * Answers late-bound calls: Create builds the object with its connection points, Query decides
 * which interfaces it has, and Invoke turns a call into a HostCall, lets the host intercept it
 * and, if nothing interferes, passes it to the handler. The host pointer and the handler are used
 * only until Detach, after which Invoke refuses calls, so references that clients still hold can
 * outlast the host.
 */
#include "CHostObject.h"

#include "../CUnknownImpl.h"
#include "CSolidEdgeHost.h"

namespace MorvekPlatform
{
namespace
{
// The kind under which a call is recorded and matched against planned faults. The method bit is
// tested first, so a call flagged both DISPATCH_METHOD and DISPATCH_PROPERTYGET counts as "call",
// not "get".
std::string KindOf(WORD flags)
{
    if ((flags & DISPATCH_METHOD) != 0)
    {
        return "call";
    }
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0)
    {
        return "put";
    }
    return "get";
}
} // namespace

CComPtr<CHostObject> CHostObject::Create(CSolidEdgeHost* host, std::string name, std::vector<IID> interfaces,
                                         const std::vector<IID>& event_interfaces, Handler handler)
{
    CComPtr<CHostObject> object(
        new CUnknownImpl<CHostObject>(host, std::move(name), std::move(interfaces), std::move(handler)));
    for (const IID& events : event_interfaces)
    {
        CHostConnectionPoint* point = new CUnknownImpl<CHostConnectionPoint>(object, events);
        // This reference belongs to m_points, which holds plain pointers; the destructor gives it
        // back.
        point->AddRef();
        object->m_points.push_back(point);
    }
    return object;
}

CHostObject::CHostObject(CSolidEdgeHost* host, std::string name, std::vector<IID> interfaces, Handler handler)
    : m_host(host), m_name(std::move(name)), m_interfaces(std::move(interfaces)), m_handler(std::move(handler))
{
}

CHostObject::~CHostObject()
{
    for (CHostConnectionPoint* point : m_points)
    {
        point->Release();
    }
}

void CHostObject::Detach()
{
    m_host = nullptr;
    // The handler may capture the host, so it is dropped together with the host pointer.
    m_handler = nullptr;
    for (CHostConnectionPoint* point : m_points)
    {
        point->Clear();
    }
}

HRESULT CHostObject::Query(REFIID riid, void** object)
{
    if (object == nullptr)
    {
        return E_POINTER;
    }
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch)
    {
        *object = static_cast<IDispatch*>(this);
    }
    else if (riid == IID_IConnectionPointContainer && !m_points.empty())
    {
        *object = static_cast<IConnectionPointContainer*>(this);
    }
    else
    {
        // The object's own interface ids are answered with the IDispatch pointer, so a caller may
        // use only IDispatch methods through them.
        bool own = false;
        for (const IID& iid : m_interfaces)
        {
            own = own || iid == riid;
        }
        if (!own)
        {
            return E_NOINTERFACE;
        }
        // Only queries for own interface ids are reported, not those for the standard interfaces
        // above. After Detach they still succeed, unreported.
        if (m_host != nullptr)
        {
            const CSolidEdgeHost::Interception interception =
                m_host->Intercept(HostCall{m_name, 0, "query", {GuidText(riid)}});
            if (interception.fail)
            {
                return interception.hr;
            }
        }
        *object = static_cast<IDispatch*>(this);
    }
    AddRef();
    return S_OK;
}

HRESULT CHostObject::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
    {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT CHostObject::GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** info)
{
    if (info != nullptr)
    {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CHostObject::GetIDsOfNames(REFIID /*riid*/, LPOLESTR* /*names*/, UINT /*name_count*/, LCID /*locale*/,
                                   DISPID* /*ids*/)
{
    return E_NOTIMPL;
}

HRESULT CHostObject::Invoke(DISPID member, REFIID /*riid*/, LCID /*locale*/, WORD flags, DISPPARAMS* parameters,
                            VARIANT* result, EXCEPINFO* /*exception*/, UINT* /*argument_error*/)
{
    if (m_host == nullptr || !m_handler)
    {
        return E_UNEXPECTED;
    }
    std::vector<VARIANT*> arguments;
    HostCall call{m_name, member, KindOf(flags), {}};
    if (parameters != nullptr)
    {
        // DISPPARAMS stores arguments last to first, so walking down restores call order: with
        // cArgs 3 the indexes read are 2, 1, 0.
        for (UINT i = parameters->cArgs; i > 0; --i)
        {
            arguments.push_back(&parameters->rgvarg[i - 1]);
            call.arguments.push_back(FormatArgument(parameters->rgvarg[i - 1]));
        }
    }
    if (result != nullptr)
    {
        // The result is made VT_EMPTY before anything can fail, so the caller can clear it
        // whatever the outcome. Its old content is overwritten, not released.
        VariantInit(result);
    }
    const CSolidEdgeHost::Interception interception = m_host->Intercept(std::move(call));
    if (interception.fail)
    {
        return interception.hr;
    }
    // A planned null answer looks like success to the caller and bypasses the handler.
    if (interception.null_object)
    {
        if (result != nullptr)
        {
            result->vt = VT_DISPATCH;
            result->pdispVal = nullptr;
        }
        return S_OK;
    }
    return m_handler(flags, member, arguments, result);
}

HRESULT CHostObject::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (points != nullptr)
    {
        *points = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CHostObject::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    if (point == nullptr)
    {
        return E_POINTER;
    }
    *point = ConnectionPoint(riid);
    if (*point == nullptr)
    {
        return CONNECT_E_NOCONNECTION;
    }
    (*point)->AddRef();
    return S_OK;
}

// The returned pointer is borrowed; FindConnectionPoint adds the reference that its caller must
// release.
CHostConnectionPoint* CHostObject::ConnectionPoint(REFIID riid) const
{
    for (CHostConnectionPoint* point : m_points)
    {
        if (point->InterfaceId() == riid)
        {
            return point;
        }
    }
    return nullptr;
}
} // namespace MorvekPlatform
