// The scene-node side of CMorvekTransform: the set of nodes that use a transform, kept with the nodes.
#include "foundation/CMorvekTransform.h"

#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalk.h"

#include <set>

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

// Appends to out without clearing it. Each ID is resolved at the time of the call, and IDs that do
// not lead to a scene node are passed over.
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

void CMorvekTransform::ListAll3DObjectsThisTransformAffect(std::vector<CMorvek3DObject*>& out)
{
    std::vector<CMorvekSceneNode*> nodes;
    // False keeps deleted nodes in the list, so objects reached through them are reported too.
    ListSceneNodesReferencingThisTransform(nodes, false);
    std::set<const CMorvek3DObject*> seen;
    for (const CMorvekSceneNode* node : nodes)
    {
        std::vector<CMorvekEntity*> found;
        node->ListAllReferencedEntities(found, ENTITY_3D_OBJECT | ENTITY_CHAR_3D);
        const enumEntityType kind = node->EntityType();
        // The node may itself be a 3D object using the transform, so it is added to what it
        // references; the set below drops it if it was already found.
        if (kind == ENTITY_3D_OBJECT || kind == ENTITY_CHAR_3D)
        {
            found.push_back(const_cast<CMorvekSceneNode*>(node));
        }
        for (CMorvekEntity* entity : found)
        {
            auto* object = dynamic_cast<CMorvek3DObject*>(entity);
            // The insert succeeds only the first time an object is met: if two nodes both report
            // object X, X is appended once. Entries already in out before the call are not
            // compared.
            if (object != nullptr && seen.insert(object).second)
            {
                out.push_back(object);
            }
        }
    }
}

} // namespace Morvek
