#pragma once

#include "platform/atl/CAtlDllModuleT.h"

// The add-in library's module: its object map (the one class CConnect), its lock count and the instance handle
// that the library entry stores, which is also where the command strip is found.
class CAddInModule : public CAtlDllModuleT<CAddInModule>
{
};

// The one module object of the library.
extern CAddInModule g_add_in_module;
