/*
 * Times the arithmetic and archive paths that a large mesh runs through: chained matrix products,
 * points transformed in place, and vertices written to and read from an archive in memory. The
 * archive benchmarks stand beside baselines that move the same amount of data, once as a single
 * memcpy and once as one virtual call per double, so the cost of the vertex methods shows as the
 * difference. Vertices, matrices and archives are made before the timed loops. An archive is
 * rewound before every pass, since each pass covers the whole of it.
 */
#include "MemoryArchive.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekMatrix.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{

using Morvek::CMorvek3DVertex;
using Morvek::CMorvekArchiveBase;
using Morvek::CMorvekMatrix;
using Morvek::Benchmarking::MemoryArchive;

// At three doubles of 8 bytes each, a million vertices come to 24,000,000 bytes, which is the size
// given to every archive and copied by the memcpy baseline.
constexpr size_t kVertexCount = 1000000;

// Coordinates follow from the index, so every run works on the same data: vertex 3 is (3, 1.5,
// -3).
std::vector<CMorvek3DVertex> MakeVertices()
{
    std::vector<CMorvek3DVertex> vertices;
    vertices.reserve(kVertexCount);
    for (size_t i = 0; i < kVertexCount; ++i)
    {
        const auto value = static_cast<double>(i);
        vertices.emplace_back(value, value * 0.5, -value);
    }
    return vertices;
}

// The archive is reached through a pointer the compiler cannot see through, as a library caller's archive is.
CMorvekArchiveBase* Opaque(CMorvekArchiveBase* archive)
{
    benchmark::DoNotOptimize(archive);
    return archive;
}

void BM_MatrixProduct(benchmark::State& state)
{
    const CMorvekMatrix a = CMorvekMatrix::CreateRotaionAroundX(0.3) * CMorvekMatrix::CreateTranslation(1, 2, 3);
    // A rigid motion: a scaling factor would overflow the product to inf and NaN within a thousand steps, and the
    // loop would then time arithmetic on them.
    const CMorvekMatrix b = CMorvekMatrix::CreateRotaionAroundZ(0.7) * CMorvekMatrix::CreateTranslation(0.5, 0, 0);
    for (auto _ : state)
    {
        // Starting from a again keeps rounding errors from building up across iterations. Within
        // one iteration each product needs the one before it, so the multiplications form a single
        // dependent chain.
        CMorvekMatrix product = a;
        for (size_t i = 0; i < kVertexCount; ++i)
        {
            product *= b;
        }
        // The product has no other use, and without this the compiler could drop the loop that
        // computes it.
        benchmark::DoNotOptimize(product.M(0, 0));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount));
}
BENCHMARK(BM_MatrixProduct)->Unit(benchmark::kMillisecond);

void BM_TransformPoints(benchmark::State& state)
{
    std::vector<CMorvek3DVertex> vertices = MakeVertices();
    // A rotation and its inverse alternate so that the values stay bounded over the iterations.
    const CMorvekMatrix forward = CMorvekMatrix::CreateRotaionAroundY(0.2) * CMorvekMatrix::CreateTranslation(1, 0, 0);
    // Inverted once, ahead of the loop, so that the inversion is not timed.
    const CMorvekMatrix backward = forward.Inverse();
    bool use_forward = true;
    for (auto _ : state)
    {
        const CMorvekMatrix& matrix = use_forward ? forward : backward;
        for (CMorvek3DVertex& vertex : vertices)
        {
            vertex.ModifyByTransform(matrix);
        }
        // Flips once per pass over all the vertices: the first pass moves them forward, the second
        // brings them back to where they began, but for rounding.
        use_forward = !use_forward;
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount));
}
BENCHMARK(BM_TransformPoints)->Unit(benchmark::kMillisecond);

