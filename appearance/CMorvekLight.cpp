/*
 * Ties one description of how light shines to the set of light sources that use it. The
 * description is made before the light and is replaced only by another whole one, so the methods
 * use it without a null test. Type, properties, snapshots and the last part of the record are all
 * forwarded to it. The set of source identifiers is changed from outside, by the sources as they
 * switch lights, and is resolved afresh at each query. Being in the scratch document decides which
 * unique name a light answers with.
 */
#include "appearance/CMorvekLight.h"

#include "appearance/CMorvekLightSource.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "scenegraph/CMorvekNodePath.h"

#include <utility>

namespace Morvek
{

namespace
{

// A new document's default light, and every light a reader fills, is a point light until its record says
// otherwise.
CMorvekLight* MakePointLight(CMorvekDocument* document)
{
    // The kind chosen here does not limit what can be read: ReadFromArchive builds a description
    // of the kind the record names and puts it in place of this one.
    return CMorvekLight::Create(document, CMorvekString(L"CMorvekBasicPointLight"));
}

const CMorvekEntityKinds::Registrar<CMorvekLight, &MakePointLight> kLightKind(ENTITY_LIGHT, "CMorvekLight");

} // namespace

CMorvekLight::CMorvekLight(std::unique_ptr<CMorvekBasicLight> description) : m_description(std::move(description)) {}

CMorvekLight::~CMorvekLight() = default;

CMorvekLight* CMorvekLight::Create(CMorvekDocument* document, CMorvekString kind_name)
{
    // Made first, so that an unknown kind name returns before any light exists or the document is
    // touched.
    std::unique_ptr<CMorvekBasicLight> description(CMorvekBasicLight::CreateBasicLight(kind_name));
    if (description == nullptr)
    {
        return nullptr;
    }
    auto* light = new CMorvekLight(std::move(description));
    if (!light->Store(document))
    {
        // A light that was not stored has no owner yet and is deleted here; after a successful
        // store the document owns it and the caller gets a plain pointer.
        delete light;
        return nullptr;
    }
    return light;
}

CMorvekLight* CMorvekLight::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    auto* copy = new CMorvekLight(std::unique_ptr<CMorvekBasicLight>(m_description->CreateCopy()));
    if (!copy->Store(document))
    {
        delete copy;
        return nullptr;
    }
    // Has to follow Store: the unique name is taken over only if the copy's identifier already
    // names the scratch document.
    copy->CopySharedBaseFrom(this);
    return copy;
}

void CMorvekLight::CopySharedBaseFrom(const CMorvekLight* other)
{
    SetName(other->Name());
    if (IsInScratchDocument())
    {
        // UniqueName of a scratch light is itself a kept name, so a scratch copy of a scratch copy
        // still carries the name of the first light in the chain.
        m_uniqueName = other->UniqueName();
    }
}

CMorvekString CMorvekLight::UniqueName() const
{
    return IsInScratchDocument() ? m_uniqueName : CMorvekEntity::UniqueName();
}

CMorvekDataMembersManager* CMorvekLight::MakeCopy()
{
    return m_description->CreateCopy();
}

void CMorvekLight::RestoreFromCopy(CMorvekDataMembersManager* copy)
{
    // The cast gives null for anything but a basic light, and LoadBasicLight refuses null. The
    // snapshot is copied, not taken over, so it stays with the caller and can be restored again.
    LoadBasicLight(dynamic_cast<const CMorvekBasicLight*>(copy));
}

bool CMorvekLight::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The kind name goes before the description because the reader must construct the right class
    // before it can read that class's fields.
    return CMorvekEntity::WriteIntoArchive(archive) && archive->WriteString(m_uniqueName) &&
           m_lightSources.WriteIntoArchive(archive) && archive->WriteString(LightType()) &&
           m_description->WriteIntoArchive(archive);
}

bool CMorvekLight::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekLight>(*this, archive);
    }
    CMorvekString kind_name;
    if (!CMorvekEntity::ReadFromArchive(archive) || !archive->ReadString(m_uniqueName) ||
        !CMorvekRecordRead::ReadLink(archive, m_lightSources, ENTITY_LIGHT_SOURCE) || !archive->ReadString(kind_name))
    {
        return false;
    }
    // The description read replaces the held one only once it is whole.
    std::unique_ptr<CMorvekBasicLight> description(CMorvekBasicLight::CreateBasicLight(kind_name));
    if (description == nullptr || !description->ReadFromArchive(archive))
    {
        return false;
    }
    m_description = std::move(description);
    return true;
}

