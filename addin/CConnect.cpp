/*
 * Answers the host's calls over the life of a connection. Connecting creates the event manager and
 * stores the host's objects, each environment connection then registers the commands and adds
 * their buttons through the stored m_add_in, and disconnecting drops the manager and its sinks. An
 * environment connection therefore relies on an earlier HandleConnection that got as far as
 * storing m_add_in. The two methods that call the host run their bodies in CatchHostErrors, so an
 * error raised at any depth ends the body and comes back as an HRESULT.
 */
#include "CConnect.h"

#include "AddInResources.h"
#include "CAddInModule.h"
#include "HostErrors.h"
#include "platform/atl/CComBSTR.h"

#include <array>
#include <cstdint>

OBJECT_ENTRY_AUTO(CLSID_Connect, CConnect)

namespace
{
using namespace SolidEdgeFramework;

constexpr LONG kFlagsOnConnection = 1;
constexpr LONG kButtonStyle = 5;
constexpr char16_t kCommandBarName[] = u"Morvek";

// A safe array owned for the length of a scope.
class CSafeArrayHolder
{
public:
    // The lower bound is 0, so a command's index is also its element index. Creation gives null
    // when memory runs out, so m_array needs a test before use.
    explicit CSafeArrayHolder(VARTYPE vt) : m_array(SafeArrayCreateVector(vt, 0, kCommandCount)) {}
    // Destroying a VT_BSTR array also frees the string copies it holds.
    ~CSafeArrayHolder() { SafeArrayDestroy(m_array); }
    CSafeArrayHolder(const CSafeArrayHolder&) = delete;
    CSafeArrayHolder& operator=(const CSafeArrayHolder&) = delete;

    SAFEARRAY* m_array;
};

// A text of the module's string table; an absent string gives an empty text.
CComBSTR LoadResourceText(UINT id)
{
    CComBSTR text;
    text.LoadString(g_add_in_module.GetResourceInstance(), id);
    return text;
}

// The host takes the module handle as a 32-bit integer: only its low 32 bits are passed.
LONG LowModuleBits()
{
    const auto handle = reinterpret_cast<std::uintptr_t>(g_add_in_module.GetResourceInstance());
    // A handle of 0x7F1234560000 goes out as 0x34560000; with bit 31 set the LONG is negative.
    return static_cast<LONG>(static_cast<std::uint32_t>(handle));
}
} // namespace

HRESULT CConnect::HandleConnection(IDispatch* application, LONG /*connect_mode*/, IDispatch* add_in)
{
    return CatchHostErrors(
        [&]
        {
            CComBSTR description = LoadResourceText(IDS_ADDIN_DESCRIPTION);
            // On a repeated connection the new manager is built, and becomes the live one, before
            // the assignment deletes the old one.
            m_event_manager = std::make_unique<CEventManager>(application, add_in);
            QueryHostInterface(application, SolidEdgeFramework::IID_Application, m_application);
            if (add_in == nullptr)
            {
                ThrowComError(E_POINTER);
            }
            m_add_in = add_in;
            Calls::PutAddInFlags(m_add_in, kFlagsOnConnection);
            Calls::PutAddInDescription(m_add_in, description);
            return S_OK;
        });
}

HRESULT CConnect::HandleEnvironmentConnection(BSTR environment_category, IDispatch* /*environment*/,
                                              VARIANT_BOOL first_time)
{
    return CatchHostErrors(
        [&]
        {
            std::array<CComBSTR, kCommandCount> texts;
            for (UINT i = 0; i < kCommandCount; ++i)
            {
                texts[i] = LoadResourceText(IDS_FIRST_COMMAND + i);
            }
            CComBSTR no_text(u"");
            {
                CSafeArrayHolder text_array(VT_BSTR);
                CSafeArrayHolder id_array(VT_I4);
                if (text_array.m_array != nullptr && id_array.m_array != nullptr)
                {
                    for (LONG i = 0; i < static_cast<LONG>(kCommandCount); ++i)
                    {
                        // The ids 0 to 6 are the indexes of kCommands: element 2 pairs string 203
                        // with id 2, the pdf export. SafeArrayPutElement takes the address of an
                        // integer, but a BSTR itself.
                        LONG id = i;
                        // The text array holds copies of the texts, which memory may not suffice for.
                        HRESULT hr =
                            SafeArrayPutElement(text_array.m_array, &i, texts[static_cast<std::size_t>(i)].m_str);
                        if (SUCCEEDED(hr))
                        {
                            hr = SafeArrayPutElement(id_array.m_array, &i, &id);
                        }
                        if (FAILED(hr))
                        {
                            ThrowComError(hr);
                        }
                    }
                    Calls::SetCommandInfo(m_add_in, LowModuleBits(), environment_category, no_text, IDB_COMMAND_STRIP,
                                          IDB_COMMAND_STRIP_SMALL, IDB_COMMAND_STRIP, IDB_COMMAND_STRIP_SMALL,
                                          kCommandCount, &text_array.m_array, &id_array.m_array);
                    CComBSTR bar_name(kCommandBarName);
                    // Holds all seven buttons until each is known to exist; a null one ends the
                    // call before any style is set.
                    std::array<CComPtr<IDispatch>, kCommandCount> buttons;
                    for (LONG j = 0; j < static_cast<LONG>(kCommandCount); ++j)
                    {
                        buttons[static_cast<std::size_t>(j)] =
                            Calls::AddCommandBarButton(m_add_in, environment_category, bar_name, j);
                        if (buttons[static_cast<std::size_t>(j)] == nullptr)
                        {
                            ThrowComError(E_POINTER);
                        }
                    }
                    for (const CComPtr<IDispatch>& button : buttons)
                    {
                        Calls::PutButtonStyle(button, kButtonStyle);
                    }
                }
            }
            // Only VARIANT_TRUE, which is -1, counts; a flag of 1 would add nothing. The buttons
            // returned here are neither checked nor styled.
            if (first_time == VARIANT_TRUE)
            {
                for (LONG j = 0; j < static_cast<LONG>(kCommandCount); ++j)
                {
                    Calls::AddCommandBarButton(m_add_in, environment_category, no_text, j);
                }
            }
            return S_OK;
        });
}

HRESULT CConnect::HandleDisconnection(LONG /*disconnect_mode*/)
{
    // The manager's destructor also clears the live pointer, so a later command that saves a copy
    // answers E_UNEXPECTED. m_application and m_add_in stay referenced.
    m_event_manager.reset();
    return S_OK;
}
