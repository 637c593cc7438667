/*
 * Runs two passes over the tree below a scene node, each by building a visitor on the stack and
 * traversing from this node with a default-constructed matrix and a null parent.
 */
#include "scenegraph/CMorvekSceneNode.h"

#include "scenegraph/CMorvekNodeVisitorSeperateInstances.h"
#include "scenegraph/CMorvekVerticeiseAndPolygonsCounter.h"

namespace Morvek
{

void CMorvekSceneNode::SeperateInstances(std::vector<CMorvekSceneNode*>& changed,
                                         std::vector<CMorvekTransform*>& formerly_shared)
{
    CMorvekNodeVisitorSeperateInstances separator(&changed, &formerly_shared);
    separator.Traverse(this, CMorvekMatrix(), nullptr);
}

void CMorvekSceneNode::VerticesAndPolygonsCount(long& vertices, long& polygons)
{
    CMorvekVerticeiseAndPolygonsCounter counter;
    counter.Traverse(this, CMorvekMatrix(), nullptr);
    // The totals are assigned, not added, so whatever the caller held in the two arguments is
    // replaced.
    vertices = counter.Vertices();
    polygons = counter.Polygons();
}

} // namespace Morvek
