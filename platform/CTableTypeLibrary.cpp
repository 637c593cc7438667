#include "CTableTypeLibrary.h"

namespace MorvekPlatform
{
CTableTypeLibrary* CTableTypeLibrary::Create(const std::vector<ITypeInfo*>& infos)
{
    return new CTableTypeLibrary(infos);
}

CTableTypeLibrary::CTableTypeLibrary(const std::vector<ITypeInfo*>& infos) : m_infos(infos)
{
    for (ITypeInfo* info : m_infos)
    {
        info->AddRef();
    }
}

CTableTypeLibrary::~CTableTypeLibrary()
{
    for (ITypeInfo* info : m_infos)
    {
        info->Release();
    }
}

HRESULT CTableTypeLibrary::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
    {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == ITypeLib::kUuid)
    {
        *object = static_cast<ITypeLib*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CTableTypeLibrary::AddRef()
{
    return ++m_references;
}

ULONG CTableTypeLibrary::Release()
{
    const ULONG remaining = --m_references;
    if (remaining == 0)
    {
        delete this;
    }
    return remaining;
}

HRESULT CTableTypeLibrary::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info)
{
    if (info == nullptr)
    {
        return E_POINTER;
    }
    *info = nullptr;
    for (ITypeInfo* candidate : m_infos)
    {
        GUID described{};
        if (SUCCEEDED(candidate->GetGuid(&described)) && described == guid)
        {
            candidate->AddRef();
            *info = candidate;
            return S_OK;
        }
    }
    return TYPE_E_ELEMENTNOTFOUND;
}
} // namespace MorvekPlatform
