#pragma once

#include "appearance/CMorvekTablesCollection.h"
#include "appearance/CMorvekUsedIndexesCache.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekNodeVisitor.h"
#include "scenegraph/SceneWalk.h"

#include <cstddef>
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

    // False for a node left out; true otherwise, after adding a 3D object (or, while deferring, noting it).
    bool Apply(CMorvekSceneNode* node, CMorvekMatrix& world, CMorvekSceneNode* parent) override;

    // Scenes of many objects outgrow the caches, and an object's entry is reached through its geometry and its
    // polygons table. While deferring, Apply only notes each object reached (a light source and the collection
    // of an object with a decal are added at once); AddDeferred then adds the objects noted in the same order,
    // asking the caches ahead for what the entries of the objects that follow read.
    void Defer();
    void AddDeferred();

private:
    struct Deferred
    {
        CMorvek3DObject* object;
        CMorvekMatrix world;
        // The position of the object's collection in the list; past its end for the collection itself.
        std::size_t target;
    };

    CMorvekTablesCollection* m_collection;
    std::vector<CMorvekTablesCollection>* m_collections;
    CMorvekUsedIndexesCache m_usedIndexes;
    bool m_deferring;
    // Room kept from one walk to the next.
    ScratchVector<Deferred> m_deferred;
};

} // namespace Morvek
