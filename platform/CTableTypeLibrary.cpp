/*
 * Holds a list of type informations and finds one by asking each in turn for its GUID, the first
 * match winning. References taken at construction and given back at destruction keep the raw
 * pointers valid in between.
 */
#include "CTableTypeLibrary.h"

#include "CUnknownImpl.h"

namespace MorvekPlatform
{
CTableTypeLibrary* CTableTypeLibrary::Create(const std::vector<ITypeInfo*>& infos)
{
    CTableTypeLibrary* library = new CUnknownImpl<CTableTypeLibrary>(infos);
    library->AddRef();
    return library;
}

CTableTypeLibrary::CTableTypeLibrary(const std::vector<ITypeInfo*>& infos) : m_infos(infos)
{
    // Entries must not be null.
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
        // An entry whose GetGuid fails is passed over.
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
