/*
 * Checks how the add-in's connection object deals with its host, using a simulated host that
 * records the calls it receives as object, dispid, kind and arguments. A test registers the
 * add-in, lets the host load and connect it, then connects an environment, runs commands or fires
 * events, and compares the recorded calls in order. ClearCalls separates the calls of one phase
 * from those before it. Faults come either from the host, set for a particular call, or from
 * switches for memory and arrays, which are turned off again straight after the call under test.
 */
#include "AddInFixture.h"

#include <cstdint>

namespace
{
using MorvekPlatform::CSolidEdgeHost;
using MorvekPlatform::HostCall;
using namespace SolidEdgeFramework;

constexpr char16_t kCategory[] = u"{BAD41B8D-18FF-42C9-9611-8A00E6921AE8}";
// The same GUID as the host records it: texts stand between single quotes, numbers and interface
// ids do not.
constexpr char kCategoryText[] = "'{BAD41B8D-18FF-42C9-9611-8A00E6921AE8}'";
constexpr char kApplicationEvents[] = "{90223887-09CD-11D1-BA07-080036230602}";
constexpr char kAddInEvents[] = "{0F539244-4816-11D2-B5AC-080036E8B802}";
constexpr char kApplicationInterface[] = "{DED89DB0-45B6-11CE-B307-0800363A1E02}";

using CConnectTest = AddInFixture;

TEST_F(CConnectTest, ConnectionSubscribesBothSinksAndDescribesTheAddIn)
{
    auto host = ConnectedHost();
    // The order counts. The application is queried twice, once before the subscriptions and once
    // before the properties are set, and the fault table further down tells the two queries apart
    // as occurrences 0 and 1. Queries and subscriptions have no dispid and are recorded with 0.
    const std::vector<HostCall> expected = {
        {"application", 0, "query", {kApplicationInterface}},
        {"application", 0, "advise", {kApplicationEvents}},
        {"addin", 0, "advise", {kAddInEvents}},
        {"application", 0, "query", {kApplicationInterface}},
        {"addin", DISPID_AddIn_Flags, "put", {"1"}},
        {"addin", DISPID_AddIn_Description, "put", {"'Morvek Plugin'"}},
    };
    EXPECT_EQ(host->Calls(), expected);
    // -1 is none of the command indices 0 to 6, so this only probes the sink; without a
    // subscription the answer would be CONNECT_E_NOCONNECTION.
    EXPECT_EQ(host->RunCommand(-1), S_OK) << "the command sink is subscribed";
}

TEST_F(CConnectTest, NullAddInObjectIsAPointerErrorAndSetsNoProperty)
{
    ASSERT_EQ(m_register(), S_OK);
    CSolidEdgeHost host(m_registry_file);
    host.SetPassNullAddInObject(true);
    EXPECT_EQ(host.LoadAddIns(), E_POINTER);
    // No call at all on the add-in object covers the subscription as well as the two properties.
    EXPECT_TRUE(host.CallsOn("addin").empty());
}

TEST_F(CConnectTest, RefusedApplicationSubscriptionStillSubscribesTheCommandSink)
{
    ASSERT_EQ(m_register(), S_OK);
    CSolidEdgeHost host(m_registry_file);
    host.FailCall("application", "advise", 0, CONNECT_E_CANNOTCONNECT);
    ASSERT_EQ(host.LoadAddIns(), S_OK);
    EXPECT_EQ(host.RunCommand(-1), S_OK) << "the command sink is subscribed";
    // The list holds one answer per subscribed sink, so an empty one means that nobody received
    // the event.
    EXPECT_TRUE(host.FireApplicationEvent(9, nullptr).empty());
    host.ClearCalls();
    EXPECT_EQ(host.DisconnectAddIns(), S_OK);
    // Only the subscription that was made is ended; nothing is sent to the application, which had
    // refused. The "1" is the cookie of the subscription.
    EXPECT_EQ(host.Calls(), (std::vector<HostCall>{{"addin", 0, "unadvise", {kAddInEvents, "1"}}}));
}

TEST_F(CConnectTest, ExhaustedMemoryForATextIsAnOutOfMemoryErrorBeforeAnyHostCall)
{
    ASSERT_EQ(m_register(), S_OK);
    CSolidEdgeHost host(m_registry_file);
    MorvekPlatform::SetBstrAllocationFailure(true);
    const HRESULT connection = host.LoadAddIns();
    // Switched off before anything is checked, so that later texts can be allocated again.
    MorvekPlatform::SetBstrAllocationFailure(false);
    EXPECT_EQ(connection, E_OUTOFMEMORY);
    EXPECT_TRUE(host.Calls().empty());

    // The host still holds the add-in after the failed load, so it can be connected by hand. That
    // gives the environment step below a working connection.
    ASSERT_EQ(host.AddIn(0)->HandleConnection(host.Application(), 0, host.AddInObject(0)), S_OK);
    host.ClearCalls();
    MorvekPlatform::SetBstrAllocationFailure(true);
    const HRESULT environment = host.ConnectEnvironment(kCategory, VARIANT_TRUE);
    MorvekPlatform::SetBstrAllocationFailure(false);
    EXPECT_EQ(environment, E_OUTOFMEMORY);
    EXPECT_TRUE(host.Calls().empty());
}

// One way to connect an environment, with the number of extra buttons it must bring.
struct EnvironmentCase
{
    const char* name;
    VARIANT_BOOL first_time;
    // Buttons added with an empty bar name, on top of the seven on the "Morvek" bar.
    std::size_t bar_less_buttons;
};

// Names the case in test listings.
void PrintTo(const EnvironmentCase& c, std::ostream* out)
{
    *out << c.name;
}

class CConnectEnvironmentTest : public AddInFixture, public ::testing::WithParamInterface<EnvironmentCase>
{
};

TEST_P(CConnectEnvironmentTest, RegistersTheCommandsAndAddsTheirButtonsInOrder)
{
    auto host = ConnectedHost();
    host->ClearCalls();
    ASSERT_EQ(host->ConnectEnvironment(kCategory, GetParam().first_time), S_OK);

    const std::vector<HostCall> add_in_calls = host->CallsOn("addin");
    // One call registers the commands and seven add the bar's buttons, which makes 8; a first
    // connection adds seven more, 15 in all.
    ASSERT_EQ(add_in_calls.size(), 8 + GetParam().bar_less_buttons);
    // The handle travels as a 32-bit LONG, so only its low half is expected: 0x7F0012345678 would
    // arrive as 0x12345678. A low half from 0x80000000 up is recorded as a negative number.
    const auto module_bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(host->AddInModule(0)));
    // Command j carries string 201 + j, and 220 is the id of the bitmap strip that AddInModuleTest
    // examines.
    const HostCall expected_info{
        "addin",
        DISPID_AddIn_SetCommandInfo,
        "call",
        {std::to_string(static_cast<LONG>(module_bits)), kCategoryText, "''", "220", "219", "220", "219", "7",
         "&['Command1\nExport\nExport current scene.\nExport',"
         "'Command2\nExport to iPad \nExport current scene to iPad.\nExport to iPad',"
         "'Command3\nExport to pdf\nExport current scene to pdf.\nExport to pdf',"
         "'Command4\n3D pdf Settings\nControl 3D pdf Settings.\n3D pdf Settings',"
         "'Command5\nTransfer to Morvek\nTransfer current scene to Morvek stager.\nTransfer to Morvek',"
         "'Command6\nRender\nRender current scene.\nRender',"
         "'Command7\nTesselate in morvek\nTesselate current scene in Morvek.\nTesselate current scene in Morvek']",
         "&[0,1,2,3,4,5,6]"}};
    EXPECT_EQ(add_in_calls[0], expected_info);
    for (std::size_t j = 0; j < 7; ++j)
    {
        EXPECT_EQ(
            add_in_calls[1 + j],
            (HostCall{
                "addin", DISPID_AddIn_AddCommandBarButton, "call", {kCategoryText, "'Morvek'", std::to_string(j)}}));
    }
    // The bar-less buttons follow all seven of the bar, hence the offset of 8, and use the same
    // command indices again.
    for (std::size_t j = 0; j < GetParam().bar_less_buttons; ++j)
    {
        EXPECT_EQ(
            add_in_calls[8 + j],
            (HostCall{"addin", DISPID_AddIn_AddCommandBarButton, "call", {kCategoryText, "''", std::to_string(j)}}));
    }
    const std::vector<HostCall> button_calls = host->CallsOn("button");
    // Only the buttons on the bar get a style, so the count stays at 7 on a first connection too.
    ASSERT_EQ(button_calls.size(), 7u);
    for (const HostCall& call : button_calls)
    {
        EXPECT_EQ(call, (HostCall{"button", DISPID_CommandBarButton_Style, "put", {"5"}}));
    }
    ASSERT_EQ(host->Buttons().size(), 7 + GetParam().bar_less_buttons);
    for (LONG j = 0; j < 7; ++j)
    {
        EXPECT_EQ(host->Buttons()[static_cast<std::size_t>(j)].command_index, j);
        EXPECT_EQ(host->Buttons()[static_cast<std::size_t>(j)].style, 5);
    }
}

