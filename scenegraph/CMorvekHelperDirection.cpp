/*
 * Builds, names and copies a direction marker, leaving its fields and their archive record to
 * CMorvekMarkerHelper.
 */
#include "scenegraph/CMorvekHelperDirection.h"

#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

// Built during static initialization, with the same string that ClassName returns.
const CMorvekBasicHelper::Registrar<CMorvekHelperDirection> kHelperDirectionKind(L"CMorvekHelperDirection");

} // namespace

CMorvekHelperDirection::CMorvekHelperDirection()
    : CMorvekHelperDirection(CMorvek3DVertex(0, 0, 0), 1.0, CMorvekMatrix(), CMorvekColor(1, 1, 1, 1), true)
{
}

// The literal false is the basic helper's flag; the flag argument is the marker's own.
CMorvekHelperDirection::CMorvekHelperDirection(CMorvek3DVertex position, double size, CMorvekMatrix matrix,
                                               const CMorvekColor& color, bool flag)
    : CMorvekMarkerHelper(false, position, size, matrix, color, flag)
{
}

CMorvekHelperDirection::~CMorvekHelperDirection() = default;

CMorvekString CMorvekHelperDirection::ClassName() const
{
    return CMorvekString(L"CMorvekHelperDirection");
}

CMorvekDataMembersManager* CMorvekHelperDirection::MakeCopy()
{
    return CopyAs<CMorvekHelperDirection>();
}

} // namespace Morvek
