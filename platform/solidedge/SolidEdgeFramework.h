#pragma once

#include "../DispatchCall.h"
#include "../atl/CComPtr.h"

// The host's framework type library as the add-in sees it: the interfaces an add-in implements, the host
// objects it reaches by DISPID, and the ids of the library and of the host's categories.

namespace SolidEdgeFramework
{
inline constexpr GUID LIBID_SolidEdgeFramework = MorvekPlatform::GuidFromText("{0BED8E21-1B5B-471B-9DD6-D4BCB3E79014}");
inline constexpr WORD kLibraryMajor = 1;
inline constexpr WORD kLibraryMinor = 0;
// Offers an add-in in all document environments.
inline constexpr GUID CATID_SEAllDocumentEnvironments =
    MorvekPlatform::GuidFromText("{BAD41B8D-18FF-42C9-9611-8A00E6921AE8}");
// Marks a class as an add-in of the host.
inline constexpr GUID CATID_SEAddIn = MorvekPlatform::GuidFromText("{26B1D2D1-2B03-11D2-B589-080036E8B802}");

struct ISolidEdgeAddIn : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{D3F30AE5-2582-11D2-BAF9-080036230602}");

    virtual HRESULT HandleConnection(IDispatch* application, LONG connect_mode, IDispatch* add_in) = 0;
    virtual HRESULT HandleEnvironmentConnection(BSTR environment_category, IDispatch* environment,
                                                VARIANT_BOOL first_time) = 0;
    virtual HRESULT HandleDisconnection(LONG disconnect_mode) = 0;

protected:
    ~ISolidEdgeAddIn() = default;
};

struct ISEApplicationEvents : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{90223887-09CD-11D1-BA07-080036230602}");

    virtual HRESULT ApplicationEvent1() = 0;
    virtual HRESULT ApplicationEvent2() = 0;
    virtual HRESULT ApplicationEvent3(IDispatch* object) = 0;
    virtual HRESULT ApplicationEvent4() = 0;
    virtual HRESULT ApplicationEvent5() = 0;
    virtual HRESULT ApplicationEvent6() = 0;
    virtual HRESULT ApplicationEvent7(IDispatch* object) = 0;
    virtual HRESULT ApplicationEvent8() = 0;
    virtual HRESULT ApplicationEvent9() = 0;
    virtual HRESULT ApplicationEvent10() = 0;
    virtual HRESULT ApplicationEvent11() = 0;
    virtual HRESULT ApplicationEvent12() = 0;
    virtual HRESULT ApplicationEvent13() = 0;
    virtual HRESULT ApplicationEvent14() = 0;
    virtual HRESULT ApplicationEvent15() = 0;
    virtual HRESULT ApplicationEvent16() = 0;

protected:
    ~ISEApplicationEvents() = default;
};

struct ISEAddInEvents : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{0F539244-4816-11D2-B5AC-080036E8B802}");

    virtual HRESULT HandleCommand(LONG command_index) = 0;
    virtual HRESULT AddInEvent2() = 0;
    virtual HRESULT AddInEvent3() = 0;

protected:
    ~ISEAddInEvents() = default;
};

// DISPIDs of the host objects.
inline constexpr DISPID DISPID_Application_ActiveDocument = 2;
inline constexpr DISPID DISPID_Application_ActiveWindow = 8;
inline constexpr DISPID DISPID_AddIn_Description = 3;
inline constexpr DISPID DISPID_AddIn_Flags = 5;
inline constexpr DISPID DISPID_AddIn_SetCommandInfo = 9;
inline constexpr DISPID DISPID_AddIn_AddCommandBarButton = 11;
inline constexpr DISPID DISPID_CommandBarButton_Style = 0x10030007;
inline constexpr DISPID DISPID_Document_Type = 70;
inline constexpr DISPID DISPID_Document_SaveCopyAs = 36;
inline constexpr DISPID DISPID_Window_View = 4;
inline constexpr DISPID DISPID_View_SizeObject = 2;
inline constexpr DISPID DISPID_View_GetCamera = 9;
inline constexpr DISPID DISPID_ViewSize_Width = 0x4016;
inline constexpr DISPID DISPID_ViewSize_Height = 0x4007;

// Takes over the reference of a call's answer.
inline CComPtr<IDispatch> Adopt(IDispatch* object)
{
    CComPtr<IDispatch> held;
    held.Attach(object);
    return held;
}

