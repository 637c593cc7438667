#include "scenegraph/CMorvekNodeVisitorSeperateInstances.h"

#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekSceneNode.h"

namespace Morvek
{

CMorvekNodeVisitorSeperateInstances::CMorvekNodeVisitorSeperateInstances(std::vector<CMorvekSceneNode*>* changed,
                                                                         std::vector<CMorvekTransform*>* formerlyShared)
    : m_changed(changed), m_formerlyShared(formerlyShared)
{
}

bool CMorvekNodeVisitorSeperateInstances::Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode*)
{
    CMorvekTransform* transform = node->LocalTransform();
    if (transform == nullptr)
    {
        return true;
    }
    std::vector<CMorvekSceneNode*> users;
    transform->ListSceneNodesReferencingThisTransform(users, false);
    if (users.size() >= 2)
    {
        node->SetLocalTransform(transform->CreateCopy(node->ID().Document()));
        m_changed->push_back(node);
        m_formerlyShared->push_back(transform);
    }
    return true;
}

} // namespace Morvek
