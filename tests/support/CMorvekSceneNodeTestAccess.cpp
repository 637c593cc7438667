/*
 * Hands out a node's stored identifiers by reference or pointer, without resolving or copying
 * them.
 */
#include "support/CMorvekSceneNodeTestAccess.h"

#include "scenegraph/CMorvekSceneNode.h"

namespace Morvek
{

const CMorvekID& CMorvekSceneNodeTestAccess::ParentReference(const CMorvekSceneNode& node)
{
    return node.m_parentID;
}

const CMorvekID& CMorvekSceneNodeTestAccess::LocalTransformReference(const CMorvekSceneNode& node)
{
    return node.m_localTransformID;
}

std::vector<const CMorvekID*> CMorvekSceneNodeTestAccess::ChildReferences(const CMorvekSceneNode& node)
{
    std::vector<const CMorvekID*> children;
    children.reserve(node.m_children.size());
    for (const CMorvekSceneNode::ChildEntry& entry : node.m_children)
    {
        // Points into the node's own entry, so the pointer holds only as long as that entry stays
        // in place.
        children.push_back(&entry.id);
    }
    return children;
}

} // namespace Morvek
