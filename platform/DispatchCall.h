#pragma once

#include "ComError.h"
#include "OleAuto.h"

#include <array>

// Late-bound calls on host objects by DISPID. Arguments are given in their order; they are passed as the
// platform expects them (last first). Every failure raises a ComError with the call's HRESULT, and a call on a
// null object raises E_POINTER.

namespace MorvekPlatform
{
inline VARIANT ToArgument(LONG value)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = value;
    return argument;
}

// The text stays the caller's.
inline VARIANT ToArgument(BSTR value)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = value;
    return argument;
}

inline VARIANT ToArgument(double* value)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_R8 | VT_BYREF;
    argument.pdblVal = value;
    return argument;
}

inline VARIANT ToArgument(VARIANT_BOOL* value)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL | VT_BYREF;
    argument.pboolVal = value;
    return argument;
}

inline VARIANT ToArgument(SAFEARRAY** value)
{
    VARIANT argument;
    VariantInit(&argument);
    VARTYPE element_type = VT_EMPTY;
    if (value != nullptr && *value != nullptr)
    {
        SafeArrayGetVartype(*value, &element_type);
    }
    argument.vt = static_cast<VARTYPE>(element_type | VT_ARRAY | VT_BYREF);
    argument.pparray = value;
    return argument;
}

// Makes the call and answers its HRESULT without raising; result (may be null) receives the answer.
template <class... Arguments>
HRESULT TryInvoke(IDispatch* object, DISPID member, WORD flags, VARIANT* result, Arguments... arguments)
{
    if (object == nullptr)
    {
        return E_POINTER;
    }
    constexpr std::size_t count = sizeof...(Arguments);
    std::array<VARIANT, count == 0 ? 1 : count> forward{ToArgument(arguments)...};
    std::array<VARIANT, count == 0 ? 1 : count> reversed{};
    for (std::size_t i = 0; i < count; ++i)
    {
        reversed[i] = forward[count - 1 - i];
    }
    DISPID put_id = DISPID_PROPERTYPUT;
    const bool is_put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS parameters{count == 0 ? nullptr : reversed.data(), is_put ? &put_id : nullptr, static_cast<UINT>(count),
                          is_put ? 1u : 0u};
    EXCEPINFO exception{};
    UINT argument_error = 0;
    return object->Invoke(member, GUID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, &exception,
                          &argument_error);
}

// Calls and raises on failure; result (may be null) receives the answer, which the caller then owns.
template <class... Arguments>
void Invoke(IDispatch* object, DISPID member, WORD flags, VARIANT* result, Arguments... arguments)
{
    const HRESULT hr = TryInvoke(object, member, flags, result, arguments...);
    if (FAILED(hr))
    {
        if (result != nullptr)
        {
            VariantClear(result);
        }
        ThrowComError(hr);
    }
}

template <class Argument> void PutProperty(IDispatch* object, DISPID member, Argument value)
{
    Invoke(object, member, DISPATCH_PROPERTYPUT, nullptr, value);
}

inline LONG GetLongProperty(IDispatch* object, DISPID member)
{
    VARIANT result;
    VariantInit(&result);
    Invoke(object, member, DISPATCH_PROPERTYGET, &result);
    if (result.vt != VT_I4)
    {
        VariantClear(&result);
        ThrowComError(DISP_E_TYPEMISMATCH);
    }
    return result.lVal;
}

// The object the member answers, with a reference for the caller; null when the host answered none.
inline IDispatch* TakeObject(VARIANT& result)
{
    if (result.vt == VT_EMPTY || result.vt == VT_NULL)
    {
        return nullptr;
    }
    if (result.vt != VT_DISPATCH)
    {
        VariantClear(&result);
        ThrowComError(DISP_E_TYPEMISMATCH);
    }
    IDispatch* object = result.pdispVal;
    VariantInit(&result);
    return object;
}

inline IDispatch* GetObjectProperty(IDispatch* object, DISPID member)
{
    VARIANT result;
    VariantInit(&result);
    Invoke(object, member, DISPATCH_PROPERTYGET, &result);
    return TakeObject(result);
}

template <class... Arguments> IDispatch* CallObjectMethod(IDispatch* object, DISPID member, Arguments... arguments)
{
    VARIANT result;
    VariantInit(&result);
    Invoke(object, member, DISPATCH_METHOD, &result, arguments...);
    return TakeObject(result);
}
} // namespace MorvekPlatform
