#include "appearance/CMorvekLightSource.h"

#include "appearance/CMorvekBasicLight.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekTablesCollection.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekNodePath.h"

namespace Morvek
{

namespace
{

// A new document's default light source, and every light source a reader fills, has non-renderable geometry.
CMorvekLightSource* MakeLightSource(CMorvekDocument* document)
{
    return CMorvekLightSource::Create(document, true);
}

const CMorvekEntityKinds::Registrar<CMorvekLightSource, &MakeLightSource> kLightSourceKind(ENTITY_LIGHT_SOURCE,
                                                                                           "CMorvekLightSource");

} // namespace

CMorvekLightSource::CMorvekLightSource(bool hasNonRenderableGeometry) : CMorvekSceneNode(hasNonRenderableGeometry) {}

CMorvekLightSource::CMorvekLightSource(const CMorvekLightSource& other) = default;

CMorvekLightSource& CMorvekLightSource::operator=(const CMorvekLightSource& other) = default;

CMorvekLightSource::~CMorvekLightSource() = default;

CMorvekLightSource* CMorvekLightSource::Create(CMorvekDocument* document, bool hasNonRenderableGeometry)
{
    auto* source = new CMorvekLightSource(hasNonRenderableGeometry);
    if (!source->Store(document))
    {
        delete source;
        return nullptr;
    }
    return source;
}

CMorvekDataMembersManager* CMorvekLightSource::MakeCopy()
{
    const CMorvekLight* light = Light();
    return light != nullptr ? light->BasicLight()->CreateCopy() : nullptr;
}

void CMorvekLightSource::RestoreFromCopy(CMorvekDataMembersManager* copy)
{
    if (const auto* description = dynamic_cast<const CMorvekBasicLight*>(copy))
    {
        if (CMorvekLight* light = Light())
        {
            light->LoadBasicLight(description);
        }
    }
    else if (auto* light = dynamic_cast<CMorvekLight*>(copy))
    {
        SetLight(light);
    }
}

bool CMorvekLightSource::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekSceneNode::WriteIntoArchive(archive) && m_lightID.WriteIntoArchive(archive);
}

bool CMorvekLightSource::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return CMorvekSceneNode::ReadFromArchive(archive) && m_lightID.ReadFromArchive(archive, ENTITY_LIGHT);
}

const void* CMorvekLightSource::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                 bool forChange)
{
    CMorvekSceneNode::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, forChange);
    const int node_count = StoredMembersCount();
    const CMorvekLight* light = Light();
    const int light_count = light != nullptr ? light->DataMembersCount() : 0;
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(node_count + light_count);
        return nullptr;
    }
    if (index < 0)
    {
        return nullptr;
    }
    if (index < node_count)
    {
        return CMorvekSceneNode::DataMemberSearch(index, kind, name, forChange);
    }
    if (index - node_count < light_count)
    {
        return light->DataMember(index - node_count, &kind, &name, forChange);
    }
    return nullptr;
}

enumEntityType CMorvekLightSource::EntityType() const
{
    return ENTITY_LIGHT_SOURCE;
}

CMorvekString CMorvekLightSource::EntityTypeName() const
{
    return CMorvekString(L"Light Source");
}

void CMorvekLightSource::ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int excludeKinds)
{
    if (!IsHidden() && !IsDeleted())
    {
        CMorvekSceneNode::ListBoundingBoxes(boxes, excludeKinds);
    }
}

CMorvekLight* CMorvekLightSource::Light() const
{
    return dynamic_cast<CMorvekLight*>(m_lightID.Entity());
}

void CMorvekLightSource::SetLight(CMorvekLight* light)
{
    if (CMorvekLight* current = Light())
    {
        current->RemoveLightSourceReference(this);
    }
    if (light != nullptr)
    {
        light->InsertLightSourceReference(this);
        m_lightID = light->ID();
    }
    else
    {
        m_lightID = CMorvekID();
    }
    m_lightID.MarkAsDeleted(false);
    // Clearing a mark that was clear already revives nothing, so a light deleted by traversal while another
    // reference held it is revived here.
    CMorvekLight* taken = Light();
    if (taken != nullptr && taken->IsDeleted() && taken->WasDeletedByIDTraversal())
    {
        taken->MarkAsDeleted(false);
        taken->SetDeletedByIDTraversal(false);
    }
}

CMorvekSceneNode* CMorvekLightSource::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvekLightSource* copy = Create(target, true);
    if (copy != nullptr)
    {
        copy->SetLight(Light());
        copy->SetName(Name());
    }
    return copy;
}

void CMorvekLightSource::CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int)
{
    CMorvekLight* light = Light();
    if (light == nullptr)
    {
        return;
    }
    auto [copy, added] = lightsMap.try_emplace(light, nullptr);
    if (added)
    {
        copy->second = light->CreateCopy(target);
    }
    // A light the target could not take is kept rather than lost.
    if (copy->second != nullptr)
    {
        SetLight(copy->second);
    }
}

void CMorvekLightSource::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int excludeKinds)
{
    const CMorvekLight* light = Light();
    if (light == nullptr || (excludeKinds & ENTITY_LIGHT_SOURCE) != 0 ||
        (HasNonRenderableGeometry() && IsNonRenderableGeometryHidden()))
    {
        return;
    }
    boxes.push_back(light->BasicLight()->BoundingBox());
}

// ---- The light's side of the link, and the transform's listing of the sources it places.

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
        source->SetLight(other);
    }
}

void CMorvekTransform::ListAllLightSourcesThisTransformAffect(std::vector<CMorvekLightSource*>& out)
{
    std::vector<CMorvekEntity*> affected;
    ListAllEntitiesThisTransformAffect(affected, ENTITY_LIGHT_SOURCE);
    for (CMorvekEntity* entity : affected)
    {
        if (auto* source = dynamic_cast<CMorvekLightSource*>(entity))
        {
            out.push_back(source);
        }
    }
}

std::uint64_t CMorvekTablesCollection::Add(CMorvekLightSource* source, const CMorvekMatrix& world)
{
    if (source == nullptr)
    {
        return 0;
    }
    lightMatrices.push_back(world);
    lightSourceNodes.push_back(source);
    CMorvekLight* light = source->Light();
    if (light != nullptr && lightSet.insert(light).second)
    {
        lights.push_back(light);
    }
    return lightSourceNodes.size() - 1;
}

} // namespace Morvek
