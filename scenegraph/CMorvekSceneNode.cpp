#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/DestructionWatch.h"
#include "scenegraph/AncestryGuard.h"
#include "scenegraph/CMorvekHelper.h"
#include "scenegraph/SceneFileWrite.h"

#include <cstdint>
#include <cstring>

namespace Morvek
{

namespace
{

// Files from these versions on carry the fields named.
constexpr unsigned kVersionWithNonRenderableGeometryHidden = 10012;
constexpr unsigned kVersionWithNonRenderableGeometry = 10031;
// The pivot is read from files above this version.
constexpr unsigned kLastVersionWithoutPivot = 10000;

// The identity to the bit: a pivot that differs from it in any bit (a negative zero, a NaN) is kept as it is.
bool IsExactIdentity(const CMorvekMatrix& matrix)
{
    static const CMorvekMatrix identity;
    return std::memcmp(&matrix.Xform(), &identity.Xform(), sizeof(CMorvekXform)) == 0;
}

} // namespace

std::map<CMorvekDocument*, CMorvekDocument*> CMorvekSceneNode::documentsProcessed;
std::map<CMorvekTransform*, CMorvekTransform*> CMorvekSceneNode::transformsMap;
std::map<CMorvekMaterial*, CMorvekMaterial*> CMorvekSceneNode::materialsMap;
std::map<CMorvekGeometry*, CMorvekGeometry*> CMorvekSceneNode::geometriesMap;
std::map<CMorvekDecal*, CMorvekDecal*> CMorvekSceneNode::decalsMap;
std::map<CMorvekLight*, CMorvekLight*> CMorvekSceneNode::lightsMap;
std::map<CMorvekString3DInfo*, CMorvekString3DInfo*> CMorvekSceneNode::m_string3DInfosMap;
std::map<CMorvekID, CMorvekID> CMorvekSceneNode::m_string3DIDsMap;

CMorvekSceneNode::CMorvekSceneNode(bool has_non_renderable_geometry, bool places_document)
    : m_untrackedChildren(0), m_placesDocument(places_document), m_hidden(false), m_listedBy(nullptr),
      m_nodeType(NODE_TYPE_TRANSFORM), m_fixed(false), m_hasNonRenderableGeometry(has_non_renderable_geometry),
      m_nonRenderableGeometryHidden(!has_non_renderable_geometry), m_tag(-1)
{
}

CMorvekSceneNode::CMorvekSceneNode(const CMorvekSceneNode& other)
    : CMorvekEntity(other), m_untrackedChildren(0), m_placesDocument(other.m_placesDocument), m_listedBy(nullptr),
      m_parentID(other.m_parentID), m_localTransformID(other.m_localTransformID)
{
    CopyMembersFrom(other);
}

CMorvekSceneNode& CMorvekSceneNode::operator=(const CMorvekSceneNode& other)
{
    if (this != &other)
    {
        CMorvekEntity::operator=(other);
        m_parentID = other.m_parentID;
        m_localTransformID = other.m_localTransformID;
        CopyMembersFrom(other);
    }
    return *this;
}

CMorvekSceneNode::~CMorvekSceneNode()
{
    // A walk that scheduled the node, or is visiting it, passes it over from now on.
    DestructionWatch::Record(this);
    // The children become roots, which may hang them below what they hold once the destruction is over; a node a
    // file made its own child is no root to look at.
    AncestryGuard::NoteRootsMadeBy(*this);
    AncestryGuard::Forget(*this);
    // The transform's set would otherwise keep an identifier of a node that no longer exists.
    if (CMorvekTransform* transform = LocalTransform())
    {
        transform->RemoveReferencingNode(this);
    }
    ReleaseChildEntries();
    LetBehaviorsGo();
    if (m_listedBy != nullptr)
    {
        // An entry that a replacement took over stays, naming the replacement.
        if (m_entryInParent->id == ID())
        {
            m_listedBy->m_children.erase(m_entryInParent);
        }
        else
        {
            m_listedBy->Untrack(m_entryInParent);
        }
    }
}

void CMorvekSceneNode::CopyMembersFrom(const CMorvekSceneNode& other)
{
    CopyChildEntriesFrom(other);
    SetPivoteTransform(other.PivoteTransform());
    m_nodeType = other.m_nodeType;
    m_hidden = other.m_hidden;
    m_fixed = other.m_fixed;
    m_hasNonRenderableGeometry = other.m_hasNonRenderableGeometry;
    m_nonRenderableGeometryHidden = other.m_nonRenderableGeometryHidden;
    m_tag = other.m_tag;
    LetBehaviorsGo();
    if (other.m_behaviors)
    {
        m_behaviors = std::make_unique<CMorvekBehaviorSet>(*other.m_behaviors);
    }
    m_helpers.reset();
    AddHelpersOf(other);
}

CMorvekSceneNode* CMorvekSceneNode::ParentInFile() const
{
    return WritesParent() ? Parent(false) : nullptr;
}

bool CMorvekSceneNode::WritesParent() const
{
    return m_parentID.IsDefault() || (SceneFileWrite::Holds(m_parentID, ID().DocumentUUID()) &&
                                      (!SceneFileWrite::Writing() || m_listedBy != nullptr));
}

bool CMorvekSceneNode::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The tree links a file being written does not hold the other end of are left out (see SceneFileWrite): the
    // parent is written as none, the child is not listed. So are those whose ends disagree, which the file's reader
    // would cut: the file settled which entry holds each child (SettleEntriesForWrite).
    const CMorvekUUID& own_document = ID().DocumentUUID();
    const bool file = SceneFileWrite::Writing();
    if (!archive->WriteBool(m_fixed) || !archive->WriteBool(m_hidden) || !CMorvekEntity::WriteIntoArchive(archive) ||
        !(WritesParent() ? m_parentID : CMorvekID()).WriteIntoArchive(archive) ||
        !m_localTransformID.WriteIntoArchive(archive))
    {
        return false;
    }
    const auto written = [&own_document, file](const ChildEntry& entry) {
        return !entry.id.IsDefault() && SceneFileWrite::Holds(entry.id, own_document) &&
               (!file || entry.child != nullptr);
    };
    std::uint32_t child_count = 0;
    for (const ChildEntry& entry : m_children)
    {
        child_count += written(entry) ? 1 : 0;
    }
    if (!archive->WriteUnsigned(child_count))
    {
        return false;
    }
    for (const ChildEntry& entry : m_children)
    {
        if (written(entry) && !entry.id.WriteIntoArchive(archive))
        {
            return false;
        }
    }
    CMorvekMatrix pivot = PivoteTransform();
    return archive->WriteUnsigned(static_cast<std::uint32_t>(m_nodeType)) && pivot.WriteIntoArchive(archive) &&
           archive->WriteBool(m_hasNonRenderableGeometry) && archive->WriteBool(m_nonRenderableGeometryHidden) &&
           WriteBehaviorsAndHelpers(archive);
}

