// A million 3D objects made into a document and reset, as the host's scenes come and go: the time to make them,
// the time to reset them, and what the process still holds once they are gone. The objects are grouped as in an
// assembly (see Morvek::Testing::MakeGroupedObjectsScene).
#include "ResidentGrowth.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekUUID.h"
#include "support/GroupedObjectsScene.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace Morvek
{
namespace
{

void ResetDocuments()
{
    CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
}

// Making the objects. The counters give the process's resident growth from before the first make: with the
// objects made, and after the last reset. Only the first benchmark of a process starts from a fresh heap: run it
// alone (--benchmark_filter=BM_Make3DObjects) for the figure after a reset.
void BM_Make3DObjects(benchmark::State& state)
{
    CMorvekUUID::UseSequentialGeneration(true);
    const MorvekBench::ResidentGrowth growth;
    double made_megabytes = 0;
    for (auto _ : state)
    {
        Testing::MakeGroupedObjectsScene(std::size_t(state.range(0)));
        state.PauseTiming();
        made_megabytes = growth.Megabytes();
        ResetDocuments();
        state.ResumeTiming();
    }
    state.counters["resident_made_MB"] = made_megabytes;
    state.counters["resident_after_reset_MB"] = growth.Megabytes();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Make3DObjects)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Resetting the documents that hold the objects.
void BM_Reset3DObjects(benchmark::State& state)
{
    CMorvekUUID::UseSequentialGeneration(true);
    for (auto _ : state)
    {
        state.PauseTiming();
        Testing::MakeGroupedObjectsScene(std::size_t(state.range(0)));
        state.ResumeTiming();
        ResetDocuments();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Reset3DObjects)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
