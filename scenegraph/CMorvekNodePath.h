#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <vector>

namespace Morvek
{

class CMorvekEntity;
class CMorvekSceneNode;

// One occurrence of a scene node: the nodes from a root down to it, root first, through the document instances
// that place the documents on the way. The path neither owns nor holds its nodes alive. Paths compare by the node
// they lead to alone, by address (null lowest), so that paths through different instances to one node are equal
// and an ordered set of paths holds each node once; the order carries no meaning beyond one run.
class MORVEK_EXPORT CMorvekNodePath
{
public:
    CMorvekNodePath();
    explicit CMorvekNodePath(std::vector<CMorvekSceneNode*> path);
    CMorvekNodePath(const CMorvekNodePath& other);
    CMorvekNodePath& operator=(const CMorvekNodePath& other);
    ~CMorvekNodePath();

    // The node the path leads to; null for an empty path.
    CMorvekSceneNode* SceneNode() const;
    // Whether the node is one of the path's nodes (null matches a null entry).
    bool Includes(const CMorvekSceneNode* node) const;

    bool operator<(const CMorvekNodePath& other) const;
    bool operator>(const CMorvekNodePath& other) const;
    bool operator<=(const CMorvekNodePath& other) const;
    bool operator>=(const CMorvekNodePath& other) const;
    bool operator==(const CMorvekNodePath& other) const;
    bool operator!=(const CMorvekNodePath& other) const;

    // The world box of the occurrence: the node's own box moved by the path's final transform. The empty box
    // (not valid) for an empty path and for a node that lists no box.
    CMorvekBoundingBox BoundingBox() const;
    // The union of the paths' boxes, valid exactly when at least one of them is; the empty box otherwise.
    static CMorvekBoundingBox ComputeOverAllBoundingBox(const std::vector<CMorvekNodePath>& paths);

    // Appends the node the path leads to when its kind equals kind, then the entities of that kind's bits that
    // its subtree refers to (CMorvekSceneNode::ListAllReferencedEntities). The vector is not emptied first.
    void ListAllReferencedEntities(std::vector<CMorvekEntity*>& entities, enumEntityType kind) const;

    // For each path that is not empty, in order: the node it leads to, then its other nodes root first when
    // with_ancestors, then the scene nodes below it when with_referenced. Nodes reached several times are listed
    // each time.
    static std::vector<CMorvekSceneNode*> ListAllSelectedSceneNodes(const std::vector<CMorvekNodePath>& paths,
                                                                    bool with_ancestors, bool with_referenced);
    // ListAllSelectedSceneNodes with with_referenced.
    static std::vector<CMorvekSceneNode*> ListAllSelectedSceneTrees(const std::vector<CMorvekNodePath>& paths,
                                                                    bool with_ancestors);

    // Root first.
    std::vector<CMorvekSceneNode*> nodes;
};

} // namespace Morvek
