/*
 * Maps errno values to result codes with a single switch. Several causes can share one code:
 * ENOENT and ENOTDIR both give 0x80070003, the path-not-found code 3 in facility 7. Zero also ends
 * in E_FAIL, so call it only after a failure.
 */
#include "SystemErrors.h"

#include <cerrno>

HRESULT MorvekPlatform::HResultFromErrno(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EISDIR:
        return E_ACCESSDENIED;
    case EROFS:
        return HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);
    case ENOSPC:
    case EDQUOT:
        return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    case EFBIG:
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    case ELOOP:
        return HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME);
    case ENOMEM:
        return E_OUTOFMEMORY;
    default:
        return E_FAIL;
    }
}
