#pragma once

#include "../Module.h"
#include "../solidedge/SolidEdgeFramework.h"
#include "CHostObject.h"
#include "HostCall.h"

#include <string>
#include <vector>

namespace MorvekPlatform
{
// The camera the view reports.
struct HostCamera
{
    double eye[3] = {0, 0, 10};
    double target[3] = {0, 0, 0};
    double up[3] = {0, 1, 0};
    VARIANT_BOOL perspective = VARIANT_TRUE;
    double scale_or_angle = 0.7853981633974483;
    // The answer of the camera request; a success code other than S_OK delivers nothing.
    HRESULT answer = S_OK;
};

// A command-bar button that an add-in added.
struct HostButton
{
    std::string environment_category;
    std::string bar_name;
    LONG command_index = 0;
    LONG style = 0;
};

// A stand-in for the CAD host: it finds add-ins through their registration, loads and connects them, enters
// environments, delivers commands and events, and disconnects and releases them. Its objects (application,
// add-in objects, command buttons, document, window, view, view size) answer the calls an add-in makes and
// record every call. Any one call can be made to fail with a chosen HRESULT or to answer a null object.
class CSolidEdgeHost
{
public:
    // The host reads registrations from registry_file (the platform's default file when empty). It registers
    // the framework type library for the event sinks while it lives.
    explicit CSolidEdgeHost(std::string registry_file = std::string());
    ~CSolidEdgeHost();
    CSolidEdgeHost(const CSolidEdgeHost&) = delete;
    CSolidEdgeHost& operator=(const CSolidEdgeHost&) = delete;

    // Connection mode passed to every add-in's connection.
    static constexpr LONG kConnectMode = 0;

    // ---- what the host's objects answer
    void SetDocumentType(LONG type) { m_document_type = type; }
    // Without an active document, the application's active document is null.
    void SetActiveDocument(bool present) { m_has_document = present; }
    void SetCamera(const HostCamera& camera) { m_camera = camera; }
    void SetViewSize(LONG width, LONG height);
    // Connects add-ins with a null add-in object.
    void SetPassNullAddInObject(bool pass_null) { m_pass_null_add_in = pass_null; }

    // Makes the occurrence-th (0 for the next) call of kind with member dispid on the named object fail with hr.
    // For "query", "advise" and "unadvise" the dispid is 0.
    void FailCall(const std::string& object, const std::string& kind, DISPID dispid, HRESULT hr, int occurrence = 0);
    // Makes that call succeed with a null object as its answer.
    void AnswerNull(const std::string& object, const std::string& kind, DISPID dispid, int occurrence = 0);

    // ---- lifecycle of add-ins
    // Loads and connects every registered add-in: classes with "AutoConnect" 1 that implement the add-in
    // category. Answers S_OK, or the first failure (the other add-ins are still loaded).
    HRESULT LoadAddIns();
    // Loads library_path, creates class clsid through its class factory and connects it.
    HRESULT LoadAddIn(REFCLSID clsid, const std::string& library_path);
    // Tells every connected add-in that environment category was entered; the first failure, else S_OK.
    HRESULT ConnectEnvironment(const std::u16string& category, VARIANT_BOOL first_time);
    // Delivers command index to the add-in-events sinks of every add-in; the last answer, or
    // CONNECT_E_NOCONNECTION when no sink is subscribed.
    HRESULT RunCommand(LONG command_index);
    // Fires application event number (1 to 16) at every subscribed sink; their answers.
    std::vector<HRESULT> FireApplicationEvent(int number, IDispatch* argument);
    // Disconnects every add-in (they stay created); the first failure, else S_OK.
    HRESULT DisconnectAddIns();
    // Releases every add-in and asks each library whether it can be unloaded; the last answer (S_OK when there
    // was none). Libraries stay loaded: a library linked with the toolkit cannot be unloaded safely here.
    HRESULT ReleaseAddIns();
    // The answer of the first add-in library's DllCanUnloadNow; E_FAIL when none is loaded.
    HRESULT CanUnloadNow() const;

    // ---- observation
    const std::vector<HostCall>& Calls() const { return m_calls; }
    // The calls made on one object, in order.
    std::vector<HostCall> CallsOn(const std::string& object) const;
    void ClearCalls() { m_calls.clear(); }
    const std::vector<HostButton>& Buttons() const { return m_buttons; }
    // Paths under which the document saved copies, in order, as the file system's bytes.
    const std::vector<std::string>& SavedCopies() const { return m_saved_copies; }
    std::size_t AddInCount() const { return m_add_ins.size(); }
    HMODULE AddInModule(std::size_t index) const { return m_add_ins[index].module; }
    SolidEdgeFramework::ISolidEdgeAddIn* AddIn(std::size_t index) const { return m_add_ins[index].add_in; }
    IDispatch* Application() const { return m_application; }
    IDispatch* AddInObject(std::size_t index) const { return m_add_ins[index].add_in_object; }

    // ---- used by the host's objects
    struct Interception
    {
        bool fail = false;
        HRESULT hr = S_OK;
        bool null_object = false;
    };
    // Records call and tells whether a fault was set for it.
    Interception Intercept(HostCall call);

private:
    struct LoadedAddIn
    {
        HMODULE module = nullptr;
        CComPtr<SolidEdgeFramework::ISolidEdgeAddIn> add_in;
        CComPtr<CHostObject> add_in_object;
    };
    struct Fault
    {
        std::string object;
        std::string kind;
        DISPID dispid;
        int remaining;
        Interception effect;
    };

    CComPtr<CHostObject> MakeAddInObject();
    HRESULT AnswerApplication(WORD flags, DISPID member, VARIANT* result);
    HRESULT AnswerAddIn(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result);
    HRESULT AnswerDocument(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result);
    HRESULT AnswerView(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result);
    HRESULT AnswerViewSize(WORD flags, DISPID member, VARIANT* result);

    std::string m_registry_file;
    CComPtr<ITypeLib> m_type_library;
    CComPtr<CHostObject> m_application;
    CComPtr<CHostObject> m_document;
    CComPtr<CHostObject> m_window;
    CComPtr<CHostObject> m_view;
    CComPtr<CHostObject> m_view_size;
    std::vector<CComPtr<CHostObject>> m_button_objects;
    std::vector<LoadedAddIn> m_add_ins;

    LONG m_document_type = 1;
    bool m_has_document = true;
    HostCamera m_camera;
    LONG m_view_width = 800;
    LONG m_view_height = 600;
    bool m_pass_null_add_in = false;

    std::vector<Fault> m_faults;
    std::vector<HostCall> m_calls;
    std::vector<HostButton> m_buttons;
    std::vector<std::string> m_saved_copies;
};
} // namespace MorvekPlatform
