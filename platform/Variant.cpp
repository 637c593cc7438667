/*
 * Initialises, clears and copies variants according to the ownership their type tag implies.
 * Strings and arrays are duplicated, interface pointers are shared by reference count, and
 * VT_BYREF values are borrowed, so they are neither freed nor duplicated.
 */
#include "OleAuto.h"

// Frees nothing, so it suits raw storage; use VariantClear on a variant that owns a value.
void VariantInit(VARIANT* variant)
{
    variant->vt = VT_EMPTY;
    variant->wReserved1 = 0;
    variant->wReserved2 = 0;
    variant->wReserved3 = 0;
    variant->dblVal = 0;
}

HRESULT VariantClear(VARIANT* variant)
{
    if (variant == nullptr)
    {
        return E_INVALIDARG;
    }
    if ((variant->vt & VT_BYREF) == 0)
    {
        // VT_ARRAY is a flag combined with the element type, so it is tested as a bit, before the
        // exact comparisons.
        if ((variant->vt & VT_ARRAY) != 0)
        {
            SafeArrayDestroy(variant->parray);
        }
        else if (variant->vt == VT_BSTR)
        {
            SysFreeString(variant->bstrVal);
        }
        else if ((variant->vt == VT_DISPATCH || variant->vt == VT_UNKNOWN) && variant->punkVal != nullptr)
        {
            variant->punkVal->Release();
        }
    }
    // Leaves VT_EMPTY behind, so clearing twice does not free the value twice.
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (target == nullptr || source == nullptr)
    {
        return E_INVALIDARG;
    }
    // Without this check, clearing the target would destroy the source.
    if (target == source)
    {
        return S_OK;
    }
    VariantClear(target);
    // Starts as a bitwise copy whose owned pointer is then replaced or counted. The target is
    // assigned last, so after a failure it stays empty.
    VARIANT copy = *source;
    if ((source->vt & VT_BYREF) == 0)
    {
        if ((source->vt & VT_ARRAY) != 0)
        {
            const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
            if (FAILED(hr))
            {
                return hr;
            }
        }
        else if (source->vt == VT_BSTR && source->bstrVal != nullptr)
        {
            copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (copy.bstrVal == nullptr)
            {
                return E_OUTOFMEMORY;
            }
        }
        else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal != nullptr)
        {
            source->punkVal->AddRef();
        }
    }
    *target = copy;
    return S_OK;
}
