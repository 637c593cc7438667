/*
 * Gives the light-sphere marker its default values, class name and copy, while CMorvekMarkerHelper
 * stores the fields and archives them.
 */
#include "scenegraph/CMorvekHelperLightSphere.h"

#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekBasicHelper::Registrar<CMorvekHelperLightSphere> kHelperLightSphereKind(L"CMorvekHelperLightSphere");

} // namespace

CMorvekHelperLightSphere::CMorvekHelperLightSphere()
    : CMorvekHelperLightSphere(CMorvek3DVertex(0, 0, 0), 1.0, CMorvekMatrix(), CMorvekColor(0, 0, 1, 1), true)
{
}

CMorvekHelperLightSphere::CMorvekHelperLightSphere(CMorvek3DVertex position, double size, CMorvekMatrix matrix,
                                                   const CMorvekColor& color, bool flag)
    : CMorvekMarkerHelper(false, position, size, matrix, color, flag)
{
}

CMorvekHelperLightSphere::~CMorvekHelperLightSphere() = default;

CMorvekString CMorvekHelperLightSphere::ClassName() const
{
    return CMorvekString(L"CMorvekHelperLightSphere");
}

CMorvekDataMembersManager* CMorvekHelperLightSphere::MakeCopy()
{
    // CopyAs passes position, size, matrix, colour and flag in that order to the public
    // constructor, so a change to its parameters has to be matched there.
    return CopyAs<CMorvekHelperLightSphere>();
}

} // namespace Morvek
