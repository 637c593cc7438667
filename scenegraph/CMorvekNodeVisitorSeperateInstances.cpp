/*
 * Counts down the users of each transform met in a walk, so that a node gets a copy only while
 * others remain on the original.
 */
#include "scenegraph/CMorvekNodeVisitorSeperateInstances.h"

#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekSceneNode.h"

namespace Morvek
{

CMorvekNodeVisitorSeperateInstances::CMorvekNodeVisitorSeperateInstances(
    std::vector<CMorvekSceneNode*>* changed, std::vector<CMorvekTransform*>* formerly_shared)
    : m_changed(changed), m_formerlyShared(formerly_shared)
{
}

bool CMorvekNodeVisitorSeperateInstances::Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode*)
{
    CMorvekTransform* transform = node->LocalTransform();
    if (transform == nullptr)
    {
        return true;
    }
    // The 0 is a placeholder, overwritten below before it is tested.
    auto [users, first_met] = m_users.try_emplace(transform, 0);
    if (first_met)
    {
        std::vector<CMorvekSceneNode*> listed;
        transform->ListSceneNodesReferencingThisTransform(listed, false);
        users->second = listed.size();
    }
    // If the walk meets all three users of a transform, the count goes 3, 2, 1: two nodes get
    // copies, the third keeps the original, which is reported twice.
    if (users->second >= 2)
    {
        node->SetLocalTransform(transform->CreateCopy(node->ID().Document()));
        --users->second;
        m_changed->push_back(node);
        m_formerlyShared->push_back(transform);
    }
    return true;
}

} // namespace Morvek
