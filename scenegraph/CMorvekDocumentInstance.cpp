#include "scenegraph/CMorvekDocumentInstance.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "scenegraph/DocumentScene.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekDocumentInstance, &CMorvekDocumentInstance::Create>
    kDocumentInstanceKind(ENTITY_DOCUMENT_INSTANCE, "CMorvekDocumentInstance");

// Every instance that exists, by the UUID it places. Never freed: an instance may go after every static of the
// library.
using PlacingInstances = std::set<std::pair<CMorvekUUID, const CMorvekDocumentInstance*>>;

PlacingInstances& InstancesByPlacedUUID()
{
    static auto* instances = new PlacingInstances();
    return *instances;
}

} // namespace

CMorvekDocumentInstance::CMorvekDocumentInstance() : CMorvekSceneNode(false, true)
{
    SetNodeTypeAssembly();
}

CMorvekDocumentInstance::CMorvekDocumentInstance(const CMorvekDocumentInstance& other)
    : CMorvekSceneNode(other), m_definition(other.m_definition)
{
    Place(other.m_definitionUUID);
}

CMorvekDocumentInstance& CMorvekDocumentInstance::operator=(const CMorvekDocumentInstance& other)
{
    CMorvekSceneNode::operator=(other);
    m_definition = other.m_definition;
    Place(other.m_definitionUUID);
    return *this;
}

CMorvekDocumentInstance::~CMorvekDocumentInstance()
{
    Place(CMorvekUUID());
}

void CMorvekDocumentInstance::ForEachPlacing(const CMorvekUUID& uuid,
                                             const std::function<void(const CMorvekDocumentInstance&)>& visit)
{
    const PlacingInstances& instances = InstancesByPlacedUUID();
    for (auto placing = instances.lower_bound({uuid, nullptr}); placing != instances.end() && placing->first == uuid;
         ++placing)
    {
        visit(*placing->second);
    }
}

void CMorvekDocumentInstance::Place(const CMorvekUUID& uuid)
{
    PlacingInstances& instances = InstancesByPlacedUUID();
    if (m_definitionUUID.IsValid())
    {
        instances.erase({m_definitionUUID, this});
    }
    m_definitionUUID = uuid;
    if (m_definitionUUID.IsValid())
    {
        instances.insert({m_definitionUUID, this});
    }
}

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
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekDocumentInstance>(*this, archive);
    }
    if (!CMorvekSceneNode::ReadFromArchive(archive))
    {
        return false;
    }
    // While links are kept the definition stays, and placing it again changes nothing.
    CMorvekUUID definition = m_definitionUUID;
    const bool read = CMorvekRecordRead::ReadLink(archive, definition);
    Place(definition);
    return read;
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
    if (document != nullptr && definition != nullptr && DocumentScene::WouldCloseARing(document->UUID(), *definition))
    {
        return nullptr;
    }
    CMorvekDocumentInstance* twin = Create(document);
    if (twin != nullptr)
    {
        twin->CopySharedBaseFrom(this);
        twin->Place(m_definitionUUID);
    }
    return twin;
}

bool CMorvekDocumentInstance::SetDefinitionDocument(CMorvekDocument* definition)
{
    // The own document by its UUID: while no container files it, an instance placed below it names it all the
    // same, and the ring would close once it is filed again.
    if (definition != nullptr && DocumentScene::WouldCloseARing(ID().DocumentUUID(), *definition))
    {
        return false;
    }
    LeaveDefinitionsSet();
    Place(definition != nullptr ? definition->UUID() : CMorvekUUID());
    if (definition != nullptr)
    {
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
    LeaveDefinitionsSet();
    CMorvekSceneNode::HandOverTo(replacement);
}

void CMorvekDocumentInstance::LeaveDefinitionsSet()
{
    // Also while no container files the definition, which would otherwise list the instance once filed again.
    for (CMorvekDocument* definition : CMorvekDocument::WithUUID(m_definitionUUID))
    {
        definition->RemoveDocumentInstanceFromInstancesReferencingThisDocument(this);
    }
}

} // namespace Morvek
