/*
 * Connects a scene node to a light through an identifier and keeps the light's set of sources in
 * step with it. SetLight is the point where both ends of the link change together; copying,
 * restoring a light and moving to another document go through it. Reading an archive fills in only
 * this end. The light is looked up from the identifier at each use and may be absent, so every use
 * allows for null. Its properties are listed after the node's own, as if they belonged to one
 * entity.
 */
#include "appearance/CMorvekLightSource.h"

#include "appearance/CMorvekBasicLight.h"
#include "appearance/CMorvekLight.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"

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

CMorvekLightSource::CMorvekLightSource(bool has_non_renderable_geometry) : CMorvekSceneNode(has_non_renderable_geometry)
{
}

CMorvekLightSource::CMorvekLightSource(const CMorvekLightSource& other) = default;

CMorvekLightSource& CMorvekLightSource::operator=(const CMorvekLightSource& other) = default;

CMorvekLightSource::~CMorvekLightSource() = default;

CMorvekLightSource* CMorvekLightSource::Create(CMorvekDocument* document, bool has_non_renderable_geometry)
{
    auto* source = new CMorvekLightSource(has_non_renderable_geometry);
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
            // The description belongs to the light, so restoring it through one source changes
            // every other source that shares the light.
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
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekLightSource>(*this, archive);
    }
    return CMorvekSceneNode::ReadFromArchive(archive) && CMorvekRecordRead::ReadLink(archive, m_lightID, ENTITY_LIGHT);
}

const void* CMorvekLightSource::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                 bool for_change)
{
    // The base leaves its count in the same stored value that this method later overwrites with
    // the total, so it is asked first and its answer saved in node_count.
    CMorvekSceneNode::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, for_change);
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
        return CMorvekSceneNode::DataMemberSearch(index, kind, name, for_change);
    }
    // With 2 node properties and 5 from the light, index 4 becomes the light's 2, and index 7
    // becomes 5, which is past the end and gives null. Without a light the count is 0, so the null
    // light is not reached.
    if (index - node_count < light_count)
    {
        return light->DataMember(index - node_count, &kind, &name, for_change);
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

void CMorvekLightSource::ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    if (!IsHidden() && !IsDeleted())
    {
        CMorvekSceneNode::ListBoundingBoxes(boxes, exclude_kinds);
    }
}

CMorvekLight* CMorvekLightSource::Light() const
{
    return dynamic_cast<CMorvekLight*>(m_lightID.Entity());
}

void CMorvekLightSource::SetLight(CMorvekLight* light)
{
    // Leaving comes before joining. If the same light is given again, its entry is removed and
    // then put back; the other way round, the light would end up without this source.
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
    // A light deleted in its own right stays deleted even though a source now refers to it; only
    // deletion by traversal is undone. The flag is cleared along with the deletion, so it does not
    // linger on a light that is in use again.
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
        // Going through SetLight enters the copy in the light's set, which copying the identifier
        // alone would not do. The light stays the original one until CreateDirectResourcesCopy
        // replaces it.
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
    // The entry is made with null before the copy is tried. A second source of the same light
    // finds the entry and reuses its copy, and a failed attempt stays recorded as null, so it is
    // not repeated for the other sources in the map's lifetime.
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

void CMorvekLightSource::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    const CMorvekLight* light = Light();
    // The entity kind is tested as a bit of the mask. The hidden-geometry flag counts only for a
    // source that has non-renderable geometry.
    if (light == nullptr || (exclude_kinds & ENTITY_LIGHT_SOURCE) != 0 ||
        (HasNonRenderableGeometry() && IsNonRenderableGeometryHidden()))
    {
        return;
    }
    boxes.push_back(light->BasicLight()->BoundingBox());
}

} // namespace Morvek