// VARIANT_TRUE is -1. The last case passes 1, which is true for C++ but must not count as a first
// connection.
const EnvironmentCase kEnvironmentCases[] = {
    {"FirstTime", VARIANT_TRUE, 7},
    {"Again", VARIANT_FALSE, 0},
    {"OneIsNotFirstTime", 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Connections, CConnectEnvironmentTest, ::testing::ValuesIn(kEnvironmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CConnectTest, WithoutSafeArraysNoCommandIsRegisteredButTheConnectionSucceeds)
{
    auto host = ConnectedHost();
    host->ClearCalls();
    // Unlike exhausted text memory, which gives E_OUTOFMEMORY, a missing array is not reported:
    // the result is S_OK and the host sees no call.
    MorvekPlatform::SetSafeArrayCreationFailure(true);
    const HRESULT hr = host->ConnectEnvironment(kCategory, VARIANT_FALSE);
    MorvekPlatform::SetSafeArrayCreationFailure(false);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(host->Calls().empty());
}

TEST_F(CConnectTest, DisconnectingTwiceEndsTheSubscriptionsOnce)
{
    auto host = ConnectedHost();
    host->ClearCalls();
    EXPECT_EQ(host->DisconnectAddIns(), S_OK);
    EXPECT_EQ(host->DisconnectAddIns(), S_OK);
    // Each subscription is ended once, in the order in which it was made; the second disconnect
    // adds nothing to the list.
    const std::vector<HostCall> expected = {
        {"application", 0, "unadvise", {kApplicationEvents, "1"}},
        {"addin", 0, "unadvise", {kAddInEvents, "1"}},
    };
    EXPECT_EQ(host->Calls(), expected);
    EXPECT_EQ(host->RunCommand(0), CONNECT_E_NOCONNECTION);
    EXPECT_TRUE(host->FireApplicationEvent(9, nullptr).empty());
}

TEST_F(CConnectTest, ApplicationEventsAnswerNotImplementedButTheNinth)
{
    auto host = ConnectedHost();
    // Each event is fired with a null argument and with a real object, as the answer must not
    // depend on it. The single element in the expected list also shows that just one sink is
    // subscribed.
    for (int number = 1; number <= 16; ++number)
    {
        const HRESULT expected = number == 9 ? S_OK : E_NOTIMPL;
        EXPECT_EQ(host->FireApplicationEvent(number, nullptr), std::vector<HRESULT>{expected}) << number;
        EXPECT_EQ(host->FireApplicationEvent(number, host->Application()), std::vector<HRESULT>{expected}) << number;
    }
    // Commands run from 0 to 6, so 7 is the first index past the end, and it is accepted without
    // an error.
    EXPECT_EQ(host->RunCommand(7), S_OK);
}

// One host call of the connection or of an environment connection failing (or answering a null object).
struct FaultCase
{
    const char* name;
    // Chooses the phase that meets the fault: the environment connection, or the add-in's own
    // connection if false.
    bool in_environment;
    const char* object;
    const char* kind;
    DISPID dispid;
    // Counts from 0 among the calls with the same object, kind and dispid.
    int occurrence;
    HRESULT fault; // S_OK: the call answers a null object
    HRESULT expected;
    bool abandons; // nothing follows the faulty call
};

// Names the case in test listings.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class CConnectFaultTest : public AddInFixture, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(CConnectFaultTest, ReturnsTheHostErrorAndAbandonsTheRemainingSteps)
{
    const FaultCase& fault = GetParam();
    ASSERT_EQ(m_register(), S_OK);
    CSolidEdgeHost host(m_registry_file);
    const auto inject = [&]
    { InjectFault(host, fault.object, fault.kind, fault.dispid, fault.occurrence, fault.fault); };
    HRESULT hr = S_OK;
    if (fault.in_environment)
    {
        // The connection has to succeed before the fault is set, so that only the environment step
        // can meet it.
        ASSERT_EQ(host.LoadAddIns(), S_OK);
        inject();
        // A first connection is needed to reach the bar-less buttons; otherwise occurrences 9 and
        // 13 would not come up.
        hr = host.ConnectEnvironment(kCategory, VARIANT_TRUE);
    }
    else
    {
        inject();
        hr = host.LoadAddIns();
    }
    EXPECT_EQ(hr, fault.expected);
    // back() on an empty list is undefined, so the test stops here if nothing was recorded.
    ASSERT_FALSE(host.Calls().empty());
    const HostCall& last = host.Calls().back();
    if (fault.abandons)
    {
        EXPECT_EQ(last.object, fault.object);
        EXPECT_EQ(last.kind, fault.kind);
        EXPECT_EQ(last.dispid, fault.dispid);
    }
    else
    {
        // A connection that carries on ends by setting the description, which is a call on the
        // add-in object.
        EXPECT_EQ(last.object, "addin");
    }
}

// A failed query ends the connection with its own error, except E_NOINTERFACE, which is tolerated
// like a refused subscription. Button occurrences 0 to 6 are on the bar and 7 to 13 are bar-less,
// so 9 is the third of those and 13 the last. A null button gives E_POINTER on the bar, where a
// style must be set, but does no harm without a bar. In that last row nothing follows the call
// simply because it is the final one.
const FaultCase kFaultCases[] = {
    {"ManagerQueryFails", false, "application", "query", 0, 0, E_ACCESSDENIED, E_ACCESSDENIED, true},
    {"ManagerQueryFindsNoInterface", false, "application", "query", 0, 0, E_NOINTERFACE, S_OK, false},
    {"ApplicationAdviseFails", false, "application", "advise", 0, 0, E_FAIL, S_OK, false},
    {"AddInAdviseFails", false, "addin", "advise", 0, 0, E_FAIL, S_OK, false},
    {"ConnectQueryFails", false, "application", "query", 0, 1, E_UNEXPECTED, E_UNEXPECTED, true},
    {"ConnectQueryFindsNoInterface", false, "application", "query", 0, 1, E_NOINTERFACE, S_OK, false},
    {"FlagsRefused", false, "addin", "put", DISPID_AddIn_Flags, 0, DISP_E_MEMBERNOTFOUND, DISP_E_MEMBERNOTFOUND, true},
    {"DescriptionRefused", false, "addin", "put", DISPID_AddIn_Description, 0, E_FAIL, E_FAIL, true},
    {"CommandInfoRefused", true, "addin", "call", DISPID_AddIn_SetCommandInfo, 0, E_INVALIDARG, E_INVALIDARG, true},
    {"FirstButtonRefused", true, "addin", "call", DISPID_AddIn_AddCommandBarButton, 0, E_FAIL, E_FAIL, true},
    {"LastButtonRefused", true, "addin", "call", DISPID_AddIn_AddCommandBarButton, 6, E_FAIL, E_FAIL, true},
    {"NullButton", true, "addin", "call", DISPID_AddIn_AddCommandBarButton, 3, S_OK, E_POINTER, true},
    {"FirstStyleRefused", true, "button", "put", DISPID_CommandBarButton_Style, 0, E_FAIL, E_FAIL, true},
    {"LastStyleRefused", true, "button", "put", DISPID_CommandBarButton_Style, 6, E_ABORT, E_ABORT, true},
    {"BarLessButtonRefused", true, "addin", "call", DISPID_AddIn_AddCommandBarButton, 9, E_FAIL, E_FAIL, true},
    {"BarLessButtonNull", true, "addin", "call", DISPID_AddIn_AddCommandBarButton, 13, S_OK, S_OK, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, CConnectFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
