/*
 * Keeps a locale per thread; setting it leaves other threads unchanged.
 */
#include "ComTypes.h"

namespace
{
constexpr LCID kNewThreadLocale = 0x0409;

thread_local LCID t_locale = kNewThreadLocale;
} // namespace

LCID GetThreadLocale()
{
    return t_locale;
}

BOOL SetThreadLocale(LCID locale)
{
    t_locale = locale;
    return TRUE;
}
