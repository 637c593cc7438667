#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekColor.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekBasicHelper.h"

namespace Morvek
{

// An arrow helper from a start point to an end point, with two values, a colour and two flags. Base flag true; no
// properties.
class MORVEK_EXPORT CMorvekHelperArrow : public CMorvekBasicHelper
{
public:
    // The factory values: (0, 0, 0) to (0, 0, 1), value 1 0.1, white, value 2 1.0.
    CMorvekHelperArrow();
    // Both flags false.
    CMorvekHelperArrow(CMorvek3DVertex start_point, CMorvek3DVertex end_point, double value1, const CMorvekColor& color,
                       double value2);
    // Copies every field, the base flag and the properties part; the copy starts unreferenced.
    CMorvekHelperArrow(const CMorvekHelperArrow& other);
    ~CMorvekHelperArrow() override;

    // "CMorvekHelperArrow".
    CMorvekString ClassName() const override;
    // A new arrow helper made by the copy constructor, owned by the caller.
    CMorvekDataMembersManager* MakeCopy() override;

    const CMorvek3DVertex& StartPoint() const { return m_startPoint; }
    const CMorvek3DVertex& EndPoint() const { return m_endPoint; }
    double Value1() const { return m_value1; }
    const CMorvekColor& Color() const { return m_color; }
    double Value2() const { return m_value2; }
    bool Flag1() const { return m_flag1; }
    bool Flag2() const { return m_flag2; }

    // The basic helper's record, then the colour (4 doubles), flag 1, the start and end points (3 doubles each),
    // value 1, value 2 and flag 2. Files before version 10034 end after flag 1: the other fields keep what they
    // were. False at the first archive failure, keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

private:
    CMorvek3DVertex m_startPoint;
    CMorvek3DVertex m_endPoint;
    double m_value1;
    CMorvekColor m_color;
    double m_value2;
    bool m_flag1;
    bool m_flag2;
};

} // namespace Morvek
