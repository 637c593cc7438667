#pragma once

#include "ComTypes.h"

#include <pthread.h>

// A recursive lock as the platform's critical section.
struct CRITICAL_SECTION
{
    pthread_mutex_t mutex;
    bool initialised;
};

// FALSE when the lock could not be made (also when failure is being simulated, see below).
MORVEK_PLATFORM_EXPORT BOOL InitializeCriticalSectionEx(CRITICAL_SECTION* section, DWORD spin_count, DWORD flags);
MORVEK_PLATFORM_EXPORT void DeleteCriticalSection(CRITICAL_SECTION* section);
MORVEK_PLATFORM_EXPORT void EnterCriticalSection(CRITICAL_SECTION* section);
MORVEK_PLATFORM_EXPORT void LeaveCriticalSection(CRITICAL_SECTION* section);

namespace MorvekPlatform
{
// Makes every later InitializeCriticalSectionEx fail until switched off, to exercise the handling of a failed
// module initialisation.
MORVEK_PLATFORM_EXPORT void SetCriticalSectionFailure(bool fail);
} // namespace MorvekPlatform
