#pragma once

#include "appearance/CMorvekTablesCollection.h"
#include "appearance/CMorvekUsedIndexesCache.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekNodeVisitor.h"

#include <vector>

namespace Morvek
{

// The walk behind CMorvekDocument::LoadIntoTablesCollection: adds every 3D object it reaches to the collection
// with the object's world matrix, once per placement. Null nodes, nodes without identifier, deleted and hidden
// ones are left out with their subtrees. Given a list of collections, an object carrying a live decal goes alone
// into a new collection appended to the list (its children go on as any others); the new collections keep a null
// default material. The used indices of a polygons table are computed once per walk, however many objects use it.
class MORVEK_EXPORT CMorvekTablesCollector : public CMorvekNodeVisitor
{
public:
    // collections may be null; the collection must not be one of its elements, since appending may move them.
    CMorvekTablesCollector(CMorvekTablesCollection& collection, std::vector<CMorvekTablesCollection>* collections);
    // Collects into the same collections, with a fresh cache.
    CMorvekTablesCollector(const CMorvekTablesCollector& other);

    // False for a node left out; true otherwise, after adding a 3D object or a light source.
    bool Apply(CMorvekSceneNode* node, CMorvekMatrix& world, CMorvekSceneNode* parent) override;
    // Room in the collection and the cache for count more objects (with a polygons table each), so that a walk
    // that knows about how many it adds grows neither as it goes: those of a large scene are large enough that
    // every growth is mapped afresh.
    void Reserve(std::size_t count);

private:
    CMorvekTablesCollection* m_collection;
    std::vector<CMorvekTablesCollection>* m_collections;
    CMorvekUsedIndexesCache m_usedIndexes;
};

} // namespace Morvek
