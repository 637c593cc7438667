// The geometry's welding, normal generation and split by angle at three sizes, beside their peers in
// MeshoptimizerBenchmark.cpp and AssimpBenchmark.cpp (same names after the prefix, same soups), and at four million
// triangles too, for their growth beside the floors of MeshoptimizerBenchmark.cpp; and the split of a flat fan at
// two sizes and two angles, for its growth.

#include "SoupGeometry.h"
#include "TriangleSoup.h"

#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/MeshFaces.h"
#include "geometry/MeshWeld.h"
#include "geometry/MeshWorkspace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numbers>
#include <vector>

namespace
{

using Morvek::Mesh::Float3;
using Morvek::Mesh::MeshWorkspace;
using MorvekBench::TriangleSoup;

constexpr double kThirtyDegrees = std::numbers::pi / 6.0;

void ReportTriangles(benchmark::State& state, const TriangleSoup& soup)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(soup.face_offsets.size() - 1));
}

// The weld of every vertex by position, numbered in descending key order as connected faces need it.
void BM_Morvek_WeldRemap(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    std::vector<std::uint32_t> remap(soup.positions.size(), 0);
    MeshWorkspace workspace;
    std::size_t unique_count = 0;
    for (auto _ : state)
    {
        Morvek::Mesh::GenerateWeldRemap(remap, unique_count, soup.positions, {}, workspace);
        benchmark::DoNotOptimize(remap.data());
    }
    state.counters["unique"] = double(unique_count);
    ReportTriangles(state, soup);
}
BENCHMARK(BM_Morvek_WeldRemap)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// The weld that smooth normals make: the vertices the corners name, by position.
void BM_Morvek_CornerWeld(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    std::vector<std::uint32_t> classes(soup.positions.size(), 0);
    MeshWorkspace workspace;
    std::size_t class_count = 0;
    for (auto _ : state)
    {
        std::fill(classes.begin(), classes.end(), Morvek::Mesh::kNoVertex);
        for (const std::uint32_t corner : soup.corners)
        {
            classes[corner] = 0;
        }
        Morvek::Mesh::GenerateNamedWeldClasses(classes, class_count, soup.positions, {}, workspace);
        benchmark::DoNotOptimize(classes.data());
    }
    state.counters["unique"] = double(class_count);
    ReportTriangles(state, soup);
}
BENCHMARK(BM_Morvek_CornerWeld)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// GenerateNormals over the tables of the soup (or fan), each run from the tables as filled and an empty normals
// table; with weld, the soup is first welded by position, as the peer welds it (the weld counted).
void RunGenerateNormals(benchmark::State& state, const TriangleSoup& soup, bool weld, bool split, double angle)
{
    const MorvekBench::GeometryTables& tables = MorvekBench::GeometryOf(soup);
    std::vector<std::uint32_t> remap;
    std::vector<Float3> welded;
    MeshWorkspace workspace;
    for (auto _ : state)
    {
        state.PauseTiming();
        MorvekBench::RestoreGeometryTables(tables, soup);
        state.ResumeTiming();
        if (weld)
        {
            MorvekBench::WeldGeometryTables(tables, remap, welded, workspace);
        }
        tables.geometry->GenerateNormals(true, split, angle);
    }
    state.counters["vertices"] = double(tables.vertices->Size());
    MorvekBench::RestoreGeometryTables(tables, soup);
    ReportTriangles(state, soup);
}

// Smooth normals on the soup: the geometry welds by position and current normal, as the peer welds by position.
void BM_Morvek_SmoothNormals(benchmark::State& state)
{
    RunGenerateNormals(state, MorvekBench::Soup(state.range(0)), false, false, kThirtyDegrees);
}
BENCHMARK(BM_Morvek_SmoothNormals)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// The split at 30 degrees from the soup, as the peer starts: welded, the triangles share vertices to split.
void BM_Morvek_SplitNormals30(benchmark::State& state)
{
    RunGenerateNormals(state, MorvekBench::Soup(state.range(0)), true, true, kThirtyDegrees);
}
BENCHMARK(BM_Morvek_SplitNormals30)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// The fan split at 0 degrees: no face may take a vertex another face owns, since (0, 0, 1) against itself gives 1,
// short of the threshold cos 0 + 1e-9, so every face after the first makes a copy of the centre of its own, and the
// split must not try all the copies made before it. Its growth from 10,000 to 40,000 triangles is set beside that of
// the split at 30 degrees, where every face takes the centre itself (bench/ratios.sh).
void BM_Morvek_SplitFlatFan0(benchmark::State& state)
{
    RunGenerateNormals(state, MorvekBench::FlatFan(state.range(0)), false, true, 0.0);
}
BENCHMARK(BM_Morvek_SplitFlatFan0)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_Morvek_SplitFlatFan30(benchmark::State& state)
{
    RunGenerateNormals(state, MorvekBench::FlatFan(state.range(0)), false, true, kThirtyDegrees);
}
BENCHMARK(BM_Morvek_SplitFlatFan30)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
