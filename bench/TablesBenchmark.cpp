// Writing and reading a geometry with its vertices, normals and polygons tables through the archive interface
// into memory, on a soup of one million triangles (three million vertices, single-precision tables); and the
// geometry's own normal generation and connected faces over those tables, to show what the table bridge adds to
// the mesh layer's work.

#include "MemoryArchive.h"
#include "SoupGeometry.h"
#include "TriangleSoup.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <numbers>
#include <vector>

namespace
{

using namespace Morvek;

// Room for the records: three doubles per vertex and per normal, five 32-bit values and a bool per triangle, and
// the small entity and identifier records.
constexpr std::size_t kArchiveSize = 320u << 20;

using Tables = MorvekBench::GeometryTables;

// The soup's geometry, filled once per process; its normals are those of a fresh normals table.
const Tables& SoupGeometry()
{
    static const Tables& tables = []() -> const Tables&
    {
        // Reading expects the record layout of the current version.
        CMorvekDocumentsContainer::DocumentsContainer()->SetVersionOfRecordsRead(
            CMorvekDocumentsContainer::kCurrentVersion);
        return MorvekBench::GeometryOf(MorvekBench::OneMillionTriangleSoup());
    }();
    return tables;
}

template <class Visit> void ForEachVertex(const CMorvek3DVectorsTable& table, Visit visit)
{
    for (std::uint64_t i = 0; i < table.Size(); ++i)
    {
        // A copy: single-precision tables share one scratch vertex.
        const CMorvek3DVertex vertex = *table.At(i);
        visit(vertex);
    }
}

bool WriteTables(const Tables& tables, CMorvekArchiveBase* archive)
{
    return tables.vertices->WriteIntoArchive(archive) && tables.normals->WriteIntoArchive(archive) &&
           tables.polygons->WriteIntoArchive(archive) && tables.geometry->WriteIntoArchive(archive);
}

bool ReadTables(const Tables& tables, CMorvekArchiveBase* archive)
{
    return tables.vertices->ReadFromArchive(archive) && tables.normals->ReadFromArchive(archive) &&
           tables.polygons->ReadFromArchive(archive) && tables.geometry->ReadFromArchive(archive);
}

void ReportTriangles(benchmark::State& state, const Tables& tables)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(tables.polygons->Size()));
}

void BM_WriteGeometryWithTables(benchmark::State& state)
{
    const Tables& tables = SoupGeometry();
    Benchmarking::MemoryArchive archive(kArchiveSize);
    for (auto _ : state)
    {
        archive.Rewind();
        if (!WriteTables(tables, &archive))
        {
            state.SkipWithError("the archive is too small");
            break;
        }
    }
    ReportTriangles(state, tables);
}
BENCHMARK(BM_WriteGeometryWithTables)->Unit(benchmark::kMillisecond);

void BM_ReadGeometryWithTables(benchmark::State& state)
{
    const Tables& source = SoupGeometry();
    Benchmarking::MemoryArchive archive(kArchiveSize);
    WriteTables(source, &archive);
    CMorvekDocument* document = CMorvekDocument::Create(true);
    // One read before timing, so that the allocator has its pages.
    {
        archive.Rewind();
        const Tables warm = MorvekBench::MakeGeometryTables(document);
        ReadTables(warm, &archive);
        MorvekBench::DestroyGeometryTables(warm);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        archive.Rewind();
        const Tables tables = MorvekBench::MakeGeometryTables(document);
        state.ResumeTiming();
        if (!ReadTables(tables, &archive))
        {
            state.SkipWithError("the record did not read back");
        }
        state.PauseTiming();
        MorvekBench::DestroyGeometryTables(tables);
        state.ResumeTiming();
    }
    ReportTriangles(state, source);
}
BENCHMARK(BM_ReadGeometryWithTables)->Unit(benchmark::kMillisecond);

// Each run starts from the soup's vertices and polygons with a new, empty normals table. The split adds vertices
// and renumbers corners, so a split run works on its own copy of the tables, trimmed back outside the timing.
void RunGenerateNormals(benchmark::State& state, bool split)
{
    const Tables& soup = SoupGeometry();
    CMorvekDocument* document = CMorvekDocument::Create(true);
    Tables tables = soup;
    if (split)
    {
        tables = MorvekBench::MakeGeometryTables(document);
        *tables.polygons = *soup.polygons;
        ForEachVertex(*soup.vertices,
                      [&](const CMorvek3DVertex& p) { tables.vertices->PushBack(p.X(), p.Y(), p.Z()); });
        tables.geometry->SetVerticiesTable(tables.vertices);
        tables.geometry->SetPolygonsTable(tables.polygons);
    }
    const std::uint64_t vertex_count = tables.vertices->Size();
    for (auto _ : state)
    {
        state.PauseTiming();
        CMorvekVerticiesNormalsTable* normals =
            CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(document);
        tables.geometry->SetVerticiesNormalsTable(normals);
        state.ResumeTiming();
        tables.geometry->GenerateNormals(true, split, std::numbers::pi / 6.0);
        state.PauseTiming();
        tables.geometry->SetVerticiesNormalsTable(nullptr);
        CMorvekEntity::Destroy(normals);
        if (split)
        {
            while (tables.vertices->Size() > vertex_count)
            {
                tables.vertices->RemoveLast();
            }
            *tables.polygons = *soup.polygons;
        }
        state.ResumeTiming();
    }
    tables.geometry->SetVerticiesNormalsTable(soup.normals);
    ReportTriangles(state, soup);
}

void BM_GeometryGenerateNormals_Smooth(benchmark::State& state)
{
    RunGenerateNormals(state, false);
}
BENCHMARK(BM_GeometryGenerateNormals_Smooth)->Unit(benchmark::kMillisecond);

void BM_GeometryGenerateNormals_Split30(benchmark::State& state)
{
    RunGenerateNormals(state, true);
}
BENCHMARK(BM_GeometryGenerateNormals_Split30)->Unit(benchmark::kMillisecond);

void BM_GeometryComputeConnectedFaces(benchmark::State& state)
{
    const Tables& tables = SoupGeometry();
    std::vector<std::vector<int>> groups;
    for (auto _ : state)
    {
        groups.clear();
        tables.geometry->ComputeConnectedFaces(groups, false, 0);
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = double(groups.size());
    ReportTriangles(state, tables);
}
BENCHMARK(BM_GeometryComputeConnectedFaces)->Unit(benchmark::kMillisecond);

void BM_GeometryBoundingBox(benchmark::State& state)
{
    const Tables& tables = SoupGeometry();
    for (auto _ : state)
    {
        tables.geometry->InvalidateBoundingBox();
        benchmark::DoNotOptimize(tables.geometry->BoundingBox().Max().X());
    }
    ReportTriangles(state, tables);
}
BENCHMARK(BM_GeometryBoundingBox)->Unit(benchmark::kMillisecond);

void BM_GeometryListUnUsedIndexes(benchmark::State& state)
{
    const Tables& tables = SoupGeometry();
    std::vector<std::size_t> unused;
    for (auto _ : state)
    {
        tables.geometry->ListUnUsedIndexes(unused);
        benchmark::DoNotOptimize(unused.data());
    }
    ReportTriangles(state, tables);
}
BENCHMARK(BM_GeometryListUnUsedIndexes)->Unit(benchmark::kMillisecond);

} // namespace
