#pragma once

#include "platform/ComError.h"

#include <new>

// Runs the steps of one of the add-in's COM methods; a host error ends them and its HRESULT is the answer, as is
// E_OUTOFMEMORY for exhausted memory.
template <class Steps> HRESULT CatchHostErrors(Steps steps)
{
    try
    {
        return steps();
    }
    catch (const ComError& error)
    {
        return error.Error();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
