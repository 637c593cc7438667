#pragma once

#include "CReferenceCount.h"
#include "InterfaceList.h"
#include "OleAuto.h"
#include "ThreadModels.h"

#include <string>
#include <vector>

namespace MorvekPlatform
{
// Type information of one interface described by a table of its members: each member's id, name and a function
// that calls the member on an object implementing the interface, converting the dispatch arguments. It stands in
// for the type information a registered type library supplies.
class MORVEK_PLATFORM_EXPORT CTableTypeInfo : public ITypeInfo, public CReferenceCount<MultiThreadModel>
{
public:
    using ComMap = InterfaceList<ITypeInfo>;

    // Calls one member on instance (a pointer to the described interface); answers the member's HRESULT or a
    // dispatch error for unsuitable arguments.
    using Invoker = HRESULT (*)(void* instance, DISPPARAMS* parameters, VARIANT* result);

    struct Member
    {
        MEMBERID id;
        std::u16string name;
        Invoker invoke;
    };

    // A new type information with a reference count of 1.
    static CTableTypeInfo* Create(REFIID interface_id, std::vector<Member> members);

    HRESULT GetIDsOfNames(LPOLESTR* names, UINT name_count, MEMBERID* ids) override;
    HRESULT Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO* exception, UINT* argument_error) override;
    HRESULT GetGuid(GUID* guid) override;

protected:
    CTableTypeInfo(REFIID interface_id, std::vector<Member> members);
    ~CTableTypeInfo() = default;

private:
    IID m_interface_id;
    std::vector<Member> m_members;
};
} // namespace MorvekPlatform
