#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekColor.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekBasicHelper.h"

namespace Morvek
{

// A set of coordinate axes at an origin, each with its colour, and an axis length. The Y direction is always
// Z ^ X as given (not normalized). Base flag false; no properties.
class MORVEK_EXPORT CMorvekHelperXYZAxes : public CMorvekBasicHelper
{
public:
    // The factory values: origin (0, 0, 0), X (1, 0, 0), Z (0, 0, 1), so Y (0, 1, 0); colours red, green and blue,
    // length 50.0, flag true.
    CMorvekHelperXYZAxes();
    CMorvekHelperXYZAxes(CMorvek3DVertex origin, CMorvek3DVertex x_direction, CMorvek3DVertex z_direction,
                         double length, bool flag, const CMorvekColor& x_color, const CMorvekColor& y_color,
                         const CMorvekColor& z_color);
    ~CMorvekHelperXYZAxes() override;

    // "CMorvekHelperXYZAxes".
    CMorvekString ClassName() const override;
    // A new axes helper with this one's origin, X and Z directions, length, flag and colours, owned by the caller:
    // its Y direction is Z ^ X again, whatever this one holds.
    CMorvekDataMembersManager* MakeCopy() override;

    const CMorvek3DVertex& Origin() const { return m_origin; }
    const CMorvek3DVertex& XDirection() const { return m_xDirection; }
    const CMorvek3DVertex& YDirection() const { return m_yDirection; }
    const CMorvek3DVertex& ZDirection() const { return m_zDirection; }
    const CMorvekColor& XColor() const { return m_xColor; }
    const CMorvekColor& YColor() const { return m_yColor; }
    const CMorvekColor& ZColor() const { return m_zColor; }
    double Length() const { return m_length; }
    bool Flag() const { return m_flag; }

    // The basic helper's record, then origin, X, Y and Z directions (3 doubles each), the X, Y and Z colours (4
    // each), the length and the flag. The Y direction is read as stored. False at the first archive failure,
    // keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

private:
    CMorvek3DVertex m_origin;
    CMorvek3DVertex m_xDirection;
    CMorvek3DVertex m_yDirection;
    CMorvek3DVertex m_zDirection;
    CMorvekColor m_xColor;
    CMorvekColor m_yColor;
    CMorvekColor m_zColor;
    double m_length;
    bool m_flag;
};

} // namespace Morvek