// Interfaces of host objects that are reached late-bound: each is the object's dispatch interface, so a query
// for one of them answers an IDispatch.
inline constexpr IID IID_Application = MorvekPlatform::GuidFromText("{DED89DB0-45B6-11CE-B307-0800363A1E02}");
inline constexpr IID IID_SolidEdgeDocument = MorvekPlatform::GuidFromText("{206144CB-E939-4CDC-A41D-4954AD3B0E4B}");
inline constexpr IID IID_Window = MorvekPlatform::GuidFromText("{E68F7241-C6A7-11CE-A434-0800367E0502}");

// Calls on host objects. Each raises a ComError when it fails.
namespace Calls
{
inline CComPtr<IDispatch> GetActiveDocument(IDispatch* application)
{
    return Adopt(MorvekPlatform::GetObjectProperty(application, DISPID_Application_ActiveDocument));
}
inline CComPtr<IDispatch> GetActiveWindow(IDispatch* application)
{
    return Adopt(MorvekPlatform::GetObjectProperty(application, DISPID_Application_ActiveWindow));
}
inline LONG GetDocumentType(IDispatch* document)
{
    return MorvekPlatform::GetLongProperty(document, DISPID_Document_Type);
}
// Saves a copy under path in the format its extension names.
inline void SaveCopyAs(IDispatch* document, BSTR path)
{
    MorvekPlatform::Invoke(document, DISPID_Document_SaveCopyAs, DISPATCH_METHOD, nullptr, path);
}
inline CComPtr<IDispatch> GetView(IDispatch* window)
{
    return Adopt(MorvekPlatform::GetObjectProperty(window, DISPID_Window_View));
}
inline void PutAddInFlags(IDispatch* add_in, LONG flags)
{
    MorvekPlatform::PutProperty(add_in, DISPID_AddIn_Flags, flags);
}
inline void PutAddInDescription(IDispatch* add_in, BSTR description)
{
    MorvekPlatform::PutProperty(add_in, DISPID_AddIn_Description, description);
}
// Registers the commands of one environment: the module holding the bitmaps (low 32 bits of its handle), the
// environment's category, a text, four bitmap ids, the command count and the arrays of texts and ids.
inline void SetCommandInfo(IDispatch* add_in, LONG module, BSTR environment_category, BSTR text, LONG bitmap1,
                           LONG bitmap2, LONG bitmap3, LONG bitmap4, LONG command_count, SAFEARRAY** command_texts,
                           SAFEARRAY** command_ids)
{
    MorvekPlatform::Invoke(add_in, DISPID_AddIn_SetCommandInfo, DISPATCH_METHOD, nullptr, module, environment_category,
                           text, bitmap1, bitmap2, bitmap3, bitmap4, command_count, command_texts, command_ids);
}
inline CComPtr<IDispatch> AddCommandBarButton(IDispatch* add_in, BSTR environment_category, BSTR bar_name,
                                              LONG command_index)
{
    return Adopt(MorvekPlatform::CallObjectMethod(add_in, DISPID_AddIn_AddCommandBarButton, environment_category,
                                                  bar_name, command_index));
}
inline void PutButtonStyle(IDispatch* button, LONG style)
{
    MorvekPlatform::PutProperty(button, DISPID_CommandBarButton_Style, style);
}
// Answers the call's HRESULT (S_OK when the camera was delivered); raises only when the call fails.
inline HRESULT GetCamera(IDispatch* view, double* eye_x, double* eye_y, double* eye_z, double* target_x,
                         double* target_y, double* target_z, double* up_x, double* up_y, double* up_z,
                         VARIANT_BOOL* perspective, double* scale_or_angle)
{
    const HRESULT hr =
        MorvekPlatform::TryInvoke(view, DISPID_View_GetCamera, DISPATCH_METHOD, nullptr, eye_x, eye_y, eye_z, target_x,
                                  target_y, target_z, up_x, up_y, up_z, perspective, scale_or_angle);
    if (FAILED(hr))
    {
        ThrowComError(hr);
    }
    return hr;
}
inline CComPtr<IDispatch> GetViewSizeObject(IDispatch* view)
{
    return Adopt(MorvekPlatform::GetObjectProperty(view, DISPID_View_SizeObject));
}
inline LONG GetViewWidth(IDispatch* size_object)
{
    return MorvekPlatform::GetLongProperty(size_object, DISPID_ViewSize_Width);
}
inline LONG GetViewHeight(IDispatch* size_object)
{
    return MorvekPlatform::GetLongProperty(size_object, DISPID_ViewSize_Height);
}
} // namespace Calls
} // namespace SolidEdgeFramework
