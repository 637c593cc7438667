/*
 * Lets tests set and read the documents container's state directly. The setters and the version
 * getter go through one helper that installs a bare container when there is none, while listing
 * leaves that case alone and writing relies on a container being there. Reading a record back
 * combines these pieces: a chosen last-read version, UUIDs that renew to themselves and two token
 * archives. The scoped version object uses the same getter and setter.
 */
#include "support/CMorvekDocumentsContainerTestAccess.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "support/TokenArchive.h"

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
    // The answer is kept until the bracket is closed, so a write that answers false closes it too.
    const bool wrote = container->WriteIntoArchive(archive);
    if (!bracket_open)
    {
        container->PrepareToWriteIntoArchiveUndo();
    }
    return wrote;
}

bool CMorvekDocumentsContainerTestAccess::ReadOwnRecordBack(CMorvekDocument* document,
                                                            const std::vector<CMorvekDocument*>& documents)
{
    Testing::TokenArchive record;
    document->WriteIntoArchive(&record);
    const Testing::ScopedLastReadVersion version(CMorvekDocumentsContainer::kCurrentVersion);
    // Each UUID maps to itself, which overwrites any renewal an earlier read left for it. The
    // entries stay in the container afterwards.
    for (const CMorvekDocument* named : documents)
    {
        SetReplacedUUID(named->UUID(), named->UUID());
    }
    SetReplacedUUID(document->UUID(), document->UUID());
    Testing::TokenArchive reading(record.Tokens());
    return document->ReadFromArchive(&reading);
}

void CMorvekDocumentsContainerTestAccess::ListFiledDocuments(std::vector<CMorvekDocument*>& documents)
{
    if (CMorvekDocumentsContainer::pDocumentsContainer == nullptr)
    {
        return;
    }
    for (const auto& [uuid, document] : CMorvekDocumentsContainer::pDocumentsContainer->m_documents)
    {
        // A filed UUID may have a null document; such entries are left out.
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

// The getter installs a bare container if there is none, so there is a version to put back. Nested
// objects restore in reverse order.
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
