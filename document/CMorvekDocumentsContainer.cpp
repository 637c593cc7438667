#include "document/CMorvekDocumentsContainer.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekStrings3DNumberingInterface.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekProvider.h"
#include "foundation/DestructionBatch.h"

namespace Morvek
{

CMorvekDocumentsContainer* CMorvekDocumentsContainer::pDocumentsContainer = nullptr;

CMorvekDocumentsContainer::CMorvekDocumentsContainer() : m_version(kCurrentVersion), m_lastReadVersion(0) {}

CMorvekDocumentsContainer::~CMorvekDocumentsContainer()
{
    // The documents filed here stay alive but are filed nowhere: nothing may reach them through an identifier or
    // a remembered answer of At, which another container made at the same address would otherwise give.
    for (const auto& [uuid, document] : m_documents)
    {
        if (document != nullptr)
        {
            document->UnconfirmReferrers();
            if (document->m_container == this)
            {
                document->m_container = nullptr;
            }
        }
    }
    ++s_departures;
}

CMorvekDocumentsContainer* CMorvekDocumentsContainer::DocumentsContainer()
{
    if (pDocumentsContainer == nullptr)
    {
        // The pointer is set before the scratch document is made: its default entities find the container
        // through this very function.
        pDocumentsContainer = new CMorvekDocumentsContainer();
        pDocumentsContainer->TheTempDocument();
    }
    return pDocumentsContainer;
}

void CMorvekDocumentsContainer::SetDocumentContainer(CMorvekDocumentsContainer* container)
{
    if (container == pDocumentsContainer)
    {
        return;
    }
    EndCurrent();
    pDocumentsContainer = container;
}

void CMorvekDocumentsContainer::Terminate()
{
    EndCurrent();
}

CMorvekDocument* CMorvekDocumentsContainer::ActiveDocument()
{
    if (!m_activeUUID.IsValid())
    {
        MakeDocument(true);
    }
    return At(m_activeUUID);
}

void CMorvekDocumentsContainer::SetActiveDocument(CMorvekDocument* document)
{
    if (document == nullptr)
    {
        m_activeUUID = m_tempUUID;
        return;
    }
    FileDocument(*document);
    m_activeUUID = document->UUID();
}

CMorvekDocument* CMorvekDocumentsContainer::TheTempDocument()
{
    const CMorvekUUID active = m_activeUUID;
    if (!m_tempUUID.IsValid())
    {
        // The scratch document is active while its defaults are made, so that they land in it.
        CMorvekDocument* document = MakeDocument(false);
        m_tempUUID = document->UUID();
        document->Destroy();
        document->Initialize();
    }
    m_activeUUID = active;
    return At(m_tempUUID);
}

CMorvekDocument* CMorvekDocumentsContainer::Example1Document()
{
    return ExampleDocument(m_example1UUID);
}

CMorvekDocument* CMorvekDocumentsContainer::Example2Document()
{
    return ExampleDocument(m_example2UUID);
}

CMorvekDocument* CMorvekDocumentsContainer::At(const CMorvekUUID& uuid) const
{
    if (m_lastFound != nullptr && m_lastFound->first == uuid)
    {
        return m_lastFound->second;
    }
    if (!uuid.IsValid())
    {
        return nullptr;
    }
    const auto position = m_documents.find(uuid);
    if (position == m_documents.end())
    {
        return nullptr;
    }
    m_lastFound = &*position;
    return position->second;
}

CMorvekDocument* CMorvekDocumentsContainer::Remember(const CMorvekUUID& uuid, Remembered& remembered) const
{
    CMorvekDocument* document = At(uuid);
    remembered = Remembered{this, s_departures, uuid, document};
    return document;
}

void CMorvekDocumentsContainer::Reset(bool all)
{
    DeleteDocuments(all);
    TheTempDocument();
}

void CMorvekDocumentsContainer::ListDocuments(std::vector<CMorvekDocument*>& documents) const
{
    for (const auto& [uuid, document] : m_documents)
    {
        if (document != nullptr && uuid != m_tempUUID && uuid != m_example1UUID && uuid != m_example2UUID &&
            !document->IsMaterialLibrary())
        {
            documents.push_back(document);
        }
    }
}

void CMorvekDocumentsContainer::PrepareToWriteIntoArchive()
{
    std::vector<CMorvekDocument*> documents;
    ListDocuments(documents);
    if (CMorvekStrings3DNumberingInterface* numbering = CMorvekStrings3DNumberingInterface::Implementation())
    {
        numbering->PrepareStrings3DForWriteIntoArchive(*this, documents);
    }
    for (CMorvekDocument* document : documents)
    {
        document->PrepareToWriteIntoArchive();
    }
}

void CMorvekDocumentsContainer::PrepareToWriteIntoArchiveUndo()
{
    if (CMorvekStrings3DNumberingInterface* numbering = CMorvekStrings3DNumberingInterface::Implementation())
    {
        numbering->PrepareStrings3DForWriteIntoArchiveUndo(*this);
    }
    // Every filed document, not only the listed ones: one that left the list since the preparation (made a
    // material library) would otherwise stay compacted; the undo of a document not prepared does nothing.
    for (const auto& [uuid, document] : m_documents)
    {
        if (document != nullptr)
        {
            document->PrepareToWriteIntoArchiveUndo();
        }
    }
}

CMorvekUUID CMorvekDocumentsContainer::ReplacedUUID(CMorvekUUID uuid)
{
    const auto [position, inserted] = m_replacedUUIDs.try_emplace(uuid);
    if (inserted)
    {
        position->second.Generate();
    }
    return position->second;
}

bool CMorvekDocumentsContainer::SetVersionOfRecordsRead(uint32_t version)
{
    if (version > kCurrentVersion)
    {
        return false;
    }
    m_lastReadVersion = version;
    return true;
}

CMorvekDocument* CMorvekDocumentsContainer::MakeDocument(bool initialize)
{
    auto* document = new CMorvekDocument();
    CMorvekUUID uuid;
    // A generated UUID is not expected to be filed already; should it be, the document would be lost, so
    // another one is taken.
    do
    {
        uuid.Generate();
    } while (m_documents.contains(uuid));
    document->SetUUID(uuid);
    FileDocument(*document);
    m_activeUUID = uuid;
    if (initialize)
    {
        document->Initialize();
    }
    return document;
}

void CMorvekDocumentsContainer::FileDocument(CMorvekDocument& document)
{
    const auto [filed, added] = m_documents.try_emplace(document.UUID(), &document);
    if (filed->second == &document)
    {
        document.m_container = this;
    }
    if (added && s_filingSettle != nullptr)
    {
        s_filingSettle(document);
    }
}

void CMorvekDocumentsContainer::SetFilingSettling(void (*settle)(const CMorvekDocument& document))
{
    s_filingSettle = settle;
}

CMorvekDocument* CMorvekDocumentsContainer::ExampleDocument(CMorvekUUID& uuid)
{
    if (!uuid.IsValid())
    {
        uuid = MakeDocument(true)->UUID();
    }
    return At(uuid);
}

void CMorvekDocumentsContainer::DeleteDocuments(bool all)
{
    // An open write bracket is closed first: the documents kept get their own indexes and their characters their
    // own orders back, rather than the write's for good, and those deleted go whole.
    PrepareToWriteIntoArchiveUndo();
    // The documents go as one: what their deletion leaves to settle in those kept is settled once all are gone.
    const DestructionBatch batch;
    for (auto position = m_documents.begin(); position != m_documents.end();)
    {
        CMorvekDocument* document = position->second;
        if (document != nullptr && (all || (document->CanBeReseted() && !document->IsMaterialLibrary())))
        {
            // The entry goes first: the document's entities may look documents up while they are deleted.
            m_lastFound = nullptr;
            ++s_departures;
            position = m_documents.erase(position);
            delete document;
        }
        else
        {
            ++position;
        }
    }
    m_activeUUID.Reset();
    m_tempUUID.Reset();
    m_example1UUID.Reset();
    m_example2UUID.Reset();
}

void CMorvekDocumentsContainer::EndCurrent()
{
    if (pDocumentsContainer == nullptr)
    {
        return;
    }
    // The instance stays current while its documents go, since their entities reach it through the pointer.
    pDocumentsContainer->DeleteDocuments(false);
    delete pDocumentsContainer;
    pDocumentsContainer = nullptr;
}

class CMorvekDocumentsContainer::Documents final : public CMorvekDocumentsInterface
{
public:
    CMorvekDocument* DocumentOf(const CMorvekUUID& uuid) override { return Current().At(uuid); }
    const CMorvekUUID& UUIDOf(const CMorvekDocument& document) override { return document.UUID(); }
    CMorvekEntity* EntityAt(const CMorvekDocument& document, enumEntityType kind, unsigned index) override
    {
        return document.EntityAt(kind, index);
    }
    bool File(CMorvekDocument& document, CMorvekEntity* entity, unsigned& index) override
    {
        return document.File(entity, index);
    }
    bool IsFiled(const CMorvekDocument& document) override { return document.m_container == &Current(); }
    void LetGo(CMorvekDocument& document, CMorvekEntity& entity) override { document.LetGo(entity); }
    bool Move(CMorvekDocument& document, CMorvekEntity& entity, unsigned index) override
    {
        return document.Move(entity, index);
    }
    CMorvekDocument* ActiveDocument() override { return Current().ActiveDocument(); }
    CMorvekDocument* ScratchDocument() override { return Current().TheTempDocument(); }
    std::uint32_t VersionOfFileBeingRead() override { return Current().m_lastReadVersion; }
    void SetVersionOfFileBeingRead(std::uint32_t version) override { Current().m_lastReadVersion = version; }
    std::uint32_t VersionWritten() override { return Current().m_version; }
    CMorvekUUID RenewedUUID(const CMorvekUUID& uuid) override { return Current().ReplacedUUID(uuid); }

private:
    static CMorvekDocumentsContainer& Current() { return *DocumentsContainer(); }
};

namespace
{

// Its destructor has nothing to do, so objects destroyed at exit still reach it.
CMorvekDocumentsContainer::Documents documents;
const CMorvekProvider<CMorvekDocumentsInterface> kDocuments(documents);

} // namespace

} // namespace Morvek
