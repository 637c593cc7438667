/*
 * Holds the look that several 3D strings share, together with a set of identifiers naming the
 * strings that use it. The two halves have different owners: the style's setters change the look,
 * while the strings enter and leave the set as they switch styles. Because the set keeps
 * identifiers and not pointers, listing the users means resolving each one and passing over those
 * that lead to no string. Writing and reading go through the fields in the same order, with the
 * set last, so that older and shorter records can still be read.
 */
#include "text/CMorvekString3DInfo.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "text/CMorvekString3D.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

namespace
{

// Constructed during static initialisation, this ties the entity kind and its name to Create.
const CMorvekEntityKinds::Registrar<CMorvekString3DInfo, &CMorvekString3DInfo::Create>
    kString3DInfoKind(ENTITY_STRING_3D_INFO, "CMorvekString3DInfo");

// Files before this version hold no strings in the style's record.
constexpr uint32_t kVersionOfStyleStrings = 10015;
// What a depth of 0 or below becomes.
constexpr double kLeastDepth = 0.01;

} // namespace

// CMorvekString3D::InlineStyle repeats these defaults, so a change here has to be made there too.
CMorvekString3DInfo::CMorvekString3DInfo() : m_aspectRatio(1.0), m_depth(0.2), m_leftJustified(false) {}

CMorvekString3DInfo* CMorvekString3DInfo::Create(CMorvekDocument* document)
{
    auto* style = new CMorvekString3DInfo();
    if (!style->Store(document))
    {
        // A style the document did not take has no owner yet, so it is freed here before null is
        // returned.
        delete style;
        return nullptr;
    }
    return style;
}

CMorvekString3DInfo* CMorvekString3DInfo::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    CMorvekString3DInfo* copy = Create(document);
    if (copy == nullptr)
    {
        return nullptr;
    }
    // Replaces the name Create gave. m_strings is left out on purpose: the users still refer to
    // the original style and join the copy's set when they are switched to it.
    copy->SetName(Name());
    copy->m_font = m_font;
    copy->m_aspectRatio = m_aspectRatio;
    copy->m_depth = m_depth;
    copy->m_leftJustified = m_leftJustified;
    return copy;
}

CMorvekDataMembersManager* CMorvekString3DInfo::MakeCopy()
{
    return CreateCopy(nullptr);
}

bool CMorvekString3DInfo::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (!m_font.WriteIntoArchive(archive) || !archive->WriteDouble(m_aspectRatio) || !archive->WriteDouble(m_depth) ||
        !archive->WriteBool(m_leftJustified))
    {
        return false;
    }
    // Between the write preparation and its undo the identifier of a deleted string stays in the set with index 0:
    // it names nothing in the file, so it is neither counted nor written.
    std::vector<const CMorvekID*> strings = m_strings.Entries();
    // This trims a local list of pointers, not m_strings. It has to run before the count is
    // written, since the count must equal the records that follow: three identifiers, one with
    // index 0, give a count of 2 and two records.
    std::erase_if(strings, [](const CMorvekID* id) { return id->Index() == 0; });
    if (!archive->WriteUnsigned(static_cast<std::uint32_t>(strings.size())))
    {
        return false;
    }
    for (const CMorvekID* id : strings)
    {
        if (!id->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekString3DInfo::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekString3DInfo>(*this, archive);
    }
    if (!m_font.ReadFromArchive(archive) || !archive->ReadDouble(m_aspectRatio) || !archive->ReadDouble(m_depth) ||
        !archive->ReadBool(m_leftJustified))
    {
        return false;
    }
    // Older files rebuild the set from the strings once the whole file is in.
    if (CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive() < kVersionOfStyleStrings)
    {
        // An older record ends at the flag, so reading a count here would consume data that
        // belongs to whatever follows. Version 10014 stops here, 10015 goes on.
        return true;
    }
    return CMorvekRecordRead::ReadLink(archive, m_strings, ENTITY_STRING_3D);
}

enumEntityType CMorvekString3DInfo::EntityType() const
{
    return ENTITY_STRING_3D_INFO;
}

CMorvekString CMorvekString3DInfo::EntityTypeName() const
{
    return CMorvekString(L"String3DInfo");
}

void CMorvekString3DInfo::SetDepth(double depth)
{
    // Values between 0 and the least depth pass unchanged: -3 becomes 0.01, but 0.005 stays 0.005.
    // NaN fails the comparison and is therefore kept.
    m_depth = depth <= 0.0 ? kLeastDepth : depth;
}

void CMorvekString3DInfo::AddString3DToStrings3DReferencingThisString3DInfo(CMorvekString3D* string)
{
    if (string != nullptr)
    {
        // This updates the style's side alone; the string's own reference is set in
        // CMorvekString3D::SetString3DInfo, which keeps the two in step.
        m_strings.Insert(string->ID());
    }
}

void CMorvekString3DInfo::RemoveString3DFromStrings3DReferencingThisString3DInfo(CMorvekString3D* string)
{
    if (string != nullptr)
    {
        m_strings.Remove(string->ID());
    }
}

void CMorvekString3DInfo::ListStrings3DReferencingThisString3DInfo(std::vector<CMorvekString3D*>& strings,
                                                                   bool include_deleted) const
{
    for (const CMorvekID* id : m_strings.Entries())
    {
        // The cast yields null both for an identifier that resolves to nothing and for an entity
        // of another kind, so one test covers both.
        auto* string = dynamic_cast<CMorvekString3D*>(id->Entity());
        if (string != nullptr && (include_deleted || !string->IsDeleted()))
        {
            strings.push_back(string);
        }
    }
}

const void* CMorvekString3DInfo::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                  bool for_change)
{
    switch (index)
    {
    case 0:
        kind = DATA_MEMBER_FONT;
        name = L"Font";
        return &m_font;
    case 1:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Depth";
        // The field is reached by address and so bypasses SetDepth. Passing the stored value
        // through SetDepth restores the rule: a stored -1 becomes 0.01 before the address is
        // returned.
        if (for_change)
        {
            SetDepth(m_depth);
        }
        return &m_depth;
    case 2:
        kind = DATA_MEMBER_BOOL;
        name = L"Left Justified";
        return &m_leftJustified;
    case SPECIAL_COMMAND_COUNT_MEMBERS:
        // The count must match the cases above, numbered from 0 without gaps. It is passed on
        // through StoreMembersCount, so the null returned here does not mean failure.
        StoreMembersCount(3);
        return nullptr;
    default:
        return nullptr;
    }
}

CMorvekIDCollection* CMorvekString3DInfo::UsersOfThis()
{
    // Hands out the set itself and not a copy, so changes made through the pointer change this
    // style's users.
    return &m_strings;
}

} // namespace Morvek
