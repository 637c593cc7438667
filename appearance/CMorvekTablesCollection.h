#pragma once

#include "appearance/CMorvekUsedIndexLists.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Morvek
{

class CMorvek3DObject;
class CMorvekDecal;
class CMorvekGeometry;
class CMorvekLight;
class CMorvekLightSource;
class CMorvekMaterial;
class CMorvekPolygonsTable;
class CMorvekTextureCoordinatesTable;
class CMorvekUsedIndexesCache;
class CMorvekVerticiesNormalsTable;
class CMorvekVerticiesTable;

// A scene flattened into parallel lists for an exporter: entry i of every per-object list describes the i-th 3D
// object added (its world matrix, material index, geometry and tables, and the vertices its polygons use), beside
// the distinct materials, the light sources with their world matrices, the distinct lights and the distinct decals.
// CMorvekDocument::LoadIntoTablesCollection fills one.
//
// The collection owns its matrices and used-index lists; every other pointer names an entity its document owns,
// which the collection neither frees nor watches: it is valid while those entities live. Copies share the entity
// pointers and have lists of their own.
class MORVEK_EXPORT CMorvekTablesCollection
{
public:
    // Empty lists, with the default material's entry: materials is [null], and null maps to 0.
    CMorvekTablesCollection();
    CMorvekTablesCollection(const CMorvekTablesCollection& other);
    CMorvekTablesCollection(CMorvekTablesCollection&& other) noexcept;
    CMorvekTablesCollection& operator=(const CMorvekTablesCollection& other);
    CMorvekTablesCollection& operator=(CMorvekTablesCollection&& other) noexcept;
    ~CMorvekTablesCollection();

    // Appends the object's entry and answers its index: its geometry, diffuse table and the geometry's tables
    // (null where a reference names nothing of its class, deleted entities included), the vertices its polygons
    // use, a copy of the world matrix, and its material's index (0 for none), the material and its decal joining
    // their lists when new. The polygons table is triangulated first (once per table, in its document: quads
    // gain a triangle). An object added twice has two entries, and objectIndexMap names the later one. Null adds
    // nothing and answers 0.
    std::uint64_t Add(CMorvek3DObject* object, const CMorvekMatrix& world);
    // Appends the light source and a copy of its world matrix, its light joining the lights when new; answers
    // its index, 0 for null (which adds nothing).
    std::uint64_t Add(CMorvekLightSource* source, const CMorvekMatrix& world);
    // As newly made.
    void Reset();
    // One size per entry, in entry order: for ENTITY_VERTICES_TABLE, ENTITY_VERTICES_NORMALS_TABLE and
    // ENTITY_TEXTURE_COORDINATES_TABLE the table's size, or with only_used the length of the entry's used
    // indices, and 0 for a null or empty table; for ENTITY_POLYGONS_TABLE the polygon count (only_used does not
    // matter). Empty for any other type.
    std::unique_ptr<std::vector<std::uint64_t>> TablesSizes(enumEntityType type, bool only_used) const;
    // Entry 0 of materials.
    void SetDefaultMaterial(CMorvekMaterial* material);
    // Whether an entry's vertices table holds a vertex.
    bool HasVisibleVerticies() const;
    // Orders the entries by material index, keeping the order of entries with equal indexes, and renumbers
    // objectIndexMap; objects and the distinct lists stay as they are.
    void SortByMaterial();
    // The position of the first element of the ascending list that is not below value; the list's length when
    // there is none.
    static std::uint64_t IndexOf(std::uint64_t value, const std::vector<std::uint64_t>& sorted);

    // Per object, in entry order.
    std::vector<CMorvekMatrix> worldMatrices;
    // Distinct; entry 0 is the default material, null until set.
    std::vector<CMorvekMaterial*> materials;
    std::vector<std::uint64_t> materialIndexes;
    std::vector<CMorvekGeometry*> geometries;
    std::vector<CMorvekTextureCoordinatesTable*> textureTables;
    std::vector<CMorvekVerticiesTable*> vertexTables;
    std::vector<CMorvekVerticiesNormalsTable*> normalTables;
    std::vector<CMorvekPolygonsTable*> polygonTables;
    // In order of addition, whatever the order of the entries.
    std::vector<CMorvek3DObject*> objects;
    // Per light source, and the distinct lights they place.
    std::vector<CMorvekLightSource*> lightSourceNodes;
    std::vector<CMorvekLight*> lights;
    std::vector<CMorvekMatrix> lightMatrices;
    // Distinct.
    std::vector<CMorvekDecal*> decals;
    // Per object: the sorted distinct vertex indices its polygons use; empty without polygons table.
    CMorvekUsedIndexLists usedIndexes;
    // The object's entry, the material's index in materials (null maps to 0), and what the distinct lists hold.
    std::map<CMorvek3DObject*, std::uint64_t> objectIndexMap;
    std::map<CMorvekMaterial*, std::uint64_t> materialIndexMap;
    std::set<CMorvekLight*> lightSet;
    std::set<CMorvekDecal*> decalSet;

private:
    friend class CMorvekTablesCollector;

    using ObjectEntry = std::map<CMorvek3DObject*, std::uint64_t>::iterator;

    // Add, taking the used indices of a polygons table met before from the cache. A walk adding many objects
    // passes the entry of objectIndexMap it made last (end() before the first), which is then moved on.
    std::uint64_t Add(CMorvek3DObject* object, const CMorvekMatrix& world, CMorvekUsedIndexesCache& cache,
                      ObjectEntry* last);
    // The default material's entry into empty lists.
    void Initialize();
    // Empties every list and map, the default material's entry too.
    void Destroy();
};

} // namespace Morvek
