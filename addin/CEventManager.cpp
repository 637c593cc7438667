#include "CEventManager.h"

#include "AddInResources.h"
#include "CTextFile.h"
#include "ExchangeFolder.h"
#include "HostErrors.h"
#include "StarterLauncher.h"
#include "platform/atl/AtlAdvise.h"
#include "platform/atl/CComBSTR.h"
#include "platform/atl/CComObject.h"

#include <QString>
#include <QStringList>
#include <iterator>
#include <numbers>
#include <optional>

using namespace SolidEdgeFramework;

namespace
{
CEventManager* g_live_manager = nullptr;

// What each command hands to the starter, by command index.
struct Command
{
    const char* option;
    bool saves_copy;
    bool step;
    bool waits;
};

constexpr Command kCommands[] = {
    {"-extExport", true, false, true},     {"-extExportiPad", true, false, true}, {"-pdfExport", true, false, true},
    {"-pdfSettings", false, false, false}, {"-mini", true, false, false},         {"-render", true, false, true},
    {"-mini", true, true, false},
};
static_assert(std::size(kCommands) == kCommandCount, "one entry for each command string");

bool IsPartLike(LONG type)
{
    return type == 1 || type == 4 || type == 6 || type == 8 || type == 9;
}

bool IsAssemblyLike(LONG type)
{
    return type == 3 || type == 7 || type == 10;
}

// The host interface iid of object; a missing object or interface is a host error E_POINTER.
CComPtr<IDispatch> RequireInterface(IDispatch* object, REFIID iid)
{
    if (object == nullptr)
    {
        ThrowComError(E_POINTER);
    }
    CComPtr<IDispatch> typed;
    const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&typed));
    if (FAILED(hr))
    {
        ThrowComError(hr == E_NOINTERFACE ? E_POINTER : hr);
    }
    return typed;
}

CComPtr<IDispatch> RequireObject(CComPtr<IDispatch> object)
{
    if (object == nullptr)
    {
        ThrowComError(E_POINTER);
    }
    return object;
}

// Unit for unit, so that a path's bytes that are no UTF-8 reach the host as the units that stand for them.
CComBSTR ToBstr(const QString& text)
{
    return CComBSTR(static_cast<int>(text.size()), reinterpret_cast<LPCOLESTR>(text.utf16()));
}

// The camera file is written under a fresh name beside its path and moved into place only once it is whole: the
// scene application never reads a file half written, and nothing planted at the path, a link included, is
// written through. On a host error what was written whole is still moved into place; a file that could not be
// written whole (the disk full) is removed, so that none is left.
class CCameraFileCommit
{
public:
    CCameraFileCommit(CTextFile& file, const QString& path)
        : m_file(file), m_path(path), m_written(FreshNameBeside(path))
    {
        m_pending = m_file.Open(m_written, CTextFile::kWrite | CTextFile::kNew);
    }
    ~CCameraFileCommit() { Commit(); }
    CCameraFileCommit(const CCameraFileCommit&) = delete;
    CCameraFileCommit& operator=(const CCameraFileCommit&) = delete;

    bool Opened() const { return m_pending; }
    // Closes the file and moves it to the path; false, leaving nothing of it, when it was not all written or
    // cannot be moved. Done once; a later call answers false.
    bool Commit()
    {
        if (!m_pending)
        {
            return false;
        }
        m_pending = false;
        if (m_file.Close() && ReplaceFile(m_written, m_path))
        {
            return true;
        }
        RemoveFile(m_written);
        return false;
    }

private:
    CTextFile& m_file;
    QString m_path;
    QString m_written;
    bool m_pending = false;
};

