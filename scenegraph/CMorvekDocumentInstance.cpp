#include "scenegraph/CMorvekDocumentInstance.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "scenegraph/AncestryGuard.h"
#include "scenegraph/SceneFileWrite.h"

#include <functional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekDocumentInstance, &CMorvekDocumentInstance::Create>
    kDocumentInstanceKind(ENTITY_DOCUMENT_INSTANCE, "CMorvekDocumentInstance");

// Every instance that exists, by the UUID it places, each UUID's in the order of their addresses. Searched at
// every root a search for rings through placements climbs to. Never freed: an instance may go after every static of
// the library.
using PlacingInstances = std::unordered_map<CMorvekUUID, std::set<const CMorvekDocumentInstance*>, CMorvekUUID::Hash>;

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
    const auto placing = instances.find(uuid);
    if (placing == instances.end())
    {
        return;
    }
    for (const CMorvekDocumentInstance* instance : placing->second)
    {
        visit(*instance);
    }
}

void CMorvekDocumentInstance::Place(const CMorvekUUID& uuid)
{
    PlacingInstances& instances = InstancesByPlacedUUID();
    if (m_definitionUUID.IsValid())
    {
        const auto placing = instances.find(m_definitionUUID);
        if (placing != instances.end() && placing->second.erase(this) != 0 && placing->second.empty())
        {
            instances.erase(placing);
        }
    }
    m_definitionUUID = uuid;
    if (m_definitionUUID.IsValid())
    {
        instances[m_definitionUUID].insert(this);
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
    // A placement the file leaves out, as it would close a ring there (see SceneFileWrite), is written as none.
    const bool placement_written = !SceneFileWrite::LeavesOutPlacementOf(*this);
    return CMorvekSceneNode::WriteIntoArchive(archive) &&
           (placement_written ? m_definitionUUID : CMorvekUUID()).WriteIntoArchive(archive);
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
    // The twin names this instance's parent, which does not list it, and hangs below the instances placing its
    // own document too: it may place the definition only where neither lies below the definition's roots, and
    // not in the definition itself, among whose roots it would be.
    if (document != nullptr && m_definitionUUID.IsValid())
    {
        const CMorvekUUID definition[] = {m_definitionUUID};
        const CMorvekSceneNode* const parent[] = {Parent(false)};
        if (document->UUID() == m_definitionUUID ||
            AncestryGuard::WouldCloseARing({{}, definition}, {parent, &document->UUID()}))
        {
            return nullptr;
        }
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
    // The definition's roots would hang below the instance: it may not lie below them. Placing the definition it
    // places already changes nothing above it.
    if (definition != nullptr && definition->UUID() != m_definitionUUID)
    {
        const CMorvekUUID roots[] = {definition->UUID()};
        const CMorvekSceneNode* const instance[] = {this};
        if (AncestryGuard::WouldCloseARing({{}, roots}, {instance, nullptr}))
        {
            return false;
        }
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
