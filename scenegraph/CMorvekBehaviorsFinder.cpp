/*
 * Appends the behaviours of live, visible nodes to the caller's vector, which must outlive the
 * finder.
 */
#include "scenegraph/CMorvekBehaviorsFinder.h"

#include "scenegraph/CMorvekSceneNode.h"

namespace Morvek
{

CMorvekBehaviorsFinder::CMorvekBehaviorsFinder(std::vector<CMorvekBehavior*>* found) : m_found(found) {}

bool CMorvekBehaviorsFinder::Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode*)
{
    if (node == nullptr || node->IsDeleted() || node->IsHidden())
    {
        return false;
    }
    // Own behaviours only: false would start another walk here.
    node->ListBehaviors(*m_found, true);
    return true;
}

} // namespace Morvek
