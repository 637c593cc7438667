/*
 * Declares abstract COM interfaces, each with its id as a compile-time constant. The others derive
 * from IUnknown alone, so their tables begin with its three methods. Callers reach methods by
 * slot, so reordering or inserting virtual functions breaks code built against the old layout.
 */
#pragma once

#include "ComTypes.h"

// The root interface and the interfaces of class factories and connection points, with their slots in the order
// of the platform.

struct IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, so
    // objects end through Release, and the destructor takes no slot in the table.
    ~IUnknown() = default;
};
inline constexpr IID IID_IUnknown = IUnknown::kUuid;

struct IClassFactory : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{00000001-0000-0000-C000-000000000046}");

    // A non-null outer asks for aggregation, which CComClassFactory refuses with
    // CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
inline constexpr IID IID_IClassFactory = IClassFactory::kUuid;

struct IConnectionPointContainer;
struct IEnumConnections;
struct IEnumConnectionPoints;

// Advise hands back a cookie that Unadvise needs to end the same subscription, so the subscriber
// must keep it.
struct IConnectionPoint : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{B196B286-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;

protected:
    ~IConnectionPoint() = default;
};
inline constexpr IID IID_IConnectionPoint = IConnectionPoint::kUuid;

struct IConnectionPointContainer : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{B196B284-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};
inline constexpr IID IID_IConnectionPointContainer = IConnectionPointContainer::kUuid;
