#pragma once

#include "appearance/CMorvekBasicLight.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekLightSource;
class CMorvekNodePath;

// A light of a document: it owns the description of how it shines (a basic light of one of the fixed kinds) and
// is shared by the light sources that place it in the scene, whose identifiers it keeps. A light always holds a
// description.
class MORVEK_EXPORT CMorvekLight : public CMorvekEntity
{
public:
    // A new light whose description is a new basic light of the kind named (CMorvekBasicLight::CreateBasicLight),
    // stored into the document (the active one when null), which owns it; an unnamed light is named
    // "Light~<index>". Null, with nothing stored, for a kind name outside the six or when the document cannot take
    // the light.
    static CMorvekLight* Create(CMorvekDocument* document, CMorvekString kind_name);
    // A new light stored into the document (the scratch document when null) with this light's name, a copy of its
    // description and no light sources; a copy in the scratch document keeps this light's unique name. Null when
    // the document cannot take it.
    CMorvekLight* CreateCopy(CMorvekDocument* document) const;
    // Takes the other light's name and, for a light in the scratch document, its unique name.
    void CopySharedBaseFrom(const CMorvekLight* other);
    // For a light in the scratch document the unique name of the light it was copied from (empty for one made
    // there), for any other the entity's.
    CMorvekString UniqueName() const;

    // Lights are copied only through CreateCopy.
    CMorvekLight(const CMorvekLight&) = delete;
    CMorvekLight& operator=(const CMorvekLight&) = delete;
    ~CMorvekLight() override;

    // The undo snapshot: a copy of the description, owned by the caller.
    CMorvekDataMembersManager* MakeCopy() override;
    // A basic light given back replaces the description by a copy of it; anything else changes nothing.
    void RestoreFromCopy(CMorvekDataMembersManager* copy) override;
    // The record: the entity record, the stored unique name, the light-source identifiers (counted), the kind
    // name, the description's record. False at the first archive failure. Reading keeps the identifiers read
    // even when what follows fails; it answers false, keeping the held description, for a kind name outside the
    // six and for a description that fails to read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // The description's properties, by the description's numbers; the light's name is not listed.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
    enumEntityType EntityType() const override;
    CMorvekString EntityTypeName() const override;

    // The description's kind name.
    CMorvekString LightType() const;
    // The description, still owned by the light.
    CMorvekBasicLight* BasicLight() const;
    // Replaces the description by a copy of light. False, with nothing changed, for null.
    bool LoadBasicLight(const CMorvekBasicLight* light);

    // Adds or removes the source's identifier; null does nothing.
    void InsertLightSourceReference(const CMorvekLightSource* source);
    void RemoveLightSourceReference(const CMorvekLightSource* source);
    // The light sources that use this light.
    std::uint64_t NumberOfLightSourcesReferencingThisLight() const;
    // Those that resolve to a light source not flagged deleted.
    std::uint64_t NumberOfUndeletedLightSourcesReferencingThisLight() const;
    // Appends, in identifier order, every light source that resolves, deleted or not (the vector is not emptied).
    void GetLightSourcesReferencingThisLight(std::vector<CMorvekLightSource*>& sources) const;
    // Appends the path from its root down to each of them, in the same order.
    void GetLightSourcesReferencingThisLight(std::vector<CMorvekNodePath>& paths) const;
    // Moves every light source of this light to other (null leaves them without a light).
    void ReplaceWith(CMorvekLight* other);

protected:
    explicit CMorvekLight(std::unique_ptr<CMorvekBasicLight> description);

private:
    CMorvekIDCollection* UsersOfThis() override;

    bool IsInScratchDocument() const;

    CMorvekString m_uniqueName;
    CMorvekIDCollection m_lightSources;
    std::unique_ptr<CMorvekBasicLight> m_description;
};

} // namespace Morvek
