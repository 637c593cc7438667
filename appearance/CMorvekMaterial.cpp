/*
 * Wraps a replaceable appearance in a document entity that can belong to a group and knows the 3D
 * objects using it. Type, properties and approximation are answered by the appearance, which the
 * replacing methods never set to null. Group membership has two ends, the identifier held here and
 * the group's own member list, and LeaveGroup and JoinGroup work on them for SetGroup and for
 * copying. Objects enter and leave the set of users from outside. Which document the material or
 * its group lives in decides whether groups are copied and which unique name is given. Reading
 * branches on the file version.
 */
#include "appearance/CMorvekMaterial.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "appearance/MorvekAppearanceRecord.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekNodePath.h"

#include <utility>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekMaterial, &CMorvekMaterial::Create> kMaterialKind(ENTITY_MATERIAL,
                                                                                             "CMorvekMaterial");

} // namespace

namespace
{

// Files up to this version name the group; later ones refer to it.
constexpr std::uint32_t kLastVersionWithGroupName = 10032;
// Files from this version on describe the appearance; older ones carry only its own record.
constexpr std::uint32_t kVersionWithDescribedAppearance = 10029;

// True when the identifier names an entity of the scratch document.
bool IsOfScratchDocument(const CMorvekID& id)
{
    const CMorvekDocument* scratch = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    // Compares document identifiers without resolving the entity, so it also answers for a
    // reference whose entity cannot be found. Without a scratch document nothing counts as
    // scratch.
    return scratch != nullptr && id.DocumentUUID() == scratch->UUID();
}

} // namespace

// A new material starts with a general appearance, so that the methods that forward to
// m_basicMaterial have something to call before another kind is loaded or read.
CMorvekMaterial::CMorvekMaterial()
    : m_basicMaterial(CMorvekBasicGeneralMaterial::Create()), m_predefinedImage(false), m_hidden(false)
{
}

CMorvekMaterial::~CMorvekMaterial()
{
    // A material deleted along with the container must not bring a new container up to look for its group.
    if (CMorvekDocumentsContainer::pDocumentsContainer != nullptr)
    {
        // The group lists its members by itself, so a dying material has to take itself off that
        // list.
        LeaveGroup();
    }
}

CMorvekMaterial* CMorvekMaterial::Create(CMorvekDocument* document)
{
    auto material = std::unique_ptr<CMorvekMaterial>(new CMorvekMaterial());
    return material->Store(document) ? material.release() : nullptr;
}

CMorvekMaterial* CMorvekMaterial::CreateMaterial(const CMorvekString& type_name, CMorvekDocument* document)
{
    // The type name is tried before anything is stored, so an unknown one leaves the document
    // without a half-made material. This instance is destroyed on return; the material gets a copy
    // of it.
    const std::unique_ptr<CMorvekBasicMaterial> made(CMorvekBasicMaterial::CreateBasicMaterial(type_name));
    if (made == nullptr)
    {
        return nullptr;
    }
    CMorvekMaterial* material = Create(document);
    if (material != nullptr)
    {
        material->ReplaceBasicMaterial(std::unique_ptr<CMorvekBasicMaterial>(made->CreateCopy()));
    }
    return material;
}

CMorvekMaterial* CMorvekMaterial::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        // A null document means the scratch document for a copy, so it is settled here before
        // Create sees it.
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    CMorvekMaterial* copy = Create(document);
    if (copy != nullptr)
    {
        // The copy must already be stored: the group and unique name it takes over depend on the
        // document its identifier names.
        copy->CopySharedBaseFrom(this);
        copy->ReplaceBasicMaterial(std::unique_ptr<CMorvekBasicMaterial>(m_basicMaterial->CreateCopy()));
    }
    return copy;
}

bool CMorvekMaterial::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The reader relies on this exact order, with the hidden flag after the appearance. Writing
    // has a single layout, the one with a group reference and a described appearance, whatever
    // version the material was read from.
    return CMorvekEntity::WriteIntoArchive(archive) && m_groupID.WriteIntoArchive(archive) &&
           archive->WriteString(m_uniqueName) && m_objects.WriteIntoArchive(archive) &&
           archive->WriteBool(m_predefinedImage) && WriteDescribedAppearance(archive, *m_basicMaterial) &&
           archive->WriteBool(m_hidden);
}

