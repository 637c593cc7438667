#pragma once

#include "MorvekPlatformExport.h"
#include "platform/codecs/GuidTextCodec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The basic types of the component object model as the add-in's code expects to find them: integer widths as on
// the 64-bit Windows data model, result codes, identifiers and their text form.

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using BOOL = int;
using HRESULT = std::int32_t;
using LCID = std::uint32_t;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
constexpr HRESULT MakeHResult(std::uint32_t code)
{
    return static_cast<HRESULT>(code);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802B);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeHResult(0x8002801D);

// A 128-bit identifier of interfaces, classes, categories and type libraries.
struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        {
            return false;
        }
        for (int i = 0; i < 8; ++i)
        {
            if (a.Data4[i] != b.Data4[i])
            {
                return false;
            }
        }
        return true;
    }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL = {};

namespace MorvekPlatform
{
// The bytes of guid in the order of its text, and back.
constexpr MorvekCodecs::GuidBytes GuidToBytes(const GUID& guid)
{
    return MorvekCodecs::GuidFieldsToBytes(guid.Data1, guid.Data2, guid.Data3, guid.Data4);
}

constexpr GUID GuidFromBytes(const MorvekCodecs::GuidBytes& bytes)
{
    GUID guid{};
    MorvekCodecs::GuidBytesToFields(bytes, guid.Data1, guid.Data2, guid.Data3, guid.Data4);
    return guid;
}

// Builds a GUID from its registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (either case) while compiling: a text
// that is no GUID stops the build.
consteval GUID GuidFromText(const char (&text)[MorvekCodecs::kBracedGuidTextLength + 1])
{
    MorvekCodecs::GuidBytes bytes{};
    if (!MorvekCodecs::ParseBracedGuid(std::string_view(text, MorvekCodecs::kBracedGuidTextLength), bytes))
    {
        // Reached only while compiling, where it is the diagnostic.
        throw "not the registry form of a GUID";
    }
    return GuidFromBytes(bytes);
}
} // namespace MorvekPlatform

// The interface id of an interface type, which every interface of the stand-in carries as its member kUuid.
template <class Interface> constexpr const IID& UuidOf()
{
    return Interface::kUuid;
}

// Writes the registry form of guid (braces, upper-case hexadecimal) into text, which must hold max_count units;
// answers the count written including the terminator, 0 when text is too small.
MORVEK_PLATFORM_EXPORT int StringFromGUID2(REFGUID guid, LPOLESTR text, int max_count);
// Reads the registry form of a GUID (either case); E_INVALIDARG when text is not one.
MORVEK_PLATFORM_EXPORT HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

// The locale of the calling thread. A new thread starts with U.S. English (0x0409).
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
MORVEK_PLATFORM_EXPORT LCID GetThreadLocale();
MORVEK_PLATFORM_EXPORT BOOL SetThreadLocale(LCID locale);
