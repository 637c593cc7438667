// The scene-node side of CMorvekTransform: the set of nodes that use a transform, kept with the nodes.
#include "foundation/CMorvekTransform.h"

#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalk.h"

namespace Morvek
{

void CMorvekTransform::AddReferencingNode(CMorvekSceneNode* node)
{
    if (node != nullptr)
    {
        m_referencingNodes.Insert(node->ID());
    }
}

void CMorvekTransform::RemoveReferencingNode(CMorvekSceneNode* node)
{
    if (node != nullptr)
    {
        m_referencingNodes.Remove(node->ID());
    }
}

void CMorvekTransform::ListSceneNodesReferencingThisTransform(std::vector<CMorvekSceneNode*>& out,
                                                              bool skipDeleted) const
{
    for (const CMorvekID* id : m_referencingNodes.Entries())
    {
        CMorvekSceneNode* node = AsSceneNode(id->Entity());
        if (node != nullptr && !(skipDeleted && node->IsDeleted()))
        {
            out.push_back(node);
        }
    }
}

} // namespace Morvek
