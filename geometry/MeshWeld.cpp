#include "geometry/MeshWeld.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshWorkspace.h"
#include "platform/system/CacheRequest.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace Morvek::Mesh
{

namespace
{

// +0 and -0 compare equal, so they must hash and sort alike.
std::uint32_t CanonicalBits(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    return (bits << 1) == 0 ? 0 : bits;
}

// Unsigned image of a float whose ascending order is the float's descending order (NaN beyond the infinities).
std::uint32_t DescendingSortWord(float value)
{
    const std::uint32_t bits = CanonicalBits(value);
    const std::uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
    return ~ascending;
}

bool IsNaN(const Float3& value)
{
    return value.x != value.x || value.y != value.y || value.z != value.z;
}

// A cheap hash of the key's words: a product per word, then a final mix so that the low bits pick the bucket. Keys
// crafted to collide cost only the bounded probes of the hash pass (see HashClasses) before the sort takes over.
constexpr std::uint32_t kWordFactors[6] = {0x9e3779b1u, 0x85ebca77u, 0xc2b2ae3du,
                                           0x27d4eb2fu, 0x165667b1u, 0xd3a2646du};

inline std::uint32_t MixFloat3(std::uint32_t hash, const Float3& value, const std::uint32_t* factors)
{
    return hash ^ CanonicalBits(value.x) * factors[0] ^ CanonicalBits(value.y) * factors[1] ^
           CanonicalBits(value.z) * factors[2];
}

inline std::uint32_t FinishHash(std::uint32_t hash)
{
    hash ^= hash >> 15;
    hash *= 0x2c1b3c6du;
    return hash ^ (hash >> 12);
}

float Component(const Float3& value, std::size_t axis)
{
    return axis == 0 ? value.x : axis == 1 ? value.y : value.z;
}

// The welding key of a vertex: its position, and its normal when kWithNormals.
template <bool kWithNormals> class VertexKeys
{
public:
    static constexpr std::size_t kWordCount = kWithNormals ? 6 : 3;

    VertexKeys(const Float3* positions, const Float3* normals) : m_positions(positions), m_normals(normals) {}

    bool HasNaN(std::uint32_t v) const
    {
        if constexpr (kWithNormals)
        {
            return IsNaN(m_positions[v]) || IsNaN(m_normals[v]);
        }
        return IsNaN(m_positions[v]);
    }

    std::uint32_t Hash(std::uint32_t v) const
    {
        std::uint32_t hash = MixFloat3(0, m_positions[v], kWordFactors);
        if constexpr (kWithNormals)
        {
            hash = MixFloat3(hash, m_normals[v], kWordFactors + 3);
        }
        return FinishHash(hash);
    }

    bool Equal(std::uint32_t a, std::uint32_t b) const
    {
        if constexpr (kWithNormals)
        {
            return m_positions[a] == m_positions[b] && m_normals[a] == m_normals[b];
        }
        return m_positions[a] == m_positions[b];
    }

    float Word(std::uint32_t v, std::size_t word) const
    {
        return word < 3 ? Component(m_positions[v], word) : Component(m_normals[v], word - 3);
    }

private:
    const Float3* m_positions;
    const Float3* m_normals;
};

std::size_t HashTableSize(std::size_t count)
{
    std::size_t size = 16;
    while (size < count + count / 4)
    {
        size *= 2;
    }
    return size;
}

// Probes beyond the first per vertex that the hash pass may spend in all before it gives up on the table: keys
// that crowd the buckets (crafted against the hash) then cost a bounded pass, and the sort takes over.
constexpr std::size_t kProbeBudgetPerVertex = 8;
constexpr std::size_t kProbeBudgetMinimum = 1024;

// The vertices a weld classifies: all of them in order, or those listed.
class WeldedVertices
{
public:
    explicit WeldedVertices(std::size_t count) : m_count(count) {}
    explicit WeldedVertices(std::span<const std::uint32_t> listed) : m_listed(listed.data()), m_count(listed.size()) {}

    std::size_t Count() const { return m_count; }
    std::uint32_t operator[](std::size_t i) const { return m_listed != nullptr ? m_listed[i] : std::uint32_t(i); }

private:
    const std::uint32_t* m_listed = nullptr;
    std::size_t m_count;
};

// The buckets that HashClasses finds the classes in: each empty or holding the first vertex of a key. The table
// starts at half the size the vertices could need and doubles when the classes fill three quarters of it: meshes
// whose corners share their vertices fill it, soups of a vertex per corner use a sixth of it. It is never full, and
// triangular probing visits every bucket of a power-of-two table.
template <bool kWithNormals> class ClassBuckets
{
public:
    ClassBuckets(std::span<std::uint32_t> room, const VertexKeys<kWithNormals>& keys, std::size_t count)
        : m_room(room), m_keys(keys), m_budget(kProbeBudgetPerVertex * count + kProbeBudgetMinimum)
    {
        Resize(std::min(room.size(), HashTableSize(count / 2)));
    }

    // Puts v in its bucket or finds the vertex of its key there: the occupant, or kNoVertex when v went in. False
    // when the probes run over their budget.
    bool Place(std::uint32_t v, std::uint32_t hash, std::uint32_t& occupant)
    {
        std::size_t bucket = hash & m_mask;
        for (std::size_t probe = 1;; ++probe)
        {
            occupant = m_table[bucket];
            if (occupant == kNoVertex)
            {
                m_table[bucket] = v;
                return true;
            }
            if (m_keys.Equal(occupant, v))
            {
                return true;
            }
            if (--m_budget == 0)
            {
                return false;
            }
            bucket = (bucket + probe) & m_mask;
        }
    }

    // Doubles the table when the classes fill three quarters of it and there is room, placing the representatives
    // of the classes anew. False when the probes run over their budget.
    bool GrowFor(std::span<const std::uint32_t> representatives)
    {
        if (4 * representatives.size() < 3 * m_table.size() || m_table.size() >= m_room.size())
        {
            return true;
        }
        Resize(m_table.size() * 2);
        std::uint32_t occupant = kNoVertex;
        for (const std::uint32_t representative : representatives)
        {
            if (!m_keys.HasNaN(representative) && !Place(representative, m_keys.Hash(representative), occupant))
            {
                return false;
            }
        }
        return true;
    }

    // Asks the caches for the bucket where a search for the hash starts, some vertices ahead of the search: a large
    // table's lookups miss the caches and are independent. Without it the weld of the million-triangle soup takes
    // 1.6 times as long (BM_Morvek_WeldRemap 132 against 86 ms, BM_Morvek_CornerWeld 99 against 61 ms).
    void RequestBucket(std::uint32_t hash) const { MorvekSystem::RequestCacheLine(&m_table[hash & m_mask]); }

private:
    void Resize(std::size_t size)
    {
        m_table = m_room.first(size);
        m_mask = size - 1;
        std::fill(m_table.begin(), m_table.end(), kNoVertex);
    }

    std::span<std::uint32_t> m_room;
    const VertexKeys<kWithNormals>& m_keys;
    std::size_t m_budget;
    std::span<std::uint32_t> m_table;
    std::size_t m_mask = 0;
};

// Gives every vertex the class of the first vertex with its key, classes numbered in order of first occurrence, and
// records each class's representative (its first vertex). A key with NaN starts a class of its own. False, with the
// outputs half written, when the probes run over their budget.
template <bool kWithNormals>
bool HashClasses(std::uint32_t* class_of_vertex, std::uint32_t* representatives, std::uint32_t& class_count,
                 std::span<std::uint32_t> room, const VertexKeys<kWithNormals>& keys, const WeldedVertices& vertices)
{
    const std::size_t count = vertices.Count();
    ClassBuckets<kWithNormals> buckets(room, keys, count);
    // How many vertices ahead a bucket is asked for.
    constexpr std::size_t kLookAhead = 16;
    class_count = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + kLookAhead < count)
        {
            buckets.RequestBucket(keys.Hash(vertices[i + kLookAhead]));
        }
        const std::uint32_t v = vertices[i];
        if (keys.HasNaN(v))
        {
            representatives[class_count] = v;
            class_of_vertex[v] = class_count++;
            continue;
        }
        std::uint32_t occupant = kNoVertex;
        if (!buckets.GrowFor({representatives, class_count}) || !buckets.Place(v, keys.Hash(v), occupant))
        {
            return false;
        }
        if (occupant == kNoVertex)
        {
            representatives[class_count] = v;
            class_of_vertex[v] = class_count++;
        }
        else
        {
            class_of_vertex[v] = class_of_vertex[occupant];
        }
    }
    return true;
}

