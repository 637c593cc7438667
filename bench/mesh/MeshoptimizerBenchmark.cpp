#include "TriangleSoup.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <vector>

namespace
{

// The peer of BM_Morvek_WeldRemap and BM_Morvek_CornerWeld: a hash remap by exact position bytes of the vertices
// the indices name, in first-occurrence order.
void BM_Meshoptimizer_WeldRemap(benchmark::State& state)
{
    const MorvekBench::TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    std::vector<unsigned int> remap(soup.positions.size(), 0);
    std::size_t unique_count = 0;
    for (auto _ : state)
    {
        unique_count =
            meshopt_generateVertexRemap(remap.data(), soup.corners.data(), soup.corners.size(), soup.positions.data(),
                                        soup.positions.size(), sizeof(Morvek::Mesh::Float3));
        benchmark::DoNotOptimize(remap.data());
    }
    state.counters["unique"] = double(unique_count);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(soup.face_offsets.size() - 1));
}
BENCHMARK(BM_Meshoptimizer_WeldRemap)->Apply(MorvekBench::AtEverySize);

} // namespace
