#include "TriangleSoup.h"

#include "geometry/MeshConnectivity.h"
#include "geometry/MeshFaces.h"
#include "geometry/MeshWeld.h"
#include "geometry/PolygonMesh.h"

#include <benchmark/benchmark.h>

#include <numbers>
#include <vector>

namespace
{

using Morvek::Mesh::Float3;
using Morvek::Mesh::PolygonMesh;
using MorvekBench::OneMillionTriangleSoup;
using MorvekBench::TriangleSoup;

constexpr double kThirtyDegrees = std::numbers::pi / 6.0;

void ReportCorners(benchmark::State& state, const TriangleSoup& soup)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(soup.corners.size()));
}

// Writes the mesh's vertex normals back to one normal per soup vertex, through the corners, as a geometry writes
// them back into its normals table.
void CopyNormalsBack(std::vector<Float3>& soup_normals, std::vector<std::uint32_t>& mesh_vertex_of_soup_vertex,
                     const TriangleSoup& soup, const PolygonMesh& mesh)
{
    Morvek::Mesh::MapTableVerticesToMesh(mesh_vertex_of_soup_vertex, soup.corners, mesh.Corners(), mesh.VertexCount());
    const std::span<const Float3> mesh_normals = mesh.VertexNormals();
    for (std::size_t t = 0; t < soup_normals.size(); ++t)
    {
        const std::uint32_t m = mesh_vertex_of_soup_vertex[t];
        if (m != Morvek::Mesh::kNoVertex)
        {
            soup_normals[t] = mesh_normals[m];
        }
    }
}

void BM_Morvek_WeldRemap_Positions(benchmark::State& state)
{
    const TriangleSoup& soup = OneMillionTriangleSoup();
    std::vector<std::uint32_t> remap(soup.positions.size(), 0);
    std::size_t unique_count = 0;
    for (auto _ : state)
    {
        Morvek::Mesh::GenerateWeldRemap(remap, unique_count, soup.positions, {});
        benchmark::DoNotOptimize(remap.data());
    }
    state.counters["unique"] = double(unique_count);
    ReportCorners(state, soup);
}
BENCHMARK(BM_Morvek_WeldRemap_Positions)->Unit(benchmark::kMillisecond);

void BM_Morvek_WeldRemap_PositionsAndNormals(benchmark::State& state)
{
    const TriangleSoup& soup = OneMillionTriangleSoup();
    const std::vector<Float3> normals(soup.positions.size(), Float3{0.0f, 1.0f, 0.0f});
    std::vector<std::uint32_t> remap(soup.positions.size(), 0);
    std::size_t unique_count = 0;
    for (auto _ : state)
    {
        Morvek::Mesh::GenerateWeldRemap(remap, unique_count, soup.positions, normals);
        benchmark::DoNotOptimize(remap.data());
    }
    state.counters["unique"] = double(unique_count);
    ReportCorners(state, soup);
}
BENCHMARK(BM_Morvek_WeldRemap_PositionsAndNormals)->Unit(benchmark::kMillisecond);

// The whole weld of a mesh: remap, then positions, normals and corners moved.
void BM_Morvek_CombineIdenticalVertices(benchmark::State& state)
{
    const TriangleSoup& soup = OneMillionTriangleSoup();
    const PolygonMesh prepared = MorvekBench::MakePolygonMesh(soup, true);
    PolygonMesh mesh = prepared;
    for (auto _ : state)
    {
        state.PauseTiming();
        mesh = prepared;
        state.ResumeTiming();
        mesh.CombineIdenticalVertices(false);
        benchmark::DoNotOptimize(mesh.Vertices().data());
    }
    state.counters["vertices"] = double(mesh.VertexCount());
    ReportCorners(state, soup);
}
BENCHMARK(BM_Morvek_CombineIdenticalVertices)->Unit(benchmark::kMillisecond);

