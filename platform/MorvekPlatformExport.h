#pragma once

// Marks the platform runtime's API. The runtime is one shared library per process, like the operating system's
// own libraries, so that the host and every add-in it loads share one thread locale, one registry and one table
// of loaded modules.
#define MORVEK_PLATFORM_EXPORT __attribute__((visibility("default")))