// Writes the camera of the application's active view to file after its first lines; a camera the view does not
// deliver leaves those lines alone.
void WriteActiveViewCamera(IDispatch* application, CTextFile& file)
{
    file.Write("#number of cameras\n").Write(1u).Write("\n#number of view\n0 \n");
    const CComPtr<IDispatch> window = RequireInterface(Calls::GetActiveWindow(application), IID_Window);
    const CComPtr<IDispatch> view = RequireObject(Calls::GetView(window));
    double eye[3] = {};
    double target[3] = {};
    double up[3] = {};
    VARIANT_BOOL perspective_flag = VARIANT_FALSE;
    double scale_or_angle = 0;
    if (Calls::GetCamera(view, &eye[0], &eye[1], &eye[2], &target[0], &target[1], &target[2], &up[0], &up[1], &up[2],
                         &perspective_flag, &scale_or_angle) != S_OK)
    {
        return;
    }
    const bool perspective = perspective_flag != 0;
    file.Write("#active view index\n").Write(1u).Write("\n\n#\n#camera definition\n#camera type\n").Write(4u);
    file.Write("\n#camera source\ncamera\n#camera name\nCamera").Write(1u).Write("\n#aspect ratio\n");
    const LONG width = Calls::GetViewWidth(RequireObject(Calls::GetViewSizeObject(view)));
    const LONG height = Calls::GetViewHeight(RequireObject(Calls::GetViewSizeObject(view)));
    // A view without height has no aspect ratio of its own; a square one is assumed.
    const double aspect_ratio = height != 0 ? static_cast<double>(width) / height : 1.0;
    file.Write(aspect_ratio).Write("\n#field of view\n");
    if (perspective)
    {
        file.Write(scale_or_angle * 180 / std::numbers::pi);
    }
    else
    {
        file.Write(30u);
    }
    file.Write("\n#Position\n");
    for (const double value : eye)
    {
        file.Write(value).Write("\n");
    }
    file.Write("#target look at\n");
    for (const double value : target)
    {
        file.Write(value).Write("\n");
    }
    file.Write("#up vectort\n");
    for (const double value : up)
    {
        file.Write(value).Write("\n");
    }
    file.Write("#Parallel\n").Write(perspective ? "False\n" : "True\n");
    if (!perspective)
    {
        file.Write("#Viewer width\n").Write(static_cast<double>(width) / scale_or_angle).Write("\n");
    }
    file.Write("\n");
}
} // namespace

CEventManager::CEventManager(IDispatch* application, IDispatch* add_in)
{
    QueryHostInterface(application, SolidEdgeFramework::IID_Application, m_application);
    m_add_in = add_in;
    g_live_manager = this;
    // The command sink depends on the application sink having been made, not on its subscription: an
    // application that offers no events still gets the add-in's commands delivered.
    if (Subscribe(m_application, UuidOf<SolidEdgeFramework::ISEApplicationEvents>(), m_application_events))
    {
        Subscribe(m_add_in, UuidOf<SolidEdgeFramework::ISEAddInEvents>(), m_add_in_events);
    }
}

CEventManager::~CEventManager()
{
    // A manager replaced by a newer one must not clear the newer one's designation.
    if (g_live_manager == this)
    {
        g_live_manager = nullptr;
    }
    if (m_application_events != nullptr)
    {
        AtlUnadvise(m_application, UuidOf<SolidEdgeFramework::ISEApplicationEvents>(), m_application_events->m_cookie);
        m_application_events = nullptr;
    }
    if (m_add_in_events != nullptr)
    {
        AtlUnadvise(m_add_in, UuidOf<SolidEdgeFramework::ISEAddInEvents>(), m_add_in_events->m_cookie);
        m_add_in_events = nullptr;
    }
    m_add_in.Release();
    m_application.Release();
}

CEventManager* CEventManager::Live()
{
    return g_live_manager;
}

// Creates a sink and subscribes it to source; subscribed is the sink, or null when the subscription failed. The
// subscription holds the sink's only reference; the reference taken here for the duration of the subscription
// frees the sink when the subscription fails. False when the sink cannot be created.
template <class Sink> bool CEventManager::Subscribe(IUnknown* source, REFIID events, Sink*& subscribed)
{
    subscribed = nullptr;
    CComObject<Sink>* sink = nullptr;
    if (FAILED(CComObject<Sink>::CreateInstance(&sink)))
    {
        return false;
    }
    sink->m_owner = this;
    sink->AddRef();
    const HRESULT hr = AtlAdvise(source, static_cast<IUnknown*>(sink), events, &sink->m_cookie);
    if (SUCCEEDED(hr))
    {
        subscribed = sink;
    }
    sink->Release();
    return true;
}

