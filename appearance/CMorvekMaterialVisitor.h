#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekNodeVisitor.h"

#include <set>

namespace Morvek
{

class CMorvekMaterial;

// The walk behind CMorvekDocument::ListAllReferencedMaterials: gathers the materials of the 3D objects it reaches
// (hidden ones count; null and deleted nodes are left out with their subtrees) and, unless only the objects'
// materials are asked for, every material of each document it walks, the definitions of document instances
// included.
class MORVEK_EXPORT CMorvekMaterialVisitor : public CMorvekNodeVisitor
{
public:
    // With exclude_deleted, deleted materials are left out.
    CMorvekMaterialVisitor(bool exclude_deleted, bool only_used_by_objects);

    // False for a null or deleted node.
    bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override;
    using CMorvekNodeVisitor::Traverse;
    // The document's materials from index 1 unless only the objects' materials are asked for, then its roots.
    void Traverse(CMorvekDocument* document, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) override;

    // In address order.
    const std::set<CMorvekMaterial*>& Materials() const { return m_materials; }

private:
    void Take(CMorvekMaterial* material);

    std::set<CMorvekMaterial*> m_materials;
    bool m_excludeDeleted;
    bool m_onlyUsedByObjects;
};

} // namespace Morvek
