#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekTransform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace Morvek
{
namespace
{

// Live references to one shared transform, as the nodes of a large scene hold them.
struct SharedTransform
{
    explicit SharedTransform(std::size_t referrer_count)
    {
        CMorvekUUID::UseSequentialGeneration(true);
        document = CMorvekDocument::Create(true);
        transform = CMorvekTransform::Create(document);
        referrers.reserve(referrer_count);
        for (std::size_t k = 0; k < referrer_count; ++k)
        {
            referrers.push_back(transform->ID());
            referrers.back().MarkAsDeleted(false);
        }
    }

    ~SharedTransform()
    {
        referrers.clear();
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocumentsContainer::Terminate();
    }

    CMorvekDocument* document = nullptr;
    CMorvekTransform* transform = nullptr;
    std::vector<CMorvekID> referrers;
};

// Deletes every referrer by traversal; the last one deletes the transform. Each check of "was that the last live
// reference" must cost the same whatever the number of referrers.
void BM_DeleteReferrersByTraversal(benchmark::State& state)
{
    SharedTransform shared(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        for (CMorvekID& id : shared.referrers)
        {
            id.MarkAsDeleted(true);
        }
        benchmark::DoNotOptimize(shared.transform->IsDeleted());
        state.PauseTiming();
        for (CMorvekID& id : shared.referrers)
        {
            id.MarkAsDeleted(false);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteReferrersByTraversal)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Destroys a transform that many references name: each becomes a null reference.
void BM_DestroyTransformWithReferrers(benchmark::State& state)
{
    SharedTransform shared(0);
    std::vector<CMorvekID> referrers(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        CMorvekTransform* transform = CMorvekTransform::Create(shared.document);
        for (CMorvekID& id : referrers)
        {
            id = transform->ID();
        }
        state.ResumeTiming();
        CMorvekEntity::Destroy(transform);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroyTransformWithReferrers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Files the identifiers of many users into one back-reference collection and removes them again, with the
// users' own identifiers changing in between as a write preparation renumbers them: every insert checks for an
// equal element, every removal must find its element.
void BM_BackReferencesOfManyUsers(benchmark::State& state)
{
    SharedTransform shared(0);
    std::vector<CMorvekTransform*> users;
    for (int64_t k = 0; k < state.range(0); ++k)
    {
        users.push_back(CMorvekTransform::Create(shared.document));
    }
    CMorvekIDCollection collection;
    for (auto _ : state)
    {
        for (CMorvekTransform* user : users)
        {
            collection.Insert(user->ID());
        }
        users.front()->ModifyID(users.front()->ID().Index());
        for (CMorvekTransform* user : users)
        {
            collection.Remove(user->ID());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BackReferencesOfManyUsers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
