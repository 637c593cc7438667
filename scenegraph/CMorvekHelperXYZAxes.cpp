/*
 * Keeps an origin, three axis directions with their colours, a length and a flag, and copies and
 * archives them. The constructor takes X and Z and derives Y, and MakeCopy goes through it, so
 * both give a computed Y. The archive methods treat Y as a stored field like the others, so a
 * helper that was read has the file's Y until it is copied.
 */
#include "scenegraph/CMorvekHelperXYZAxes.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekBasicHelper::Registrar<CMorvekHelperXYZAxes> kHelperXYZAxesKind(L"CMorvekHelperXYZAxes");

} // namespace

CMorvekHelperXYZAxes::CMorvekHelperXYZAxes()
    : CMorvekHelperXYZAxes(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(1, 0, 0), CMorvek3DVertex(0, 0, 1), 50.0, true,
                           CMorvekColor(1, 0, 0, 1), CMorvekColor(0, 1, 0, 1), CMorvekColor(0, 0, 1, 1))
{
}

// The operand order sets the sign of Y: Z ^ X with Z (0, 0, 1) and X (1, 0, 0) gives (0, 1, 0),
// where X ^ Z would give (0, -1, 0). Lengths multiply, so Z (0, 0, 2) and X (3, 0, 0) give (0, 6,
// 0).
CMorvekHelperXYZAxes::CMorvekHelperXYZAxes(CMorvek3DVertex origin, CMorvek3DVertex x_direction,
                                           CMorvek3DVertex z_direction, double length, bool flag,
                                           const CMorvekColor& x_color, const CMorvekColor& y_color,
                                           const CMorvekColor& z_color)
    : CMorvekBasicHelper(false), m_origin(origin), m_xDirection(x_direction), m_yDirection(z_direction ^ x_direction),
      m_zDirection(z_direction), m_xColor(x_color), m_yColor(y_color), m_zColor(z_color), m_length(length), m_flag(flag)
{
}

CMorvekHelperXYZAxes::~CMorvekHelperXYZAxes() = default;

CMorvekString CMorvekHelperXYZAxes::ClassName() const
{
    return CMorvekString(L"CMorvekHelperXYZAxes");
}

CMorvekDataMembersManager* CMorvekHelperXYZAxes::MakeCopy()
{
    return new CMorvekHelperXYZAxes(m_origin, m_xDirection, m_zDirection, m_length, m_flag, m_xColor, m_yColor,
                                    m_zColor);
}

bool CMorvekHelperXYZAxes::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekBasicHelper::WriteIntoArchive(archive) && m_origin.WriteIntoArchive(archive) &&
           m_xDirection.WriteIntoArchive(archive) && m_yDirection.WriteIntoArchive(archive) &&
           m_zDirection.WriteIntoArchive(archive) && m_xColor.WriteIntoArchive(archive) &&
           m_yColor.WriteIntoArchive(archive) && m_zColor.WriteIntoArchive(archive) && archive->WriteDouble(m_length) &&
           archive->WriteBool(m_flag);
}

bool CMorvekHelperXYZAxes::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // The order must stay that of WriteIntoArchive, as the fields are told apart by position
    // alone.
    return CMorvekBasicHelper::ReadFromArchive(archive) && m_origin.ReadFromArchive(archive) &&
           m_xDirection.ReadFromArchive(archive) && m_yDirection.ReadFromArchive(archive) &&
           m_zDirection.ReadFromArchive(archive) && m_xColor.ReadFromArchive(archive) &&
           m_yColor.ReadFromArchive(archive) && m_zColor.ReadFromArchive(archive) && archive->ReadDouble(m_length) &&
           archive->ReadBool(m_flag);
}

} // namespace Morvek
