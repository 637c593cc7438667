#pragma once

#include "Unknown.h"

#include <utility>

namespace MorvekPlatform
{
// The one implementation of IUnknown, completing an object class Base that derives from the interfaces it answers.
// Base supplies its count as InternalAddRef and InternalRelease (CReferenceCount gives both) and its interface
// query as the type Base::ComMap with a static Query(Base*, riid, result): an InterfaceList for a fixed set of
// interfaces. The object is made with new and deleted by the Release that drops its count to 0.
template <class Base> class CUnknownImpl : public Base
{
public:
    template <class... Arguments>
    explicit CUnknownImpl(Arguments&&... arguments) : Base(std::forward<Arguments>(arguments)...)
    {
    }
    CUnknownImpl(const CUnknownImpl&) = delete;
    CUnknownImpl& operator=(const CUnknownImpl&) = delete;
    virtual ~CUnknownImpl() = default;

    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override
    {
        const ULONG remaining = this->InternalRelease();
        if (remaining == 0)
        {
            delete this;
        }
        return remaining;
    }
    HRESULT QueryInterface(REFIID riid, void** object) override { return Base::ComMap::Query(this, riid, object); }
};
} // namespace MorvekPlatform
