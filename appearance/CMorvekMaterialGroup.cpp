/*
 * Holds a group's membership as a collection of material identifiers, which listing, writing and
 * deletion resolve to materials when they run. AddMaterialToGroup and RemoveMaterialFromGroup
 * change only this collection; the link from a material back to its group is set on the material's
 * side, so SetGroup is the call that keeps the two in step. For old files that only name groups,
 * RecordGroupNameRead collects the names in one table shared by all documents, and
 * MakeGroupsFromNamesRead later turns one document's share into groups and assigns its materials.
 */
#include "appearance/CMorvekMaterialGroup.h"

#include "appearance/CMorvekMaterial.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekUUID.h"

#include <map>
#include <memory>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekMaterialGroup, &CMorvekMaterialGroup::Create>
    kMaterialGroupKind(ENTITY_MATERIAL_GROUP, "CMorvekMaterialGroup");

} // namespace

namespace
{

// A material of an old file and the name of its group.
struct GroupNameRead
{
    // Kept as a table index and not a pointer, because the material is looked up in its document
    // only when the groups are made. The document itself is the key of the map.
    unsigned material_index;
    CMorvekString group_name;
};

// The group names the material reader met, by the materials' document. A document's records go once its groups
// are made; ForgetGroupNamesRead drops the rest.
std::multimap<CMorvekUUID, GroupNameRead>& GroupNamesRead()
{
    // Built on first use and then shared, so records of several documents can wait here side by
    // side.
    static std::multimap<CMorvekUUID, GroupNameRead> names;
    return names;
}

} // namespace

CMorvekMaterialGroup::CMorvekMaterialGroup() = default;

// The copy lists the same materials, but nothing here makes them refer to it: their group
// identifiers still name the group they had.
CMorvekMaterialGroup::CMorvekMaterialGroup(const CMorvekMaterialGroup& other)
    : CMorvekEntity(other), m_members(other.m_members)
{
}

CMorvekMaterialGroup& CMorvekMaterialGroup::operator=(const CMorvekMaterialGroup& other)
{
    if (this != &other)
    {
        CMorvekEntity::operator=(other);
        m_members = other.m_members;
    }
    return *this;
}

CMorvekMaterialGroup::~CMorvekMaterialGroup() = default;

CMorvekMaterialGroup* CMorvekMaterialGroup::Create(CMorvekDocument* document)
{
    // The pointer is released only once the document has taken the group; if storing fails, it
    // destroys the group on return. The constructor is private, which rules out std::make_unique.
    auto group = std::unique_ptr<CMorvekMaterialGroup>(new CMorvekMaterialGroup());
    return group->Store(document) ? group.release() : nullptr;
}

CMorvekMaterialGroup* CMorvekMaterialGroup::CreateCopy(CMorvekDocument* document) const
{
    // Null has to be replaced here, since Create would take it as the active document and not the
    // scratch one.
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    CMorvekMaterialGroup* copy = Create(document);
    if (copy != nullptr)
    {
        copy->SetName(Name());
    }
    return copy;
}

CMorvekDataMembersManager* CMorvekMaterialGroup::MakeCopy()
{
    return CreateCopy(nullptr);
}

bool CMorvekMaterialGroup::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The count is that of the members written, so the list comes first.
    std::vector<CMorvekMaterial*> live;
    ListMaterialsWithinThisGroup(live, false);
    // With five members of which one is deleted and one resolves to nothing, 3 is written and
    // three identifiers follow.
    if (!CMorvekEntity::WriteIntoArchive(archive) || !archive->WriteUnsigned(static_cast<std::uint32_t>(live.size())))
    {
        return false;
    }
    for (const CMorvekMaterial* material : live)
    {
        if (!material->ID().WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekMaterialGroup::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekMaterialGroup>(*this, archive);
    }
    // The order mirrors WriteIntoArchive. If the entity record fails, the members are not tried,
    // as the archive would not stand at their count.
    return CMorvekEntity::ReadFromArchive(archive) && CMorvekRecordRead::ReadLink(archive, m_members, ENTITY_MATERIAL);
}

enumEntityType CMorvekMaterialGroup::EntityType() const
{
    return ENTITY_MATERIAL_GROUP;
}