// A stable order of items by descending key of their vertices (LSD radix sort; passes whose digit is the same for
// every item are skipped), and a spare array of as many entries. Both live in the workspace's sort buffer.
struct SortedItems
{
    std::span<const std::uint32_t> order;
    std::span<std::uint32_t> spare;
};

template <bool kWithNormals, class VertexOfItem>
SortedItems SortByDescendingKey(const VertexKeys<kWithNormals>& keys, VertexOfItem vertex_of_item,
                                std::uint32_t item_count, MeshWorkspace& workspace)
{
    constexpr std::size_t kWordCount = VertexKeys<kWithNormals>::kWordCount;
    const std::span<std::uint32_t> scratch =
        workspace.Indices(MeshWorkspace::IndexRole::SortWords, (kWordCount + 2) * std::size_t(item_count));
    std::uint32_t* words = scratch.data();
    std::uint32_t* order = words + kWordCount * item_count;
    std::uint32_t* sorted = order + item_count;
    for (std::uint32_t i = 0; i < item_count; ++i)
    {
        const std::uint32_t v = vertex_of_item(i);
        for (std::size_t w = 0; w < kWordCount; ++w)
        {
            words[w * item_count + i] = DescendingSortWord(keys.Word(v, w));
        }
    }
    std::iota(order, order + item_count, 0u);
    // Digits as wide as the count makes worth it: clearing and scanning the buckets costs as much as a pass over
    // that many items. The counts of every digit of a word come from one pass over the items.
    const unsigned digit_bits = item_count <= (1u << 12) ? 8 : item_count <= (1u << 20) ? 11 : 16;
    const unsigned digit_count = (32 + digit_bits - 1) / digit_bits;
    const std::uint32_t digit_mask = (1u << digit_bits) - 1;
    const std::size_t bucket_count = std::size_t{1} << digit_bits;
    const std::span<std::uint32_t> buckets =
        workspace.Indices(MeshWorkspace::IndexRole::SortBuckets, digit_count * bucket_count);
    for (std::size_t w = kWordCount; w-- > 0;)
    {
        const std::uint32_t* word = words + w * item_count;
        std::fill(buckets.begin(), buckets.end(), 0u);
        for (std::uint32_t i = 0; i < item_count; ++i)
        {
            const std::uint32_t value = word[i];
            for (unsigned d = 0; d < digit_count; ++d)
            {
                ++buckets[d * bucket_count + ((value >> (d * digit_bits)) & digit_mask)];
            }
        }
        for (unsigned d = 0; d < digit_count; ++d)
        {
            const unsigned shift = d * digit_bits;
            const std::span<std::uint32_t> digit_buckets = buckets.subspan(d * bucket_count, bucket_count);
            if (digit_buckets[(word[0] >> shift) & digit_mask] == item_count)
            {
                continue;
            }
            std::exclusive_scan(digit_buckets.begin(), digit_buckets.end(), digit_buckets.begin(), 0u);
            for (std::uint32_t i = 0; i < item_count; ++i)
            {
                const std::uint32_t item = order[i];
                sorted[digit_buckets[(word[item] >> shift) & digit_mask]++] = item;
            }
            std::swap(order, sorted);
        }
    }
    return {std::span<const std::uint32_t>(order, item_count), std::span<std::uint32_t>(sorted, item_count)};
}