bool CMorvekSceneNode::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekSceneNode>(*this, archive);
    }
    const unsigned version = CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    bool fixed = false;
    bool hidden = false;
    if (!archive->ReadBool(fixed))
    {
        return false;
    }
    m_fixed = fixed;
    if (!archive->ReadBool(hidden))
    {
        return false;
    }
    m_hidden = hidden;
    // The parent reference keeps its mark: a child never holds its parent alive.
    if (!CMorvekEntity::ReadFromArchive(archive) || !CMorvekRecordRead::ReadLink(archive, m_parentID) ||
        !CMorvekRecordRead::ReadLink(archive, m_localTransformID, CMorvekRecordRead::Mark::kLive))
    {
        return false;
    }
    const auto list_children = [this]
    {
        std::vector<const CMorvekID*> children;
        for (const ChildEntry& entry : m_children)
        {
            children.push_back(&entry.id);
        }
        return children;
    };
    if (!CMorvekRecordRead::ReadLinkList(archive, list_children,
                                         [this](const CMorvekID& child) { AppendUntrackedEntry(child); }))
    {
        return false;
    }
    std::uint32_t type = 0;
    if (!archive->ReadUnsigned(type))
    {
        return false;
    }
    m_nodeType = static_cast<enumNodeType>(static_cast<std::int32_t>(type));
    if (version > kLastVersionWithoutPivot)
    {
        // A pivot cut short keeps the values read, as the matrix's read does.
        CMorvekMatrix pivot = PivoteTransform();
        const bool read = pivot.ReadFromArchive(archive);
        SetPivoteTransform(pivot);
        if (!read)
        {
            return false;
        }
    }
    bool flag = false;
    if (version >= kVersionWithNonRenderableGeometry)
    {
        if (!archive->ReadBool(flag))
        {
            return false;
        }
        m_hasNonRenderableGeometry = flag;
    }
    if (version >= kVersionWithNonRenderableGeometryHidden)
    {
        if (!archive->ReadBool(flag))
        {
            return false;
        }
        m_nonRenderableGeometryHidden = flag;
    }
    return ReadBehaviorsAndHelpers(archive, version);
}

