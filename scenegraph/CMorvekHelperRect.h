#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekColor.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekBasicHelper.h"

namespace Morvek
{

// A rectangle helper: a vector, two values, a colour and a flag, and the base flag its constructor is given. No
// properties.
class MORVEK_EXPORT CMorvekHelperRect : public CMorvekBasicHelper
{
public:
    // The factory values: vector (0, 0, 1), value 1 50.0, colour (0, 0, 1, 1), value 2 1.0, base flag and flag
    // true.
    CMorvekHelperRect();
    CMorvekHelperRect(CMorvek3DVertex vector, double value1, const CMorvekColor& color, double value2, bool base_flag,
                      bool flag);
    ~CMorvekHelperRect() override;

    // "CMorvekHelperRect".
    CMorvekString ClassName() const override;
    // A new rectangle helper with every field of this one, the base flag included, owned by the caller.
    CMorvekDataMembersManager* MakeCopy() override;

    const CMorvek3DVertex& Vector() const { return m_vector; }
    double Value1() const { return m_value1; }
    const CMorvekColor& Color() const { return m_color; }
    double Value2() const { return m_value2; }
    bool Flag() const { return m_flag; }

    // The basic helper's record, then the vector (3 doubles), value 1, value 2, the colour (4 doubles) and the
    // flag. Files before version 10056 hold no vector and no values: those keep what they were. False at the first
    // archive failure, keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

private:
    CMorvek3DVertex m_vector;
    double m_value1;
    CMorvekColor m_color;
    double m_value2;
    bool m_flag;
};

} // namespace Morvek
