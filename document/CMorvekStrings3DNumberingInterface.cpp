#include "document/CMorvekStrings3DNumberingInterface.h"

namespace Morvek
{

// Constant-initialised, so that a provision at load time cannot be undone by this file's own initialisation.
CMorvekStrings3DNumberingInterface* CMorvekStrings3DNumberingInterface::s_implementation = nullptr;

} // namespace Morvek