const void* CMorvekSceneNode::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                               bool for_change)
{
    StoreMembersCount(1);
    if (index <= 0)
    {
        return CMorvekEntity::DataMemberSearch(index, kind, name, for_change);
    }
    if (index == 1 && m_hasNonRenderableGeometry)
    {
        kind = DATA_MEMBER_BOOL;
        name = L"Hide Geometry";
        return &m_nonRenderableGeometryHidden;
    }
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(m_hasNonRenderableGeometry ? 2 : 1);
    }
    return nullptr;
}

CMorvekString CMorvekSceneNode::EntityTypeName() const
{
    switch (m_nodeType)
    {
    case NODE_TYPE_PART:
        return CMorvekString(L"Part");
    case NODE_TYPE_ASSEMBLY:
        return CMorvekString(L"Assembly");
    case NODE_TYPE_TRANSFORM:
        return CMorvekString(L"Transform");
    }
    return CMorvekString(L"Node");
}

void CMorvekSceneNode::MarkAsDeleted(bool deleted)
{
    if (deleted == IsDeleted())
    {
        return;
    }
    CMorvekEntity::MarkAsDeleted(deleted);
    // A reference passes the marking on only once it is resolved; one read from a file may not be yet.
    m_localTransformID.Entity();
    m_localTransformID.MarkAsDeleted(deleted);
    for (ChildEntry& entry : m_children)
    {
        entry.id.Entity();
        entry.id.MarkAsDeleted(deleted);
    }
}

void CMorvekSceneNode::ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    ListBoxes(this, nullptr, boxes, exclude_kinds, {});
}

CMorvekDocument* CMorvekSceneNode::DefinitionDocument() const
{
    return nullptr;
}

void CMorvekSceneNode::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>&, int) {}

CMorvekSceneNode::enumNodeType CMorvekSceneNode::NodeType() const
{
    return m_nodeType;
}

void CMorvekSceneNode::SetNodeType(enumNodeType type)
{
    m_nodeType = type;
}

bool CMorvekSceneNode::IsPart() const
{
    return m_nodeType == NODE_TYPE_PART;
}

bool CMorvekSceneNode::IsAssembly() const
{
    return m_nodeType == NODE_TYPE_ASSEMBLY;
}

void CMorvekSceneNode::SetNodeTypePart()
{
    m_nodeType = NODE_TYPE_PART;
}

void CMorvekSceneNode::SetNodeTypeAssembly()
{
    m_nodeType = NODE_TYPE_ASSEMBLY;
}

bool CMorvekSceneNode::IsHidden() const
{
    return m_hidden;
}

void CMorvekSceneNode::Hide()
{
    m_hidden = true;
}

void CMorvekSceneNode::UnHide()
{
    m_hidden = false;
}

bool CMorvekSceneNode::IsFixed() const
{
    return m_fixed;
}

void CMorvekSceneNode::Fix()
{
    m_fixed = true;
}

void CMorvekSceneNode::UnFix()
{
    m_fixed = false;
}

bool CMorvekSceneNode::HasNonRenderableGeometry() const
{
    return m_hasNonRenderableGeometry;
}

bool CMorvekSceneNode::IsNonRenderableGeometryHidden() const
{
    return m_nonRenderableGeometryHidden;
}

void CMorvekSceneNode::HideNonRenderableGeometry(bool hide)
{
    m_nonRenderableGeometryHidden = hide;
}

