/*
 * The simulated Solid Edge host is driven here as a client would drive it, through dispatch
 * pointers that start at the application object and lead to its document, window and view. Each
 * test first sets the host's state or plants faults, then makes calls and compares the answers.
 * Some also read the host's record of calls, so an added or dropped call on the way changes the
 * expected counts.
 */
#include "platform/host/CSolidEdgeHost.h"
#include "platform/TextConversion.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using MorvekPlatform::CSolidEdgeHost;
using MorvekPlatform::HostCall;
using namespace SolidEdgeFramework;

// Takes the full path on each use: one query for the typed application interface, then one read of
// the active document. The tests that count calls rely on these two. A failed read leaves as a
// ComError, and no active document gives null.
CComPtr<IDispatch> Document(CSolidEdgeHost& host)
{
    CComPtr<IDispatch> application;
    EXPECT_EQ(host.Application()->QueryInterface(IID_Application, reinterpret_cast<void**>(&application)), S_OK);
    return Calls::GetActiveDocument(application);
}

TEST(CSolidEdgeHostTest, DocumentSavesARealCopyAndReportsItsType)
{
    const Morvek::Testing::ScratchFolder scratch("CSolidEdgeHostTest");
    const std::filesystem::path& folder = scratch.Path();
    ASSERT_FALSE(folder.empty());
    CSolidEdgeHost host("unused.reg");
    host.SetDocumentType(3);
    CComPtr<IDispatch> document = Document(host);
    ASSERT_NE(document, nullptr);
    CComPtr<IDispatch> typed;
    ASSERT_EQ(document->QueryInterface(IID_SolidEdgeDocument, reinterpret_cast<void**>(&typed)), S_OK);
    EXPECT_EQ(Calls::GetDocumentType(typed), 3);

    const std::string path = (folder / "copy.asm").string();
    BSTR text = SysAllocString(MorvekPlatform::FromUtf8(path).c_str());
    Calls::SaveCopyAs(typed, text);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    // The host keeps the path as UTF-8 again, after its way through a wide string.
    EXPECT_EQ(host.SavedCopies(), std::vector<std::string>{path});
    SysFreeString(text);

    // The folder "none" does not exist, so no file can be created there.
    BSTR unwritable = SysAllocString(MorvekPlatform::FromUtf8((folder / "none" / "copy.par").string()).c_str());
    try
    {
        Calls::SaveCopyAs(typed, unwritable);
        // Reached only if the call did not throw. The failure is not fatal, so the string is still
        // freed below.
        ADD_FAILURE() << "a copy that cannot be written is refused";
    }
    catch (const ComError& error)
    {
        EXPECT_EQ(error.Error(), E_FAIL);
    }
    SysFreeString(unwritable);

    host.SetActiveDocument(false);
    EXPECT_EQ(Document(host), nullptr);
}

TEST(CSolidEdgeHostTest, FaultsHitTheChosenOccurrenceOnlyAndEveryCallIsRecorded)
{
    CSolidEdgeHost host("unused.reg");
    // The last argument counts matching calls from 0, so 1 lets the first read through and strikes
    // the second.
    host.FailCall("application", "get", DISPID_Application_ActiveDocument, E_ACCESSDENIED, 1);
    // With no occurrence given, the first read of the view gets the null and the next one a real
    // view.
    host.AnswerNull("window", "get", DISPID_Window_View);
    EXPECT_NE(Document(host), nullptr);
    try
    {
        Document(host);
        ADD_FAILURE() << "the second read fails";
    }
    catch (const ComError& error)
    {
        EXPECT_EQ(error.Error(), E_ACCESSDENIED);
    }
    EXPECT_NE(Document(host), nullptr) << "a fault strikes once";

    CComPtr<IDispatch> window =
        Adopt(MorvekPlatform::GetObjectProperty(host.Application(), DISPID_Application_ActiveWindow));
    EXPECT_EQ(MorvekPlatform::GetObjectProperty(window, DISPID_Window_View), nullptr);
    CComPtr<IDispatch> view = Adopt(MorvekPlatform::GetObjectProperty(window, DISPID_Window_View));
    ASSERT_NE(view, nullptr);

    const std::vector<HostCall> application_calls = host.CallsOn("application");
    // Three uses of Document make a query and a read each, the failed one included, and reading
    // the active window is the seventh call. Calls on the window are not counted here.
    ASSERT_EQ(application_calls.size(), 7u);
    EXPECT_EQ(application_calls[0], (HostCall{"application", 0, "query", {"{DED89DB0-45B6-11CE-B307-0800363A1E02}"}}));
    EXPECT_EQ(application_calls[1], (HostCall{"application", 2, "get", {}}));
    EXPECT_EQ(application_calls[6], (HostCall{"application", 8, "get", {}}));
}

TEST(CSolidEdgeHostTest, ViewDeliversItsCameraAndSizeByReference)
{
    CSolidEdgeHost host("unused.reg");
    MorvekPlatform::HostCamera camera;
    camera.eye[2] = 5.5;
    camera.perspective = VARIANT_FALSE;
    camera.scale_or_angle = 2;
    host.SetCamera(camera);
    host.SetViewSize(640, 480);
    CComPtr<IDispatch> window =
        Adopt(MorvekPlatform::GetObjectProperty(host.Application(), DISPID_Application_ActiveWindow));
    CComPtr<IDispatch> view = Adopt(MorvekPlatform::GetObjectProperty(window, DISPID_Window_View));
    double v[10] = {};
    // Starts as true, the opposite of what the camera holds, so that the change is visible.
    VARIANT_BOOL perspective = VARIANT_TRUE;
    EXPECT_EQ(
        Calls::GetCamera(view, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &perspective, &v[9]),
        S_OK);
    EXPECT_EQ(v[2], 5.5);
    // Not set by this test, so it shows the default of HostCamera.
    EXPECT_EQ(v[7], 1.0);
    EXPECT_EQ(perspective, VARIANT_FALSE);
    EXPECT_EQ(v[9], 2.0);
    const HostCall& recorded = host.Calls().back();
    EXPECT_EQ(recorded.arguments.size(), 11u);
    // Nine doubles come first, so index 9 is the flag. It shows -1, VARIANT_TRUE, because the call
    // is recorded before the answer overwrites it.
    EXPECT_EQ(recorded.arguments[9], "&bool:-1") << "arguments are recorded as they arrive";

    // S_FALSE is a success code, so nothing is thrown, but the outputs stay untouched: the eye is
    // now 9 and the caller still has 5.5.
    camera.answer = S_FALSE;
    camera.eye[2] = 9;
    host.SetCamera(camera);
    EXPECT_EQ(
        Calls::GetCamera(view, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &perspective, &v[9]),
        S_FALSE);
    EXPECT_EQ(v[2], 5.5) << "nothing delivered";

    CComPtr<IDispatch> size = Calls::GetViewSizeObject(view);
    EXPECT_EQ(Calls::GetViewWidth(size), 640);
    EXPECT_EQ(Calls::GetViewHeight(size), 480);
}
} // namespace
