// A light's sources at 100,000 and 400,000 sources: moving them all to another light (ReplaceWith) and listing
// them, beside the floor in the same run: the same identifiers moved between, or walked in, two bare collections
// of back-references. A source holds some 600 bytes, so neither size fits in the caches: both must stay
// O(n log n) beside the floor, whose collections are the same, their time per source from the one size to the
// other growing at most 1.5 times as much as the floor's (bench/ratios.sh).
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekLightSource.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekUUID.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

// A fresh container with one document holding two point lights and the sources, all on the first light.
struct LitScene
{
    explicit LitScene(std::int64_t source_count)
    {
        CMorvekUUID::UseSequentialGeneration(true);
        CMorvekDocumentsContainer::Terminate();
        CMorvekDocument* document = CMorvekDocument::Create(true);
        first = CMorvekLight::Create(document, CMorvekString(L"CMorvekBasicPointLight"));
        second = CMorvekLight::Create(document, CMorvekString(L"CMorvekBasicPointLight"));
        sources.reserve(static_cast<std::size_t>(source_count));
        for (std::int64_t k = 0; k < source_count; ++k)
        {
            sources.push_back(CMorvekLightSource::Create(document, true));
            sources.back()->SetLight(first);
        }
    }

    ~LitScene()
    {
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocumentsContainer::Terminate();
    }

    CMorvekLight* first = nullptr;
    CMorvekLight* second = nullptr;
    std::vector<CMorvekLightSource*> sources;
};

void BM_Floor_MoveBetweenCollections(benchmark::State& state)
{
    const LitScene scene(state.range(0));
    CMorvekIDCollection collections[2];
    for (const CMorvekLightSource* source : scene.sources)
    {
        collections[0].Insert(source->ID());
    }
    int from = 0;
    for (auto _ : state)
    {
        for (const CMorvekID* id : collections[from].Entries())
        {
            const CMorvekID moved(*id);
            collections[from].Remove(moved);
            collections[1 - from].Insert(moved);
        }
        from = 1 - from;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReplaceWith(benchmark::State& state)
{
    LitScene scene(state.range(0));
    for (auto _ : state)
    {
        scene.first->ReplaceWith(scene.second);
        std::swap(scene.first, scene.second);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Floor_WalkCollection(benchmark::State& state)
{
    const LitScene scene(state.range(0));
    CMorvekIDCollection collection;
    for (const CMorvekLightSource* source : scene.sources)
    {
        collection.Insert(source->ID());
    }
    for (auto _ : state)
    {
        std::vector<CMorvekEntity*> entities;
        for (const CMorvekID* id : collection.Entries())
        {
            entities.push_back(id->Entity());
        }
        benchmark::DoNotOptimize(entities.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GetLightSourcesReferencingThisLight(benchmark::State& state)
{
    const LitScene scene(state.range(0));
    for (auto _ : state)
    {
        std::vector<CMorvekLightSource*> sources;
        scene.first->GetLightSourcesReferencingThisLight(sources);
        benchmark::DoNotOptimize(sources.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Floor_MoveBetweenCollections)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceWith)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_WalkCollection)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLightSourcesReferencingThisLight)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
