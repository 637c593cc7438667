#include "geometry/CMorvekUsersTextureCoordinatesInterface.h"

namespace Morvek
{

// Constant-initialised, so that a provision at load time cannot be undone by this file's own initialisation.
CMorvekUsersTextureCoordinatesInterface* CMorvekUsersTextureCoordinatesInterface::s_implementation = nullptr;

} // namespace Morvek
