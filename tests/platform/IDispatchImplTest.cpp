/*
 * A small event sink is called through IDispatch to show how Invoke finds its method. The call
 * goes from the sink to the type library registered under its id and version, from there to the
 * entry for the member number, and through that entry's function to the real method. The
 * registration is shared by the whole process, so the fixture makes it before each test and takes
 * it back afterwards.
 */
#include "platform/atl/IDispatchImpl.h"
#include "platform/CTableTypeInfo.h"
#include "platform/CTableTypeLibrary.h"
#include "platform/atl/CAtlDllModuleT.h"
#include "platform/atl/CComObject.h"

#include <gtest/gtest.h>

namespace
{
// A small event interface and a type library describing it.
struct ITestEvents : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{6B1F2E7C-1D1A-4C39-9E55-0C8D3B0B6A11}");
    virtual HRESULT Ping(LONG value) = 0;

protected:
    // Protected, so that nobody can delete an object through this interface; it goes by Release.
    ~ITestEvents() = default;
};

constexpr GUID kLibraryId = MorvekPlatform::GuidFromText("{6B1F2E7C-1D1A-4C39-9E55-0C8D3B0B6A12}");

class CTestModule : public CAtlDllModuleT<CTestModule>
{
};
CTestModule g_test_module;

// The library id and the version 1, 0 must match those used in RegisterTypeLibrary, or calls end
// in TYPE_E_LIBNOTREGISTERED.
class CTestSink : public CComObjectRootEx<CComSingleThreadModel>,
                  public IDispatchImpl<ITestEvents, &ITestEvents::kUuid, &kLibraryId, 1, 0>
{
public:
    using ComMap = ComInterfaceList<ITestEvents>;

    HRESULT Ping(LONG value) override
    {
        m_last = value;
        return value < 0 ? E_INVALIDARG : S_OK;
    }

    LONG m_last = 0;
};

// The count is checked before the first argument is touched, and the type before the union is read
// as a LONG. The instance must have been passed as an ITestEvents pointer, since a cast from void*
// adjusts nothing.
HRESULT InvokePing(void* instance, DISPPARAMS* parameters, VARIANT* /*result*/)
{
    if (parameters->cArgs != 1)
    {
        return DISP_E_BADPARAMCOUNT;
    }
    if (parameters->rgvarg[0].vt != VT_I4)
    {
        return DISP_E_TYPEMISMATCH;
    }
    return static_cast<ITestEvents*>(instance)->Ping(parameters->rgvarg[0].lVal);
}

class IDispatchImplTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ITypeInfo* info = MorvekPlatform::CTableTypeInfo::Create(ITestEvents::kUuid, {{7, u"Ping", &InvokePing}});
        ITypeLib* library = MorvekPlatform::CTableTypeLibrary::Create({info});
        // The library holds its own reference to the type information, as the registration does to
        // the library, so the local ones are given up.
        info->Release();
        MorvekPlatform::RegisterTypeLibrary(kLibraryId, 1, 0, library);
        library->Release();
        ASSERT_EQ(CComObject<CTestSink>::CreateInstance(&m_sink), S_OK);
        // A new object starts with a count of zero; this is the fixture's reference, which
        // TearDown releases.
        m_sink->AddRef();
    }
    void TearDown() override
    {
        m_sink->Release();
        // A null library removes the registration, so nothing carries over to the next test.
        MorvekPlatform::RegisterTypeLibrary(kLibraryId, 1, 0, nullptr);
    }

    HRESULT Call(DISPID member, VARIANT argument)
    {
        // One positional argument and no named ones. It points at the local copy, which lives
        // until Invoke returns.
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        return m_sink->Invoke(member, GUID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
    }

    CComObject<CTestSink>* m_sink = nullptr;
};

TEST_F(IDispatchImplTest, CallsTheMethodThroughTheRegisteredTypeInformation)
{
    UINT count = 0;
    EXPECT_EQ(m_sink->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    OLECHAR name[] = u"Ping";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(m_sink->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 7);

    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = 12;
    EXPECT_EQ(Call(7, argument), S_OK);
    EXPECT_EQ(m_sink->m_last, 12);
    argument.lVal = -1;
    EXPECT_EQ(Call(7, argument), E_INVALIDARG) << "the method's own answer";
    // Only member 7 is in the table.
    EXPECT_EQ(Call(8, argument), DISP_E_MEMBERNOTFOUND);
    argument.vt = VT_BSTR;
    argument.bstrVal = nullptr;
    EXPECT_EQ(Call(7, argument), DISP_E_TYPEMISMATCH);
}

TEST_F(IDispatchImplTest, AnswersTheLibrarysAbsence)
{
    // The sink already exists at this point, so the failure shows that the library is not looked
    // up once and for all at creation.
    MorvekPlatform::RegisterTypeLibrary(kLibraryId, 1, 0, nullptr);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(m_sink->GetTypeInfo(0, 0, &info), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(info, nullptr);
    VARIANT argument;
    VariantInit(&argument);
    EXPECT_EQ(Call(7, argument), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(IDispatchImplTest, ObjectsAnswerOnlyTheirInterfacesAndHoldTheModule)
{
    // The fixture's sink is the only object alive and counts as one lock.
    EXPECT_EQ(g_test_module.GetLockCount(), 1);
    void* object = nullptr;
    // IDispatch is refused although the sink can be invoked, because its interface list names
    // ITestEvents alone.
    EXPECT_EQ(m_sink->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(m_sink->QueryInterface(ITestEvents::kUuid, &object), S_OK);
    // A successful query adds a reference, which must be given back or TearDown's Release would
    // not be the last.
    static_cast<ITestEvents*>(object)->Release();
    ASSERT_EQ(m_sink->QueryInterface(IID_IUnknown, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();
}
} // namespace
