/*
 * Ties a VARIANT's contents to an object's lifetime, from VariantInit to VariantClear.
 */
#pragma once

#include "../OleAuto.h"

// An owned VARIANT.
class CComVariant : public VARIANT
{
public:
    CComVariant() noexcept { VariantInit(this); }
    CComVariant(LONG value) noexcept
    {
        VariantInit(this);
        vt = VT_I4;
        lVal = value;
    }
    CComVariant(const CComVariant& other)
    {
        // VariantCopy clears its destination first, so that must already be a valid VARIANT.
        VariantInit(this);
        VariantCopy(this, &other);
    }
    ~CComVariant() { VariantClear(this); }
    CComVariant& operator=(const CComVariant& other)
    {
        VariantCopy(this, &other);
        return *this;
    }

    HRESULT Clear() { return VariantClear(this); }
};
