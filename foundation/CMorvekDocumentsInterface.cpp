#include "foundation/CMorvekDocumentsInterface.h"

namespace Morvek
{

namespace
{

// Constant-initialised, so an installation at load time cannot be undone by this file's own initialisation.
CMorvekDocumentsInterface* (*currentDocuments)() = nullptr;

} // namespace

CMorvekDocumentsInterface* CMorvekDocumentsInterface::Documents()
{
    return currentDocuments != nullptr ? currentDocuments() : nullptr;
}

std::uint32_t CMorvekDocumentsInterface::CurrentReadVersion()
{
    CMorvekDocumentsInterface* documents = Documents();
    return documents != nullptr ? documents->VersionOfFileBeingRead() : 0;
}

void CMorvekDocumentsInterface::Install(CMorvekDocumentsInterface* (*current)())
{
    currentDocuments = current;
}

} // namespace Morvek
