/*
 * Exercises the platform's strings, arrays, variants, GUID text and thread locale through their
 * C-style calls, checking ownership as well as results. The tests build their own objects, read
 * them back through the same interface and release what they were handed, so a copy is told from a
 * shared pointer by freeing its source. No objects are shared between tests. The creation failure
 * that the array test switches on has to be switched off again before other arrays are made.
 */
#include "platform/OleAuto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace
{
TEST(OleAutomationTest, BstrIsLengthPrefixedAndKeepsEmbeddedZeros)
{
    const char16_t text[] = u"a\0b\u00fc";
    BSTR copy = SysAllocStringLen(text, 4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SysStringLen(copy), 4u);
    std::uint32_t byte_length = 0;
    // The four bytes before the text hold its length in bytes without the terminator: 4 units of 2
    // bytes make 8.
    std::memcpy(&byte_length, reinterpret_cast<const char*>(copy) - 4, 4);
    EXPECT_EQ(byte_length, 8u);
    EXPECT_EQ(std::u16string_view(copy, 4), std::u16string_view(text, 4));
    EXPECT_EQ(copy[4], 0);
    SysFreeString(copy);

    // A null text gives a null string, which has length 0 and may be passed to the free call.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(OleAutomationTest, SafeArraysOfTextsAndIntegersCopyTheirElements)
{
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
    // Lower bound 3 with two elements makes 3 and 4 the valid indexes, so 5 is the first one past
    // the end.
    SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 3, 2);
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(numbers, nullptr);
    BSTR text = SysAllocString(u"one");
    LONG index = 1;
    // A text element is passed as the string itself, an integer element by its address.
    ASSERT_EQ(SafeArrayPutElement(texts, &index, text), S_OK);
    SysFreeString(text); // the array holds its own copy
    LONG value = 42;
    index = 4;
    ASSERT_EQ(SafeArrayPutElement(numbers, &index, &value), S_OK);
    index = 5;
    EXPECT_EQ(SafeArrayPutElement(numbers, &index, &value), DISP_E_BADINDEX);
    // The smallest LONG minus this lower bound wraps to 1 in 32-bit arithmetic, which would pass
    // for a valid offset in an array of two. The index has to be compared without that wrap.
    SAFEARRAY* high = SafeArrayCreateVector(VT_I4, std::numeric_limits<LONG>::max(), 2);
    ASSERT_NE(high, nullptr);
    index = std::numeric_limits<LONG>::min();
    EXPECT_EQ(SafeArrayPutElement(high, &index, &value), DISP_E_BADINDEX) << "no wrap-around into the array";
    SafeArrayDestroy(high);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(texts, &copy), S_OK);
    index = 1;
    BSTR read = nullptr;
    // The text read out belongs to the caller and is freed apart from the array.
    ASSERT_EQ(SafeArrayGetElement(copy, &index, &read), S_OK);
    EXPECT_EQ(std::u16string_view(read), u"one");
    SysFreeString(read);
    LONG lower = 0;
    LONG upper = 0;
    // Dimensions count from 1, and the upper bound is inclusive: 3 + 2 - 1 = 4.
    SafeArrayGetLBound(numbers, 1, &lower);
    SafeArrayGetUBound(numbers, 1, &upper);
    EXPECT_EQ(lower, 3);
    EXPECT_EQ(upper, 4);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(copy, &vt);
    EXPECT_EQ(vt, VT_BSTR);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(texts);
    SafeArrayDestroy(numbers);

    EXPECT_EQ(SafeArrayCreateVector(VT_R8, 0, 1), nullptr) << "only texts and 32-bit integers";
    MorvekPlatform::SetSafeArrayCreationFailure(true);
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 1), nullptr);
    MorvekPlatform::SetSafeArrayCreationFailure(false);
}

TEST(OleAutomationTest, VariantCopyIsDeepAndClearFreesWhatItOwns)
{
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(u"text");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    // Different pointers show that each variant owns a text, so clearing both frees two strings
    // and not one twice.
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(std::u16string_view(copy.bstrVal), u"text");
    VariantClear(&source);
    VariantClear(&copy);
    EXPECT_EQ(copy.vt, VT_EMPTY);

    LONG value = 5;
    VARIANT by_reference;
    VariantInit(&by_reference);
    // VT_BYREF makes the variant point to the caller's variable, here one on the stack, which
    // clearing must not free.
    by_reference.vt = VT_I4 | VT_BYREF;
    by_reference.plVal = &value;
    VariantClear(&by_reference); // owns nothing
    EXPECT_EQ(value, 5);
}

TEST(OleAutomationTest, GuidTextRoundTrip)
{
    constexpr GUID guid = MorvekPlatform::GuidFromText("{0bed8e21-1B5B-471B-9DD6-D4BCB3E79014}");
    // Two braces, 32 digits, four hyphens and the terminator make 39 units. The call returns that
    // count, or 0 if the buffer is even one unit short.
    OLECHAR text[39];
    ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
    EXPECT_EQ(std::u16string_view(text), u"{0BED8E21-1B5B-471B-9DD6-D4BCB3E79014}");
    EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
    GUID read{};
    ASSERT_EQ(CLSIDFromString(u"{0bed8e21-1b5b-471b-9dd6-d4bcb3e79014}", &read), S_OK);
    EXPECT_EQ(read, guid);
    // Refused in turn: empty text, no braces, a digit too few, text after the closing brace, an
    // underscore for a hyphen, and G as a digit.
    for (const char16_t* bad : {u"", u"0BED8E21-1B5B-471B-9DD6-D4BCB3E79014", u"{0BED8E21-1B5B-471B-9DD6-D4BCB3E7901}",
                                u"{0BED8E21-1B5B-471B-9DD6-D4BCB3E79014}x", u"{0BED8E21_1B5B-471B-9DD6-D4BCB3E79014}",
                                u"{0BED8E2G-1B5B-471B-9DD6-D4BCB3E79014}"})
    {
        EXPECT_EQ(CLSIDFromString(bad, &read), E_INVALIDARG) << std::string(bad, bad + std::u16string_view(bad).size());
    }
    // Cut at every length, each in a block of its own size, so that a read past the terminator is seen.
    const std::u16string_view whole = u"{0BED8E21-1B5B-471B-9DD6-D4BCB3E79014}";
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        const auto cut = std::make_unique<OLECHAR[]>(length + 1);
        std::copy_n(whole.data(), length, cut.get());
        cut[length] = 0;
        EXPECT_EQ(CLSIDFromString(cut.get(), &read), E_INVALIDARG) << length;
    }
}

TEST(OleAutomationTest, ThreadLocaleBelongsToEachThread)
{
    SetThreadLocale(0x0407);
    LCID other_thread = 0;
    // Joining before the comparison makes sure the other thread has stored its value.
    std::thread([&] { other_thread = GetThreadLocale(); }).join();
    EXPECT_EQ(other_thread, 0x0409u) << "a new thread starts with U.S. English";
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    EXPECT_EQ(GetThreadLocale(), 0x0800u);
}
} // namespace
