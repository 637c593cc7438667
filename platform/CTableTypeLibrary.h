#pragma once

#include "CReferenceCount.h"
#include "InterfaceList.h"
#include "OleAuto.h"
#include "ThreadModels.h"

#include <vector>

namespace MorvekPlatform
{
// A type library made of type informations given at creation, found by the id of the interface they describe.
class MORVEK_PLATFORM_EXPORT CTableTypeLibrary : public ITypeLib, public CReferenceCount<MultiThreadModel>
{
public:
    using ComMap = InterfaceList<ITypeLib>;

    // A new library with a reference count of 1; it takes a reference to each type information.
    static CTableTypeLibrary* Create(const std::vector<ITypeInfo*>& infos);

    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override;

protected:
    explicit CTableTypeLibrary(const std::vector<ITypeInfo*>& infos);
    ~CTableTypeLibrary();

private:
    std::vector<ITypeInfo*> m_infos;
};
} // namespace MorvekPlatform