void CEventManager::SaveActiveDocumentToTemp(QString& document_path, QString& camera_path, bool step)
{
    const CComPtr<IDispatch> document =
        RequireInterface(Calls::GetActiveDocument(m_application), IID_SolidEdgeDocument);
    const LONG type = Calls::GetDocumentType(document);
    const std::optional<QString> folder = GetTempFolder();
    if (!folder)
    {
        ThrowComError(E_FAIL);
    }
    QString prefix = *folder;
    prefix.replace(QLatin1Char('\\'), QLatin1Char('/'));
    camera_path = prefix + QStringLiteral("tempMorvekFile.cam");
    // A stale camera file left in place would hand the scene application another view, or another user's; one that
    // another command removed first is gone as well.
    if (!RemoveStaleFile(camera_path))
    {
        ThrowComError(E_FAIL);
    }
    document_path = prefix;
    if (!IsPartLike(type) && !IsAssemblyLike(type))
    {
        // No copy format is known for it: nothing is saved or started.
        ThrowComError(E_INVALIDARG);
    }
    document_path = prefix + (step               ? QStringLiteral("tempMorvekFile.stp")
                              : IsPartLike(type) ? QStringLiteral("tempMorvekFile.par")
                                                 : QStringLiteral("tempMorvekFile.asm"));
    // The host saves the copy by its name, following a link there to whatever it names (another user's file, in a
    // shared folder): what cannot be cleared away ends the command before anything is written.
    if (!ClearStaleFile(document_path))
    {
        ThrowComError(E_FAIL);
    }
    if (!step)
    {
        // Before the copy, so that the camera is the view's at the moment of the command.
        WriteCameraFile(camera_path);
    }
    Calls::SaveCopyAs(document, ToBstr(document_path));
}

void CEventManager::WriteCameraFile(const QString& path)
{
    CTextFile file;
    CCameraFileCommit commit(file, path);
    // A camera file that cannot be made, or not whole, would hand the scene application no view or a cut one.
    if (!commit.Opened())
    {
        ThrowComError(E_FAIL);
    }
    WriteActiveViewCamera(m_application, file);
    if (!commit.Commit())
    {
        ThrowComError(E_FAIL);
    }
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent1()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent2()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent3(IDispatch* /*object*/)
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent4()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent5()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent6()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent7(IDispatch* /*object*/)
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent8()
{
    return E_NOTIMPL;
}

// The one application event the add-in accepts.
HRESULT CEventManager::XApplicationEvents::ApplicationEvent9()
{
    return S_OK;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent10()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent11()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent12()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent13()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent14()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent15()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XApplicationEvents::ApplicationEvent16()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XAddInEvents::HandleCommand(LONG command_index)
{
    return CatchHostErrors(
        [&]
        {
            if (command_index < 0 || command_index >= static_cast<LONG>(kCommandCount))
            {
                return S_OK;
            }
            const Command& command = kCommands[command_index];
            QStringList arguments{QString::fromLatin1(command.option)};
            if (command.saves_copy)
            {
                CEventManager* manager = CEventManager::Live();
                if (manager == nullptr)
                {
                    return E_UNEXPECTED;
                }
                QString document_path;
                QString camera_path;
                manager->SaveActiveDocumentToTemp(document_path, camera_path, command.step);
                arguments << document_path << camera_path << QStringLiteral("-app_name") << QStringLiteral("SolidEdge");
                if (command.waits)
                {
                    arguments << QStringLiteral("-wait");
                }
            }
            LaunchStarter(arguments);
            return S_OK;
        });
}

HRESULT CEventManager::XAddInEvents::AddInEvent2()
{
    return E_NOTIMPL;
}

HRESULT CEventManager::XAddInEvents::AddInEvent3()
{
    return E_NOTIMPL;
}
