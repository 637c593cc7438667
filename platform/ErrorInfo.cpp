/*
 * Keeps one error object per thread, so that a failing call can leave words beside its HRESULT.
 * Setting an object swaps the thread's reference and reading moves it out, so a second read finds
 * none. The UTF-8 helpers at the end use the same slot, wrapping a text in a new object and
 * unwrapping it again.
 */
#include "CReferenceCount.h"
#include "CUnknownImpl.h"
#include "InterfaceList.h"
#include "OleAuto.h"
#include "TextConversion.h"
#include "ThreadModels.h"

#include <string>

namespace
{
// An error object that holds its description only.
class CErrorInfo : public IErrorInfo, public MorvekPlatform::CReferenceCount<MorvekPlatform::MultiThreadModel>
{
public:
    using ComMap = MorvekPlatform::InterfaceList<IErrorInfo>;

    explicit CErrorInfo(std::u16string description) : m_description(std::move(description)) {}

    HRESULT GetDescription(BSTR* description) override
    {
        if (description == nullptr)
        {
            return E_POINTER;
        }
        *description = SysAllocStringLen(m_description.data(), static_cast<UINT>(m_description.size()));
        // An empty description still yields a non-null BSTR, so null here means the allocation
        // failed.
        return *description == nullptr ? E_OUTOFMEMORY : S_OK;
    }

protected:
    ~CErrorInfo() = default;

private:
    std::u16string m_description;
};

// Holds the thread's reference to its error object, dropped when the thread ends.
class CThreadErrorObject
{
public:
    CThreadErrorObject() = default;
    ~CThreadErrorObject() { Replace(nullptr); }
    CThreadErrorObject(const CThreadErrorObject&) = delete;
    CThreadErrorObject& operator=(const CThreadErrorObject&) = delete;

    // Takes a reference to info and drops the one held before.
    void Replace(IErrorInfo* info)
    {
        // The new reference is taken before the old one is dropped: setting the object already
        // held could otherwise destroy it in between.
        if (info != nullptr)
        {
            info->AddRef();
        }
        IErrorInfo* const previous = m_info;
        m_info = info;
        // Released last, when m_info already names the new object, so code run by the release
        // never meets the old pointer here.
        if (previous != nullptr)
        {
            previous->Release();
        }
    }
    // Hands the held reference over, holding none.
    IErrorInfo* Take()
    {
        IErrorInfo* const info = m_info;
        m_info = nullptr;
        return info;
    }

private:
    IErrorInfo* m_info = nullptr;
};

thread_local CThreadErrorObject t_error_object;
} // namespace

HRESULT SetErrorInfo(DWORD /*reserved*/, IErrorInfo* info)
{
    t_error_object.Replace(info);
    return S_OK;
}

HRESULT GetErrorInfo(DWORD /*reserved*/, IErrorInfo** info)
{
    if (info == nullptr)
    {
        return E_POINTER;
    }
    *info = t_error_object.Take();
    return *info == nullptr ? S_FALSE : S_OK;
}

void MorvekPlatform::SetErrorDescription(std::string_view description)
{
    IErrorInfo* const info = new CUnknownImpl<CErrorInfo>(FromUtf8(description));
    t_error_object.Replace(info);
}

std::string MorvekPlatform::TakeErrorDescription()
{
    IErrorInfo* info = nullptr;
    // S_FALSE also counts as success, so SUCCEEDED would let a null info through.
    if (GetErrorInfo(0, &info) != S_OK)
    {
        return {};
    }
    BSTR description = nullptr;
    const bool described = info->GetDescription(&description) == S_OK;
    // The description is a separate copy, so it outlives the object and is freed below.
    info->Release();
    std::string text = described ? ToUtf8(std::u16string_view(description, SysStringLen(description))) : std::string();
    SysFreeString(description);
    return text;
}
