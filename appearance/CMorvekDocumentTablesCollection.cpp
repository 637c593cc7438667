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
    CMorvekMatrix world = matrix;
    collector.Traverse(this, world, nullptr);
    collection.SetDefaultMaterial(dynamic_cast<CMorvekMaterial*>(Materials(0)));
}

} // namespace Morvek
