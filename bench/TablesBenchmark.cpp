// A geometry with its vertices, normals and polygons tables through the archive interface into memory, beside bare
// loops of the same archive calls over plain arrays; the geometry's bounding box beside a bare pass over the
// records; connected faces and unused indexes; and the bytes a polygons table holds per triangle and a geometry
// entity holds, as the process's resident growth. At three sizes of the mesh benchmarks' soup (three vertices per
// triangle, single precision), and the records and the box at four million triangles too, for their growth beside
// the bare loops'.

#include "MemoryArchive.h"
#include "ResidentGrowth.h"
#include "SoupGeometry.h"
#include "TriangleSoup.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "operations/SceneFileRead.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using namespace Morvek;
using MorvekBench::GeometryTables;
using MorvekBench::TriangleSoup;

// Room for the records: six doubles per vertex (position and normal), a bool and six 32-bit values per triangle,
// and the small entity and identifier records.
std::size_t ArchiveSize(const TriangleSoup& soup)
{
    return soup.positions.size() * 48 + (soup.face_offsets.size() - 1) * 28 + (1u << 16);
}

// Reading expects the record layout of the current version.
void ReadTheCurrentLayout()
{
    CMorvekDocumentsContainer::DocumentsContainer()->SetVersionOfRecordsRead(
        CMorvekDocumentsContainer::kCurrentVersion);
}

// The soup's geometry.
const GeometryTables& SoupTables(const TriangleSoup& soup)
{
    ReadTheCurrentLayout();
    return MorvekBench::GeometryOf(soup);
}

bool WriteTables(const GeometryTables& tables, CMorvekArchiveBase* archive)
{
    return tables.vertices->WriteIntoArchive(archive) && tables.normals->WriteIntoArchive(archive) &&
           tables.polygons->WriteIntoArchive(archive) && tables.geometry->WriteIntoArchive(archive);
}

// The tables' records as the file reader reads them, inside a scene file's read.
bool ReadTables(const GeometryTables& tables, CMorvekArchiveBase* archive)
{
    const SceneFileRead file;
    return tables.vertices->ReadFromArchive(archive) && tables.normals->ReadFromArchive(archive) &&
           tables.polygons->ReadFromArchive(archive) && tables.geometry->ReadFromArchive(archive);
}

void ReportTriangles(benchmark::State& state, const TriangleSoup& soup)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(soup.face_offsets.size() - 1));
}

// The archive calls of the tables' records over plain arrays: the vector records, then the polygon records.
bool WriteBare(const TriangleSoup& soup, CMorvekArchiveBase* archive)
{
    const auto count = std::uint32_t(soup.positions.size());
    bool ok = archive->WriteUnsigned(count);
    for (std::uint32_t v = 0; v < count && ok; ++v)
    {
        const Mesh::Float3& p = soup.positions[v];
        ok = archive->WriteDouble(p.x) && archive->WriteDouble(p.y) && archive->WriteDouble(p.z);
    }
    ok = ok && archive->WriteUnsigned(count);
    for (std::uint32_t v = 0; v < count && ok; ++v)
    {
        ok = archive->WriteDouble(0.0) && archive->WriteDouble(1.0) && archive->WriteDouble(0.0);
    }
    const auto face_count = std::uint32_t(soup.face_offsets.size() - 1);
    ok = ok && archive->WriteUnsigned(face_count);
    for (std::uint32_t f = 0; f < face_count && ok; ++f)
    {
        const std::uint32_t* corners = soup.corners.data() + 3 * std::size_t(f);
        ok = archive->WriteBool(false) && archive->WriteUnsigned(0) && archive->WriteUnsigned(0) &&
             archive->WriteUnsigned(3) && archive->WriteUnsigned(corners[0]) && archive->WriteUnsigned(corners[1]) &&
             archive->WriteUnsigned(corners[2]);
    }
    return ok && archive->WriteBool(false);
}

