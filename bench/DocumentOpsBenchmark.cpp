// Document-wide operations beside floors that do the least the same work needs. Each must be linear in the
// elements: the time per element at the large size within 1.5 times that at the small one, and within 3 times
// the floor's.
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekTransform.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvek
{
namespace
{

// A document of n transforms, every tenth deleted, each named by one identifier that resolved it.
struct WrittenDocument
{
    explicit WrittenDocument(std::int64_t n) : document(CMorvekDocument::Create(true))
    {
        names.reserve(static_cast<std::size_t>(n));
        for (std::int64_t k = 0; k < n; ++k)
        {
            CMorvekTransform* transform = CMorvekTransform::Create(document);
            transform->MarkAsDeletedNoTraversal(k % 10 == 0);
            names.push_back(std::make_unique<CMorvekID>(transform->ID()));
            names.back()->Entity();
        }
    }
    ~WrittenDocument() { CMorvekDocumentsContainer::DocumentsContainer()->Reset(true); }

    CMorvekDocument* document;
    std::vector<std::unique_ptr<CMorvekID>> names;
};

void BM_PrepareToWriteAndUndo(benchmark::State& state)
{
    WrittenDocument scene(state.range(0));
    for (auto _ : state)
    {
        scene.document->PrepareToWriteIntoArchive();
        scene.document->PrepareToWriteIntoArchiveUndo();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrepareToWriteAndUndo)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The floor: entities as plain records of a transform's size, each made on its own as entities are, with an
// own index and one referrer of an identifier's size made on its own; the table copied and every index
// rewritten once each way.
struct PlainReferrer
{
    unsigned index = 0;
    char rest[sizeof(CMorvekID) - sizeof(unsigned)] = {};
};

struct PlainEntity
{
    unsigned index = 0;
    PlainReferrer* referrer = nullptr;
    bool deleted = false;
    char rest[sizeof(CMorvekTransform) - sizeof(unsigned) - sizeof(PlainReferrer*) - sizeof(bool)] = {};
};

void BM_PrepareToWriteAndUndoFloor(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<PlainEntity>> entities;
    std::vector<std::unique_ptr<PlainReferrer>> referrers;
    std::vector<PlainEntity*> table;
    for (std::size_t k = 0; k <= n; ++k)
    {
        entities.push_back(std::make_unique<PlainEntity>());
        referrers.push_back(std::make_unique<PlainReferrer>());
        *entities.back() = {static_cast<unsigned>(k), referrers.back().get(), k % 10 == 1, {}};
        table.push_back(entities.back().get());
    }
    for (auto _ : state)
    {
        std::vector<PlainEntity*> saved(table);
        table.assign(1, nullptr);
        for (std::size_t k = 1; k < saved.size(); ++k)
        {
            PlainEntity* entity = saved[k];
            const unsigned index = entity->deleted ? 0 : static_cast<unsigned>(table.size());
            entity->index = entity->referrer->index = index;
            if (!entity->deleted)
            {
                table.push_back(entity);
            }
        }
        table = saved;
        for (std::size_t k = 1; k < table.size(); ++k)
        {
            table[k]->index = table[k]->referrer->index = static_cast<unsigned>(k);
        }
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrepareToWriteAndUndoFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
