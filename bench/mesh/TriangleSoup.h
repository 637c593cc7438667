#pragma once

#include "geometry/Float3.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace MorvekBench
{

// Triangles as positions, corners and face offsets. Soup and WeldedSoup give a height field over a square grid, in two
// forms. As a soup every corner has a vertex of its own, and corners at one grid point have bit-identical positions,
// so welding has work; welded, the corners share the grid points. The field has smooth stretches and sharp folds, so
// that splitting by 30 degrees has work too. FlatFan gives triangles that all share one vertex.
struct TriangleSoup
{
    std::vector<Morvek::Mesh::Float3> positions;
    std::vector<std::uint32_t> corners;
    std::vector<std::uint32_t> face_offsets;
};

// Runs a benchmark at about ten thousand, a hundred thousand and a million triangles (its argument), in
// milliseconds.
inline void AtEverySize(benchmark::internal::Benchmark* benchmark)
{
    for (const std::int64_t triangle_count : {10000, 100000, 1000000})
    {
        benchmark->Arg(triangle_count);
    }
    benchmark->Unit(benchmark::kMillisecond);
}

// The same, and at four million triangles, for the paths whose growth from a million to four million, where neither
// fits in the caches, is set beside their floor's in the same run (bench/ratios.sh).
inline void AtEverySizeAndFourMillion(benchmark::internal::Benchmark* benchmark)
{
    AtEverySize(benchmark);
    benchmark->Arg(4000000);
}

// The soup of about triangle_count triangles (two per grid cell), built once per process and size, its buffers
// already touched.
const TriangleSoup& Soup(std::int64_t triangle_count);
// The same triangles over shared grid points.
const TriangleSoup& WeldedSoup(std::int64_t triangle_count);
// A closed fan of triangle_count triangles in the plane z = 0, around a centre that every triangle names and a rim
// whose points each two neighbouring triangles share; every face normal is (0, 0, 1). Built once per process and
// size.
const TriangleSoup& FlatFan(std::int64_t triangle_count);

} // namespace MorvekBench
