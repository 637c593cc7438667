/*
 * Makes the grouping node a storable kind of scene node, with a file-scope registrar tying its
 * entity kind and class name to Create. Create sets the node type, then stores the node, and frees
 * it if the document refuses it. CreateDirectCopy relies on that same path, so a refused copy
 * comes back as null.
 */
#include "scenegraph/CMorvekTransformNode.h"

#include "foundation/CMorvekEntityKinds.h"

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekTransformNode, &CMorvekTransformNode::Create>
    kTransformNodeKind(ENTITY_TRANSFORM_NODE, "CMorvekTransformNode");

} // namespace

CMorvekTransformNode::CMorvekTransformNode() : CMorvekSceneNode(false) {}

CMorvekTransformNode::CMorvekTransformNode(const CMorvekTransformNode& other) = default;

CMorvekTransformNode& CMorvekTransformNode::operator=(const CMorvekTransformNode& other) = default;

CMorvekTransformNode::~CMorvekTransformNode() = default;

CMorvekTransformNode* CMorvekTransformNode::Create(CMorvekDocument* document)
{
    auto* node = new CMorvekTransformNode();
    // The type comes before storing, so that the name is "Assembly~<index>".
    node->SetNodeTypeAssembly();
    if (!node->Store(document))
    {
        delete node;
        return nullptr;
    }
    return node;
}

enumEntityType CMorvekTransformNode::EntityType() const
{
    return ENTITY_TRANSFORM_NODE;
}

CMorvekSceneNode* CMorvekTransformNode::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvekTransformNode* copy = Create(target);
    if (copy != nullptr)
    {
        // Storing has already given the copy a generated name, so the source's name must be set
        // afterwards to replace it.
        copy->SetName(Name());
    }
    return copy;
}

void CMorvekTransformNode::CreateDirectResourcesCopy(CMorvekDocument*, unsigned int) {}

} // namespace Morvek
