#include "scenegraph/CMorvekAppearanceInterface.h"

namespace Morvek
{

namespace
{

// Constant-initialised, so an installation at load time cannot be undone by this file's own initialisation.
CMorvekAppearanceInterface* installedAppearance = nullptr;

} // namespace

CMorvekAppearanceInterface* CMorvekAppearanceInterface::Appearance()
{
    return installedAppearance;
}

void CMorvekAppearanceInterface::Install(CMorvekAppearanceInterface* appearance)
{
    installedAppearance = appearance;
}

} // namespace Morvek
