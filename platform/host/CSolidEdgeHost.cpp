/*
 * Plays the application side for add-ins: LoadAddIns finds them in the registry file, loads their
 * libraries and hands them the application object, whose late-bound calls come back to the Answer
 * methods here. ConnectEnvironment, RunCommand and FireApplicationEvent then drive the connected
 * add-ins, and DisconnectAddIns followed by ReleaseAddIns ends the session. Calls made on the host
 * objects pass through Intercept, which records them and applies faults planned with FailCall or
 * AnswerNull. The host objects' handlers capture this host, so the destructor must detach them.
 */
#include "CSolidEdgeHost.h"

#include "../CRegistry.h"
#include "../TextConversion.h"
#include "SolidEdgeFrameworkTypeLibrary.h"
#include "platform/codecs/SystemBytes.h"

#include <fstream>

namespace MorvekPlatform
{
namespace
{
using namespace SolidEdgeFramework;

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFunction = HRESULT (*)();

// Accepts VT_I4 alone and converts nothing, so a VT_I2 or by-reference argument is refused; value
// is then left as it was.
bool LongArgument(const VARIANT* argument, LONG& value)
{
    if (argument->vt != VT_I4)
    {
        return false;
    }
    value = argument->lVal;
    return true;
}

// The text of a BSTR argument, converted by convert; false when the argument is no BSTR.
bool TextArgument(const VARIANT* argument, std::string& value,
                  std::string (*convert)(std::u16string_view) = MorvekPlatform::ToUtf8)
{
    if (argument->vt != VT_BSTR)
    {
        return false;
    }
    // SysStringLen answers 0 for a null BSTR, so null reads as empty text. Taking the length from
    // the BSTR also keeps embedded null characters.
    value = convert(
        std::u16string_view(argument->bstrVal == nullptr ? u"" : argument->bstrVal, SysStringLen(argument->bstrVal)));
    return true;
}

// Relies on Invoke having initialized the result, so the old content needs no clearing.
HRESULT AnswerLong(VARIANT* result, LONG value)
{
    if (result == nullptr)
    {
        return E_POINTER;
    }
    result->vt = VT_I4;
    result->lVal = value;
    return S_OK;
}

// Gives the caller a reference to object (null answers a null object).
HRESULT AnswerObject(VARIANT* result, IDispatch* object)
{
    if (result == nullptr)
    {
        return E_POINTER;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    if (object != nullptr)
    {
        // The VARIANT owns a reference of its own, which the caller releases by clearing it.
        object->AddRef();
    }
    return S_OK;
}

// Tests one bit rather than the whole value, because automation callers may combine
// DISPATCH_METHOD with DISPATCH_PROPERTYGET. Such a call passes both IsGet and IsCall, but it is
// recorded as "call", so a fault meant for it must be planned under that kind.
bool IsGet(WORD flags)
{
    return (flags & DISPATCH_PROPERTYGET) != 0;
}

// A call flagged only DISPATCH_PROPERTYPUTREF is not a put here, although it is recorded with the
// kind "put".
bool IsPut(WORD flags)
{
    return (flags & DISPATCH_PROPERTYPUT) != 0;
}

bool IsCall(WORD flags)
{
    return (flags & DISPATCH_METHOD) != 0;
}

// Every pointer in a connection point's table is the sink's event interface.
template <class Interface> std::vector<CComPtr<Interface>> SinksOf(const CHostObject* source)
{
    // The sinks are copied with references of their own, so a sink may unsubscribe itself or
    // others while an event is being delivered without upsetting the caller's loop.
    std::vector<CComPtr<Interface>> sinks;
    const CHostConnectionPoint* point = source == nullptr ? nullptr : source->ConnectionPoint(UuidOf<Interface>());
    if (point != nullptr)
    {
        for (const auto& entry : point->Sinks())
        {
            // The cast is valid because Advise stored the pointer its query returned for this very
            // interface id, not the sink's plain IUnknown.
            sinks.emplace_back(reinterpret_cast<Interface*>(entry.second.p));
        }
    }
    return sinks;
}
} // namespace

CSolidEdgeHost::CSolidEdgeHost(std::string registry_file) : m_registry_file(std::move(registry_file))
{
    if (m_registry_file.empty())
    {
        m_registry_file = CRegistry::DefaultFilePath();
    }
    m_type_library.Attach(CreateSolidEdgeFrameworkTypeLibrary());
    // The registration lasts as long as the host: the destructor registers null under the same id
    // and version.
    RegisterTypeLibrary(LIBID_SolidEdgeFramework, kLibraryMajor, kLibraryMinor, m_type_library);

    m_application = CHostObject::Create(this, "application", {IID_Application}, {UuidOf<ISEApplicationEvents>()},
                                        [this](WORD flags, DISPID member, const std::vector<VARIANT*>&, VARIANT* result)
                                        { return AnswerApplication(flags, member, result); });
    m_document =
        CHostObject::Create(this, "document", {IID_SolidEdgeDocument}, {},
                            [this](WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result)
                            { return AnswerDocument(flags, member, arguments, result); });
    m_window = CHostObject::Create(this, "window", {IID_Window}, {},
                                   [this](WORD flags, DISPID member, const std::vector<VARIANT*>&, VARIANT* result)
                                   {
                                       if (IsGet(flags) && member == DISPID_Window_View)
                                       {
                                           // m_view is read when the call arrives, not when the
                                           // handler is made, so the window can be created before
                                           // the view.
                                           return AnswerObject(result, m_view);
                                       }
                                       return DISP_E_MEMBERNOTFOUND;
                                   });
    m_view = CHostObject::Create(this, "view", {}, {},
                                 [this](WORD flags, DISPID member, const std::vector<VARIANT*>& arguments,
                                        VARIANT* result) { return AnswerView(flags, member, arguments, result); });
    m_view_size = CHostObject::Create(this, "viewsize", {}, {},
                                      [this](WORD flags, DISPID member, const std::vector<VARIANT*>&, VARIANT* result)
                                      { return AnswerViewSize(flags, member, result); });
}

CSolidEdgeHost::~CSolidEdgeHost()
{
    // Faults still pending must not disturb the calls that add-ins make while they are being shut
    // down.
    m_faults.clear();
    // Add-ins may call the host while disconnecting and while being released, so both steps come
    // before the objects are detached.
    DisconnectAddIns();
    ReleaseAddIns();
    for (const auto& add_in : m_add_ins)
    {
        // An add-in may have kept a reference to this object; detaching makes a late call fail
        // instead of reaching a destroyed host.
        add_in.add_in_object->Detach();
    }
    for (const auto& button : m_button_objects)
    {
        button->Detach();
    }
    for (CHostObject* object : {m_application.p, m_document.p, m_window.p, m_view.p, m_view_size.p})
    {
        object->Detach();
    }
    RegisterTypeLibrary(LIBID_SolidEdgeFramework, kLibraryMajor, kLibraryMinor, nullptr);
}

// The view size object reads these values on each call, so a change shows in the next answer
// without a new object.
void CSolidEdgeHost::SetViewSize(LONG width, LONG height)
{
    m_view_width = width;
    m_view_height = height;
}

// Plans one failure. The occurrence is the number of matching calls to let through first, so 0
// hits the next one. For queries and subscriptions the dispid to give is 0, as that is what they
// report.
void CSolidEdgeHost::FailCall(const std::string& object, const std::string& kind, DISPID dispid, HRESULT hr,
                              int occurrence)
{
    m_faults.push_back({object, kind, dispid, occurrence, {true, hr, false}});
}

// Takes effect only in Invoke; the query, advise and unadvise paths look at the fail flag alone.
void CSolidEdgeHost::AnswerNull(const std::string& object, const std::string& kind, DISPID dispid, int occurrence)
{
    m_faults.push_back({object, kind, dispid, occurrence, {false, S_OK, true}});
}

// Finds the planned effect for a call and records the call whether or not it is made to fail.
// Without a matching fault the default effect is returned.
CSolidEdgeHost::Interception CSolidEdgeHost::Intercept(HostCall call)
{
    Interception effect;
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
    {
        if (it->object != call.object || it->kind != call.kind || it->dispid != call.dispid)
        {
            continue;
        }
        // Counts down the matching calls to let through: with 2 left, two calls pass (2 to 1, 1 to
        // 0) and the third is hit. Each fault is used once. Since the search stops there, faults
        // later in the list do not count the call that was hit, while earlier ones already have.
        if (it->remaining-- == 0)
        {
            effect = it->effect;
            m_faults.erase(it);
            break;
        }
    }
    m_calls.push_back(std::move(call));
    return effect;
}

std::vector<HostCall> CSolidEdgeHost::CallsOn(const std::string& object) const
{
    std::vector<HostCall> calls;
    for (const HostCall& call : m_calls)
    {
        if (call.object == object)
        {
            calls.push_back(call);
        }
    }
    return calls;
}

// Tries each registered add-in even after one has failed, and returns the first failure. Finding
// no add-in is a success; a registry file that cannot be loaded is E_FAIL.
HRESULT CSolidEdgeHost::LoadAddIns()
{
    CRegistry registry;
    if (!registry.Load(m_registry_file))
    {
        return E_FAIL;
    }
    const std::string add_in_category = "Implemented Categories\\" + GuidText(CATID_SEAddIn);
    HRESULT first_failure = S_OK;
    for (const std::string& class_id : registry.SubKeys("CLSID"))
    {
        const std::string key = "CLSID\\" + class_id;
        const CRegistry::Value* auto_connect = registry.GetValue(key, "AutoConnect");
        const CRegistry::Value* server = registry.GetValue(key + "\\InprocServer32", "");
        // A class qualifies only with AutoConnect as a DWORD of 1, the add-in category key and a
        // string as the default value of InprocServer32. Other classes are passed over without
        // counting as failures.
        if (auto_connect == nullptr || auto_connect->type != CRegistry::Value::Type::Dword ||
            auto_connect->number != 1 || !registry.KeyExists(key + "\\" + add_in_category) || server == nullptr ||
            server->type != CRegistry::Value::Type::String)
        {
            continue;
        }
        CLSID clsid{};
        // A key name that is no valid class id fails here and is reported like a failed load, but
        // the loop goes on.
        HRESULT hr = CLSIDFromString(FromUtf8(class_id).c_str(), &clsid);
        if (SUCCEEDED(hr))
        {
            hr = LoadAddIn(clsid, server->text);
        }
        if (FAILED(hr) && SUCCEEDED(first_failure))
        {
            first_failure = hr;
        }
    }
    return first_failure;
}

// Each add-in gets an object of its own, so its event sinks stay apart from those of other
// add-ins, though all are recorded under the name "addin".
CComPtr<CHostObject> CSolidEdgeHost::MakeAddInObject()
{
    return CHostObject::Create(this, "addin", {}, {UuidOf<ISEAddInEvents>()},
                               [this](WORD flags, DISPID member, const std::vector<VARIANT*>& arguments,
                                      VARIANT* result) { return AnswerAddIn(flags, member, arguments, result); });
}

// Runs the usual in-process COM activation by hand: library, exported entry point, class factory,
// instance. It then connects the add-in and returns what HandleConnection answered.
HRESULT CSolidEdgeHost::LoadAddIn(REFCLSID clsid, const std::string& library_path)
{
    const HMODULE module = ::LoadLibrary(library_path.c_str());
    if (module == nullptr)
    {
        return REGDB_E_CLASSNOTREG;
    }
    const auto get_class_object =
        reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
    if (get_class_object == nullptr)
    {
        return REGDB_E_CLASSNOTREG;
    }
    CComPtr<IClassFactory> factory;
    HRESULT hr = get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
    {
        return hr;
    }
    LoadedAddIn loaded;
    loaded.module = module;
    hr = factory->CreateInstance(nullptr, UuidOf<ISolidEdgeAddIn>(), reinterpret_cast<void**>(&loaded.add_in));
    if (FAILED(hr))
    {
        return hr;
    }
    loaded.add_in_object = MakeAddInObject();
    // Taken before loaded is moved from; the entry in m_add_ins then keeps the add-in alive.
    ISolidEdgeAddIn* add_in = loaded.add_in;
    // Even when null is passed to the add-in, the entry keeps its object, so the later steps need
    // no special case.
    IDispatch* add_in_object = m_pass_null_add_in ? nullptr : loaded.add_in_object.p;
    // The entry is stored before the add-in is called, so an add-in whose HandleConnection fails
    // stays listed and is still disconnected and released later.
    m_add_ins.push_back(std::move(loaded));
    return add_in->HandleConnection(m_application, kConnectMode, add_in_object);
}

HRESULT CSolidEdgeHost::ConnectEnvironment(const std::u16string& category, VARIANT_BOOL first_time)
{
    // One string serves all the add-ins and stays owned by this method, which frees it after the
    // loop.
    BSTR text = SysAllocStringLen(category.data(), static_cast<UINT>(category.size()));
    HRESULT first_failure = S_OK;
    for (const LoadedAddIn& loaded : m_add_ins)
    {
        if (loaded.add_in == nullptr)
        {
            continue;
        }
        const HRESULT hr = loaded.add_in->HandleEnvironmentConnection(text, nullptr, first_time);
        if (FAILED(hr) && SUCCEEDED(first_failure))
        {
            first_failure = hr;
        }
    }
    SysFreeString(text);
    return first_failure;
}

// Sends the command to the sinks of all loaded add-ins. The last sink's answer wins, so an earlier
// failure can be hidden by a later success; CONNECT_E_NOCONNECTION means that nobody was
// subscribed.
HRESULT CSolidEdgeHost::RunCommand(LONG command_index)
{
    HRESULT answer = CONNECT_E_NOCONNECTION;
    for (const LoadedAddIn& loaded : m_add_ins)
    {
        for (const auto& sink : SinksOf<ISEAddInEvents>(loaded.add_in_object))
        {
            answer = sink->HandleCommand(command_index);
        }
    }
    return answer;
}

// Returns one answer per subscribed sink, in cookie order. The list is empty both for a number
// outside 1 to 16 and when there are no sinks.
std::vector<HRESULT> CSolidEdgeHost::FireApplicationEvent(int number, IDispatch* argument)
{
    using I = ISEApplicationEvents;
    std::vector<HRESULT> answers;
    if (number < 1 || number > 16)
    {
        return answers;
    }
    for (const auto& sink : SinksOf<I>(m_application))
    {
        I* events = sink;
        // Events 3 and 7 take the argument and are called directly; for the others it is ignored.
        switch (number)
        {
        case 3:
            answers.push_back(events->ApplicationEvent3(argument));
            break;
        case 7:
            answers.push_back(events->ApplicationEvent7(argument));
            break;
        default:
        {
            // Indexed by number minus 1, so event 8 uses entry 7. The null entries at 2 and 6 keep
            // the positions aligned and are not reached, as the cases above handle events 3 and 7.
            static constexpr HRESULT (I::*kWithout[16])() = {&I::ApplicationEvent1,
                                                             &I::ApplicationEvent2,
                                                             nullptr,
                                                             &I::ApplicationEvent4,
                                                             &I::ApplicationEvent5,
                                                             &I::ApplicationEvent6,
                                                             nullptr,
                                                             &I::ApplicationEvent8,
                                                             &I::ApplicationEvent9,
                                                             &I::ApplicationEvent10,
                                                             &I::ApplicationEvent11,
                                                             &I::ApplicationEvent12,
                                                             &I::ApplicationEvent13,
                                                             &I::ApplicationEvent14,
                                                             &I::ApplicationEvent15,
                                                             &I::ApplicationEvent16};
            answers.push_back((events->*kWithout[number - 1])());
        }
        }
    }
    return answers;
}

// Tells the add-ins to disconnect but keeps the pointers, so a second call notifies them again;
// only ReleaseAddIns takes them out of the round.
HRESULT CSolidEdgeHost::DisconnectAddIns()
{
    HRESULT first_failure = S_OK;
    for (const LoadedAddIn& loaded : m_add_ins)
    {
        if (loaded.add_in == nullptr)
        {
            continue;
        }
        const HRESULT hr = loaded.add_in->HandleDisconnection(0);
        if (FAILED(hr) && SUCCEEDED(first_failure))
        {
            first_failure = hr;
        }
    }
    return first_failure;
}

HRESULT CSolidEdgeHost::ReleaseAddIns()
{
    HRESULT answer = S_OK;
    for (LoadedAddIn& loaded : m_add_ins)
    {
        if (loaded.add_in == nullptr)
        {
            continue;
        }
        // The instance must go before the library is asked, as a live object normally keeps
        // DllCanUnloadNow from answering S_OK. The entry itself stays, with its module, for
        // CanUnloadNow.
        loaded.add_in.Release();
        const auto can_unload =
            reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(loaded.module, "DllCanUnloadNow"));
        // With several add-ins the last one's answer is returned. When none is left to release,
        // the result stays S_OK.
        answer = can_unload == nullptr ? E_FAIL : can_unload();
    }
    return answer;
}

// Asks only the first loaded add-in's library. It works after ReleaseAddIns too, because the
// module handle is kept.
HRESULT CSolidEdgeHost::CanUnloadNow() const
{
    if (m_add_ins.empty())
    {
        return E_FAIL;
    }
    const auto can_unload =
        reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(m_add_ins.front().module, "DllCanUnloadNow"));
    return can_unload == nullptr ? E_FAIL : can_unload();
}

