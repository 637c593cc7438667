#include "geometry/MeshWeld.h"

#include "MeshLiterals.h"

#include <gtest/gtest.h>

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
    result.ok = Morvek::Mesh::GenerateWeldRemap(result.remap, result.unique_count, positions, normals);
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
    EXPECT_FALSE(Morvek::Mesh::GenerateWeldRemap(short_remap, unique_count, positions, {}));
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

} // namespace