bool CMorvekMaterial::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekMaterial>(*this, archive);
    }
    // The version comes from the container, not from the archive passed in, so it has to be set
    // for the current file before its materials are read.
    const std::uint32_t version =
        CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    // Where the material is stored, which the identifier read names as well in any file that hangs together.
    const CMorvekID slot = ID();
    if (!CMorvekEntity::ReadFromArchive(archive))
    {
        return false;
    }
    // The two version limits overlap. A 10028 file has a group name and a plain appearance, 10029
    // to 10032 have a group name and a described appearance, and 10033 has a group reference and a
    // described appearance.
    if (version <= kLastVersionWithGroupName)
    {
        CMorvekString group_name;
        if (!archive->ReadString(group_name))
        {
            return false;
        }
        // The document's group table is read after its materials, afresh: the group is made once it is in.
        CMorvekMaterialGroup::RecordGroupNameRead(slot, group_name);
    }
    else
    {
        // The group's members list this material: the reference is live, as SetGroup makes it.
        if (!CMorvekRecordRead::ReadLink(archive, m_groupID, CMorvekRecordRead::Mark::kLiveWhenSet))
        {
            return false;
        }
    }
    if (!archive->ReadString(m_uniqueName) || !CMorvekRecordRead::ReadLink(archive, m_objects, k3DObjectKinds) ||
        !archive->ReadBool(m_predefinedImage))
    {
        return false;
    }
    // An older record says nothing of its kind and is read into the appearance already held, which
    // for a newly created material is the general one. The described form is handed the pointer
    // itself, so it can put another appearance there.
    const bool appearance_read = version >= kVersionWithDescribedAppearance
                                     ? ReadDescribedAppearance(archive, m_basicMaterial)
                                     : m_basicMaterial->ReadFromArchive(archive);
    return appearance_read && archive->ReadBool(m_hidden);
}

const void* CMorvekMaterial::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    // The appearance is asked for its count at each call, because loading another one can change
    // how many properties there are.
    const int count = m_basicMaterial->DataMembersCount();
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(count);
        return nullptr;
    }
    if (index < 0 || index >= count)
    {
        return nullptr;
    }
    return m_basicMaterial->DataMember(index, &kind, &name, for_change);
}

enumEntityType CMorvekMaterial::EntityType() const
{
    return ENTITY_MATERIAL;
}

CMorvekString CMorvekMaterial::EntityTypeName() const
{
    return CMorvekString(L"Material");
}

void CMorvekMaterial::Clear()
{
    // Only the name and the appearance's values are reset. The kind of appearance, the group and
    // the objects using the material stay as they are.
    SetName(CMorvekString());
    m_basicMaterial->Clear();
}

CMorvekString CMorvekMaterial::MaterialType() const
{
    return m_basicMaterial->MaterialType();
}

CMorvekBasicGeneralMaterial* CMorvekMaterial::BasicMaterialAsGeneralMaterial() const
{
    return dynamic_cast<CMorvekBasicGeneralMaterial*>(m_basicMaterial.get());
}

bool CMorvekMaterial::IsMorvekGeneralMaterial() const
{
    return MaterialType() == CMorvekBasicGeneralMaterial::kTypeName;
}

CMorvekBasicGeneralMaterial* CMorvekMaterial::ApproximateToMorvekGeneralMaterial() const
{
    return m_basicMaterial->ApproximateToMorvekGeneralMaterial();
}

bool CMorvekMaterial::LoadBasicMaterial(const CMorvekBasicMaterial* material, bool keep_textures)
{
    if (material == nullptr)
    {
        return false;
    }
    // The old appearance lives until the copy is made: the material given may be it.
    std::unique_ptr<CMorvekBasicMaterial> replacement(material->CreateCopy());
    if (replacement == nullptr)
    {
        return false;
    }
    if (keep_textures)
    {
        // The textures come from the old appearance, so this has to run while m_basicMaterial
        // still holds it. The general approximation is a temporary that lives until the call ends.
        replacement->Emulate(CMorvekBasicMaterial::GeneralApproximation(*m_basicMaterial).get(), true);
    }
    m_basicMaterial = std::move(replacement);
    return true;
}

CMorvekMaterialGroup* CMorvekMaterial::Group() const
{
    return dynamic_cast<CMorvekMaterialGroup*>(m_groupID.Entity());
}

void CMorvekMaterial::SetGroup(CMorvekMaterialGroup* group)
{
    // Done first, even when the same group is given again: the material is taken off the list and
    // then added back, so a later removal cannot strike out the new membership.
    LeaveGroup();
    // A material of a real document is not tied to a group of the scratch document; it joins a
    // copy made in its own document. A scratch material may join either sort directly. If the copy
    // cannot be made, group becomes null and the material ends up without one.
    if (group != nullptr && !IsOfScratchDocument(ID()) && IsOfScratchDocument(group->ID()))
    {
        group = group->CreateCopy(ID().Document());
    }
    if (group == nullptr)
    {
        // LeaveGroup does not reset the identifier itself, so the reference is emptied here.
        m_groupID.setDefault();
        return;
    }
    JoinGroup(*group);
}

void CMorvekMaterial::Insert3DObjectReference(CMorvek3DObject* object)
{
    if (object != nullptr)
    {
        m_objects.Insert(object->ID());
    }
}

void CMorvekMaterial::Insert3DObjectReferences(std::span<CMorvek3DObject* const> objects)
{
    m_objects.InsertEach(objects);
}

void CMorvekMaterial::Remove3DObjectReference(CMorvek3DObject* object)
{
    if (object != nullptr)
    {
        m_objects.Remove(object->ID());
    }
}

