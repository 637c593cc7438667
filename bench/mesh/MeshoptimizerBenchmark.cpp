#include "TriangleSoup.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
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
BENCHMARK(BM_Meshoptimizer_WeldRemap)->Apply(MorvekBench::AtEverySizeAndFourMillion);

// The floor of normals from the soup, the least the smooth normals and the split need: the coinciding corners found
// by the peer's remap, then over the remapped triangles each face's normal added to its corners' vertices and each
// vertex's normalized; no angle, no tables.
void BM_Meshoptimizer_SoupNormals(benchmark::State& state)
{
    using Morvek::Mesh::Float3;
    const MorvekBench::TriangleSoup& soup = MorvekBench::Soup(state.range(0));
    std::vector<unsigned int> remap(soup.positions.size(), 0);
    std::vector<Float3> normals(soup.positions.size());
    for (auto _ : state)
    {
        const std::size_t unique_count =
            meshopt_generateVertexRemap(remap.data(), soup.corners.data(), soup.corners.size(), soup.positions.data(),
                                        soup.positions.size(), sizeof(Float3));
        std::fill(normals.begin(), normals.begin() + std::ptrdiff_t(unique_count), Float3{});
        for (std::size_t f = 0; f + 1 < soup.face_offsets.size(); ++f)
        {
            const std::uint32_t* c = soup.corners.data() + soup.face_offsets[f];
            const Float3& a = soup.positions[c[0]];
            const Float3& b = soup.positions[c[1]];
            const Float3& d = soup.positions[c[2]];
            const Float3 u{b.x - a.x, b.y - a.y, b.z - a.z};
            const Float3 v{d.x - a.x, d.y - a.y, d.z - a.z};
            const Float3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            for (int k = 0; k < 3; ++k)
            {
                Float3& sum = normals[remap[c[k]]];
                sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
            }
        }
        for (std::size_t k = 0; k < unique_count; ++k)
        {
            Float3& n = normals[k];
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            n = length > 0.0f ? Float3{n.x / length, n.y / length, n.z / length} : n;
        }
        benchmark::DoNotOptimize(normals.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(soup.face_offsets.size() - 1));
}
BENCHMARK(BM_Meshoptimizer_SoupNormals)->Apply(MorvekBench::AtEverySizeAndFourMillion);

} // namespace