// What HashClasses gives, found by sorting the keys: runs of equal keys become classes, which are then numbered in
// order of first occurrence.
template <bool kWithNormals>
std::uint32_t SortClasses(std::uint32_t* class_of_vertex, std::uint32_t* representatives,
                          const VertexKeys<kWithNormals>& keys, const WeldedVertices& vertices,
                          MeshWorkspace& workspace)
{
    const auto count = std::uint32_t(vertices.Count());
    const SortedItems sorted = SortByDescendingKey(
        keys, [&vertices](std::uint32_t i) { return vertices[i]; }, count, workspace);
    std::uint32_t run_count = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t v = vertices[sorted.order[i]];
        // Equal keys sort next to each other; a key with NaN equals none.
        if (i == 0 || !keys.Equal(vertices[sorted.order[i - 1]], v))
        {
            ++run_count;
        }
        class_of_vertex[v] = run_count - 1;
    }
    const std::span<std::uint32_t> class_of_run = sorted.spare.first(run_count);
    std::fill(class_of_run.begin(), class_of_run.end(), kNoVertex);
    std::uint32_t class_count = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t v = vertices[i];
        std::uint32_t& class_index = class_of_run[class_of_vertex[v]];
        if (class_index == kNoVertex)
        {
            representatives[class_count] = v;
            class_index = class_count++;
        }
        class_of_vertex[v] = class_index;
    }
    return class_count;
}

// The representatives of up to count classes, in the workspace.
std::uint32_t* Representatives(MeshWorkspace& workspace, std::size_t count)
{
    return workspace.Indices(MeshWorkspace::IndexRole::WeldRepresentatives, count).data();
}

// The classes of the vertices (see HashClasses), with their representatives left in the workspace.
template <bool kWithNormals>
std::uint32_t Classify(std::uint32_t* class_of_vertex, const VertexKeys<kWithNormals>& keys,
                       const WeldedVertices& vertices, MeshWorkspace& workspace)
{
    const std::size_t count = vertices.Count();
    const std::span<std::uint32_t> room = workspace.Indices(MeshWorkspace::IndexRole::WeldTable, HashTableSize(count));
    std::uint32_t* representatives = Representatives(workspace, count);
    std::uint32_t class_count = 0;
    if (HashClasses(class_of_vertex, representatives, class_count, room, keys, vertices))
    {
        return class_count;
    }
    return SortClasses(class_of_vertex, representatives, keys, vertices, workspace);
}

