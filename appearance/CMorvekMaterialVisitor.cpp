/*
 * Gathers materials from two sources into one set: Traverse goes through a document's material
 * table, then passes to the base walk, and Apply adds the material of each 3D object it is given.
 * Both go through Take, which drops null and, if asked, deleted materials. Nothing here empties
 * the set, so further walks add to it.
 */
#include "appearance/CMorvekMaterialVisitor.h"

#include "appearance/CMorvekMaterial.h"
#include "document/CMorvekDocument.h"
#include "scenegraph/CMorvek3DObject.h"

namespace Morvek
{

CMorvekMaterialVisitor::CMorvekMaterialVisitor(bool exclude_deleted, bool only_used_by_objects)
    : m_excludeDeleted(exclude_deleted), m_onlyUsedByObjects(only_used_by_objects)
{
}

bool CMorvekMaterialVisitor::Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode*)
{
    if (node == nullptr || node->IsDeleted())
    {
        return false;
    }
    if (const auto* object = dynamic_cast<const CMorvek3DObject*>(node))
    {
        Take(object->Material());
    }
    return true;
}

void CMorvekMaterialVisitor::Traverse(CMorvekDocument* document, CMorvekMatrix& accumulated, CMorvekSceneNode* parent)
{
    if (document != nullptr && !m_onlyUsedByObjects)
    {
        const unsigned count = document->TableSize(ENTITY_MATERIAL);
        for (unsigned index = 1; index < count; ++index)
        {
            Take(dynamic_cast<CMorvekMaterial*>(document->Materials(index)));
        }
    }
    CMorvekNodeVisitor::Traverse(document, accumulated, parent);
}

void CMorvekMaterialVisitor::Take(CMorvekMaterial* material)
{
    if (material != nullptr && !(m_excludeDeleted && material->IsDeleted()))
    {
        // A material found in the table and again on several objects is kept once.
        m_materials.insert(material);
    }
}

} // namespace Morvek
