#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/MorvekExport.h"

#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekMaterial;
class CMorvekString;

// The document entity that gathers materials under a name. It keeps the identifiers of its members, each of
// which refers back to it through its group identifier (CMorvekMaterial::SetGroup keeps both sides in step).
// Deleting a group deletes its materials with it. Its one property is its name.
class MORVEK_EXPORT CMorvekMaterialGroup : public CMorvekEntity
{
public:
    // A new empty group stored in the document (the active one when null), which owns it; null when there is no
    // document to store it in.
    static CMorvekMaterialGroup* Create(CMorvekDocument* document);
    // A new empty group with this group's name, stored in the document (the scratch document when null); null
    // when it cannot be stored.
    CMorvekMaterialGroup* CreateCopy(CMorvekDocument* document) const;

    // Copies the properties and the members; the copy is not stored.
    CMorvekMaterialGroup(const CMorvekMaterialGroup& other);
    // As the entity assigns (the identity stays this group's), plus the members.
    CMorvekMaterialGroup& operator=(const CMorvekMaterialGroup& other);
    ~CMorvekMaterialGroup() override;

    // The undo snapshot: CreateCopy into the scratch document, which owns it.
    CMorvekDataMembersManager* MakeCopy() override;
    // The record: the entity record, then the members that are live materials, counted. Reading adds the
    // identifiers read to the members, to resolve when the file has been read. False at the first archive
    // failure, keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_MATERIAL_GROUP.
    enumEntityType EntityType() const override;
    // "MaterialGroup".
    CMorvekString EntityTypeName() const override;
    // Nothing when the flag already has the value. A group that becomes deleted marks its live materials deleted,
    // each as it is met among the members, so marking a material must leave the members as they are; restoring the
    // group leaves them as they are.
    void MarkAsDeleted(bool deleted) override;

    // A material is a member once; null is ignored.
    void AddMaterialToGroup(const CMorvekMaterial* material);
    // Null and non-members are ignored.
    void RemoveMaterialFromGroup(const CMorvekMaterial* material);
    // Appends, in identifier order, the members that resolve to materials, deleted ones only when asked. The
    // vector is not emptied first.
    void ListMaterialsWithinThisGroup(std::vector<CMorvekMaterial*>& materials, bool include_deleted) const;

    // Files up to 10032 name each material's group instead of referring to it, and the document's group table is
    // read afresh after its materials. The material reader records the names; once a document's group table is
    // in, the scene-file reader calls MakeGroupsFromNamesRead, which gives the document one new group per name and
    // puts each of those materials into its group. ForgetGroupNamesRead drops every record; the scene-file reader
    // calls it when a file read starts, so that records never outlive their read.
    static void MakeGroupsFromNamesRead(CMorvekDocument* document);
    static void ForgetGroupNamesRead();

private:
    CMorvekIDCollection* UsersOfThis() override;

    friend class CMorvekMaterial;

    CMorvekMaterialGroup();
    // Notes that the material stored under that identifier names the group.
    static void RecordGroupNameRead(const CMorvekID& material, const CMorvekString& group_name);

    CMorvekIDCollection m_members;
};

} // namespace Morvek
