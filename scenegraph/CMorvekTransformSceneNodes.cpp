// The scene-node side of CMorvekTransform: the set of nodes that use a transform, kept with the nodes.
#include "foundation/CMorvekTransform.h"

#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalk.h"

#include <unordered_set>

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

// Appends to out and keeps what is there. A deleted node is left out only when skip_deleted is
// true.
void CMorvekTransform::ListSceneNodesReferencingThisTransform(std::vector<CMorvekSceneNode*>& out,
                                                              bool skip_deleted) const
{
    for (const CMorvekID* id : m_referencingNodes.Entries())
    {
        CMorvekSceneNode* node = SceneNodeOf(*id);
        if (node != nullptr && !(skip_deleted && node->IsDeleted()))
        {
            out.push_back(node);
        }
    }
}

// Narrows the general entity listing to two kinds; duplicates are already gone when the cast is
// made, so no second set is needed.
void CMorvekTransform::ListAll3DObjectsThisTransformAffect(std::vector<CMorvek3DObject*>& out)
{
    std::vector<CMorvekEntity*> affected;
    ListAllEntitiesThisTransformAffect(affected, ENTITY_3D_OBJECT | ENTITY_CHAR_3D);
    for (CMorvekEntity* entity : affected)
    {
        if (auto* object = dynamic_cast<CMorvek3DObject*>(entity))
        {
            out.push_back(object);
        }
    }
}

// Gathers, for each node using the transform, the entities it references plus the node itself, and
// appends each entity once, in the order first met.
void CMorvekTransform::ListAllEntitiesThisTransformAffect(std::vector<CMorvekEntity*>& out, unsigned int kinds)
{
    std::vector<CMorvekSceneNode*> nodes;
    ListSceneNodesReferencingThisTransform(nodes, false);
    std::unordered_set<const CMorvekEntity*> seen;
    std::vector<CMorvekEntity*> found;
    for (CMorvekSceneNode* node : nodes)
    {
        // The vector is reused between nodes, so it must be emptied or the previous node's
        // entities would be gone through again.
        found.clear();
        node->ListAllReferencedEntities(found, kinds);
        // Kinds is a bit mask, so one shared bit is enough for the node to count as affected
        // itself.
        if ((static_cast<unsigned int>(node->EntityType()) & kinds) != 0)
        {
            found.push_back(node);
        }
        for (CMorvekEntity* entity : found)
        {
            // The set starts empty at each call, so it does not know of entities the caller
            // already had in out.
            if (seen.insert(entity).second)
            {
                out.push_back(entity);
            }
        }
    }
}

} // namespace Morvek
