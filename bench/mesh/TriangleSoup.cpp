/*
 * Generates the meshes the benchmarks run on and keeps them for the life of the process. A soup is
 * a square grid over a folded height field, with two triangles per cell, either sharing the grid's
 * points or with three vertices of its own per triangle; the fan is a flat disc around one centre
 * vertex. The public functions look in static maps and build on a miss. Map nodes do not move, so
 * a returned reference stays valid when other sizes are added.
 */
#include "TriangleSoup.h"

#include <cmath>
#include <map>
#include <numbers>

namespace MorvekBench
{

namespace
{

TriangleSoup BuildSoup(std::int64_t triangle_count, bool welded)
{
    using Morvek::Mesh::Float3;
    // Two triangles per cell make the side the rounded root of half the count, so the result only
    // approximates the request: 1,000,000 gives 707 cells a side and 999,698 triangles.
    const auto cells = std::uint32_t(std::lround(std::sqrt(double(triangle_count) / 2.0)));
    const std::uint32_t points_per_row = cells + 1;
    std::vector<Float3> grid(std::size_t(points_per_row) * points_per_row);
    for (std::uint32_t j = 0; j < points_per_row; ++j)
    {
        for (std::uint32_t i = 0; i < points_per_row; ++i)
        {
            const double x = double(i) / cells;
            const double y = double(j) / cells;
            // The folds of |sin| meet at about 150 degrees; between them the surface bends gently.
            const double z = 0.25 * std::abs(std::sin(6.0 * std::numbers::pi * x)) + 0.05 * std::cos(5.0 * y);
            grid[std::size_t(j) * points_per_row + i] = Float3{float(x), float(y), float(z)};
        }
    }
    TriangleSoup soup;
    const std::size_t face_count = std::size_t(cells) * cells * 2;
    if (welded)
    {
        soup.positions = grid;
    }
    else
    {
        soup.positions.reserve(face_count * 3);
    }
    soup.corners.reserve(face_count * 3);
    soup.face_offsets.reserve(face_count + 1);
    // With this leading 0, face f spans face_offsets[f] to face_offsets[f + 1], and the face count
    // is the size less one.
    soup.face_offsets.push_back(0);
    const auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        for (const std::uint32_t point : {a, b, c})
        {
            if (welded)
            {
                soup.corners.push_back(point);
            }
            else
            {
                // The index is taken before the push, so it names the vertex about to be added;
                // the corners simply run 0, 1, 2 and on.
                soup.corners.push_back(std::uint32_t(soup.positions.size()));
                soup.positions.push_back(grid[point]);
            }
        }
        soup.face_offsets.push_back(std::uint32_t(soup.corners.size()));
    };
    for (std::uint32_t j = 0; j < cells; ++j)
    {
        for (std::uint32_t i = 0; i < cells; ++i)
        {
            // Points are numbered row by row: with 2 cells a side, the cell at i = 1, j = 0 has
            // p00 = 1, p10 = 2, p01 = 4 and p11 = 5. Both triangles share the diagonal p00 to p11
            // and wind the same way, so their normals agree in side.
            const std::uint32_t p00 = j * points_per_row + i;
            const std::uint32_t p10 = p00 + 1;
            const std::uint32_t p01 = p00 + points_per_row;
            const std::uint32_t p11 = p01 + 1;
            emit(p00, p10, p11);
            emit(p00, p11, p01);
        }
    }
    return soup;
}

TriangleSoup BuildFlatFan(std::int64_t triangle_count)
{
    const auto rim_count = std::uint32_t(triangle_count);
    TriangleSoup fan;
    fan.positions.reserve(std::size_t(rim_count) + 1);
    fan.positions.push_back({0.0f, 0.0f, 0.0f});
    for (std::uint32_t k = 0; k < rim_count; ++k)
    {
        const double turn = 2.0 * std::numbers::pi * k / rim_count;
        fan.positions.push_back({float(std::cos(turn)), float(std::sin(turn)), 0.0f});
    }
    fan.corners.reserve(std::size_t(rim_count) * 3);
    fan.face_offsets.reserve(std::size_t(rim_count) + 1);
    fan.face_offsets.push_back(0);
    for (std::uint32_t k = 0; k < rim_count; ++k)
    {
        // Vertex 0 is the centre and the rim starts at 1; the modulo closes the disc, so with a
        // rim of 4 the last face is {0, 4, 1}.
        fan.corners.insert(fan.corners.end(), {0, k + 1, (k + 1) % rim_count + 1});
        fan.face_offsets.push_back(std::uint32_t(fan.corners.size()));
    }
    return fan;
}

// The triangles that build(key) gives, built once per process and key.
template <class Key, class Build> const TriangleSoup& Cached(std::map<Key, TriangleSoup>& cache, Key key, Build build)
{
    auto found = cache.find(key);
    if (found == cache.end())
    {
        found = cache.emplace(key, build(key)).first;
    }
    return found->second;
}

const TriangleSoup& CachedSoup(std::int64_t triangle_count, bool welded)
{
    // The flag is part of the key, so the welded and unwelded forms of one size are separate
    // entries.
    static std::map<std::pair<std::int64_t, bool>, TriangleSoup> soups;
    return Cached(soups, std::pair(triangle_count, welded),
                  [](const std::pair<std::int64_t, bool>& key) { return BuildSoup(key.first, key.second); });
}

} // namespace

const TriangleSoup& Soup(std::int64_t triangle_count)
{
    return CachedSoup(triangle_count, false);
}

const TriangleSoup& WeldedSoup(std::int64_t triangle_count)
{
    return CachedSoup(triangle_count, true);
}

const TriangleSoup& FlatFan(std::int64_t triangle_count)
{
    static std::map<std::int64_t, TriangleSoup> fans;
    return Cached(fans, triangle_count, BuildFlatFan);
}

} // namespace MorvekBench