void BM_WriteVerticesThroughArchive(benchmark::State& state)
{
    std::vector<CMorvek3DVertex> vertices = MakeVertices();
    MemoryArchive memory(kVertexCount * 3 * sizeof(double));
    CMorvekArchiveBase* archive = Opaque(&memory);
    for (auto _ : state)
    {
        // Every pass writes over the same bytes; without the rewind a second pass would need room
        // beyond the size reserved.
        memory.Rewind();
        for (CMorvek3DVertex& vertex : vertices)
        {
            if (!vertex.WriteIntoArchive(archive))
            {
                state.SkipWithError("write failed");
                break;
            }
        }
        // Nothing reads the archive after a pass, so this makes the compiler treat the stored
        // bytes as used.
        benchmark::ClobberMemory();
    }
    // An item here is one double, not one vertex, so that the rate can be set directly beside
    // those of the baselines.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3 * sizeof(double)));
}
BENCHMARK(BM_WriteVerticesThroughArchive)->Unit(benchmark::kMillisecond);

void BM_ReadVerticesThroughArchive(benchmark::State& state)
{
    std::vector<CMorvek3DVertex> vertices = MakeVertices();
    MemoryArchive memory(kVertexCount * 3 * sizeof(double));
    for (CMorvek3DVertex& vertex : vertices)
    {
        // Fills the archive once, untimed, for all the passes that read it.
        vertex.WriteIntoArchive(&memory);
    }
    CMorvekArchiveBase* archive = Opaque(&memory);
    for (auto _ : state)
    {
        memory.Rewind();
        for (CMorvek3DVertex& vertex : vertices)
        {
            // Reads into the vertices the data came from, so their values stay the same from pass
            // to pass.
            if (!vertex.ReadFromArchive(archive))
            {
                state.SkipWithError("read failed");
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3 * sizeof(double)));
}
BENCHMARK(BM_ReadVerticesThroughArchive)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes copied in one call.
void BM_BaselineMemcpy(benchmark::State& state)
{
    const std::vector<double> source(kVertexCount * 3, 1.5);
    // Filling the target here touches its memory before the timing starts, so the first copy does
    // not pay for mapping it.
    std::vector<double> target(kVertexCount * 3, 0.0);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(double));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3 * sizeof(double)));
}
BENCHMARK(BM_BaselineMemcpy)->Unit(benchmark::kMillisecond);

// Baseline: one virtual call per value into the same reserved buffer, without any record around it.
void BM_BaselineVirtualWrite(benchmark::State& state)
{
    const std::vector<double> values(kVertexCount * 3, 1.5);
    MemoryArchive memory(kVertexCount * 3 * sizeof(double));
    // Were the concrete type visible, the compiler could call or inline WriteDouble directly, and
    // the virtual call this baseline measures would be gone.
    CMorvekArchiveBase* archive = Opaque(&memory);
    for (auto _ : state)
    {
        memory.Rewind();
        for (const double value : values)
        {
            if (!archive->WriteDouble(value))
            {
                state.SkipWithError("write failed");
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3 * sizeof(double)));
}
BENCHMARK(BM_BaselineVirtualWrite)->Unit(benchmark::kMillisecond);

// The reading counterpart of the virtual write baseline: the archive is filled untimed, then each
// pass reads every double back through one virtual call.
void BM_BaselineVirtualRead(benchmark::State& state)
{
    std::vector<double> values(kVertexCount * 3, 1.5);
    MemoryArchive memory(kVertexCount * 3 * sizeof(double));
    for (const double value : values)
    {
        memory.WriteDouble(value);
    }
    CMorvekArchiveBase* archive = Opaque(&memory);
    for (auto _ : state)
    {
        memory.Rewind();
        // Taken by reference because ReadDouble stores its result in the element.
        for (double& value : values)
        {
            if (!archive->ReadDouble(value))
            {
                state.SkipWithError("read failed");
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVertexCount * 3 * sizeof(double)));
}
BENCHMARK(BM_BaselineVirtualRead)->Unit(benchmark::kMillisecond);

} // namespace