CMorvekString CMorvekMaterialGroup::EntityTypeName() const
{
    return CMorvekString(L"MaterialGroup");
}

void CMorvekMaterialGroup::MarkAsDeleted(bool deleted)
{
    // Marking a deleted group deleted again must not run through its members: a material restored
    // on its own since then would be deleted once more.
    if (IsDeleted() == deleted)
    {
        return;
    }
    CMorvekEntity::MarkAsDeleted(deleted);
    if (!deleted)
    {
        return;
    }
    // Marking a material changes no identifier, so each live member is marked as it is met: one pass over the
    // members and their materials, with no list of them.
    m_members.ForEachEntry(
        [](const CMorvekID& id)
        {
            // An identifier that resolves to nothing, or to another kind of entity, gives null and
            // is passed over.
            auto* material = dynamic_cast<CMorvekMaterial*>(id.Entity());
            if (material != nullptr && !material->IsDeleted())
            {
                material->MarkAsDeleted(true);
            }
        });
}

void CMorvekMaterialGroup::AddMaterialToGroup(const CMorvekMaterial* material)
{
    if (material != nullptr)
    {
        m_members.Insert(material->ID());
    }
}

void CMorvekMaterialGroup::RemoveMaterialFromGroup(const CMorvekMaterial* material)
{
    if (material != nullptr)
    {
        m_members.Remove(material->ID());
    }
}

void CMorvekMaterialGroup::ListMaterialsWithinThisGroup(std::vector<CMorvekMaterial*>& materials,
                                                        bool include_deleted) const
{
    // An upper bound that allows for what the caller already has: 4 entries and 10 members reserve
    // 14, even if some members are then left out.
    materials.reserve(materials.size() + m_members.Count());
    m_members.ForEachEntry(
        [&](const CMorvekID& id)
        {
            auto* material = dynamic_cast<CMorvekMaterial*>(id.Entity());
            if (material != nullptr && (include_deleted || !material->IsDeleted()))
            {
                materials.push_back(material);
            }
        });
}

void CMorvekMaterialGroup::MakeGroupsFromNamesRead(CMorvekDocument* document)
{
    if (document == nullptr)
    {
        return;
    }
    std::multimap<CMorvekUUID, GroupNameRead>& names = GroupNamesRead();
    const auto [first, last] = names.equal_range(document->UUID());
    // One group per name of this document, however many materials name it.
    std::map<CMorvekString, CMorvekMaterialGroup*> groups;
    for (auto position = first; position != last; ++position)
    {
        const GroupNameRead& read = position->second;
        // The lookup precedes the making of the group, so a name carried only by materials that
        // cannot be found makes no group.
        auto* material = dynamic_cast<CMorvekMaterial*>(document->EntityAt(ENTITY_MATERIAL, read.material_index));
        if (material == nullptr)
        {
            continue;
        }
        // Materials naming A, B and A again make two groups, the third finding the first one's
        // entry. A failed Create leaves null in the entry, so that name is not tried again and its
        // materials keep the group they have.
        auto [named, inserted] = groups.try_emplace(read.group_name, nullptr);
        if (inserted)
        {
            named->second = Create(document);
            // Also an empty name: the group is named as the file named it.
            if (named->second != nullptr)
            {
                named->second->SetName(read.group_name);
            }
        }
        if (named->second != nullptr)
        {
            material->SetGroup(named->second);
        }
    }
    // Only this document's records go. A second call for it then finds none and makes no duplicate
    // groups.
    names.erase(first, last);
}

void CMorvekMaterialGroup::ForgetGroupNamesRead()
{
    GroupNamesRead().clear();
}

void CMorvekMaterialGroup::RecordGroupNameRead(const CMorvekID& material, const CMorvekString& group_name)
{
    // Splitting the identifier into document and index lets equal_range find all records of one
    // document at once.
    GroupNamesRead().emplace(material.DocumentUUID(), GroupNameRead{material.Index(), group_name});
}

CMorvekIDCollection* CMorvekMaterialGroup::UsersOfThis()
{
    // Hands out the collection itself, not a copy, so a change made through the pointer changes
    // the group's membership.
    return &m_members;
}

} // namespace Morvek
