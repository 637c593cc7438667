/*
 * Stores the fields the marker kinds share and moves them to and from the archive after the basic
 * helper's record. A kind that does not override the archive methods gets this record as it
 * stands.
 */
#include "scenegraph/CMorvekMarkerHelper.h"

#include "foundation/CMorvekArchiveBase.h"

namespace Morvek
{

CMorvekMarkerHelper::CMorvekMarkerHelper(bool base_flag, CMorvek3DVertex position, double size, CMorvekMatrix matrix,
                                         const CMorvekColor& color, bool flag)
    : CMorvekBasicHelper(base_flag), m_position(position), m_color(color), m_size(size), m_matrix(matrix), m_flag(flag)
{
}

CMorvekMarkerHelper::~CMorvekMarkerHelper() = default;

bool CMorvekMarkerHelper::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The colour goes before the size and matrix here, unlike in the constructor's parameters. The
    // chain stops at the first failure, so a failed write can leave a partial record.
    return CMorvekBasicHelper::WriteIntoArchive(archive) && m_position.WriteIntoArchive(archive) &&
           m_color.WriteIntoArchive(archive) && archive->WriteDouble(m_size) && m_matrix.WriteIntoArchive(archive) &&
           archive->WriteBool(m_flag);
}

bool CMorvekMarkerHelper::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return CMorvekBasicHelper::ReadFromArchive(archive) && m_position.ReadFromArchive(archive) &&
           m_color.ReadFromArchive(archive) && archive->ReadDouble(m_size) && m_matrix.ReadFromArchive(archive) &&
           archive->ReadBool(m_flag);
}

} // namespace Morvek
