#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekSceneNode.h"

namespace Morvek
{

class CMorvekDocument;

// The grouping node of a scene tree: a part or assembly level that carries only a transform and children. Its
// type name is the scene node's, by node type.
class MORVEK_EXPORT CMorvekTransformNode : public CMorvekSceneNode
{
public:
    // A new transform node of node type assembly, stored in the document (the active one when null), which names
    // it "Assembly~<index>"; null when the document does not take it.
    static CMorvekTransformNode* Create(CMorvekDocument* document);

    CMorvekTransformNode(const CMorvekTransformNode& other);
    CMorvekTransformNode& operator=(const CMorvekTransformNode& other);
    ~CMorvekTransformNode() override;

    // ENTITY_TRANSFORM_NODE.
    enumEntityType EntityType() const override;

protected:
    // Node type transform, without non-renderable geometry.
    CMorvekTransformNode();

    // A new transform node in target with this node's name.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // Nothing: the transform is copied by the pass itself.
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;
};

} // namespace Morvek
