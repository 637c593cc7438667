/*
 * Builds the critical section on a recursive pthread mutex. The initialised flag records whether
 * the mutex exists, so deletion may follow a failed initialisation or an earlier deletion.
 */
#include "CriticalSection.h"

#include <atomic>

namespace
{
std::atomic<bool> g_fail{false};
} // namespace

void MorvekPlatform::SetCriticalSectionFailure(bool fail)
{
    g_fail = fail;
}

BOOL InitializeCriticalSectionEx(CRITICAL_SECTION* section, DWORD /*spin_count*/, DWORD /*flags*/)
{
    // Cleared before the simulated failure can return, because DeleteCriticalSection reads the
    // flag even then.
    section->initialised = false;
    if (g_fail)
    {
        return FALSE;
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Lets the owning thread enter again without deadlock; each entry needs its own leave.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const bool made = pthread_mutex_init(&section->mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    section->initialised = made;
    return made ? TRUE : FALSE;
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    if (section->initialised)
    {
        pthread_mutex_destroy(&section->mutex);
        section->initialised = false;
    }
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_lock(&section->mutex);
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_unlock(&section->mutex);
}
