#pragma once

#include "Unknown.h"

#include <cstddef>
#include <string>
#include <string_view>

// OLE Automation as the add-in uses it: length-prefixed UTF-16 strings, variants of the kinds passed to and from
// host objects, one-dimensional safe arrays, late-bound dispatch and the minimal type information behind a
// dispatch implementation.

// A BSTR points to its first unit; the byte length precedes it and a terminating zero follows it. A null BSTR is
// the empty text.
MORVEK_PLATFORM_EXPORT BSTR SysAllocString(LPCOLESTR text);
MORVEK_PLATFORM_EXPORT BSTR SysAllocStringLen(LPCOLESTR text, UINT count);
MORVEK_PLATFORM_EXPORT void SysFreeString(BSTR text);
MORVEK_PLATFORM_EXPORT UINT SysStringLen(BSTR text);

enum VARENUM : VARTYPE
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct IDispatch;

struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union
    {
        LONG lVal;
        SHORT iVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        LONG* plVal;
        SHORT* piVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

MORVEK_PLATFORM_EXPORT void VariantInit(VARIANT* variant);
// Frees what the variant owns (its text, its array, its reference) and leaves it empty; by-reference variants own
// nothing.
MORVEK_PLATFORM_EXPORT HRESULT VariantClear(VARIANT* variant);
// Deep copy of source into target, which is cleared first.
MORVEK_PLATFORM_EXPORT HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

// A one-dimensional array of BSTR or of 32-bit integers; elements are copied in and out.
MORVEK_PLATFORM_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lower_bound, ULONG count);
MORVEK_PLATFORM_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* array);
MORVEK_PLATFORM_EXPORT HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
MORVEK_PLATFORM_EXPORT HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
MORVEK_PLATFORM_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
MORVEK_PLATFORM_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
MORVEK_PLATFORM_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
MORVEK_PLATFORM_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);

namespace MorvekPlatform
{
// Makes every later safe-array creation fail (answer null) until switched off again, to exercise the callers'
// handling of exhausted memory.
MORVEK_PLATFORM_EXPORT void SetSafeArrayCreationFailure(bool fail);
// Likewise for every later BSTR allocation.
MORVEK_PLATFORM_EXPORT void SetBstrAllocationFailure(bool fail);
} // namespace MorvekPlatform

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

// Arguments of a late-bound call, last argument first, as the platform orders them.
struct DISPPARAMS
{
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
};

struct ITypeInfo;

struct IDispatch : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{00020400-0000-0000-C000-000000000046}");

    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT name_count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                           EXCEPINFO* exception, UINT* argument_error) = 0;

protected:
    ~IDispatch() = default;
};
inline constexpr IID IID_IDispatch = IDispatch::kUuid;

// The part of a type description that a dispatch implementation needs: names to member ids, and a call of a
// member on an object that implements the described interface.
struct ITypeInfo : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{00020401-0000-0000-C000-000000000046}");

    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT name_count, MEMBERID* ids) = 0;
    virtual HRESULT Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                           EXCEPINFO* exception, UINT* argument_error) = 0;
    virtual HRESULT GetGuid(GUID* guid) = 0;

protected:
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{00020402-0000-0000-C000-000000000046}");

    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;

protected:
    ~ITypeLib() = default;
};

// Looks up a type library registered in this process; TYPE_E_LIBNOTREGISTERED when none has that id and version.
MORVEK_PLATFORM_EXPORT HRESULT LoadRegTypeLib(REFGUID library_id, WORD major, WORD minor, LCID locale,
                                              ITypeLib** library);

// The part of an error object that its readers here need: what went wrong, in words.
struct IErrorInfo : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{1CF2B120-547D-101B-8E65-08002B2BD119}");

    // A new copy of the description, which the caller frees; E_OUTOFMEMORY when it cannot be made.
    virtual HRESULT GetDescription(BSTR* description) = 0;

protected:
    ~IErrorInfo() = default;
};
inline constexpr IID IID_IErrorInfo = IErrorInfo::kUuid;

// The calling thread's error object, which a call that fails sets when its HRESULT alone cannot say what went
// wrong, and which its caller reads once the call has failed. SetErrorInfo takes a reference to info (null clears
// the object) and drops the one held before. GetErrorInfo hands the object and its reference to the caller and
// clears it; S_FALSE, with *info null, when none is set; E_POINTER when info is null.
MORVEK_PLATFORM_EXPORT HRESULT SetErrorInfo(DWORD reserved, IErrorInfo* info);
MORVEK_PLATFORM_EXPORT HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info);

namespace MorvekPlatform
{
// Sets the calling thread's error object to a new one whose description is description (UTF-8).
MORVEK_PLATFORM_EXPORT void SetErrorDescription(std::string_view description);
// Takes the calling thread's error object (GetErrorInfo) and answers its description as UTF-8; empty when none is
// set or it gives none.
MORVEK_PLATFORM_EXPORT std::string TakeErrorDescription();

// Makes a type library known to LoadRegTypeLib (a reference is taken); a null library withdraws it.
MORVEK_PLATFORM_EXPORT void RegisterTypeLibrary(REFGUID library_id, WORD major, WORD minor, ITypeLib* library);
} // namespace MorvekPlatform