// Reads what WriteBare writes into arrays sized by the counts read.
bool ReadBare(CMorvekArchiveBase* archive)
{
    const auto read_vectors = [archive]
    {
        std::uint32_t count = 0;
        if (!archive->ReadUnsigned(count))
        {
            return false;
        }
        const auto values = std::make_unique_for_overwrite<float[]>(3 * std::size_t(count));
        for (std::size_t k = 0; k < 3 * std::size_t(count); ++k)
        {
            double value = 0.0;
            if (!archive->ReadDouble(value))
            {
                return false;
            }
            values[k] = float(value);
        }
        benchmark::DoNotOptimize(values.get());
        return true;
    };
    std::uint32_t face_count = 0;
    if (!read_vectors() || !read_vectors() || !archive->ReadUnsigned(face_count))
    {
        return false;
    }
    const auto corners = std::make_unique_for_overwrite<std::uint32_t[]>(3 * std::size_t(face_count));
    const auto slots = std::make_unique_for_overwrite<std::uint32_t[]>(2 * std::size_t(face_count));
    const auto flags = std::make_unique_for_overwrite<bool[]>(face_count);
    for (std::uint32_t f = 0; f < face_count; ++f)
    {
        std::uint32_t corner_count = 0;
        if (!archive->ReadBool(flags[f]) || !archive->ReadUnsigned(slots[2 * f]) ||
            !archive->ReadUnsigned(slots[2 * f + 1]) || !archive->ReadUnsigned(corner_count) || corner_count != 3)
        {
            return false;
        }
        for (std::size_t k = 0; k < 3; ++k)
        {
            if (!archive->ReadUnsigned(corners[3 * std::size_t(f) + k]))
            {
                return false;
            }
        }
    }
    benchmark::DoNotOptimize(corners.get());
    bool triangulated = false;
    return archive->ReadBool(triangulated);
}

void BM_WriteGeometry(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    const GeometryTables& tables = SoupTables(soup);
    Benchmarking::MemoryArchive archive(ArchiveSize(soup));
    for (auto _ : state)
    {
        archive.Rewind();
        if (!WriteTables(tables, &archive))
        {
            state.SkipWithError("the archive is too small");
            break;
        }
    }
    ReportTriangles(state, soup);
}
BENCHMARK(BM_WriteGeometry)->Apply(MorvekBench::AtEverySizeAndFourMillion);

void BM_WriteBareLoop(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    Benchmarking::MemoryArchive archive(ArchiveSize(soup));
    for (auto _ : state)
    {
        archive.Rewind();
        if (!WriteBare(soup, &archive))
        {
            state.SkipWithError("the archive is too small");
            break;
        }
    }
    ReportTriangles(state, soup);
}
BENCHMARK(BM_WriteBareLoop)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// Into fresh tables, made outside the timing in the slots the records name, as the file reader makes them: the
// records are written from tables of the reading document, which is emptied before each run, so that the fresh
// tables take those slots again.
void BM_ReadGeometry(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    Benchmarking::MemoryArchive archive(ArchiveSize(soup));
    ReadTheCurrentLayout();
    CMorvekDocument* document = CMorvekDocument::Create(true);
    const GeometryTables written = MorvekBench::MakeGeometryTables(document);
    MorvekBench::FillGeometryTables(written, soup);
    WriteTables(written, &archive);
    // The UUID the records name stays the reading document's, as the file reader renews a file's UUIDs to those its
    // documents receive.
    CMorvekDocumentsContainerTestAccess::SetReplacedUUID(document->UUID(), document->UUID());
    for (auto _ : state)
    {
        state.PauseTiming();
        document->Reset();
        archive.Rewind();
        const GeometryTables tables = MorvekBench::MakeGeometryTables(document);
        state.ResumeTiming();
        if (!ReadTables(tables, &archive))
        {
            state.SkipWithError("the record did not read back");
            break;
        }
    }
    document->Reset();
    ReportTriangles(state, soup);
}
BENCHMARK(BM_ReadGeometry)->Apply(MorvekBench::AtEverySizeAndFourMillion);

void BM_ReadBareLoop(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    Benchmarking::MemoryArchive archive(ArchiveSize(soup));
    WriteBare(soup, &archive);
    for (auto _ : state)
    {
        archive.Rewind();
        if (!ReadBare(&archive))
        {
            state.SkipWithError("the record did not read back");
        }
    }
    ReportTriangles(state, soup);
}
BENCHMARK(BM_ReadBareLoop)->Apply(MorvekBench::AtEverySizeAndFourMillion);

