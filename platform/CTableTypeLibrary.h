#pragma once

#include "OleAuto.h"

#include <atomic>
#include <vector>

namespace MorvekPlatform
{
// A type library made of type informations given at creation, found by the id of the interface they describe.
class MORVEK_PLATFORM_EXPORT CTableTypeLibrary final : public ITypeLib
{
public:
    // A new library with a reference count of 1; it takes a reference to each type information.
    static CTableTypeLibrary* Create(const std::vector<ITypeInfo*>& infos);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override;

private:
    explicit CTableTypeLibrary(const std::vector<ITypeInfo*>& infos);
    ~CTableTypeLibrary();

    std::atomic<ULONG> m_references{1};
    std::vector<ITypeInfo*> m_infos;
};
} // namespace MorvekPlatform
