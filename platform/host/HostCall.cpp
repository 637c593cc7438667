/*
 * Turns VARIANT arguments and GUIDs into the UTF-8 text that call records hold. FormatArgument
 * splits the by-reference flag from the type, reads the value directly or through its pointer, and
 * leaves texts, doubles and arrays to the helpers above it. Nothing here keeps state or takes
 * ownership of the argument passed in.
 */
#include "HostCall.h"

#include "../TextConversion.h"

#include <cstdio>

namespace MorvekPlatform
{
namespace
{
std::string FormatText(BSTR text)
{
    // Appended in place: g++ 12 at -O3 warns of an overlap, which cannot happen, in "'" + string + "'".
    std::string formatted = "'";
    // The length comes from the BSTR itself, so embedded null characters are kept. SysStringLen
    // answers 0 for a null BSTR, which therefore reads as '' just like an empty one.
    formatted += ToUtf8(std::u16string_view(text == nullptr ? u"" : text, SysStringLen(text)));
    formatted += '\'';
    return formatted;
}

std::string FormatDouble(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

std::string FormatArray(SAFEARRAY* array)
{
    if (array == nullptr)
    {
        return "null";
    }
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetVartype(array, &vt);
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    std::string text = "[";
    for (LONG i = lower; i <= upper; ++i)
    {
        if (i != lower)
        {
            text += ",";
        }
        if (vt == VT_BSTR)
        {
            // SafeArrayGetElement hands out a copy of the string, which has to be freed here after
            // formatting.
            BSTR element = nullptr;
            SafeArrayGetElement(array, &i, &element);
            text += FormatText(element);
            SysFreeString(element);
        }
        else
        {
            LONG element = 0;
            SafeArrayGetElement(array, &i, &element);
            text += std::to_string(element);
        }
    }
    return text + "]";
}
} // namespace

std::string FormatArgument(const VARIANT& argument)
{
    const bool by_reference = (argument.vt & VT_BYREF) != 0;
    const auto vt = static_cast<VARTYPE>(argument.vt & ~VT_BYREF);
    const std::string prefix = by_reference ? "&" : "";
    // Tested before the switch because VT_ARRAY is a flag on top of the element type: VT_ARRAY |
    // VT_BSTR would match no case.
    if ((vt & VT_ARRAY) != 0)
    {
        return prefix + FormatArray(by_reference ? *argument.pparray : argument.parray);
    }
    switch (vt)
    {
    case VT_I4:
        return prefix + std::to_string(by_reference ? *argument.plVal : argument.lVal);
    case VT_BSTR:
        return prefix + FormatText(by_reference ? *argument.pbstrVal : argument.bstrVal);
    case VT_BOOL:
        return prefix + "bool:" + std::to_string(by_reference ? *argument.pboolVal : argument.boolVal);
    case VT_R8:
        return prefix + FormatDouble(by_reference ? *argument.pdblVal : argument.dblVal);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return prefix + ((by_reference ? *argument.ppunkVal : argument.punkVal) == nullptr ? "null" : "object");
    case VT_EMPTY:
        return "empty";
    default:
        // Shows the unmasked type, so a by-reference flag stays visible in the number instead of
        // as "&".
        return "vt:" + std::to_string(argument.vt);
    }
}

std::string GuidText(REFGUID guid)
{
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return ToUtf8(text);
}
} // namespace MorvekPlatform
