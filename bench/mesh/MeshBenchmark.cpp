// The geometry's welding, normal generation and split by angle at three sizes, beside their peers in
// MeshoptimizerBenchmark.cpp and AssimpBenchmark.cpp (same names after the prefix, same soups), and at four million
// triangles too, for their growth beside the floors of MeshoptimizerBenchmark.cpp.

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

// GenerateNormals over the soup's tables, each run from the tables as filled and an empty normals table; with split,
// the soup is first welded by position, as the peer welds it (the weld counted).
void RunGenerateNormals(benchmark::State& state, bool split)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    const MorvekBench::GeometryTables& tables = MorvekBench::GeometryOf(soup);
    std::vector<std::uint32_t> remap;
    std::vector<Float3> welded;
    MeshWorkspace workspace;
    for (auto _ : state)
    {
        state.PauseTiming();
        MorvekBench::RestoreGeometryTables(tables, soup);
        state.ResumeTiming();
        if (split)
        {
            MorvekBench::WeldGeometryTables(tables, remap, welded, workspace);
        }
        tables.geometry->GenerateNormals(true, split, kThirtyDegrees);
    }
    state.counters["vertices"] = double(tables.vertices->Size());
    MorvekBench::RestoreGeometryTables(tables, soup);
    ReportTriangles(state, soup);
}

// Smooth normals on the soup: the geometry welds by position and current normal, as the peer welds by position.
void BM_Morvek_SmoothNormals(benchmark::State& state)
{
    RunGenerateNormals(state, false);
}
BENCHMARK(BM_Morvek_SmoothNormals)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// The split at 30 degrees from the soup, as the peer starts: welded, the triangles share vertices to split.
void BM_Morvek_SplitNormals30(benchmark::State& state)
{
    RunGenerateNormals(state, true);
}
BENCHMARK(BM_Morvek_SplitNormals30)->Apply(MorvekBench::AtEverySizeAndFourMillion);

} // namespace
