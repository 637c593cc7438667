/*
 * Checks two routes to an HRESULT: errno values through a function, by a table of expected pairs,
 * and Win32 error codes through HRESULT_FROM_WIN32.
 */
#include "platform/SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{
TEST(SystemErrorsTest, EachCauseOfAFailedFileOperationHasItsOwnResult)
{
    // Related causes share a result, such as a full disk and a used-up quota. EIO and 0 give
    // E_FAIL, so a failed operation that left errno at 0 still counts as failed.
    const struct
    {
        int error;
        HRESULT hr;
    } kCases[] = {
        {ENOENT, MakeHResult(0x80070003)},
        {ENOTDIR, MakeHResult(0x80070003)},
        {EACCES, E_ACCESSDENIED},
        {EPERM, E_ACCESSDENIED},
        {EISDIR, E_ACCESSDENIED},
        {EROFS, MakeHResult(0x80070013)},
        {ENOSPC, MakeHResult(0x80070070)},
        {EDQUOT, MakeHResult(0x80070070)},
        {EFBIG, MakeHResult(0x800700DF)},
        {ELOOP, MakeHResult(0x80070781)},
        {ENOMEM, E_OUTOFMEMORY},
        {EIO, E_FAIL},
        {0, E_FAIL},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(MorvekPlatform::HResultFromErrno(c.error), c.hr) << "errno " << c.error;
    }
}

TEST(SystemErrorsTest, PlatformErrorsMakeResultsOfTheirFacility)
{
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
    // The code goes into the low 16 bits below the failure bit and facility 7: 1015 is 0x3F7,
    // which gives 0x800703F7.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT), MakeHResult(0x800703F7));
    EXPECT_TRUE(FAILED(HRESULT_FROM_WIN32(ERROR_DISK_FULL)));
}
} // namespace