HRESULT CSolidEdgeHost::AnswerApplication(WORD flags, DISPID member, VARIANT* result)
{
    if (IsGet(flags) && member == DISPID_Application_ActiveDocument)
    {
        // Having no document is a successful answer with a null object, not an error.
        return AnswerObject(result, m_has_document ? m_document.p : nullptr);
    }
    if (IsGet(flags) && member == DISPID_Application_ActiveWindow)
    {
        return AnswerObject(result, m_window);
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CSolidEdgeHost::AnswerAddIn(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result)
{
    // The values themselves are not stored or checked; they can be read back from the recorded
    // call.
    if (IsPut(flags) && (member == DISPID_AddIn_Flags || member == DISPID_AddIn_Description))
    {
        return arguments.size() == 1 ? S_OK : DISP_E_BADPARAMCOUNT;
    }
    if (IsCall(flags) && member == DISPID_AddIn_SetCommandInfo)
    {
        return arguments.size() == 10 ? S_OK : DISP_E_BADPARAMCOUNT;
    }
    if (IsCall(flags) && member == DISPID_AddIn_AddCommandBarButton)
    {
        // Filled in locally and stored only once all three arguments have the right type, so a
        // refused call leaves no button behind.
        HostButton button;
        if (arguments.size() != 3)
        {
            return DISP_E_BADPARAMCOUNT;
        }
        if (!TextArgument(arguments[0], button.environment_category) || !TextArgument(arguments[1], button.bar_name) ||
            !LongArgument(arguments[2], button.command_index))
        {
            return DISP_E_TYPEMISMATCH;
        }
        // The handler keeps the position rather than a pointer, because adding buttons may move
        // the elements. The third button, for instance, keeps index 2.
        const std::size_t index = m_buttons.size();
        m_buttons.push_back(button);
        CComPtr<CHostObject> object = CHostObject::Create(
            this, "button", {}, {},
            [this, index](WORD put_flags, DISPID put_member, const std::vector<VARIANT*>& values, VARIANT*)
            {
                if (!IsPut(put_flags) || put_member != DISPID_CommandBarButton_Style)
                {
                    return DISP_E_MEMBERNOTFOUND;
                }
                // The style is written straight into the stored button. A wrong argument count is
                // also answered as a type mismatch here.
                if (values.size() != 1 || !LongArgument(values[0], m_buttons[index].style))
                {
                    return DISP_E_TYPEMISMATCH;
                }
                return S_OK;
            });
        // The host keeps the button object so that the destructor can detach it if an add-in still
        // holds it.
        m_button_objects.push_back(object);
        return AnswerObject(result, object);
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CSolidEdgeHost::AnswerDocument(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments,
                                       VARIANT* result)
{
    if (IsGet(flags) && member == DISPID_Document_Type)
    {
        return AnswerLong(result, m_document_type);
    }
    if (IsCall(flags) && member == DISPID_Document_SaveCopyAs)
    {
        std::string path;
        // A file name reaches the file system as bytes: the units that stand for bytes of a name that is not UTF-8
        // as those bytes (see MorvekCodecs::DecodeSystemBytes), every other character as its UTF-8.
        if (arguments.size() != 1 || !TextArgument(arguments[0], path, MorvekCodecs::EncodeSystemBytes))
        {
            return DISP_E_TYPEMISMATCH;
        }
        // The copy is a small text naming the document's type; a path that cannot be written is refused.
        std::ofstream copy(path, std::ios::binary | std::ios::trunc);
        copy << "stand-in document copy, type " << m_document_type << '\n';
        // Closing flushes the stream, so a write that fails only at that point still shows in the
        // test below.
        copy.close();
        if (path.empty() || !copy)
        {
            return E_FAIL;
        }
        // Only copies that were fully written are listed.
        m_saved_copies.push_back(path);
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CSolidEdgeHost::AnswerView(WORD flags, DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result)
{
    if (IsGet(flags) && member == DISPID_View_SizeObject)
    {
        return AnswerObject(result, m_view_size);
    }
    if (IsCall(flags) && member == DISPID_View_GetCamera)
    {
        if (arguments.size() != 11)
        {
            return DISP_E_BADPARAMCOUNT;
        }
        // All types are checked before anything is written, so a mismatch leaves the caller's
        // variables untouched. Index 9 is the by-reference boolean; the other ten are by-reference
        // doubles.
        for (std::size_t i = 0; i < 11; ++i)
        {
            const VARTYPE expected = i == 9 ? VT_BOOL | VT_BYREF : VT_R8 | VT_BYREF;
            if (arguments[i]->vt != expected)
            {
                return DISP_E_TYPEMISMATCH;
            }
        }
        // Any configured answer but S_OK, including success codes such as S_FALSE, returns without
        // filling in the outputs.
        if (m_camera.answer != S_OK)
        {
            return m_camera.answer;
        }
        // The flat order matches the argument order, three values per vector: argument 4, for
        // example, receives target[1].
        const double values[9] = {m_camera.eye[0],    m_camera.eye[1],    m_camera.eye[2],
                                  m_camera.target[0], m_camera.target[1], m_camera.target[2],
                                  m_camera.up[0],     m_camera.up[1],     m_camera.up[2]};
        for (std::size_t i = 0; i < 9; ++i)
        {
            *arguments[i]->pdblVal = values[i];
        }
        *arguments[9]->pboolVal = m_camera.perspective;
        *arguments[10]->pdblVal = m_camera.scale_or_angle;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CSolidEdgeHost::AnswerViewSize(WORD flags, DISPID member, VARIANT* result)
{
    if (IsGet(flags) && member == DISPID_ViewSize_Width)
    {
        return AnswerLong(result, m_view_width);
    }
    if (IsGet(flags) && member == DISPID_ViewSize_Height)
    {
        return AnswerLong(result, m_view_height);
    }
    return DISP_E_MEMBERNOTFOUND;
}
} // namespace MorvekPlatform
