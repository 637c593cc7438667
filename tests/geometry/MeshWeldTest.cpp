#include "geometry/MeshWeld.h"

#include "MeshLiterals.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshWorkspace.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace
{

using Morvek::Mesh::Float3;

struct WeldResult
{
    bool ok = false;
    std::size_t unique_count = 0;
    std::vector<std::uint32_t> remap;
};

WeldResult Weld(const std::vector<Float3>& positions, const std::vector<Float3>& normals = {})
{
    WeldResult result;
    result.remap.assign(positions.size(), 777);
    Morvek::Mesh::MeshWorkspace workspace;
    result.ok = Morvek::Mesh::GenerateWeldRemap(result.remap, result.unique_count, positions, normals, workspace);
    return result;
}

TEST(MeshWeld, SharedCornersGetOneIndexNumberedInDescendingKeyOrder)
{
    // -0 equals +0, and negative coordinates sort after positive ones.
    const std::vector<Float3> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0f, 0, 0},
                                        {1, 0, 0}, {0, 0, 1}, {-1, 5, 5}};
    const WeldResult weld = Weld(positions);
    ASSERT_TRUE(weld.ok);
    EXPECT_EQ(weld.unique_count, 5u);
    EXPECT_EQ(weld.remap, (std::vector<std::uint32_t>{3, 0, 1, 3, 0, 2, 4}));
}

