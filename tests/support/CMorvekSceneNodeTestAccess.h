#pragma once

#include <vector>

namespace Morvek
{

class CMorvekID;
class CMorvekSceneNode;

// The tests' view of a node's references as the node stores them, unresolved: the parent, the local transform and
// the children entries. A document filed nowhere resolves none of its identifiers, so its trees are compared by
// the values of these references.
class CMorvekSceneNodeTestAccess
{
public:
    static const CMorvekID& ParentReference(const CMorvekSceneNode& node);
    static const CMorvekID& LocalTransformReference(const CMorvekSceneNode& node);
    // The identifiers of the children entries in list order, null ones included.
    static std::vector<const CMorvekID*> ChildReferences(const CMorvekSceneNode& node);
};

} // namespace Morvek
