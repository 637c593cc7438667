#include "appearance/CMorvekTablesCollection.h"

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekLightSource.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekUsedIndexesCache.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace Morvek
{

namespace
{

// The polygons table lists its used indices as sizes, which are the collection's 64-bit values here.
static_assert(std::is_same_v<std::size_t, std::uint64_t>);

// The size of the table, or with only_used the number of vertices the entry uses; 0 for a null or empty table.
template <class Table> std::uint64_t SizeOf(const Table* table, bool only_used, const std::vector<std::uint64_t>& used)
{
    if (table == nullptr || table->Size() == 0)
    {
        return 0;
    }
    return only_used ? used.size() : table->Size();
}

// Closes each cycle in the list Cycles answers.
constexpr std::uint64_t kCycleEnd = UINT64_MAX;

// The cycles of the permutation (entry k takes the one at positions[k]) that move something, one after the other,
// each as its first index, the index its entry comes from, and so on, then kCycleEnd; positions is used up. Each
// list then follows the cycles in order, so that its loads do not wait on one another.
std::vector<std::uint64_t> Cycles(std::vector<std::uint64_t>& positions)
{
    std::vector<std::uint64_t> cycles;
    // A cycle that moves anything has two entries at least.
    cycles.reserve(positions.size() + positions.size() / 2);
    for (std::uint64_t first = 0; first < positions.size(); ++first)
    {
        if (positions[first] == first)
        {
            continue;
        }
        cycles.push_back(first);
        std::uint64_t at = first;
        while (positions[at] != first)
        {
            const std::uint64_t from = positions[at];
            positions[at] = at;
            cycles.push_back(from);
            at = from;
        }
        positions[at] = at;
        cycles.push_back(kCycleEnd);
    }
    return cycles;
}

// The entries of list moved in place along the cycles, so that sorting takes no second copy of a list.
template <class T> void Permute(std::vector<T>& list, const std::vector<std::uint64_t>& cycles)
{
    for (std::size_t c = 0; c < cycles.size(); ++c)
    {
        std::uint64_t to = cycles[c];
        T saved = std::move(list[to]);
        for (++c; cycles[c] != kCycleEnd; ++c)
        {
            list[to] = std::move(list[cycles[c]]);
            to = cycles[c];
        }
        list[to] = std::move(saved);
    }
}

} // namespace

CMorvekTablesCollection::CMorvekTablesCollection()
{
    Initialize();
}

CMorvekTablesCollection::CMorvekTablesCollection(const CMorvekTablesCollection& other) = default;

CMorvekTablesCollection::CMorvekTablesCollection(CMorvekTablesCollection&& other) noexcept = default;

CMorvekTablesCollection& CMorvekTablesCollection::operator=(const CMorvekTablesCollection& other) = default;

CMorvekTablesCollection& CMorvekTablesCollection::operator=(CMorvekTablesCollection&& other) noexcept = default;

CMorvekTablesCollection::~CMorvekTablesCollection() = default;

void CMorvekTablesCollection::Initialize()
{
    materials.push_back(nullptr);
    materialIndexMap.emplace(nullptr, 0);
}

void CMorvekTablesCollection::Destroy()
{
    worldMatrices.clear();
    materials.clear();
    materialIndexes.clear();
    geometries.clear();
    textureTables.clear();
    vertexTables.clear();
    normalTables.clear();
    polygonTables.clear();
    objects.clear();
    lightSourceNodes.clear();
    lights.clear();
    lightMatrices.clear();
    decals.clear();
    usedIndexes.clear();
    objectIndexMap.clear();
    materialIndexMap.clear();
    lightSet.clear();
    decalSet.clear();
}

void CMorvekTablesCollection::Reset()
{
    Destroy();
    Initialize();
}

std::uint64_t CMorvekTablesCollection::Add(CMorvek3DObject* object, const CMorvekMatrix& world)
{
    CMorvekUsedIndexesCache cache(usedIndexes);
    return Add(object, world, cache, nullptr);
}

std::uint64_t CMorvekTablesCollection::Add(CMorvek3DObject* object, const CMorvekMatrix& world,
                                           CMorvekUsedIndexesCache& cache, ObjectEntry* last)
{
    if (object == nullptr)
    {
        return 0;
    }
    CMorvekDecal* decal = object->Decal(0);
    CMorvekMaterial* material = object->Material();
    CMorvekGeometry* geometry = object->Geometry();
    CMorvekPolygonsTable* polygons = geometry != nullptr ? geometry->PolygonsTable() : nullptr;

    usedIndexes.push_back(polygons != nullptr ? cache.ListOf(*polygons, usedIndexes) : CMorvekUsedIndexLists::kNone);
    worldMatrices.push_back(world);
    geometries.push_back(geometry);
    textureTables.push_back(object->TextureCoordinatesTable(TextureDiffuse));
    vertexTables.push_back(geometry != nullptr ? geometry->VerticiesTable() : nullptr);
    normalTables.push_back(geometry != nullptr ? geometry->VerticiesNormalsTable() : nullptr);
    polygonTables.push_back(polygons);
    auto [material_entry, new_material] = materialIndexMap.try_emplace(material, materials.size());
    if (new_material)
    {
        materials.push_back(material);
    }
    materialIndexes.push_back(material_entry->second);
    if (decal != nullptr && decalSet.insert(decal).second)
    {
        decals.push_back(decal);
    }
    const std::uint64_t index = materialIndexes.size() - 1;
    // Objects are mostly met in the order they were made, which is mostly the order of their addresses: the place
    // just after the walk's last entry then takes the object without a descent through a map that outgrows the
    // caches.
    const ObjectEntry hint = last != nullptr && *last != objectIndexMap.end() ? std::next(*last) : objectIndexMap.end();
    const ObjectEntry entry = objectIndexMap.insert_or_assign(hint, object, index);
    if (last != nullptr)
    {
        *last = entry;
    }
    objects.push_back(object);
    return index;
}

std::uint64_t CMorvekTablesCollection::Add(CMorvekLightSource* source, const CMorvekMatrix& world)
{
    if (source == nullptr)
    {
        return 0;
    }
    lightMatrices.push_back(world);
    lightSourceNodes.push_back(source);
    CMorvekLight* light = source->Light();
    if (light != nullptr && lightSet.insert(light).second)
    {
        lights.push_back(light);
    }
    return lightSourceNodes.size() - 1;
}

std::unique_ptr<std::vector<std::uint64_t>> CMorvekTablesCollection::TablesSizes(enumEntityType type,
                                                                                 bool only_used) const
{
    auto sizes = std::make_unique<std::vector<std::uint64_t>>();
    const std::size_t count = materialIndexes.size();
    if (type != ENTITY_VERTICES_TABLE && type != ENTITY_VERTICES_NORMALS_TABLE &&
        type != ENTITY_TEXTURE_COORDINATES_TABLE && type != ENTITY_POLYGONS_TABLE)
    {
        return sizes;
    }
    sizes->reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        switch (type)
        {
        case ENTITY_VERTICES_TABLE:
            sizes->push_back(SizeOf(vertexTables[i], only_used, usedIndexes[i]));
            break;
        case ENTITY_VERTICES_NORMALS_TABLE:
            sizes->push_back(SizeOf(normalTables[i], only_used, usedIndexes[i]));
            break;
        case ENTITY_TEXTURE_COORDINATES_TABLE:
            sizes->push_back(SizeOf(textureTables[i], only_used, usedIndexes[i]));
            break;
        default:
            sizes->push_back(SizeOf(polygonTables[i], false, usedIndexes[i]));
            break;
        }
    }
    return sizes;
}

