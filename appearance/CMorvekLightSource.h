#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekSceneNode.h"

#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekLight;

// A scene node that places a light: it refers to its light (a CMorvekLight that several sources may share) by
// identifier, and its place in the tree gives the light its position and orientation. The light keeps the
// identifiers of its sources; SetLight keeps that set current. Deleting a source leaves its light alone, and a
// source that goes away drops out of its light's set.
class MORVEK_EXPORT CMorvekLightSource : public CMorvekSceneNode
{
public:
    // A new light source without a light, stored in the document (the active one when null), which names it
    // "Light Source~<index>"; null when the document does not take it.
    static CMorvekLightSource* Create(CMorvekDocument* document, bool has_non_renderable_geometry);

    // Copies the node part and the light reference; the copy is entered in no light's set.
    CMorvekLightSource(const CMorvekLightSource& other);
    CMorvekLightSource& operator=(const CMorvekLightSource& other);
    ~CMorvekLightSource() override;

    // The undo snapshot: a copy of the light's description, owned by the caller; null without a light.
    CMorvekDataMembersManager* MakeCopy() override;
    // A basic light given back replaces the light's description by a copy of it (nothing without a light); a
    // light given back becomes the source's light; anything else changes nothing.
    void RestoreFromCopy(CMorvekDataMembersManager* copy) override;
    // The scene-node record, then the light's identifier record. Reading leaves the light's set alone (the light's
    // own record restores it); a reference naming anything but a light reads as no light. False at the first
    // archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // The node's properties (the name, and "Hide Geometry" with non-renderable geometry), then the light's, by the
    // light's numbers shifted past the node's.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
    // ENTITY_LIGHT_SOURCE.
    enumEntityType EntityType() const override;
    // "Light Source".
    CMorvekString EntityTypeName() const override;
    // Nothing when hidden or deleted; otherwise as every node, the light's box being the source's own content.
    void ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;

    // The light the reference names; null for none or when it names no light.
    CMorvekLight* Light() const;
    // Leaves the current light's set, joins the new light's (null for none) and refers to it. The reference is
    // live, so the light is not deleted by traversal while the source uses it, and a light that was is revived.
    void SetLight(CMorvekLight* light);

protected:
    explicit CMorvekLightSource(bool has_non_renderable_geometry = true);

    // A new source in target, with non-renderable geometry, on the same light (even in another document) and with
    // this source's name; deep is not used.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // Points the source at the pass's copy in target of its light, made on first use (lightsMap), so that all the
    // sources of one light share one copy; kinds is not looked at.
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;
    // The box of the light's description as stored, unless exclude_kinds holds the light source's bit or the
    // non-renderable geometry is hidden; nothing without a light.
    void ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;

private:
    CMorvekID m_lightID;
};

} // namespace Morvek
