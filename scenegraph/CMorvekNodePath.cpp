/*
 * Answers questions about one occurrence of a scene node from the list of nodes leading to it.
 * Comparison, listing and the box all start from the last node, while the whole list is needed for
 * the transform and the ancestors. The static methods apply this to many paths and pass over empty
 * ones. Node pointers are used as they are, so the nodes must outlive the calls that read through
 * them.
 */
#include "scenegraph/CMorvekNodePath.h"

#include "scenegraph/CMorvekSceneNode.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace Morvek
{

namespace
{

// Every comparison is one of the nodes the paths lead to; std::less orders any two addresses, null lowest.
bool Less(const CMorvekNodePath& a, const CMorvekNodePath& b)
{
    return std::less<const CMorvekSceneNode*>()(a.SceneNode(), b.SceneNode());
}

} // namespace

CMorvekNodePath::CMorvekNodePath() = default;

CMorvekNodePath::CMorvekNodePath(std::vector<CMorvekSceneNode*> path) : nodes(std::move(path)) {}

CMorvekNodePath::CMorvekNodePath(const CMorvekNodePath& other) = default;

CMorvekNodePath& CMorvekNodePath::operator=(const CMorvekNodePath& other) = default;

CMorvekNodePath::~CMorvekNodePath() = default;

CMorvekSceneNode* CMorvekNodePath::SceneNode() const
{
    return nodes.empty() ? nullptr : nodes.back();
}

bool CMorvekNodePath::Includes(const CMorvekSceneNode* node) const
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

bool CMorvekNodePath::operator<(const CMorvekNodePath& other) const
{
    return Less(*this, other);
}

bool CMorvekNodePath::operator>(const CMorvekNodePath& other) const
{
    return Less(other, *this);
}

// Built from Less with the operands swapped, so two paths to one node satisfy both <= and >= but
// neither < nor >.
bool CMorvekNodePath::operator<=(const CMorvekNodePath& other) const
{
    return !Less(other, *this);
}

bool CMorvekNodePath::operator>=(const CMorvekNodePath& other) const
{
    return !Less(*this, other);
}

bool CMorvekNodePath::operator==(const CMorvekNodePath& other) const
{
    return SceneNode() == other.SceneNode();
}

bool CMorvekNodePath::operator!=(const CMorvekNodePath& other) const
{
    return SceneNode() != other.SceneNode();
}

CMorvekBoundingBox CMorvekNodePath::BoundingBox() const
{
    CMorvekSceneNode* node = SceneNode();
    if (node == nullptr)
    {
        return CMorvekBoundingBox();
    }
    // This box is in the node's own space; the transform of the whole path is applied further
    // down.
    CMorvekBoundingBox box = node->BoundingBox(false, 0);
    // A node that lists nothing has no place to be moved to: its box stays the empty one.
    if (box.IsValid())
    {
        box.ModifyByTransform(CMorvekSceneNode::ComputeNodePathFinalTransform(nodes));
    }
    return box;
}

CMorvekBoundingBox CMorvekNodePath::ComputeOverAllBoundingBox(const std::vector<CMorvekNodePath>& paths)
{
    CMorvekBoundingBox overall;
    bool any_valid = false;
    for (const CMorvekNodePath& path : paths)
    {
        const CMorvekBoundingBox box = path.BoundingBox();
        if (box.IsValid())
        {
            overall.Include(box);
            any_valid = true;
        }
    }
    // Set explicitly from what was found, so an empty list, or one whose boxes are all invalid,
    // gives a box that is not valid.
    overall.MarkAsValid(any_valid);
    return overall;
}

void CMorvekNodePath::ListAllReferencedEntities(std::vector<CMorvekEntity*>& entities, enumEntityType kind) const
{
    CMorvekSceneNode* node = SceneNode();
    if (node == nullptr)
    {
        return;
    }
    // The node is tested here because the call below covers what its subtree refers to.
    if (node->EntityType() == kind)
    {
        entities.push_back(node);
    }
    node->ListAllReferencedEntities(entities, static_cast<unsigned>(kind));
}

std::vector<CMorvekSceneNode*> CMorvekNodePath::ListAllSelectedSceneNodes(const std::vector<CMorvekNodePath>& paths,
                                                                          bool with_ancestors, bool with_referenced)
{
    std::vector<CMorvekSceneNode*> selected;
    for (const CMorvekNodePath& path : paths)
    {
        CMorvekSceneNode* node = path.SceneNode();
        // Besides skipping the path, this keeps end() - 1 below within the list.
        if (path.nodes.empty())
        {
            continue;
        }
        // For a path root, group, leaf with both options the result is leaf, root, group, then the
        // nodes below leaf. A null last entry is still listed, but nothing is looked up below it.
        selected.push_back(node);
        if (with_ancestors)
        {
            selected.insert(selected.end(), path.nodes.begin(), path.nodes.end() - 1);
        }
        if (with_referenced && node != nullptr)
        {
            node->ListAllReferencedSceneNodes(selected);
        }
    }
    return selected;
}

std::vector<CMorvekSceneNode*> CMorvekNodePath::ListAllSelectedSceneTrees(const std::vector<CMorvekNodePath>& paths,
                                                                          bool with_ancestors)
{
    return ListAllSelectedSceneNodes(paths, with_ancestors, true);
}

} // namespace Morvek