// Smooth normals as a geometry makes them: weld by position and current normal, vertex normals, write back.
void BM_Morvek_SmoothNormals(benchmark::State& state)
{
    const TriangleSoup& soup = OneMillionTriangleSoup();
    const PolygonMesh prepared = MorvekBench::MakePolygonMesh(soup, true);
    PolygonMesh mesh = prepared;
    std::vector<Float3> soup_normals(soup.positions.size(), Float3{0.0f, 1.0f, 0.0f});
    std::vector<std::uint32_t> mesh_vertex_of_soup_vertex(soup.positions.size(), 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        mesh = prepared;
        state.ResumeTiming();
        mesh.CombineIdenticalVertices(false);
        mesh.ComputeVertexNormals();
        mesh.UnitizeVertexNormals();
        CopyNormalsBack(soup_normals, mesh_vertex_of_soup_vertex, soup, mesh);
        benchmark::DoNotOptimize(soup_normals.data());
    }
    ReportCorners(state, soup);
}
BENCHMARK(BM_Morvek_SmoothNormals)->Unit(benchmark::kMillisecond);

// The split by angle works on shared vertices; on a soup it first needs the corners welded by position, which makes
// it the same work as a position-based smoothing with an angle limit.
void BM_Morvek_WeldThenSplitNormals30(benchmark::State& state)
{
    const TriangleSoup& soup = OneMillionTriangleSoup();
    const PolygonMesh prepared = MorvekBench::MakePolygonMesh(soup, false);
    PolygonMesh mesh = prepared;
    std::vector<Float3> soup_normals(soup.positions.size(), Float3{0.0f, 1.0f, 0.0f});
    std::vector<std::uint32_t> mesh_vertex_of_soup_vertex(soup.positions.size(), 0);
    std::vector<std::uint32_t> copy_sources;
    for (auto _ : state)
    {
        state.PauseTiming();
        mesh = prepared;
        state.ResumeTiming();
        mesh.CombineIdenticalVertices(true);
        mesh.SplitVerticesByAngle(kThirtyDegrees, copy_sources);
        mesh.ComputeVertexNormals();
        mesh.UnitizeVertexNormals();
        CopyNormalsBack(soup_normals, mesh_vertex_of_soup_vertex, soup, mesh);
        benchmark::DoNotOptimize(soup_normals.data());
    }
    state.counters["copies"] = double(copy_sources.size());
    ReportCorners(state, soup);
}
BENCHMARK(BM_Morvek_WeldThenSplitNormals30)->Unit(benchmark::kMillisecond);

// Connected faces as a geometry finds them: weld by position, pieces, groups.
void BM_Morvek_ConnectedFaces(benchmark::State& state)
{
    const TriangleSoup& soup = OneMillionTriangleSoup();
    const PolygonMesh prepared = MorvekBench::MakePolygonMesh(soup, false);
    PolygonMesh mesh = prepared;
    std::vector<std::uint32_t> piece_of_face;
    std::size_t piece_count = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        mesh = prepared;
        state.ResumeTiming();
        mesh.CombineIdenticalVertices(true);
        mesh.ComputeConnectedPieces(piece_of_face, piece_count);
        std::vector<std::vector<int>> groups;
        Morvek::Mesh::AppendFaceGroups(groups, piece_of_face, piece_count, 0);
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["pieces"] = double(piece_count);
    ReportCorners(state, soup);
}
BENCHMARK(BM_Morvek_ConnectedFaces)->Unit(benchmark::kMillisecond);

// The union-find alone, on corners already welded.
void BM_Morvek_ConnectedPieces(benchmark::State& state)
{
    const TriangleSoup& soup = OneMillionTriangleSoup();
    PolygonMesh mesh = MorvekBench::MakePolygonMesh(soup, false);
    mesh.CombineIdenticalVertices(true);
    std::vector<std::uint32_t> piece_of_face(mesh.FaceCount(), 0);
    std::size_t piece_count = 0;
    for (auto _ : state)
    {
        Morvek::Mesh::ComputeConnectedPieces(piece_of_face, piece_count, mesh.VertexCount(), mesh.Corners(),
                                             mesh.FaceOffsets());
        benchmark::DoNotOptimize(piece_of_face.data());
    }
    ReportCorners(state, soup);
}
BENCHMARK(BM_Morvek_ConnectedPieces)->Unit(benchmark::kMillisecond);

} // namespace
