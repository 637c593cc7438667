#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekNodeVisitor.h"

#include <vector>

namespace Morvek
{

class CMorvekBehavior;

// The walk behind CMorvekSceneNode::ListBehaviors with own_only false: appends the behaviours of every node it
// reaches, in the order of each node's set; null, deleted and hidden nodes are left out with their subtrees, so a
// behaviour of an instanced document is listed once per placement.
class MORVEK_EXPORT CMorvekBehaviorsFinder : public CMorvekNodeVisitor
{
public:
    // found may not be null.
    explicit CMorvekBehaviorsFinder(std::vector<CMorvekBehavior*>* found);

    // False for a null, deleted or hidden node.
    bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override;

private:
    std::vector<CMorvekBehavior*>* m_found;
};

} // namespace Morvek
