#include "document/CMorvekDocumentsContainer.h"

namespace Morvek
{

CMorvekDocumentsContainer* CMorvekDocumentsContainer::pDocumentsContainer = nullptr;

CMorvekDocumentsContainer::CMorvekDocumentsContainer() : m_version(kCurrentVersion), m_lastReadVersion(0) {}

CMorvekDocumentsContainer::CMorvekDocumentsContainer(const CMorvekDocumentsContainer& other) = default;

CMorvekDocumentsContainer& CMorvekDocumentsContainer::operator=(const CMorvekDocumentsContainer& other) = default;

CMorvekDocumentsContainer::~CMorvekDocumentsContainer() = default;

CMorvekDocumentsContainer* CMorvekDocumentsContainer::DocumentsContainer()
{
    if (pDocumentsContainer == nullptr)
    {
        pDocumentsContainer = new CMorvekDocumentsContainer();
    }
    return pDocumentsContainer;
}

void CMorvekDocumentsContainer::SetDocumentContainer(CMorvekDocumentsContainer* container)
{
    if (container == pDocumentsContainer)
    {
        return;
    }
    delete pDocumentsContainer;
    pDocumentsContainer = container;
}

void CMorvekDocumentsContainer::Terminate()
{
    delete pDocumentsContainer;
    pDocumentsContainer = nullptr;
}

} // namespace Morvek
