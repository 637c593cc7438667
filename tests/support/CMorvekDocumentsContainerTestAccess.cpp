#include "support/CMorvekDocumentsContainerTestAccess.h"

#include "document/CMorvekDocumentsContainer.h"

namespace Morvek
{

namespace
{

CMorvekDocumentsContainer* InstalledContainer()
{
    if (CMorvekDocumentsContainer::pDocumentsContainer == nullptr)
    {
        CMorvekDocumentsContainer::SetDocumentContainer(CMorvekDocumentsContainerTestAccess::MakeBareContainer());
    }
    return CMorvekDocumentsContainer::pDocumentsContainer;
}

} // namespace

CMorvekDocumentsContainer* CMorvekDocumentsContainerTestAccess::MakeBareContainer()
{
    return new CMorvekDocumentsContainer();
}

bool CMorvekDocumentsContainerTestAccess::WriteInsideTheBracket(CMorvekArchiveBase* archive, bool bracket_open)
{
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::pDocumentsContainer;
    if (!bracket_open)
    {
        container->PrepareToWriteIntoArchive();
    }
    const bool wrote = container->WriteIntoArchive(archive);
    if (!bracket_open)
    {
        container->PrepareToWriteIntoArchiveUndo();
    }
    return wrote;
}

void CMorvekDocumentsContainerTestAccess::ListFiledDocuments(std::vector<CMorvekDocument*>& documents)
{
    if (CMorvekDocumentsContainer::pDocumentsContainer == nullptr)
    {
        return;
    }
    for (const auto& [uuid, document] : CMorvekDocumentsContainer::pDocumentsContainer->m_documents)
    {
        if (document != nullptr)
        {
            documents.push_back(document);
        }
    }
}

void CMorvekDocumentsContainerTestAccess::SetLastReadVersion(uint32_t version)
{
    InstalledContainer()->m_lastReadVersion = version;
}

uint32_t CMorvekDocumentsContainerTestAccess::LastReadVersion()
{
    return InstalledContainer()->m_lastReadVersion;
}

void CMorvekDocumentsContainerTestAccess::SetReplacedUUID(const CMorvekUUID& read, const CMorvekUUID& renewed)
{
    InstalledContainer()->m_replacedUUIDs[read] = renewed;
}

void CMorvekDocumentsContainerTestAccess::SetActiveUUIDOfNoDocument()
{
    CMorvekUUID uuid;
    uuid.Generate();
    InstalledContainer()->m_activeUUID = uuid;
}

namespace Testing
{

ScopedLastReadVersion::ScopedLastReadVersion(uint32_t version)
    : m_previous(CMorvekDocumentsContainerTestAccess::LastReadVersion())
{
    CMorvekDocumentsContainerTestAccess::SetLastReadVersion(version);
}

ScopedLastReadVersion::~ScopedLastReadVersion()
{
    CMorvekDocumentsContainerTestAccess::SetLastReadVersion(m_previous);
}

} // namespace Testing
} // namespace Morvek
