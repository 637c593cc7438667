#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekSceneNode.h"

namespace Morvek
{

class CMorvekDocument;

// A section plane: the unit square from (-0.5, 0, -0.5) to (0.5, 0, 0.5) in its node's X-Z plane, normal along
// the node's Y axis; its size and place come from the node's transform.
class MORVEK_EXPORT CMorvekSectionPlane : public CMorvekSceneNode
{
public:
    // A new section plane (node type transform) stored in the document (the active one when null), which names it
    // "Section Plane ~<index>"; null when the document does not take it.
    static CMorvekSectionPlane* Create(CMorvekDocument* document);

    CMorvekSectionPlane(const CMorvekSectionPlane& other);
    CMorvekSectionPlane& operator=(const CMorvekSectionPlane& other);
    ~CMorvekSectionPlane() override;

    // ENTITY_SECTION_PLANE.
    enumEntityType EntityType() const override;
    // "Section Plane ", with the trailing blank.
    CMorvekString EntityTypeName() const override;

protected:
    // A new section plane in target with this plane's name.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // Nothing: the transform is copied by the pass itself.
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;
    // The square, marked valid so that it counts in every union, unless exclude_kinds holds the section plane's
    // bit.
    void ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;

private:
    CMorvekSectionPlane();
};

} // namespace Morvek
