#pragma once

#include "../ComError.h"
#include "../OleAuto.h"
#include "../Resources.h"

#include <memory>
#include <utility>

// An owned BSTR. Exhausted memory while building one raises a ComError E_OUTOFMEMORY, so that a text is never
// silently lost.
class CComBSTR
{
public:
    CComBSTR() noexcept = default;
    CComBSTR(LPCOLESTR text) : m_str(Allocated(SysAllocString(text), text != nullptr)) {}
    CComBSTR(int count, LPCOLESTR text) : m_str(Allocated(SysAllocStringLen(text, static_cast<UINT>(count)), true)) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& other)
    {
        if (this != std::addressof(other))
        {
            BSTR copy = other.Copy();
            SysFreeString(m_str);
            m_str = copy;
        }
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& other) noexcept
    {
        if (this != std::addressof(other))
        {
            SysFreeString(m_str);
            m_str = std::exchange(other.m_str, nullptr);
        }
        return *this;
    }

    operator BSTR() const noexcept { return m_str; }
    BSTR* operator&() noexcept { return &m_str; }
    UINT Length() const noexcept { return SysStringLen(m_str); }
    BSTR Copy() const
    {
        return m_str == nullptr ? nullptr : Allocated(SysAllocStringLen(m_str, SysStringLen(m_str)), true);
    }
    void Empty() noexcept
    {
        SysFreeString(m_str);
        m_str = nullptr;
    }
    BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }

    // Replaces the text with string id of the module's resources; false (text emptied) when there is none.
    // Raises a ComError E_OUTOFMEMORY when the string exists but cannot be copied.
    bool LoadString(HINSTANCE module, UINT id)
    {
        Empty();
        LPCOLESTR text = nullptr;
        const int length = ::LoadString(module, id, reinterpret_cast<LPOLESTR>(&text), 0);
        if (length <= 0)
        {
            return false;
        }
        m_str = Allocated(SysAllocStringLen(text, static_cast<UINT>(length)), true);
        return true;
    }

    BSTR m_str = nullptr;

private:
    static BSTR Allocated(BSTR text, bool wanted)
    {
        if (text == nullptr && wanted)
        {
            ThrowComError(E_OUTOFMEMORY);
        }
        return text;
    }
};
