#include "scenegraph/CMorvekDocumentInstance.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneWalk.h"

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

void CMorvekDocumentInstance::ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int excludeKinds)
{
    if (!IsHidden() && !IsDeleted())
    {
        CMorvekSceneNode::ListBoundingBoxes(boxes, excludeKinds);
    }
}

CMorvekDocument* CMorvekDocumentInstance::DefinitionDocument() const
{
    return CMorvekDocumentsContainer::DocumentsContainer()->At(m_definitionUUID);
}

CMorvekDocumentInstance* CMorvekDocumentInstance::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    CMorvekDocumentInstance* twin = Create(document);
    if (twin != nullptr)
    {
        twin->CopySharedBaseFrom(this);
        twin->m_definitionUUID = m_definitionUUID;
    }
    return twin;
}

void CMorvekDocumentInstance::SetDefinitionDocument(CMorvekDocument* definition)
{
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
}

const CMorvekUUID& CMorvekDocumentInstance::DefinitionUUID() const
{
    return m_definitionUUID;
}

CMorvekSceneNode* CMorvekDocumentInstance::CreateDirectCopy(CMorvekDocument* target, bool deep) const
{
    CMorvekDocumentInstance* copy = Create(target);
    if (copy == nullptr)
    {
        return nullptr;
    }
    CMorvekDocument* definition = DefinitionDocument();
    copy->SetDefinitionDocument(definition);
    copy->SetName(Name());
    if (deep && definition != nullptr)
    {
        auto [filed, added] = documentsProcessed.try_emplace(definition, nullptr);
        if (added)
        {
            // Filed before the scene is copied: an instance of the definition met inside it places the copy.
            CMorvekDocument* definition_copy = CMorvekDocument::Create(true);
            filed->second = definition_copy;
            definition->CopyLiveRootsInto(definition_copy, false);
        }
        copy->SetDefinitionDocument(filed->second);
    }
    return copy;
}

void CMorvekDocumentInstance::CreateDirectResourcesCopy(CMorvekDocument*, unsigned int kinds)
{
    CMorvekDocument* definition = DefinitionDocument();
    // Filed before the definition's scene is walked, so that an instance of it inside is not copied again.
    if (definition != nullptr && documentsProcessed.try_emplace(definition, definition).second)
    {
        definition->CreateReferencedResourcesCopy(definition, kinds, false);
    }
}

void CMorvekDocumentInstance::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int excludeKinds,
                                                   SceneWalk& walk)
{
    const CMorvekDocument* definition = DefinitionDocument();
    if ((excludeKinds & ENTITY_DOCUMENT_INSTANCE) != 0 || definition == nullptr || !walk.Enter(definition))
    {
        return;
    }
    DocumentScene::ListBoundingBoxes(definition, boxes, excludeKinds, walk);
    walk.Leave();
}

} // namespace Morvek
