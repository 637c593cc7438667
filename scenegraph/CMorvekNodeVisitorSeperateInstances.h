#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekNodeVisitor.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Morvek
{

class CMorvekTransform;

// The walk behind CMorvekSceneNode::SeperateInstances: every node whose local transform other nodes use too
// (deleted ones and those outside the walk counted) gets a copy of its own, made in its own document. Since each
// separation takes one node off the shared transform, the last node of a group keeps it.
class MORVEK_EXPORT CMorvekNodeVisitorSeperateInstances : public CMorvekNodeVisitor
{
public:
    // Each node separated is appended to changed and the transform it left to formerly_shared; neither may be
    // null.
    CMorvekNodeVisitorSeperateInstances(std::vector<CMorvekSceneNode*>* changed,
                                        std::vector<CMorvekTransform*>* formerly_shared);

    // Always true.
    bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override;

private:
    std::vector<CMorvekSceneNode*>* m_changed;
    std::vector<CMorvekTransform*>* m_formerlyShared;
    // The nodes each transform met still has: counted when it is first met, then one less per node that leaves
    // it, so that a transform that thousands of nodes share is not listed again for each of them.
    std::unordered_map<const CMorvekTransform*, std::size_t> m_users;
};

} // namespace Morvek
