/*
 * Checks how the COM smart pointers count references and how the string and variant wrappers copy.
 * A stack object with a public counter is handed to the pointers, so each step can compare the
 * exact number of references held. The wrapper test changes one copy at a time and looks at the
 * result.
 */
#include "platform/atl/CComBSTR.h"
#include "platform/atl/CComPtr.h"
#include "platform/atl/CComVariant.h"

#include <gtest/gtest.h>

namespace
{
struct IOther : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{2C7A3D4E-5F60-4718-8A9B-0C1D2E3F4A5B}");

protected:
    ~IOther() = default;
};

// CCounted does not answer this id, which differs from that of IOther only in its last digit, so a
// query for it must fail.
struct IMissing : IUnknown
{
    static constexpr IID kUuid = MorvekPlatform::GuidFromText("{2C7A3D4E-5F60-4718-8A9B-0C1D2E3F4A5C}");

protected:
    ~IMissing() = default;
};

// Counts its references; answers IUnknown and IOther.
class CCounted final : public IOther
{
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        *object = riid == IID_IUnknown || riid == IOther::kUuid ? static_cast<IOther*>(this) : nullptr;
        if (*object == nullptr)
        {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_count; }
    // Never deletes, because the object lives on the test's stack; the count may therefore start
    // at 0 and return there.
    ULONG Release() override { return --m_count; }

    ULONG m_count = 0;
};

TEST(AtlTest, SmartPointersHoldOneReferenceEach)
{
    CCounted object;
    {
        CComPtr<IUnknown> first(&object);
        CComPtr<IUnknown> copy = first;
        EXPECT_EQ(object.m_count, 2u);
        // A move hands the reference over, so first and moved account for the 2.
        CComPtr<IUnknown> moved = std::move(copy);
        EXPECT_EQ(object.m_count, 2u);
        first = moved; // assigning the same object keeps it alive throughout
        EXPECT_EQ(object.m_count, 2u);
        CComQIPtr<IOther> queried(static_cast<IUnknown*>(&object));
        EXPECT_EQ(object.m_count, 3u);
        CComQIPtr<IMissing> missing(static_cast<IUnknown*>(&object));
        EXPECT_EQ(missing, nullptr);
    }
    EXPECT_EQ(object.m_count, 0u);
}

TEST(AtlTest, TextAndVariantWrappersCopyDeeply)
{
    CComBSTR text(u"abc");
    CComBSTR copy = text;
    EXPECT_NE(copy.m_str, text.m_str);
    EXPECT_EQ(copy.Length(), 3u);
    // The length cuts the source: 2 of the 3 characters are kept.
    copy = CComBSTR(2, u"xyz");
    EXPECT_EQ(std::u16string_view(copy), u"xy");
    text.Empty();
    EXPECT_EQ(text.Length(), 0u);

    CComVariant number(LONG{5});
    CComVariant other = number;
    EXPECT_EQ(other.vt, VT_I4);
    EXPECT_EQ(other.lVal, 5);
    other.Clear();
    EXPECT_EQ(other.vt, VT_EMPTY);
}
} // namespace
