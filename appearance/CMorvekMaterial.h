#pragma once

#include "appearance/CMorvekBasicMaterial.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvek3DObject;
class CMorvekArchiveBase;
class CMorvekBasicGeneralMaterial;
class CMorvekDocument;
class CMorvekMaterialGroup;
class CMorvekNodePath;

// The document entity that 3D objects refer to for their appearance. It owns one appearance of a kind made by
// type name (a general material unless told otherwise) and adds what a document needs around it: membership in
// a material group, the identifiers of the 3D objects that use it (kept by the objects), a unique name that
// survives copying through the scratch document, and hidden and predefined-image flags that it only keeps and
// archives. Its properties are its appearance's.
class MORVEK_EXPORT CMorvekMaterial : public CMorvekEntity
{
public:
    // A new material with a default general material, stored in the document (the active one when null), which
    // owns it; null when there is no document to store it in.
    static CMorvekMaterial* Create(CMorvekDocument* document);
    // A new material whose appearance is of the kind named (CMorvekBasicMaterial::CreateBasicMaterial), stored in
    // the document; null, with nothing stored, when no kind of that name can be made.
    static CMorvekMaterial* CreateMaterial(const CMorvekString& type_name, CMorvekDocument* document);
    // A new material stored in the document (the scratch document when null) that takes this one's shared base
    // (CopySharedBaseFrom) and a copy of its appearance; users and flags are not copied. Null when it cannot be
    // stored.
    virtual CMorvekMaterial* CreateCopy(CMorvekDocument* document) const;

    // A material is copied only through CreateCopy.
    CMorvekMaterial(const CMorvekMaterial&) = delete;
    CMorvekMaterial& operator=(const CMorvekMaterial&) = delete;
    // Leaves its group's members when the group resolves.
    ~CMorvekMaterial() override;

    // The record: the entity record, the group's identifier, the unique name, the count and identifiers of the
    // users, the predefined-image flag, the described appearance (type name, general approximation, structure
    // description, own record), the hidden flag. Files up to 10032 name the group instead (see
    // CMorvekMaterialGroup::MakeGroupsFromNamesRead); files before 10029 carry only the appearance's own record,
    // read by the appearance held. A kind that cannot be made is read as its approximation. False at the first
    // archive failure, keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // The appearance's properties, by the same indices; the entity's "Name" is not offered.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
    // ENTITY_MATERIAL.
    enumEntityType EntityType() const override;
    // "Material".
    CMorvekString EntityTypeName() const override;

    // Empties the name and clears the appearance.
    virtual void Clear();
    // The appearance's type name.
    virtual CMorvekString MaterialType() const;

    // The appearance, owned by the material; never null.
    CMorvekBasicMaterial* BasicMaterial() const { return m_basicMaterial.get(); }
    // The appearance when it is a general material; null otherwise.
    CMorvekBasicGeneralMaterial* BasicMaterialAsGeneralMaterial() const;
    // True when the type name is "CMorvekGeneralMaterial".
    bool IsMorvekGeneralMaterial() const;
    // The appearance's approximation, owned by the caller; may be null for a kind that has none.
    CMorvekBasicGeneralMaterial* ApproximateToMorvekGeneralMaterial() const;
    // Replaces the appearance by a copy of the material; with keep_textures the copy takes on the textures of
    // the old appearance's approximation. False, nothing changed, for null.
    bool LoadBasicMaterial(const CMorvekBasicMaterial* material, bool keep_textures);

    // The group the group identifier names; null when it names no material group.
    CMorvekMaterialGroup* Group() const;
    // Leaves the current group and joins the given one, which it also revives when it was deleted only because
    // nothing live referred to it; null leaves the material without a group. A material outside the scratch
    // document given a group of the scratch document joins a new copy of it made in its own document.
    void SetGroup(CMorvekMaterialGroup* group);

    // Users, kept by the 3D objects. Null is ignored.
    void Insert3DObjectReference(CMorvek3DObject* object);
    // The objects, in one go: objects made one after the other join at the end of the users.
    void Insert3DObjectReferences(std::span<CMorvek3DObject* const> objects);
    void Remove3DObjectReference(CMorvek3DObject* object);
    // Appends, in identifier order, the users that resolve to 3D objects, leaving out deleted and hidden ones
    // when asked. The vector is not emptied first.
    void GetObjectsReferencingThisMaterial(std::vector<CMorvek3DObject*>& objects, bool skip_deleted,
                                           bool skip_hidden) const;
    // The same users, each as its node path from its root down to the object itself.
    void GetObjectsReferencingThisMaterial(std::vector<CMorvekNodePath>& paths, bool skip_deleted,
                                           bool skip_hidden) const;
    // With both flags false, the number of user identifiers, resolving or not; otherwise the number of users the
    // listing gives.
    std::uint64_t NumberOfObjectsReferencingThisMaterial(bool skip_deleted, bool skip_hidden) const;
    // Gives every user the other material instead; the users are listed before any of them changes.
    void ReplaceWith(CMorvekMaterial* other);

    // In the scratch document, the unique name of the material this one was copied from; elsewhere the entity's
    // own unique name.
    CMorvekString UniqueName() const;
    // Takes the source's name and group, and its unique name when this material lives in the scratch document.
    // A group of the scratch document is copied into this material's document, and this material joins the copy
    // (a scratch group that no longer resolves leaves the group as it was); any other group is taken as it is,
    // without joining its members.
    void CopySharedBaseFrom(const CMorvekMaterial* source);

    void setUserPredefinedImage(bool predefined) { m_predefinedImage = predefined; }
    bool isUsingPredefinedImage() const { return m_predefinedImage; }
    void MarkAsHidden(bool hidden) { m_hidden = hidden; }
    bool IsHidden() const { return m_hidden; }

protected:
    // An unstored material with a default general material.
    CMorvekMaterial();

private:
    CMorvekIDCollection* UsersOfThis() override;

    // Takes the appearance; null keeps the one held.
    void ReplaceBasicMaterial(std::unique_ptr<CMorvekBasicMaterial> material);
    // The leaving half of SetGroup: out of the current group's members.
    void LeaveGroup();
    // The joining half of SetGroup: into the group's members, the group identifier live on the group, and the
    // group revived when it was deleted by traversal.
    void JoinGroup(CMorvekMaterialGroup& group);

    CMorvekString m_uniqueName;
    CMorvekID m_groupID;
    CMorvekIDCollection m_objects;
    std::unique_ptr<CMorvekBasicMaterial> m_basicMaterial;
    bool m_predefinedImage;
    bool m_hidden;
};

} // namespace Morvek
