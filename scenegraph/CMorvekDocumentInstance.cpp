#include "scenegraph/CMorvekDocumentInstance.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "scenegraph/DocumentScene.h"

#include <vector>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekDocumentInstance, &CMorvekDocumentInstance::Create>
    kDocumentInstanceKind(ENTITY_DOCUMENT_INSTANCE, "CMorvekDocumentInstance");

} // namespace

CMorvekDocumentInstance::CMorvekDocumentInstance() : CMorvekSceneNode(false, true)
{
    SetNodeTypeAssembly();
}

CMorvekDocumentInstance::CMorvekDocumentInstance(const CMorvekDocumentInstance& other) = default;

CMorvekDocumentInstance& CMorvekDocumentInstance::operator=(const CMorvekDocumentInstance& other) = default;

CMorvekDocumentInstance::~CMorvekDocumentInstance() = default;

CMorvekDocumentInstance* CMorvekDocumentInstance::Create(CMorvekDocument* document)
{
    auto* instance = new CMorvekDocumentInstance();
    if (!instance->Store(document))
    {
        delete instance;
        return nullptr;
    }
    return instance;
}

bool CMorvekDocumentInstance::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekSceneNode::WriteIntoArchive(archive) && m_definitionUUID.WriteIntoArchive(archive);
}

bool CMorvekDocumentInstance::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return CMorvekSceneNode::ReadFromArchive(archive) && m_definitionUUID.ReadFromArchive(archive);
}

enumEntityType CMorvekDocumentInstance::EntityType() const
{
    return ENTITY_DOCUMENT_INSTANCE;
}

void CMorvekDocumentInstance::MarkAsDeleted(bool deleted)
{
    CMorvekSceneNode::MarkAsDeleted(deleted);
    CMorvekDocument* definition = DefinitionDocument();
    if (definition == nullptr)
    {
        return;
    }
    if (deleted)
    {
        // The search ends at the first live instance.
        for (const CMorvekID* id : definition->InstancesReferencingThisDocument().Entries())
        {
            const auto* instance = dynamic_cast<const CMorvekDocumentInstance*>(id->Entity());
            if (instance != nullptr && !instance->IsDeleted())
            {
                return;
            }
        }
    }
    // The definition's scene goes with its last live instance and comes back with any.
    definition->MarkAsDeleted(deleted);
}

void CMorvekDocumentInstance::ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    if (!IsHidden() && !IsDeleted())
    {
        CMorvekSceneNode::ListBoundingBoxes(boxes, exclude_kinds);
    }
}

CMorvekDocument* CMorvekDocumentInstance::DefinitionDocument() const
{
    return CMorvekDocumentsContainer::DocumentsContainer()->At(m_definitionUUID, m_definition);
}

CMorvekDocumentInstance* CMorvekDocumentInstance::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    const CMorvekDocument* definition = DefinitionDocument();
    if (document != nullptr && definition != nullptr &&
        DocumentScene::WouldCloseARing(document->UUID(), document, *definition))
    {
        return nullptr;
    }
    CMorvekDocumentInstance* twin = Create(document);
    if (twin != nullptr)
    {
        twin->CopySharedBaseFrom(this);
        twin->m_definitionUUID = m_definitionUUID;
    }
    return twin;
}

bool CMorvekDocumentInstance::SetDefinitionDocument(CMorvekDocument* definition)
{
    // The own document by its UUID too: while no container files it, an instance placed below it names it all
    // the same, and the ring would close once it is filed again.
    if (definition != nullptr && DocumentScene::WouldCloseARing(ID().DocumentUUID(), ID().Document(), *definition))
    {
        return false;
    }
    if (CMorvekDocument* current = DefinitionDocument())
    {
        current->RemoveDocumentInstanceFromInstancesReferencingThisDocument(this);
    }
    m_definitionUUID.Reset();
    if (definition != nullptr)
    {
        m_definitionUUID = definition->UUID();
        definition->AddDocumentInstanceToInstancesReferencingThisDocument(this);
    }
    return true;
}

const CMorvekUUID& CMorvekDocumentInstance::DefinitionUUID() const
{
    return m_definitionUUID;
}

CMorvekSceneNode* CMorvekDocumentInstance::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvekDocumentInstance* copy = Create(target);
    if (copy != nullptr)
    {
        copy->SetDefinitionDocument(DefinitionDocument());
        copy->SetName(Name());
    }
    return copy;
}

void CMorvekDocumentInstance::CreateDirectResourcesCopy(CMorvekDocument*, unsigned int) {}

void CMorvekDocumentInstance::HandOverTo(CMorvekEntity& replacement)
{
    if (CMorvekDocument* definition = DefinitionDocument())
    {
        definition->RemoveDocumentInstanceFromInstancesReferencingThisDocument(this);
    }
    CMorvekSceneNode::HandOverTo(replacement);
}

} // namespace Morvek
