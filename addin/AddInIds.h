#pragma once

#include "platform/ComTypes.h"

// The class id of the add-in's one creatable class; the registrar script names the same id.
inline constexpr CLSID CLSID_Connect = MorvekPlatform::GuidFromText("{A4EBBB11-6E51-453A-81E4-A87F6A44BF76}");
// Template arguments of the event sinks only; neither class is registered or created by its id.
inline constexpr CLSID CLSID_XApplicationEvents =
    MorvekPlatform::GuidFromText("{CCC189F9-DB6E-48A5-AFD4-5F8A0E74089A}");
inline constexpr CLSID CLSID_XAddInEvents = MorvekPlatform::GuidFromText("{2489CD02-368C-4986-BFC1-8927C5425449}");
