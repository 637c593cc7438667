// The document's flattening of its scene into a tables collection.
#include "document/CMorvekDocument.h"

#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekTablesCollection.h"
#include "appearance/CMorvekTablesCollector.h"

namespace Morvek
{

void CMorvekDocument::LoadIntoTablesCollection(CMorvekTablesCollection& collection, const CMorvekMatrix& matrix,
                                               std::vector<CMorvekTablesCollection>* collections)
{
    CMorvekTablesCollector collector(collection, collections);
    // Room for the document's own 3D objects, each placed once: instanced documents add theirs as they come.
    collector.Reserve(TableSize(ENTITY_3D_OBJECT) + TableSize(ENTITY_CHAR_3D) + TableSize(ENTITY_DECAL_OBJECT));
    CMorvekMatrix world = matrix;
    collector.Traverse(this, world, nullptr);
    collection.SetDefaultMaterial(dynamic_cast<CMorvekMaterial*>(Materials(0)));
}

} // namespace Morvek