void BM_GeometryBoundingBox(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    const GeometryTables& tables = SoupTables(soup);
    for (auto _ : state)
    {
        tables.geometry->InvalidateBoundingBox();
        benchmark::DoNotOptimize(tables.geometry->BoundingBox().Max().X());
    }
    ReportTriangles(state, soup);
}
BENCHMARK(BM_GeometryBoundingBox)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// The floor of the box: the extremes of every record, with no map of the used ones.
void BM_BoundingBoxBareLoop(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    const auto& storage = *static_cast<const CMorvekBasicFloatVerticesTable*>(SoupTables(soup).vertices->BasicTable());
    for (auto _ : state)
    {
        Mesh::Float3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::max()};
        Mesh::Float3 high{-low.x, -low.y, -low.z};
        for (const Mesh::Float3& p : storage.Records())
        {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }
    ReportTriangles(state, soup);
}
BENCHMARK(BM_BoundingBoxBareLoop)->Apply(MorvekBench::AtEverySizeAndFourMillion);

void BM_GeometryComputeConnectedFaces(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    const GeometryTables& tables = SoupTables(soup);
    std::vector<std::vector<int>> groups;
    for (auto _ : state)
    {
        groups.clear();
        tables.geometry->ComputeConnectedFaces(groups, false, 0);
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = double(groups.size());
    ReportTriangles(state, soup);
}
BENCHMARK(BM_GeometryComputeConnectedFaces)->Apply(MorvekBench::AtEverySize);

void BM_GeometryListUnUsedIndexes(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    const GeometryTables& tables = SoupTables(soup);
    std::vector<std::size_t> unused;
    for (auto _ : state)
    {
        tables.geometry->ListUnUsedIndexes(unused);
        benchmark::DoNotOptimize(unused.data());
    }
    ReportTriangles(state, soup);
}
BENCHMARK(BM_GeometryListUnUsedIndexes)->Apply(MorvekBench::AtEverySize);

// Filling a fresh polygons table with the soup's triangles; bytes_per_triangle is what the process holds for them,
// the table's own pages included.
void BM_PolygonsTableFill(benchmark::State& state)
{
    const TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    CMorvekDocument* document = CMorvekDocument::Create(true);
    const std::size_t face_count = soup.face_offsets.size() - 1;
    double bytes_per_triangle = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CMorvekPolygonsTable* table = CMorvekPolygonsTable::Create(document);
        const MorvekBench::ResidentGrowth growth;
        state.ResumeTiming();
        for (std::size_t f = 0; f < face_count; ++f)
        {
            const std::uint32_t* c = soup.corners.data() + 3 * f;
            table->AddPolygon(int(c[0]), int(c[1]), int(c[2]), false, 0, 0);
        }
        state.PauseTiming();
        bytes_per_triangle = growth.Bytes() / double(face_count);
        CMorvekEntity::Destroy(table);
        state.ResumeTiming();
    }
    state.counters["bytes_per_triangle"] = bytes_per_triangle;
    ReportTriangles(state, soup);
}
BENCHMARK(BM_PolygonsTableFill)->Apply(MorvekBench::AtEverySize);

// Creating empty geometries; bytes_per_geometry is what the process holds for each, its slot in the document
// included.
void BM_GeometryEntityCreate(benchmark::State& state)
{
    constexpr std::size_t kGeometryCount = 100000;
    CMorvekDocument* document = CMorvekDocument::Create(true);
    std::vector<CMorvekGeometry*> geometries(kGeometryCount);
    double bytes_per_geometry = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const MorvekBench::ResidentGrowth growth;
        state.ResumeTiming();
        for (CMorvekGeometry*& geometry : geometries)
        {
            geometry = CMorvekGeometry::Create(document);
        }
        state.PauseTiming();
        bytes_per_geometry = growth.Bytes() / double(kGeometryCount);
        for (CMorvekGeometry* geometry : geometries)
        {
            CMorvekEntity::Destroy(geometry);
        }
        state.ResumeTiming();
    }
    state.counters["bytes_per_geometry"] = bytes_per_geometry;
    state.counters["sizeof_geometry"] = double(sizeof(CMorvekGeometry));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kGeometryCount));
}
BENCHMARK(BM_GeometryEntityCreate)->Unit(benchmark::kMillisecond);

} // namespace