TEST(MeshWeld, DistinctKeysKeepTheOriginalNumbering)
{
    // Ascending positions would be renumbered backwards if anything merged.
    const WeldResult weld = Weld({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ASSERT_TRUE(weld.ok);
    EXPECT_EQ(weld.unique_count, 3u);
    EXPECT_EQ(weld.remap, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(MeshWeld, NaNPositionsNeverMerge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Float3> positions{{nan, 0, 0}, {2, 0, 0}, {nan, 0, 0}, {2, 0, 0}, {0, nan, 0}};
    const WeldResult weld = Weld(positions);
    ASSERT_TRUE(weld.ok);
    EXPECT_EQ(weld.unique_count, 4u);
    EXPECT_EQ(weld.remap[1], weld.remap[3]);
    EXPECT_NE(weld.remap[0], weld.remap[2]);
    // NaN keys are still ordered, so every index is used once.
    std::vector<bool> used(weld.unique_count, false);
    for (const std::uint32_t index : weld.remap)
    {
        ASSERT_LT(index, weld.unique_count);
        used[index] = true;
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 4);
}

TEST(MeshWeld, NormalsInTheKeyKeepDifferentlyLitCornersApart)
{
    const std::vector<Float3> positions{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const std::vector<Float3> normals{{0, 0, 1}, {0, 1, 0}, {0, 0, 1}};
    const WeldResult with_normals = Weld(positions, normals);
    ASSERT_TRUE(with_normals.ok);
    EXPECT_EQ(with_normals.unique_count, 2u);
    // The normal (0, 1, 0) is the larger key.
    EXPECT_EQ(with_normals.remap, (std::vector<std::uint32_t>{1, 0, 1}));
    const WeldResult positions_only = Weld(positions);
    EXPECT_EQ(positions_only.unique_count, 1u);
}

TEST(MeshWeld, RefusesWrongRoomOrNormalsCountAndAcceptsEmpty)
{
    const std::vector<Float3> positions{{0, 0, 0}, {0, 0, 0}};
    std::vector<std::uint32_t> short_remap(1, 777);
    std::size_t unique_count = 99;
    Morvek::Mesh::MeshWorkspace workspace;
    EXPECT_FALSE(Morvek::Mesh::GenerateWeldRemap(short_remap, unique_count, positions, {}, workspace));
    EXPECT_EQ(short_remap[0], 777u);
    EXPECT_EQ(unique_count, 99u);
    EXPECT_FALSE(Weld(positions, {{0, 0, 1}}).ok);
    const WeldResult empty = Weld({});
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.unique_count, 0u);
}

// Against a plain ordered map on many keys whose bits differ in every 16-bit digit, signs and zeros included.
TEST(MeshWeld, MatchesAnOrderedMapOnRandomKeys)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick_key(0, 299);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    std::vector<Float3> keys;
    for (int k = 0; k < 300; ++k)
    {
        // Every third key repeats the previous one's x so that later components decide.
        const float x = k % 3 == 0 || keys.empty() ? coordinate(random) : keys.back().x;
        keys.push_back({x, k % 7 == 0 ? 0.0f : coordinate(random), coordinate(random)});
    }
    std::vector<Float3> positions;
    for (int v = 0; v < 3000; ++v)
    {
        positions.push_back(keys[std::size_t(pick_key(random))]);
    }
    const WeldResult weld = Weld(positions);
    ASSERT_TRUE(weld.ok);

    const auto greater = [](const Float3& a, const Float3& b)
    { return std::tie(a.x, a.y, a.z) > std::tie(b.x, b.y, b.z); };
    std::map<Float3, std::uint32_t, decltype(greater)> rank(greater);
    for (const Float3& position : positions)
    {
        rank.emplace(position, 0);
    }
    std::uint32_t next = 0;
    for (auto& entry : rank)
    {
        entry.second = next++;
    }
    ASSERT_EQ(weld.unique_count, rank.size());
    for (std::size_t v = 0; v < positions.size(); ++v)
    {
        ASSERT_EQ(weld.remap[v], rank.at(positions[v])) << "vertex " << v;
    }
}

// The inverse of an odd number modulo 2^32, by Newton's iteration.
std::uint32_t OddInverse(std::uint32_t odd)
{
    std::uint32_t inverse = odd;
    for (int step = 0; step < 5; ++step)
    {
        inverse *= 2u - odd * inverse;
    }
    return inverse;
}

// Positions crafted against the weld's hash (a product per key word, xor-ed, then a final mix): the xor of the
// products is the same for all of them, so every key, with or without a shared normal after it, lands in one bucket
// of any table. Without a bound on the probes each insertion walks all keys before it.
std::vector<Float3> CraftedCollidingPositions(std::size_t count)
{
    constexpr std::uint32_t kFactors[3] = {0x9e3779b1u, 0x85ebca77u, 0xc2b2ae3du};
    std::vector<Float3> positions;
    positions.reserve(count);
    for (std::uint32_t i = 0; positions.size() < count; ++i)
    {
        const float x = float(i % 1024) + 1.0f;
        const float y = float(i / 1024) + 1.0f;
        const std::uint32_t rest =
            std::bit_cast<std::uint32_t>(x) * kFactors[0] ^ std::bit_cast<std::uint32_t>(y) * kFactors[1];
        const std::uint32_t z_bits = (0x5a5a5a5au ^ rest) * OddInverse(kFactors[2]);
        const float z = std::bit_cast<float>(z_bits);
        // A NaN is never hashed, and -0 hashes as +0.
        if (z != z || z_bits == 0x80000000u)
        {
            continue;
        }
        positions.push_back({x, y, z});
    }
    return positions;
}

// Half a million crafted keys, each twice: the hash pass gives way to the sort, whose classes and ranks are those
// the hash pass gives, and it does so in linear time (a quadratic pass does not finish within the test's time).
TEST(MeshWeld, KeysCraftedToCollideWeldLikeAnyOthers)
{
    const std::size_t key_count = 500000;
    std::vector<Float3> positions = CraftedCollidingPositions(key_count);
    positions.insert(positions.end(), positions.begin(), positions.end());
    const std::vector<Float3> normals(positions.size(), Float3{0, 1, 0});
    for (const bool with_normals : {false, true})
    {
        const WeldResult weld = with_normals ? Weld(positions, normals) : Weld(positions);
        ASSERT_TRUE(weld.ok);
        ASSERT_EQ(weld.unique_count, key_count);
        std::vector<Float3> key_of_rank(key_count);
        for (std::size_t v = 0; v < key_count; ++v)
        {
            ASSERT_EQ(weld.remap[v], weld.remap[v + key_count]);
            key_of_rank[weld.remap[v]] = positions[v];
        }
        for (std::size_t rank = 1; rank < key_count; ++rank)
        {
            const Float3& a = key_of_rank[rank - 1];
            const Float3& b = key_of_rank[rank];
            ASSERT_GT(std::tie(a.x, a.y, a.z), std::tie(b.x, b.y, b.z)) << "rank " << rank;
        }
    }
    Morvek::Mesh::MeshWorkspace workspace;
    std::vector<std::uint32_t> classes(positions.size(), 0);
    std::size_t class_count = 0;
    ASSERT_TRUE(Morvek::Mesh::GenerateNamedWeldClasses(classes, class_count, positions, normals, workspace));
    EXPECT_EQ(class_count, key_count);
    for (std::size_t v = 0; v < key_count; ++v)
    {
        ASSERT_EQ(classes[v], v);
        ASSERT_EQ(classes[v + key_count], v);
    }
}

TEST(MeshWeld, NamedClassesCoverOnlyTheNamedVerticesInOrderOfTheirSmallestVertex)
{
    const std::vector<Float3> positions{{5, 0, 0}, {1, 0, 0}, {5, 0, 0}, {1, 0, 0}, {7, 0, 0}, {1, 0, 0}};
    const std::uint32_t none = Morvek::Mesh::kNoVertex;
    // Vertex 1 is left out, though its position is that of vertices 3 and 5.
    std::vector<std::uint32_t> classes{0, none, 9, 9, 9, 9};
    Morvek::Mesh::MeshWorkspace workspace;
    std::size_t class_count = 0;
    ASSERT_TRUE(Morvek::Mesh::GenerateNamedWeldClasses(classes, class_count, positions, {}, workspace));
    EXPECT_EQ(class_count, 3u);
    EXPECT_EQ(classes, (std::vector<std::uint32_t>{0, none, 0, 1, 2, 1}));
    std::vector<std::uint32_t> short_room(positions.size() - 1, 777);
    EXPECT_FALSE(Morvek::Mesh::GenerateNamedWeldClasses(short_room, class_count, positions, {}, workspace));
    EXPECT_EQ(short_room[0], 777u);
}

} // namespace
