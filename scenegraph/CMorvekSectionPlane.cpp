/*
 * Makes the section plane a storable kind of scene node. A file-scope registrar ties the entity
 * kind and class name to Create, and CreateDirectCopy goes through Create too, so a copy already
 * belongs to its target document when it gets its name. For bounds, the plane contributes one flat
 * box.
 */
#include "scenegraph/CMorvekSectionPlane.h"

#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekSectionPlane, &CMorvekSectionPlane::Create>
    kSectionPlaneKind(ENTITY_SECTION_PLANE, "CMorvekSectionPlane");

} // namespace

CMorvekSectionPlane::CMorvekSectionPlane() : CMorvekSceneNode(false) {}

CMorvekSectionPlane::CMorvekSectionPlane(const CMorvekSectionPlane& other) = default;

CMorvekSectionPlane& CMorvekSectionPlane::operator=(const CMorvekSectionPlane& other) = default;

CMorvekSectionPlane::~CMorvekSectionPlane() = default;

CMorvekSectionPlane* CMorvekSectionPlane::Create(CMorvekDocument* document)
{
    auto* plane = new CMorvekSectionPlane();
    if (!plane->Store(document))
    {
        // The document did not take the plane, so it is still owned here and has to be freed
        // before returning null.
        delete plane;
        return nullptr;
    }
    return plane;
}

enumEntityType CMorvekSectionPlane::EntityType() const
{
    return ENTITY_SECTION_PLANE;
}

CMorvekString CMorvekSectionPlane::EntityTypeName() const
{
    return CMorvekString(L"Section Plane ");
}

CMorvekSceneNode* CMorvekSectionPlane::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvekSectionPlane* copy = Create(target);
    if (copy != nullptr)
    {
        copy->SetName(Name());
    }
    return copy;
}

void CMorvekSectionPlane::CreateDirectResourcesCopy(CMorvekDocument*, unsigned int) {}

void CMorvekSectionPlane::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    // The kind serves as a bit in the mask; when it is set, boxes is left exactly as it came in.
    if ((exclude_kinds & ENTITY_SECTION_PLANE) != 0)
    {
        return;
    }
    // A box built from its corners is not valid by itself; the square is real content like any other.
    CMorvekBoundingBox square(CMorvek3DVertex(-0.5, 0, -0.5), CMorvek3DVertex(0.5, 0, 0.5));
    // Both corners have y = 0, so the box measures 1 by 0 by 1.
    square.MarkAsValid(true);
    boxes.push_back(square);
}

} // namespace Morvek
