/*
 * Builds a two-level test scene: one root, whole groups of a thousand objects below it, and in
 * each group a single transform and a single geometry that its objects share. Each parent exists
 * before its children are attached to it.
 */
#include "support/GroupedObjectsScene.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekTransformNode.h"

namespace Morvek::Testing
{

void MakeGroupedObjectsScene(std::size_t object_count)
{
    constexpr std::size_t kGroupSize = 1000;
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTransformNode* root = CMorvekTransformNode::Create(document);
    // Steps by whole groups: 1500 makes two passes (0 and 1000) and so 2000 objects, while 0
    // leaves the root alone.
    for (std::size_t made = 0; made < object_count; made += kGroupSize)
    {
        CMorvekTransformNode* group = CMorvekTransformNode::Create(document);
        group->SetParent(root);
        CMorvekTransform* placement = CMorvekTransform::Create(document);
        CMorvekGeometry* geometry = CMorvekGeometry::Create(document);
        for (std::size_t k = 0; k < kGroupSize; ++k)
        {
            CMorvek3DObject* object = CMorvek3DObject::Create(document);
            object->SetParent(group);
            object->SetLocalTransform(placement);
            object->SetGeometry(geometry);
        }
    }
}

} // namespace Morvek::Testing
