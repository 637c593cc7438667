/*
 * Supplies the point kind of marker helper: it registers the class under its name during static
 * initialisation, so that a reader holding just the name can have one made, and exposes the
 * position as a property.
 */
#include "scenegraph/CMorvekHelper3DPoint.h"

#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

// This text must stay equal to what ClassName returns, since that is the name written to files and
// looked up on reading.
const CMorvekBasicHelper::Registrar<CMorvekHelper3DPoint> kHelper3DPointKind(L"CMorvekHelper3DPoint");

} // namespace

CMorvekHelper3DPoint::CMorvekHelper3DPoint()
    : CMorvekHelper3DPoint(CMorvek3DVertex(0, 0, 0), 1.0, CMorvekMatrix(), CMorvekColor(0, 0, 1, 1), false)
{
}

CMorvekHelper3DPoint::CMorvekHelper3DPoint(CMorvek3DVertex position, double size, CMorvekMatrix matrix,
                                           const CMorvekColor& color, bool flag)
    : CMorvekMarkerHelper(true, position, size, matrix, color, flag)
{
}

CMorvekHelper3DPoint::~CMorvekHelper3DPoint() = default;

CMorvekString CMorvekHelper3DPoint::ClassName() const
{
    return CMorvekString(L"CMorvekHelper3DPoint");
}

CMorvekDataMembersManager* CMorvekHelper3DPoint::MakeCopy()
{
    return CopyAs<CMorvekHelper3DPoint>();
}

void CMorvekHelper3DPoint::SetPosition(CMorvek3DVertex position)
{
    m_position.SetXYZ(position.X(), position.Y(), position.Z());
}

void CMorvekHelper3DPoint::SetColor(const CMorvekColor& color)
{
    m_color = color;
}

const void* CMorvekHelper3DPoint::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                   bool /*forChange*/)
{
    // The count is asked for through a special index and stored rather than returned, so null here
    // does not mean failure.
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(1);
        return nullptr;
    }
    if (index != 0)
    {
        return nullptr;
    }
    kind = DATA_MEMBER_VERTEX;
    name = L"Position";
    return &m_position;
}

} // namespace Morvek
