/*
 * Turns a run of an object's writer into a list of field kinds: a write drops its value and
 * appends one kind to the bound description, in call order. An object that writes a double and
 * then a string leaves 16, 1. SkipDescribedRecord later follows that order to step over a record.
 */
#include "foundation/CMorvekStructureDescripingArchive.h"

#include "foundation/CMorvekStructureDescription.h"

namespace Morvek
{

// The writes use the pointer unchecked, so it must not be null.
CMorvekStructureDescripingArchive::CMorvekStructureDescripingArchive(CMorvekStructureDescription* description)
    : m_description(description)
{
}

CMorvekStructureDescripingArchive::~CMorvekStructureDescripingArchive() = default;

bool CMorvekStructureDescripingArchive::WriteUnsigned(uint32_t /*value*/)
{
    m_description->AppendKind(CMorvekDataMembersManager::DATA_MEMBER_UNSIGNED);
    return true;
}

bool CMorvekStructureDescripingArchive::WriteBool(bool /*value*/)
{
    m_description->AppendKind(CMorvekDataMembersManager::DATA_MEMBER_BOOL);
    return true;
}

bool CMorvekStructureDescripingArchive::WriteDouble(double /*value*/)
{
    m_description->AppendKind(CMorvekDataMembersManager::DATA_MEMBER_DOUBLE);
    return true;
}

bool CMorvekStructureDescripingArchive::WriteString(CMorvekString /*value*/)
{
    m_description->AppendKind(CMorvekDataMembersManager::DATA_MEMBER_STRING);
    return true;
}

// Leaves value as the caller set it.
bool CMorvekStructureDescripingArchive::ReadUnsigned(uint32_t& /*value*/)
{
    return true;
}

bool CMorvekStructureDescripingArchive::ReadBool(bool& /*value*/)
{
    return true;
}

bool CMorvekStructureDescripingArchive::ReadDouble(double& /*value*/)
{
    return true;
}

bool CMorvekStructureDescripingArchive::ReadString(CMorvekString& /*value*/)
{
    return true;
}

} // namespace Morvek
