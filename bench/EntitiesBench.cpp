#include "ResidentGrowth.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"

#include <benchmark/benchmark.h>

#include <cstddef>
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

// Renumbers the users of one entity one by one, looking each one up in the entity's back-references after its
// change: each user moves to a free slot, and the element that names it is re-keyed. Each renumbering re-keys one
// element, so the whole is linear in the users.
void BM_RenumberUsersOfOneEntity(benchmark::State& state)
{
    SharedTransform shared(0);
    const auto user_count = static_cast<unsigned>(state.range(0));
    std::vector<CMorvekTransform*> users;
    CMorvekIDCollection back_references;
    for (unsigned k = 0; k < user_count; ++k)
    {
        users.push_back(CMorvekTransform::Create(shared.document));
        back_references.Insert(users.back()->ID());
    }
    // The users sit in the slots from 2 on, behind the shared transform.
    const unsigned first_slot = users.front()->ID().Index();
    bool found = true;
    for (auto _ : state)
    {
        // Away from the slots, to free ones past them, and back again, so that every iteration renumbers every user.
        for (const unsigned offset : {first_slot + user_count, first_slot})
        {
            for (unsigned k = 0; k < user_count; ++k)
            {
                found = users[k]->ModifyID(offset + k) && back_references.Contains(users[k]->ID()) && found;
            }
        }
    }
    if (!found)
    {
        state.SkipWithError("a user was not renumbered, or not found renumbered");
    }
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_RenumberUsersOfOneEntity)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Renumbers an entity that many identifiers name, to the free slot after it and back: one pass over its
// referrers each way.
void BM_ModifyIDOfEntityWithUsers(benchmark::State& state)
{
    SharedTransform shared(static_cast<std::size_t>(state.range(0)));
    const unsigned index = shared.transform->ID().Index();
    bool moved = true;
    for (auto _ : state)
    {
        moved = shared.transform->ModifyID(index + 1) && shared.transform->ModifyID(index) && moved;
    }
    if (!moved)
    {
        state.SkipWithError("the transform was not renumbered");
    }
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_ModifyIDOfEntityWithUsers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The floor of the identifier benchmarks below: a plain structure of an identifier's size, copied into a vector
// and cleared as they are.
struct PlainReference
{
    unsigned char bytes[sizeof(CMorvekID)];
};

constexpr std::size_t kCopiesPerIteration = 1000;

// Copies the source into a vector and clears it again, as a container of references does.
template <class Reference> void CopyAndClear(benchmark::State& state, const Reference& source)
{
    std::vector<Reference> copies;
    copies.reserve(kCopiesPerIteration);
    for (auto _ : state)
    {
        for (std::size_t k = 0; k < kCopiesPerIteration; ++k)
        {
            benchmark::DoNotOptimize(&source);
            copies.push_back(source);
        }
        benchmark::DoNotOptimize(copies.data());
        copies.clear();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kCopiesPerIteration));
}

void BM_CopyPlainStructs(benchmark::State& state)
{
    PlainReference source{};
    source.bytes[0] = 1;
    CopyAndClear(state, source);
}
BENCHMARK(BM_CopyPlainStructs);

// Copies an identifier that resolves to an entity 100,000 other identifiers name, then destroys the copies:
// each copy joins the entity's referrers and leaves them again.
void BM_CopyAndDestroyIdentifiers(benchmark::State& state)
{
    SharedTransform shared(100000);
    CopyAndClear(state, shared.referrers.front());
}
BENCHMARK(BM_CopyAndDestroyIdentifiers);

// Moves such identifiers into another vector and destroys the moved-from ones: each registration passes to the
// new identifier.
void BM_MoveAndDestroyIdentifiers(benchmark::State& state)
{
    SharedTransform shared(100000);
    std::vector<CMorvekID> from(kCopiesPerIteration, shared.referrers.front());
    std::vector<CMorvekID> to;
    to.reserve(kCopiesPerIteration);
    for (auto _ : state)
    {
        for (CMorvekID& id : from)
        {
            to.push_back(std::move(id));
        }
        benchmark::DoNotOptimize(to.data());
        from.clear();
        std::swap(from, to);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kCopiesPerIteration));
}
BENCHMARK(BM_MoveAndDestroyIdentifiers);

// The bytes the process holds per transform of a document, beside the 128 bytes of the matrix that is all a
// transform must hold.
void BM_BytesPerTransform(benchmark::State& state)
{
    constexpr int kTransformCount = 100000;
    double bytes_per_transform = 0;
    for (auto _ : state)
    {
        SharedTransform shared(0);
        const MorvekBench::ResidentGrowth growth;
        for (int k = 0; k < kTransformCount; ++k)
        {
            benchmark::DoNotOptimize(CMorvekTransform::Create(shared.document));
        }
        bytes_per_transform = growth.Bytes() / kTransformCount;
    }
    state.counters["bytes_per_transform"] = bytes_per_transform;
    state.counters["bytes_per_matrix"] = double(sizeof(CMorvekMatrix));
}
BENCHMARK(BM_BytesPerTransform)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
