#include "foundation/CMorvekStructureDescription.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekStructureDescripingArchive.h"

#include <cstddef>

namespace Morvek
{

namespace
{

// The primitives of a typical described record (a helper's 3D point has 27, a general material 37).
constexpr std::size_t kTypicalKindCount = 64;

} // namespace

CMorvekStructureDescription::CMorvekStructureDescription(CMorvekDataMembersManager* object)
    : CMorvekDataMembersManager(false)
{
    if (object != nullptr)
    {
        CMorvekStructureDescripingArchive describing(this);
        object->WriteIntoArchive(&describing);
    }
}

CMorvekStructureDescription::CMorvekStructureDescription(const CMorvekStructureDescription& other) = default;

CMorvekStructureDescription& CMorvekStructureDescription::operator=(const CMorvekStructureDescription& other) = default;

CMorvekStructureDescription::~CMorvekStructureDescription() = default;

bool CMorvekStructureDescription::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (!CMorvekDataMembersManager::WriteIntoArchive(archive) ||
        !archive->WriteUnsigned(static_cast<uint32_t>(m_kinds.size())))
    {
        return false;
    }
    for (const int32_t kind : m_kinds)
    {
        if (!archive->WriteUnsigned(static_cast<uint32_t>(kind)))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekStructureDescription::ReadFromArchive(CMorvekArchiveBase* archive)
{
    uint32_t count = 0;
    if (!CMorvekDataMembersManager::ReadFromArchive(archive) || !archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: the kinds are appended as they arrive, never reserved by it. Room for a
    // typical record's kinds is made at once, so that reading one allocates once rather than at every doubling.
    if (count != 0)
    {
        m_kinds.reserve(m_kinds.size() + kTypicalKindCount);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t kind = 0;
        if (!archive->ReadUnsigned(kind))
        {
            return false;
        }
        m_kinds.push_back(static_cast<int32_t>(kind));
    }
    return true;
}

bool CMorvekStructureDescription::SkipDescribedRecord(CMorvekArchiveBase* archive) const
{
    CMorvekString scratch_string;
    uint32_t scratch_unsigned = 0;
    double scratch_double = 0.0;
    bool scratch_bool = false;
    for (const int32_t kind : m_kinds)
    {
        bool read = false;
        switch (kind)
        {
        case DATA_MEMBER_STRING:
            read = archive->ReadString(scratch_string);
            break;
        case DATA_MEMBER_DOUBLE:
            read = archive->ReadDouble(scratch_double);
            break;
        case DATA_MEMBER_BOOL:
            read = archive->ReadBool(scratch_bool);
            break;
        case DATA_MEMBER_UNSIGNED:
            read = archive->ReadUnsigned(scratch_unsigned);
            break;
        default:
            break;
        }
        if (!read)
        {
            return false;
        }
    }
    return true;
}

} // namespace Morvek
