#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekColor.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekBasicHelper.h"

namespace Morvek
{

class CMorvekArchiveBase;

// What the 3D point, light-sphere and direction helpers share: a marker at a position with a colour, a size, a
// matrix and a flag, all plain data for the application, and one record for the three.
class MORVEK_EXPORT CMorvekMarkerHelper : public CMorvekBasicHelper
{
public:
    ~CMorvekMarkerHelper() override;

    CMorvek3DVertex Position() const { return m_position; }
    const CMorvekColor& Color() const { return m_color; }
    double Size() const { return m_size; }
    const CMorvekMatrix& Matrix() const { return m_matrix; }
    bool Flag() const { return m_flag; }

    // The basic helper's record, then the position (3 doubles), the colour (4), the size, the matrix (16, row by
    // row) and the flag. False at the first archive failure, keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

protected:
    CMorvekMarkerHelper(bool base_flag, CMorvek3DVertex position, double size, CMorvekMatrix matrix,
                        const CMorvekColor& color, bool flag);

    // A new helper of the kind with this marker's fields and the base flag its constructor sets.
    template <class Kind> Kind* CopyAs() const { return new Kind(m_position, m_size, m_matrix, m_color, m_flag); }

    CMorvek3DVertex m_position;
    CMorvekColor m_color;
    double m_size;
    CMorvekMatrix m_matrix;
    bool m_flag;
};

} // namespace Morvek
