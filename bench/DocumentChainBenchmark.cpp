// Building a chain of 2,000 and 8,000 documents through the library, each document's root holding one document
// instance that places the next document, beside the floor: the same documents, roots and instances made in the
// same order, none placed. The placements must keep the building linear (or n log n) beside the floor, whatever
// the order the chain is built in: its time per document from the one size to the other grows at most 1.5 times
// as much as the floor's in the same run (bench/ratios.sh). The same holds for the definitions alone, each
// searched for the ring it would close, the instances left where they were made.
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekUUID.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekTransformNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace Morvek
{
namespace
{

enum Order : std::int64_t
{
    // From the first document down: each instance places a document made empty for it, filled next.
    kTopDown,
    // From the last document up: each instance places the part of the chain made before it.
    kBottomUp,
    // Every document, root and instance made first, the links then made in a shuffled order, each joining two
    // pieces of the chain.
    kShuffled,
};

// One document of the chain: its root and the instance under it (null in the last document).
struct Level
{
    CMorvekDocument* document;
    CMorvekSceneNode* root;
    CMorvekDocumentInstance* instance;
};

Level MakeLevel(CMorvekDocument* document, bool last)
{
    return Level{document, CMorvekTransformNode::Create(document),
                 last ? nullptr : CMorvekDocumentInstance::Create(document)};
}

// What links each document to the next.
enum class Placing
{
    // Nothing: the floor.
    None,
    // The instance places the next document.
    Definition,
    // And goes under its root, the definition first, so that the move is the one to keep the scene a tree.
    DefinitionAndMove,
};

void Link(const Level& level, CMorvekDocument* next, Placing placing)
{
    level.instance->SetDefinitionDocument(next);
    if (placing == Placing::DefinitionAndMove)
    {
        level.instance->SetParent(level.root);
    }
}

// The chain of document_count documents in the order, linked as placing says.
void BuildChain(Order order, std::int64_t document_count, Placing placing)
{
    const bool place = placing != Placing::None;
    const auto count = static_cast<std::size_t>(document_count);
    if (order == kTopDown)
    {
        CMorvekDocument* document = CMorvekDocument::Create(true);
        for (std::size_t k = 0; k < count; ++k)
        {
            const Level level = MakeLevel(document, k + 1 == count);
            document = k + 1 < count ? CMorvekDocument::Create(true) : nullptr;
            if (place && level.instance != nullptr)
            {
                Link(level, document, placing);
            }
        }
        return;
    }
    if (order == kBottomUp)
    {
        CMorvekDocument* below = nullptr;
        for (std::size_t k = count; k-- > 0;)
        {
            const Level level = MakeLevel(CMorvekDocument::Create(true), k + 1 == count);
            if (place && level.instance != nullptr)
            {
                Link(level, below, placing);
            }
            below = level.document;
        }
        return;
    }
    std::vector<Level> levels;
    levels.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        levels.push_back(MakeLevel(CMorvekDocument::Create(true), k + 1 == count));
    }
    std::vector<std::size_t> links(count > 0 ? count - 1 : 0);
    std::iota(links.begin(), links.end(), std::size_t{0});
    std::shuffle(links.begin(), links.end(), std::mt19937_64(38));
    if (place)
    {
        for (const std::size_t k : links)
        {
            Link(levels[k], levels[k + 1].document, placing);
        }
    }
}

// Builds the chain at each iteration in a fresh container; an element is a document.
void Build(benchmark::State& state, Placing placing)
{
    static const char* const kNames[] = {"top down", "bottom up", "shuffled"};
    const auto order = static_cast<Order>(state.range(0));
    CMorvekUUID::UseSequentialGeneration(true);
    CMorvekDocumentsContainer::Terminate();
    for (auto _ : state)
    {
        BuildChain(order, state.range(1), placing);
        state.PauseTiming();
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        state.ResumeTiming();
    }
    CMorvekDocumentsContainer::Terminate();
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.SetLabel(kNames[state.range(0)]);
}

void BM_BuildDocumentChain(benchmark::State& state)
{
    Build(state, Placing::DefinitionAndMove);
}

void BM_DefineDocumentChain(benchmark::State& state)
{
    Build(state, Placing::Definition);
}

void BM_MakeChainDocuments(benchmark::State& state)
{
    Build(state, Placing::None);
}

void OrdersAndSizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::int64_t order = kTopDown; order <= kShuffled; ++order)
    {
        for (std::int64_t document_count : {2000, 8000})
        {
            benchmark->Args({order, document_count});
        }
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BuildDocumentChain)->Apply(OrdersAndSizes);
BENCHMARK(BM_DefineDocumentChain)->Apply(OrdersAndSizes);
BENCHMARK(BM_MakeChainDocuments)->Apply(OrdersAndSizes);

} // namespace
} // namespace Morvek
