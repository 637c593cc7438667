// The document's listings and clean-up of the materials its scene uses.
#include "document/CMorvekDocument.h"

#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialVisitor.h"
#include "foundation/CMorvekMatrix.h"

namespace Morvek
{

void CMorvekDocument::ListAllReferencedMaterials(std::vector<CMorvekMaterial*>& materials, bool exclude_deleted,
                                                 bool only_used_by_objects)
{
    CMorvekMaterialVisitor visitor(exclude_deleted, only_used_by_objects);
    CMorvekMatrix identity;
    visitor.Traverse(this, identity, nullptr);
    materials.insert(materials.end(), visitor.Materials().begin(), visitor.Materials().end());
}

void CMorvekDocument::DeleteUnsedMaterials()
{
    // The default material at index 0 is never touched.
    const unsigned count = TableSize(ENTITY_MATERIAL);
    for (unsigned index = 1; index < count; ++index)
    {
        auto* material = dynamic_cast<CMorvekMaterial*>(Materials(index));
        if (material != nullptr && material->NumberOfObjectsReferencingThisMaterial(true, true) == 0)
        {
            material->MarkAsDeleted(true);
        }
    }
}

} // namespace Morvek