void CMorvekTablesCollection::SetDefaultMaterial(CMorvekMaterial* material)
{
    materials[0] = material;
}

bool CMorvekTablesCollection::HasVisibleVerticies() const
{
    return std::any_of(vertexTables.begin(), vertexTables.end(),
                       [](const CMorvekVerticiesTable* table) { return table != nullptr && table->Size() > 0; });
}

void CMorvekTablesCollection::SortByMaterial()
{
    // A counting sort: the indexes are bounded (by the number of materials, unless a caller changed the lists),
    // and equal ones keep their order.
    const std::size_t count = materialIndexes.size();
    if (count == 0)
    {
        return;
    }
    const std::uint64_t largest = *std::max_element(materialIndexes.begin(), materialIndexes.end());
    std::vector<std::uint64_t> offsets(largest + 2, 0);
    for (const std::uint64_t material : materialIndexes)
    {
        ++offsets[material + 1];
    }
    for (std::size_t m = 1; m < offsets.size(); ++m)
    {
        offsets[m] += offsets[m - 1];
    }
    // positions[k] is the old entry that moves to k; new_position[i] is where old entry i goes.
    std::vector<std::uint64_t> positions(count);
    std::vector<std::uint64_t> new_position(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint64_t k = offsets[materialIndexes[i]]++;
        positions[k] = i;
        new_position[i] = k;
    }
    const std::vector<std::uint64_t> cycles = Cycles(positions);
    Permute(worldMatrices, cycles);
    Permute(materialIndexes, cycles);
    Permute(geometries, cycles);
    Permute(textureTables, cycles);
    Permute(vertexTables, cycles);
    Permute(normalTables, cycles);
    Permute(polygonTables, cycles);
    Permute(usedIndexes.m_entries, cycles);
    for (auto& [object, index] : objectIndexMap)
    {
        index = new_position[index];
    }
}

std::uint64_t CMorvekTablesCollection::IndexOf(std::uint64_t value, const std::vector<std::uint64_t>& sorted)
{
    return static_cast<std::uint64_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

} // namespace Morvek
