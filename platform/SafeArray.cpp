/*
 * Implements one-dimensional safe arrays of BSTR or LONG elements. SafeArrayCreateVector allocates
 * a block holding the element type and the descriptor, and hands out a pointer to the descriptor;
 * the other functions step back from it to find the type, which decides whether elements are
 * strings to duplicate and free or plain numbers to copy. Put, get and copy share one bounds
 * check. The array owns its strings, and callers own the copies they get.
 */
#include "OleAuto.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Once set, creation fails until the flag is cleared. SafeArrayCopy is affected too, because it
// creates its target the same way.
std::atomic<bool> g_fail_creation{false};

// The array's element type, kept ahead of the descriptor as the platform keeps it.
struct ArrayBlock
{
    VARTYPE vt;
    SAFEARRAY array;
};

// Valid only for a descriptor made by SafeArrayCreateVector; one from elsewhere has no element
// type in front of it.
ArrayBlock* BlockOf(SAFEARRAY* array)
{
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(ArrayBlock, array));
}

bool IsSupported(VARTYPE vt)
{
    return vt == VT_BSTR || vt == VT_I4;
}

// The element at indices[0], or null when the index is outside the bounds.
void* ElementAt(SAFEARRAY* array, const LONG* indices)
{
    // In 64 bits: an index far below the lower bound must not wrap around into the array.
    const std::int64_t offset = std::int64_t{indices[0]} - array->rgsabound[0].lLbound;
    if (offset < 0 || offset >= std::int64_t{array->rgsabound[0].cElements})
    {
        return nullptr;
    }
    // With lower bound 1 and 3 elements, index 3 gives offset 2, the last element; index 0 gives
    // -1 and index 4 gives 3, both refused above.
    return static_cast<char*>(array->pvData) + static_cast<std::size_t>(offset) * array->cbElements;
}
} // namespace

void MorvekPlatform::SetSafeArrayCreationFailure(bool fail)
{
    g_fail_creation = fail;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lower_bound, ULONG count)
{
    if (g_fail_creation || !IsSupported(vt))
    {
        return nullptr;
    }
    auto* block = new (std::nothrow) ArrayBlock{};
    if (block == nullptr)
    {
        return nullptr;
    }
    block->vt = vt;
    SAFEARRAY& array = block->array;
    array.cDims = 1;
    array.cbElements = vt == VT_BSTR ? sizeof(BSTR) : sizeof(LONG);
    array.rgsabound[0].cElements = count;
    array.rgsabound[0].lLbound = lower_bound;
    // An empty array still gets one element of storage, since calloc may answer null for a size of
    // zero and that would pass for exhausted memory. The zeroed storage makes unset BSTR slots
    // null, which putting and destroying rely on when they free a slot's old text.
    array.pvData = std::calloc(count == 0 ? 1 : count, array.cbElements);
    if (array.pvData == nullptr)
    {
        delete block;
        return nullptr;
    }
    return &array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (array == nullptr)
    {
        return S_OK;
    }
    // The descriptor lies inside the block, so the strings go first, then their storage, and the
    // block last.
    ArrayBlock* block = BlockOf(array);
    if (block->vt == VT_BSTR)
    {
        auto* texts = static_cast<BSTR*>(array->pvData);
        for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        {
            SysFreeString(texts[i]);
        }
    }
    std::free(array->pvData);
    delete block;
    return S_OK;
}

// For a BSTR array, value is the string itself, not a pointer to it; for a VT_I4 array it points
// to the LONG.
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (array == nullptr || indices == nullptr)
    {
        return E_INVALIDARG;
    }
    void* element = ElementAt(array, indices);
    if (element == nullptr)
    {
        return DISP_E_BADINDEX;
    }
    if (BlockOf(array)->vt == VT_BSTR)
    {
        auto* source = static_cast<BSTR>(value);
        BSTR copy = nullptr;
        if (source != nullptr)
        {
            // Copies before the old text is freed: a failed allocation leaves the slot unchanged,
            // and a slot's own string can be put back into it. The length comes from the BSTR, so
            // embedded nulls survive.
            copy = SysAllocStringLen(source, SysStringLen(source));
            if (copy == nullptr)
            {
                return E_OUTOFMEMORY;
            }
        }
        auto* slot = static_cast<BSTR*>(element);
        SysFreeString(*slot);
        *slot = copy;
        return S_OK;
    }
    std::memcpy(element, value, sizeof(LONG));
    return S_OK;
}

// Unlike in SafeArrayPutElement, value points to the receiving variable for both types. A BSTR it
// held before is overwritten without being freed, and the caller must free the copy.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (array == nullptr || indices == nullptr || value == nullptr)
    {
        return E_INVALIDARG;
    }
    void* element = ElementAt(array, indices);
    if (element == nullptr)
    {
        return DISP_E_BADINDEX;
    }
    if (BlockOf(array)->vt == VT_BSTR)
    {
        const BSTR source = *static_cast<BSTR*>(element);
        BSTR copy = source == nullptr ? nullptr : SysAllocStringLen(source, SysStringLen(source));
        if (source != nullptr && copy == nullptr)
        {
            return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(value) = copy;
        return S_OK;
    }
    std::memcpy(value, element, sizeof(LONG));
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (array == nullptr || vt == nullptr)
    {
        return E_INVALIDARG;
    }
    *vt = BlockOf(array)->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (array == nullptr || bound == nullptr)
    {
        return E_INVALIDARG;
    }
    if (dimension != 1)
    {
        return DISP_E_BADINDEX;
    }
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

// The bound is inclusive: lower bound 1 with 3 elements gives 3, and an empty array gives one less
// than its lower bound, such as -1 for 0.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (array == nullptr || bound == nullptr)
    {
        return E_INVALIDARG;
    }
    if (dimension != 1)
    {
        return DISP_E_BADINDEX;
    }
    *bound = array->rgsabound[0].lLbound + static_cast<LONG>(array->rgsabound[0].cElements) - 1;
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy)
{
    if (source == nullptr || copy == nullptr)
    {
        return E_INVALIDARG;
    }
    const VARTYPE vt = BlockOf(source)->vt;
    SAFEARRAY* target = SafeArrayCreateVector(vt, source->rgsabound[0].lLbound, source->rgsabound[0].cElements);
    if (target == nullptr)
    {
        return E_OUTOFMEMORY;
    }
    for (ULONG i = 0; i < source->rgsabound[0].cElements; ++i)
    {
        LONG index = source->rgsabound[0].lLbound + static_cast<LONG>(i);
        void* element = ElementAt(source, &index);
        // Follows the convention of SafeArrayPutElement: a string is passed by itself, a number by
        // its address. The put duplicates each string, so the two arrays share none.
        const HRESULT hr = SafeArrayPutElement(target, &index, vt == VT_BSTR ? *static_cast<BSTR*>(element) : element);
        if (FAILED(hr))
        {
            // Slots not yet filled are null, so a partly copied target can be destroyed like a
            // full one.
            SafeArrayDestroy(target);
            return hr;
        }
    }
    *copy = target;
    return S_OK;
}
