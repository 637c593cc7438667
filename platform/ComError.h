#pragma once

#include "ComTypes.h"

// The host error of a failed late-bound call: the HRESULT the call answered (E_POINTER for a call on a null
// object). The add-in's COM methods catch it and return its HRESULT.
class ComError
{
public:
    explicit ComError(HRESULT hr) noexcept : m_hr(hr) {}

    HRESULT Error() const noexcept { return m_hr; }

private:
    HRESULT m_hr;
};

[[noreturn]] inline void ThrowComError(HRESULT hr)
{
    throw ComError(hr);
}