void CMorvekMaterial::GetObjectsReferencingThisMaterial(std::vector<CMorvek3DObject*>& objects, bool skip_deleted,
                                                        bool skip_hidden) const
{
    m_objects.ForEachEntry(
        [&](const CMorvekID& id)
        {
            auto* object = dynamic_cast<CMorvek3DObject*>(id.Entity());
            // Each flag filters on its own: a hidden object that is not deleted is left out only
            // with skip_hidden. Identifiers that resolve to no 3D object are dropped whatever the
            // flags.
            if (object != nullptr && !(skip_deleted && object->IsDeleted()) && !(skip_hidden && object->IsHidden()))
            {
                objects.push_back(object);
            }
        });
}

void CMorvekMaterial::GetObjectsReferencingThisMaterial(std::vector<CMorvekNodePath>& paths, bool skip_deleted,
                                                        bool skip_hidden) const
{
    std::vector<CMorvek3DObject*> objects;
    GetObjectsReferencingThisMaterial(objects, skip_deleted, skip_hidden);
    // The vector may already hold paths, which are kept, so the room asked for is the old size
    // plus the new paths.
    paths.reserve(paths.size() + objects.size());
    for (const CMorvek3DObject* object : objects)
    {
        paths.push_back(object->NodePathToRoot(true));
    }
}

std::uint64_t CMorvekMaterial::NumberOfObjectsReferencingThisMaterial(bool skip_deleted, bool skip_hidden) const
{
    // The unfiltered count is quick because nothing is resolved, but it includes identifiers that
    // no longer lead to an object. With four identifiers, one of them unresolvable, it is 4, while
    // the list without filters has 3 entries.
    if (!skip_deleted && !skip_hidden)
    {
        return m_objects.Count();
    }
    std::vector<CMorvek3DObject*> objects;
    GetObjectsReferencingThisMaterial(objects, skip_deleted, skip_hidden);
    return objects.size();
}

void CMorvekMaterial::ReplaceWith(CMorvekMaterial* other)
{
    // Listed first: each object leaves this material's users as it changes.
    std::vector<CMorvek3DObject*> objects;
    GetObjectsReferencingThisMaterial(objects, false, false);
    for (CMorvek3DObject* object : objects)
    {
        // The object is left to update both materials' sets of users; nothing is removed from
        // m_objects here.
        object->SetMaterial(other);
    }
}

CMorvekString CMorvekMaterial::UniqueName() const
{
    // Outside the scratch document the stored name is not consulted, though it is still written to
    // and read from the archive.
    return IsOfScratchDocument(ID()) ? m_uniqueName : CMorvekEntity::UniqueName();
}

void CMorvekMaterial::CopySharedBaseFrom(const CMorvekMaterial* source)
{
    if (source == nullptr)
    {
        return;
    }
    CMorvekEntity::CopySharedBaseFrom(source);
    if (!IsOfScratchDocument(source->m_groupID))
    {
        m_groupID = source->m_groupID;
    }
    else if (const CMorvekMaterialGroup* scratch_group = source->Group())
    {
        // A scratch group is copied into this material's document first, and the present group is
        // left only once that copy exists. A failed copy therefore leaves the membership alone,
        // unlike in SetGroup, which leaves the old group before it tries.
        if (CMorvekMaterialGroup* copy = scratch_group->CreateCopy(ID().Document()))
        {
            LeaveGroup();
            JoinGroup(*copy);
        }
    }
    if (IsOfScratchDocument(ID()))
    {
        // Asking the source through UniqueName passes on the kept name when the source is a
        // scratch material too, so a chain of scratch copies keeps the first material's name.
        m_uniqueName = source->UniqueName();
    }
}

void CMorvekMaterial::ReplaceBasicMaterial(std::unique_ptr<CMorvekBasicMaterial> material)
{
    if (material != nullptr)
    {
        m_basicMaterial = std::move(material);
    }
}

void CMorvekMaterial::LeaveGroup()
{
    // Works on the group's side only. A caller that lives on must then set or empty m_groupID, as
    // JoinGroup and SetGroup do.
    if (CMorvekMaterialGroup* group = Group())
    {
        group->RemoveMaterialFromGroup(this);
    }
}

void CMorvekMaterial::JoinGroup(CMorvekMaterialGroup& group)
{
    group.AddMaterialToGroup(this);
    m_groupID = group.ID();
    // Called for its effect alone, as the result is dropped: the new identifier is resolved before
    // its deletion mark is changed.
    m_groupID.Entity();
    m_groupID.MarkAsDeleted(false);
    // The mark may have been live already, in which case marking it live revives nothing: a group deleted only
    // because nothing live referred to it comes back here in any case.
    if (group.IsDeleted() && group.WasDeletedByIDTraversal())
    {
        // A group that was deleted in its own right fails the test above and stays deleted, even
        // with this material as a member. Clearing the traversal flag keeps it from outlasting the
        // deletion it described.
        group.MarkAsDeleted(false);
        group.SetDeletedByIDTraversal(false);
    }
}

CMorvekIDCollection* CMorvekMaterial::UsersOfThis()
{
    return &m_objects;
}

} // namespace Morvek
