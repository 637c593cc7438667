/*
 * Keeps, saves and loads a helper around a basic helper whose class is known only at run time.
 * Writing puts the shape's class name ahead of its record; reading makes an object from that name
 * and lets it read the record itself. The version of the file being read decides which fields are
 * expected, and they must be taken in the order they were written. Where no shape can be had, a
 * default 3D point steps in, except in older files, where the read fails.
 */
#include "scenegraph/CMorvekHelper.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekString.h"
#include "foundation/enumEntityType.h"
#include "scenegraph/CMorvekHelper3DPoint.h"
#include "scenegraph/MorvekDescribedRecord.h"

namespace Morvek
{

namespace
{

// Files from this version on describe the basic helper's record; before it an unsigned stands in its place.
constexpr std::uint32_t kVersionWithDescription = 10030;
// Files from this version on hold the last flag.
constexpr std::uint32_t kVersionWithLastFlag = 10068;

} // namespace

CMorvekHelper::CMorvekHelper(CMorvekPtr<CMorvekBasicHelper> basic_helper)
    : CMorvekDataMembersManager(false), m_index(-1), m_firstFlag(false), m_lastFlag(false)
{
    if (basic_helper)
    {
        // Held from the start, so that a copy of another class is freed when it is not taken.
        const CMorvekPtr<CMorvekDataMembersManager> copy(basic_helper->MakeCopy());
        m_basicHelper = dynamic_cast<CMorvekBasicHelper*>(copy.Get());
    }
    if (!m_basicHelper)
    {
        m_basicHelper = new CMorvekHelper3DPoint();
    }
}

CMorvekHelper::~CMorvekHelper() = default;

void CMorvekHelper::SetOwner(const CMorvekID& owner)
{
    m_owner = owner;
}

bool CMorvekHelper::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (!m_basicHelper)
    {
        m_basicHelper = new CMorvekHelper3DPoint();
    }
    CMorvekBasicHelper* basic_helper = m_basicHelper.Get();
    // The chain fixes the field order that ReadFromArchive relies on, and stops at the first
    // failure without taking back what is already written.
    return CMorvekDataMembersManager::WriteIntoArchive(archive) &&
           archive->WriteUnsigned(static_cast<std::uint32_t>(m_index)) && m_owner.WriteIntoArchive(archive) &&
           archive->WriteBool(m_firstFlag) && archive->WriteString(basic_helper->ClassName()) &&
           WriteDescribedRecord(archive, *basic_helper) && archive->WriteBool(m_lastFlag);
}

bool CMorvekHelper::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const std::uint32_t version = CMorvekDocumentsInterface::CurrentReadVersion();
    std::uint32_t index = 0;
    if (!CMorvekDataMembersManager::ReadFromArchive(archive) || !archive->ReadUnsigned(index))
    {
        return false;
    }
    // The index travels as unsigned: -1 is written as 4294967295 and becomes -1 again here.
    m_index = static_cast<std::int32_t>(index);
    std::uint32_t dropped = 0;
    CMorvekString class_name;
    // The dropped unsigned has to be consumed between the flag and the name, or the name would be
    // read from the wrong place. A file of version 10029 has it, one of 10030 does not.
    if (!m_owner.ReadFromArchive(archive, kSceneNodeKinds) || !archive->ReadBool(m_firstFlag) ||
        (version < kVersionWithDescription && !archive->ReadUnsigned(dropped)) || !archive->ReadString(class_name))
    {
        return false;
    }
    m_basicHelper = CMorvekBasicHelper::CreateBasicHelper(class_name);
    CMorvekBasicHelper* basic_helper = m_basicHelper.Get();
    if (version < kVersionWithDescription)
    {
        // Without a description the extent of an unknown class's record cannot be told, so there
        // is no way to go on to the next field.
        if (basic_helper == nullptr || !basic_helper->ReadFromArchive(archive))
        {
            return false;
        }
    }
    else
    {
        // Called even with a null basic helper, because the record must still be passed for the
        // last flag to be read from its proper place.
        if (!ReadDescribedRecord(archive, basic_helper))
        {
            return false;
        }
        if (basic_helper == nullptr)
        {
            m_basicHelper = new CMorvekHelper3DPoint();
        }
    }
    // Cleared first, so that an object read again from a file of version 10067 does not keep its
    // earlier flag.
    m_lastFlag = false;
    return version < kVersionWithLastFlag || archive->ReadBool(m_lastFlag);
}

} // namespace Morvek