int CMorvekSceneNode::Tag() const
{
    return m_tag;
}

void CMorvekSceneNode::SetTag(int tag)
{
    m_tag = tag;
}

CMorvekMatrix CMorvekSceneNode::PivoteTransform() const
{
    return m_pivot ? *m_pivot : CMorvekMatrix();
}

void CMorvekSceneNode::SetPivoteTransform(const CMorvekMatrix& pivot)
{
    if (IsExactIdentity(pivot))
    {
        m_pivot.reset();
    }
    else if (m_pivot)
    {
        *m_pivot = pivot;
    }
    else
    {
        m_pivot = std::make_unique<CMorvekMatrix>(pivot);
    }
}

void CMorvekSceneNode::AddChild(CMorvekSceneNode* child)
{
    InsertChild(child, m_children.end());
}

void CMorvekSceneNode::InsertChild(CMorvekSceneNode* child, ChildList::iterator position)
{
    if (child == nullptr)
    {
        return;
    }
    if (child->m_listedBy != nullptr)
    {
        child->m_listedBy->Untrack(child->m_entryInParent);
    }
    const ChildList::iterator entry = m_children.emplace(position, child->ID());
    entry->child = child;
    child->m_listedBy = this;
    child->m_entryInParent = entry;
    // The entry starts marked as every copy of an identifier does; clearing the mark makes it an owner, which
    // revives a child deleted by traversal.
    entry->id.MarkAsDeleted(false);
}

bool CMorvekSceneNode::RemoveChild(CMorvekSceneNode* child, CMorvekSceneNode* heir)
{
    if (child == nullptr)
    {
        return false;
    }
    const bool handedOver = heir != nullptr && child->m_listedBy == this;
    if (child->m_listedBy == this)
    {
        if (handedOver)
        {
            // Relinking the entry leaves the child's list of referring identifiers alone, which a new entry would
            // join and the old one leave, touching the child's memory and its neighbours' in that list.
            heir->m_children.splice(heir->m_children.end(), m_children, child->m_entryInParent);
            child->m_listedBy = heir;
        }
        else
        {
            m_children.erase(child->m_entryInParent);
            child->m_listedBy = nullptr;
        }
    }
    if (m_untrackedChildren == 0)
    {
        return handedOver;
    }
    // Entries read from a file or copied point at no child until they are taken over: they are looked at when a
    // child leaves, those naming the child go, null ones (their child is gone) are dropped, and the others are
    // taken over when they may, so that only what a file left inconsistent stays untracked.
    const CMorvekID& childID = child->ID();
    bool tracked = false;
    for (auto entry = m_children.begin(); entry != m_children.end();)
    {
        if (entry->child == nullptr && (entry->id.IsDefault() || entry->id == childID))
        {
            entry = m_children.erase(entry);
            --m_untrackedChildren;
            continue;
        }
        ChildOf(entry, tracked);
        ++entry;
    }
    return handedOver;
}

void CMorvekSceneNode::Untrack(ChildList::iterator entry)
{
    entry->child->m_listedBy = nullptr;
    entry->child = nullptr;
    ++m_untrackedChildren;
}

void CMorvekSceneNode::AppendUntrackedEntry(const CMorvekID& child_id)
{
    ChildEntry& entry = m_children.emplace_back(child_id);
    ++m_untrackedChildren;
    entry.id.MarkAsDeleted(false);
}

void CMorvekSceneNode::CopyChildEntriesFrom(const CMorvekSceneNode& other)
{
    if (&other == this)
    {
        return;
    }
    ReleaseChildEntries();
    m_children.clear();
    // Copies keep the mark of a new identifier: they hold no child alive.
    for (const ChildEntry& entry : other.m_children)
    {
        m_children.emplace_back(entry.id);
    }
    m_untrackedChildren = static_cast<std::uint32_t>(m_children.size());
}

void CMorvekSceneNode::ReleaseChildEntries()
{
    for (ChildEntry& entry : m_children)
    {
        if (entry.child != nullptr)
        {
            entry.child->m_listedBy = nullptr;
            entry.child = nullptr;
            ++m_untrackedChildren;
        }
    }
}

} // namespace Morvek
