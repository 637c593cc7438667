// Filling 3D strings of 10,000 and 40,000 characters through the test generator: the first fill (every character
// made) and a refill of the same text (every character kept, the generator handing its glyphs out again, which
// must leave the document's entity count as it was), beside the floor in the same run: listing the string's
// subtree. A character with its glyph holds some 7.6 kilobytes, so neither size fits in the caches: each fill must
// be linear beside the floor, its time per character from the one size to the other growing at most 1.5 times as
// much as the listing's (bench/ratios.sh). Rebuilding a long string's text from its characters is set beside the
// same floor.
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekUUID.h"
#include "support/TestTextGenerator.h"
#include "text/CMorvekString3D.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace Morvek
{
namespace
{

CMorvekString TextOf(std::int64_t length)
{
    CMorvekString text;
    for (std::int64_t k = 0; k < length; ++k)
    {
        text += static_cast<wchar_t>(L'A' + k % 26);
    }
    return text;
}

// The number of entities the document files, over every kind.
std::uint64_t EntityCount(const CMorvekDocument* document)
{
    std::uint64_t count = 0;
    for (int bit = 0; bit < 32; ++bit)
    {
        const std::uint32_t kind = 1u << bit;
        if (CMorvekEntityKinds::Position(kind) >= 0)
        {
            count += document->TableSize(static_cast<enumEntityType>(kind));
        }
    }
    return count;
}

// A fresh container and document with the test generator installed, reusing its glyphs.
struct TextScene
{
    explicit TextScene(std::int64_t length) : text(TextOf(length))
    {
        CMorvekUUID::UseSequentialGeneration(true);
        CMorvekDocumentsContainer::Terminate();
        document = CMorvekDocument::Create(true);
        generator = std::make_unique<Testing::TestTextGenerator>(document);
        generator->reuseGlyphs = true;
    }
    ~TextScene()
    {
        generator.reset();
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocumentsContainer::Terminate();
    }

    CMorvekString3D* FilledString() const
    {
        CMorvekString3D* string = CMorvekString3D::Create(document);
        string->SetString(text);
        string->RegenerateChars3D(nullptr);
        return string;
    }

    CMorvekString text;
    CMorvekDocument* document = nullptr;
    std::unique_ptr<Testing::TestTextGenerator> generator;
};

void SetPerCharacter(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FirstFill(benchmark::State& state)
{
    TextScene scene(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        CMorvekString3D* string = CMorvekString3D::Create(scene.document);
        string->SetString(scene.text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(string->RegenerateChars3D(nullptr));
    }
    SetPerCharacter(state);
}

void BM_Refill(benchmark::State& state)
{
    TextScene scene(state.range(0));
    CMorvekString3D* string = scene.FilledString();
    const std::uint64_t before = EntityCount(scene.document);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(string->RegenerateChars3D(nullptr));
    }
    SetPerCharacter(state);
    state.counters["entities_added"] = static_cast<double>(EntityCount(scene.document) - before);
}

void BM_StringRefilled(benchmark::State& state)
{
    TextScene scene(state.range(0));
    CMorvekString3D* string = scene.FilledString();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(string->String(true));
    }
    SetPerCharacter(state);
}

// The floor of the one above: the subtree listing every rebuild walks.
void BM_ListAllChildrenTrees(benchmark::State& state)
{
    TextScene scene(state.range(0));
    const CMorvekString3D* string = scene.FilledString();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(string->ListAllChildrenTrees());
    }
    SetPerCharacter(state);
}

BENCHMARK(BM_FirstFill)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refill)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringRefilled)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllChildrenTrees)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
