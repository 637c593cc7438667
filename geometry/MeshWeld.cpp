#include "geometry/MeshWeld.h"

#include "geometry/MeshFaces.h"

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

std::uint32_t MixWord(std::uint32_t hash, std::uint32_t word)
{
    word *= 0xcc9e2d51u;
    word = std::rotl(word, 15);
    word *= 0x1b873593u;
    hash ^= word;
    hash = std::rotl(hash, 13);
    return hash * 5u + 0xe6546b64u;
}

std::uint32_t FinishHash(std::uint32_t hash)
{
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    return hash;
}

bool IsNaN(const Float3& value)
{
    return value.x != value.x || value.y != value.y || value.z != value.z;
}

std::uint32_t MixFloat3(std::uint32_t hash, const Float3& value)
{
    hash = MixWord(hash, CanonicalBits(value.x));
    hash = MixWord(hash, CanonicalBits(value.y));
    return MixWord(hash, CanonicalBits(value.z));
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
        std::uint32_t hash = MixFloat3(0x9747b28cu, m_positions[v]);
        if constexpr (kWithNormals)
        {
            hash = MixFloat3(hash, m_normals[v]);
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

// Gives every vertex the class of the first vertex with its key, classes numbered in order of first occurrence, and
// records each class's representative (its first vertex). A key with NaN starts a class of its own. table holds at
// least HashTableSize(vertex_count) entries, all kNoVertex.
template <bool kWithNormals>
std::uint32_t ClassifyVertices(std::span<std::uint32_t> class_of_vertex, std::uint32_t* representatives,
                               std::vector<std::uint32_t>& table, const VertexKeys<kWithNormals>& keys,
                               std::size_t vertex_count)
{
    const std::size_t mask = table.size() - 1;
    // The table is far larger than the caches and its lookups are independent, so buckets are hashed and fetched
    // kLookAhead vertices early; the ring holds the buckets of the vertices in between.
    constexpr std::size_t kLookAhead = 16;
    std::size_t ahead[kLookAhead] = {};
    const auto fetch = [&](std::size_t v)
    {
        const std::size_t bucket = keys.Hash(std::uint32_t(v)) & mask;
        ahead[v % kLookAhead] = bucket;
        __builtin_prefetch(table.data() + bucket);
    };
    for (std::size_t v = 0; v < std::min(kLookAhead, vertex_count); ++v)
    {
        fetch(v);
    }
    std::uint32_t class_count = 0;
    for (std::uint32_t v = 0; v < vertex_count; ++v)
    {
        std::size_t bucket = ahead[v % kLookAhead];
        if (v + kLookAhead < vertex_count)
        {
            fetch(v + kLookAhead);
        }
        if (keys.HasNaN(v))
        {
            representatives[class_count] = v;
            class_of_vertex[v] = class_count++;
            continue;
        }
        // Triangular probing visits every bucket of a power-of-two table, and the table is never full.
        for (std::size_t probe = 1;; ++probe)
        {
            const std::uint32_t occupant = table[bucket];
            if (occupant == kNoVertex)
            {
                table[bucket] = v;
                representatives[class_count] = v;
                class_of_vertex[v] = class_count++;
                break;
            }
            if (keys.Equal(occupant, v))
            {
                class_of_vertex[v] = class_of_vertex[occupant];
                break;
            }
            bucket = (bucket + probe) & mask;
        }
    }
    return class_count;
}

// Ranks the classes in descending key order with a stable LSD radix sort on 16-bit digits; passes whose digit is
// the same for every class are skipped. Stability keeps ties (NaN keys only) in class order, which is vertex order.
// The sort works in scratch (the spent hash table, whose pages are already touched, when it is large enough) and
// returns the rank of each class, which lives there too.
template <bool kWithNormals>
const std::uint32_t* RankClasses(std::vector<std::uint32_t>& scratch, const std::uint32_t* representatives,
                                 std::uint32_t class_count, const VertexKeys<kWithNormals>& keys)
{
    constexpr std::size_t kWordCount = VertexKeys<kWithNormals>::kWordCount;
    const std::size_t needed = (kWordCount + 2) * std::size_t(class_count);
    if (scratch.size() < needed)
    {
        scratch.assign(needed, 0);
    }
    std::uint32_t* words = scratch.data();
    std::uint32_t* order = words + kWordCount * class_count;
    std::uint32_t* sorted = order + class_count;
    for (std::uint32_t c = 0; c < class_count; ++c)
    {
        for (std::size_t w = 0; w < kWordCount; ++w)
        {
            words[w * class_count + c] = DescendingSortWord(keys.Word(representatives[c], w));
        }
    }
    std::iota(order, order + class_count, 0u);
    std::vector<std::uint32_t> buckets(std::size_t{1} << 16);
    for (std::size_t w = kWordCount; w-- > 0;)
    {
        const std::uint32_t* word = words + w * class_count;
        for (const unsigned shift : {0u, 16u})
        {
            std::fill(buckets.begin(), buckets.end(), 0u);
            for (std::uint32_t c = 0; c < class_count; ++c)
            {
                ++buckets[(word[c] >> shift) & 0xffffu];
            }
            if (buckets[(word[0] >> shift) & 0xffffu] == class_count)
            {
                continue;
            }
            std::exclusive_scan(buckets.begin(), buckets.end(), buckets.begin(), 0u);
            for (std::uint32_t i = 0; i < class_count; ++i)
            {
                const std::uint32_t c = order[i];
                sorted[buckets[(word[c] >> shift) & 0xffffu]++] = c;
            }
            std::swap(order, sorted);
        }
    }
    // The buffer no longer needed for sorting receives each class's rank.
    for (std::uint32_t rank = 0; rank < class_count; ++rank)
    {
        sorted[order[rank]] = rank;
    }
    return sorted;
}

template <bool kWithNormals>
void Weld(std::span<std::uint32_t> remap, std::size_t& unique_count, std::span<const Float3> positions,
          std::span<const Float3> normals)
{
    const std::size_t vertex_count = positions.size();
    const VertexKeys<kWithNormals> keys(positions.data(), normals.data());
    std::vector<std::uint32_t> scratch(HashTableSize(vertex_count), kNoVertex);
    auto representatives = std::make_unique_for_overwrite<std::uint32_t[]>(vertex_count);
    const std::uint32_t class_count = ClassifyVertices(remap, representatives.get(), scratch, keys, vertex_count);
    unique_count = class_count;
    // With every key distinct, classes were numbered in vertex order, so remap is already the identity.
    if (class_count == vertex_count)
    {
        return;
    }
    const std::uint32_t* rank_of_class = RankClasses(scratch, representatives.get(), class_count, keys);
    for (std::size_t v = 0; v < vertex_count; ++v)
    {
        remap[v] = rank_of_class[remap[v]];
    }
}

} // namespace

bool GenerateWeldRemap(std::span<std::uint32_t> remap, std::size_t& unique_count, std::span<const Float3> positions,
                       std::span<const Float3> normals)
{
    const std::size_t vertex_count = positions.size();
    if (remap.size() < vertex_count || vertex_count > kMaxVertexCount ||
        (!normals.empty() && normals.size() != vertex_count))
    {
        return false;
    }
    if (vertex_count == 0)
    {
        unique_count = 0;
        return true;
    }
    if (normals.empty())
    {
        Weld<false>(remap, unique_count, positions, normals);
    }
    else
    {
        Weld<true>(remap, unique_count, positions, normals);
    }
    return true;
}

} // namespace Morvek::Mesh