template <bool kWithNormals>
void Weld(std::span<std::uint32_t> remap, std::size_t& unique_count, std::span<const Float3> positions,
          std::span<const Float3> normals, MeshWorkspace& workspace)
{
    const std::size_t vertex_count = positions.size();
    const VertexKeys<kWithNormals> keys(positions.data(), normals.data());
    const std::uint32_t class_count = Classify(remap.data(), keys, WeldedVertices(vertex_count), workspace);
    unique_count = class_count;
    // With every key distinct, classes were numbered in vertex order, so remap is already the identity.
    if (class_count == vertex_count)
    {
        return;
    }
    const std::uint32_t* representatives = Representatives(workspace, vertex_count);
    const SortedItems sorted = SortByDescendingKey(
        keys, [representatives](std::uint32_t c) { return representatives[c]; }, class_count, workspace);
    const std::span<std::uint32_t> rank_of_class = sorted.spare;
    for (std::uint32_t rank = 0; rank < class_count; ++rank)
    {
        rank_of_class[sorted.order[rank]] = rank;
    }
    for (std::size_t v = 0; v < vertex_count; ++v)
    {
        remap[v] = rank_of_class[remap[v]];
    }
}

template <bool kWithNormals>
std::size_t ClassifyNamed(std::span<std::uint32_t> class_of_vertex, std::span<const Float3> positions,
                          std::span<const Float3> normals, MeshWorkspace& workspace)
{
    const std::size_t vertex_count = positions.size();
    std::size_t named_count = 0;
    for (std::size_t v = 0; v < vertex_count; ++v)
    {
        named_count += class_of_vertex[v] != kNoVertex ? 1 : 0;
    }
    const VertexKeys<kWithNormals> keys(positions.data(), normals.data());
    // Every vertex named, as in most meshes: the list is the vertices in order.
    if (named_count == vertex_count)
    {
        return Classify(class_of_vertex.data(), keys, WeldedVertices(vertex_count), workspace);
    }
    const std::span<std::uint32_t> listed = workspace.Indices(MeshWorkspace::IndexRole::WeldVertices, named_count);
    std::size_t k = 0;
    for (std::uint32_t v = 0; v < vertex_count; ++v)
    {
        if (class_of_vertex[v] != kNoVertex)
        {
            listed[k++] = v;
        }
    }
    return Classify(class_of_vertex.data(), keys, WeldedVertices(listed), workspace);
}

// Normals that are all one value (no NaN) tell no two keys apart, as those of a fresh normals table: the weld then
// goes by position alone, with the same classes and the same order.
bool KeyNormalsMatter(std::span<const Float3> normals)
{
    if (normals.empty() || IsNaN(normals.front()))
    {
        return !normals.empty();
    }
    const Float3 first = normals.front();
    return std::any_of(normals.begin(), normals.end(),
                       [&first](const Float3& normal) { return !(normal == first) || IsNaN(normal); });
}

bool HasValidWeldInput(std::size_t room, std::span<const Float3> positions, std::span<const Float3> normals)
{
    return room >= positions.size() && positions.size() <= kMaxVertexCount &&
           (normals.empty() || normals.size() == positions.size());
}

} // namespace

bool GenerateWeldRemap(std::span<std::uint32_t> remap, std::size_t& unique_count, std::span<const Float3> positions,
                       std::span<const Float3> normals, MeshWorkspace& workspace)
{
    if (!HasValidWeldInput(remap.size(), positions, normals))
    {
        return false;
    }
    if (positions.empty())
    {
        unique_count = 0;
        return true;
    }
    if (!KeyNormalsMatter(normals))
    {
        Weld<false>(remap, unique_count, positions, normals, workspace);
    }
    else
    {
        Weld<true>(remap, unique_count, positions, normals, workspace);
    }
    return true;
}

bool GenerateNamedWeldClasses(std::span<std::uint32_t> class_of_vertex, std::size_t& class_count,
                              std::span<const Float3> positions, std::span<const Float3> normals,
                              MeshWorkspace& workspace)
{
    if (!HasValidWeldInput(class_of_vertex.size(), positions, normals))
    {
        return false;
    }
    class_count = KeyNormalsMatter(normals) ? ClassifyNamed<true>(class_of_vertex, positions, normals, workspace)
                                            : ClassifyNamed<false>(class_of_vertex, positions, normals, workspace);
    return true;
}

} // namespace Morvek::Mesh
