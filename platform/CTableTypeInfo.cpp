/*
 * Answers name lookups and member calls from a table filled at construction. A caller turns a name
 * into an id with GetIDsOfNames, then hands that id to Invoke, which runs the entry's function on
 * the caller's instance. Both search from the front, so the first of duplicate entries wins.
 */
#include "CTableTypeInfo.h"

#include "CUnknownImpl.h"

#include <algorithm>

namespace MorvekPlatform
{
CTableTypeInfo* CTableTypeInfo::Create(REFIID interface_id, std::vector<Member> members)
{
    CTableTypeInfo* info = new CUnknownImpl<CTableTypeInfo>(interface_id, std::move(members));
    info->AddRef();
    return info;
}

CTableTypeInfo::CTableTypeInfo(REFIID interface_id, std::vector<Member> members)
    : m_interface_id(interface_id), m_members(std::move(members))
{
}

HRESULT CTableTypeInfo::GetIDsOfNames(LPOLESTR* names, UINT name_count, MEMBERID* ids)
{
    if (names == nullptr || ids == nullptr || name_count == 0)
    {
        return E_INVALIDARG;
    }
    // A null first name is looked up as an empty one; the comparison is exact, case included.
    const std::u16string_view wanted(names[0] == nullptr ? u"" : names[0]);
    const auto found =
        std::find_if(m_members.begin(), m_members.end(), [&](const Member& member) { return member.name == wanted; });
    // Filled before the outcome is known: a known member name plus one argument name yields its
    // id, then DISPID_UNKNOWN, with DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < name_count; ++i)
    {
        ids[i] = DISPID_UNKNOWN;
    }
    if (found == m_members.end())
    {
        return DISP_E_UNKNOWNNAME;
    }
    ids[0] = found->id;
    // Argument names are not described.
    return name_count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CTableTypeInfo::Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                               EXCEPINFO* /*exception*/, UINT* /*argument_error*/)
{
    if (instance == nullptr)
    {
        return E_INVALIDARG;
    }
    // DISPATCH_PROPERTYGET alone is refused, but combined with DISPATCH_METHOD it passes.
    if ((flags & DISPATCH_METHOD) == 0)
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    const auto found =
        std::find_if(m_members.begin(), m_members.end(), [&](const Member& entry) { return entry.id == member; });
    if (found == m_members.end())
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Spares each invoker a null check on its parameters; result is passed on even when null.
    DISPPARAMS no_arguments{nullptr, nullptr, 0, 0};
    return found->invoke(instance, parameters == nullptr ? &no_arguments : parameters, result);
}

HRESULT CTableTypeInfo::GetGuid(GUID* guid)
{
    if (guid == nullptr)
    {
        return E_POINTER;
    }
    *guid = m_interface_id;
    return S_OK;
}
} // namespace MorvekPlatform