const void* CMorvekLight::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        // The count travels through StoreMembersCount, since the null returned here is the same
        // answer an index out of range gets.
        StoreMembersCount(m_description->DataMembersCount());
        return nullptr;
    }
    if (index < 0 || index >= m_description->DataMembersCount())
    {
        return nullptr;
    }
    return m_description->DataMember(index, &kind, &name, for_change);
}

enumEntityType CMorvekLight::EntityType() const
{
    return ENTITY_LIGHT;
}

CMorvekString CMorvekLight::EntityTypeName() const
{
    return CMorvekString(L"Light");
}

CMorvekString CMorvekLight::LightType() const
{
    return m_description->LightType();
}

CMorvekBasicLight* CMorvekLight::BasicLight() const
{
    return m_description.get();
}

bool CMorvekLight::LoadBasicLight(const CMorvekBasicLight* light)
{
    if (light == nullptr)
    {
        return false;
    }
    // The copy is made before the old description is destroyed, so a light may be given its own
    // description. Pointers obtained earlier from BasicLight do not survive this call.
    m_description.reset(light->CreateCopy());
    return true;
}

void CMorvekLight::InsertLightSourceReference(const CMorvekLightSource* source)
{
    if (source != nullptr)
    {
        m_lightSources.Insert(source->ID());
    }
}

void CMorvekLight::RemoveLightSourceReference(const CMorvekLightSource* source)
{
    if (source != nullptr)
    {
        m_lightSources.Remove(source->ID());
    }
}

std::uint64_t CMorvekLight::NumberOfLightSourcesReferencingThisLight() const
{
    return m_lightSources.Count();
}

std::uint64_t CMorvekLight::NumberOfUndeletedLightSourcesReferencingThisLight() const
{
    std::uint64_t count = 0;
    for (const CMorvekID* id : m_lightSources.Entries())
    {
        // The document files only light sources under their kind.
        const CMorvekEntity* entity = id->Entity();
        // With three identifiers, one resolving to nothing and one to a deleted source, this count
        // is 1 while NumberOfLightSourcesReferencingThisLight answers 3.
        if (entity != nullptr && entity->EntityType() == ENTITY_LIGHT_SOURCE && !entity->IsDeleted())
        {
            ++count;
        }
    }
    return count;
}

void CMorvekLight::GetLightSourcesReferencingThisLight(std::vector<CMorvekLightSource*>& sources) const
{
    for (const CMorvekID* id : m_lightSources.Entries())
    {
        if (auto* source = dynamic_cast<CMorvekLightSource*>(id->Entity()))
        {
            sources.push_back(source);
        }
    }
}

void CMorvekLight::GetLightSourcesReferencingThisLight(std::vector<CMorvekNodePath>& paths) const
{
    std::vector<CMorvekLightSource*> sources;
    GetLightSourcesReferencingThisLight(sources);
    paths.reserve(paths.size() + sources.size());
    for (const CMorvekLightSource* source : sources)
    {
        paths.push_back(source->NodePathToRoot(true));
    }
}

void CMorvekLight::ReplaceWith(CMorvekLight* other)
{
    // Listed first: each SetLight changes this light's set.
    std::vector<CMorvekLightSource*> sources;
    GetLightSourcesReferencingThisLight(sources);
    for (CMorvekLightSource* source : sources)
    {
        // SetLight takes the source out of this light's set and enters it in the other's, so both
        // sets stay in step with the references.
        source->SetLight(other);
    }
}

bool CMorvekLight::IsInScratchDocument() const
{
    const CMorvekDocument* document = ID().Document();
    // Without the null test, a light that has no document would pass for a scratch one whenever
    // there is no scratch document either.
    return document != nullptr && document == CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
}

CMorvekIDCollection* CMorvekLight::UsersOfThis()
{
    return &m_lightSources;
}

} // namespace Morvek
