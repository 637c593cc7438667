#include "foundation/CMorvekDocumentsInterface.h"

namespace Morvek
{

// Constant-initialised, so that a provision at load time cannot be undone by this file's own initialisation.
CMorvekDocumentsInterface* CMorvekDocumentsInterface::s_implementation = nullptr;

std::uint32_t CMorvekDocumentsInterface::CurrentReadVersion()
{
    CMorvekDocumentsInterface* documents = Implementation();
    return documents != nullptr ? documents->VersionOfFileBeingRead() : 0;
}

} // namespace Morvek
