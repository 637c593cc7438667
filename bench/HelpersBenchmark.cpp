// Writing and reading helper records and behaviour lists through the archive interface into memory, at 10,000 and
// 100,000 records: helpers holding 3D point helpers, and lists of one behaviour of ten fields; beside them the
// records of the 3D point helpers and of the behaviours alone. A helper record adds the class-name text, the
// owner's identifier and the description (the basic helper's writer runs twice); a list entry adds the type
// number and the description, and its read makes the behaviour.

#include "MemoryArchive.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"
#include "scenegraph/CMorvekBehavior.h"
#include "scenegraph/CMorvekBehaviorFactory.h"
#include "scenegraph/CMorvekHelper.h"
#include "scenegraph/CMorvekHelper3DPoint.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using namespace Morvek;

// Room for one record of either kind, its description included.
constexpr std::size_t kBytesPerRecord = 1024;

// A behaviour of ten fields: four unsigned, three doubles, two bools and a name.
class TenFieldBehavior : public CMorvekBehavior
{
public:
    static constexpr unsigned kTypeID = 10;

    explicit TenFieldBehavior(std::uint32_t k = 0) : m_name(L"behaviour")
    {
        for (std::uint32_t& number : m_numbers)
        {
            number = k++;
        }
        for (double& value : m_values)
        {
            value = k * 0.5;
        }
    }

    unsigned BehaviorTypeID() override { return kTypeID; }
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override
    {
        return archive->WriteUnsigned(m_numbers[0]) && archive->WriteUnsigned(m_numbers[1]) &&
               archive->WriteUnsigned(m_numbers[2]) && archive->WriteUnsigned(m_numbers[3]) &&
               archive->WriteDouble(m_values[0]) && archive->WriteDouble(m_values[1]) &&
               archive->WriteDouble(m_values[2]) && archive->WriteBool(m_on) && archive->WriteBool(m_visible) &&
               archive->WriteString(m_name);
    }
    bool ReadFromArchive(CMorvekArchiveBase* archive) override
    {
        return archive->ReadUnsigned(m_numbers[0]) && archive->ReadUnsigned(m_numbers[1]) &&
               archive->ReadUnsigned(m_numbers[2]) && archive->ReadUnsigned(m_numbers[3]) &&
               archive->ReadDouble(m_values[0]) && archive->ReadDouble(m_values[1]) &&
               archive->ReadDouble(m_values[2]) && archive->ReadBool(m_on) && archive->ReadBool(m_visible) &&
               archive->ReadString(m_name);
    }

private:
    std::uint32_t m_numbers[4];
    double m_values[3];
    bool m_on = true;
    bool m_visible = false;
    CMorvekString m_name;
};

class TenFieldFactory : public CMorvekBehaviorFactory
{
public:
    CMorvekBehavior* Create(unsigned type_id) override
    {
        return type_id == TenFieldBehavior::kTypeID ? new TenFieldBehavior() : nullptr;
    }
};

std::size_t Count(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

// The records of one benchmark: what is written, and fresh objects to read into, made and freed outside the
// timing.
struct HelperRecords
{
    HelperRecords(std::size_t count, bool alone_records) : alone(alone_records)
    {
        helpers.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
        {
            const double coordinate = static_cast<double>(k);
            helpers.emplace_back(new CMorvekHelper(new CMorvekHelper3DPoint(
                CMorvek3DVertex(coordinate, 1, 2), 1.0, CMorvekMatrix(), CMorvekColor(0, 0, 1, 1), false)));
        }
        targets.resize(count);
    }

    bool Write(std::size_t k, CMorvekArchiveBase* archive) const
    {
        return alone ? helpers[k]->BasicHelper()->WriteIntoArchive(archive) : helpers[k]->WriteIntoArchive(archive);
    }
    void MakeTargets()
    {
        for (CMorvekPtr<CMorvekDataMembersManager>& target : targets)
        {
            target = alone ? static_cast<CMorvekDataMembersManager*>(new CMorvekHelper3DPoint())
                           : new CMorvekHelper(nullptr);
        }
    }
    bool Read(std::size_t k, CMorvekArchiveBase* archive) const { return targets[k]->ReadFromArchive(archive); }
    void FreeTargets()
    {
        for (CMorvekPtr<CMorvekDataMembersManager>& target : targets)
        {
            target.Release();
        }
    }

    // Whether the records are those of the basic helpers alone.
    bool alone;
    std::vector<CMorvekPtr<CMorvekHelper>> helpers;
    std::vector<CMorvekPtr<CMorvekDataMembersManager>> targets;
};

struct BehaviorRecords
{
    BehaviorRecords(std::size_t count, bool alone_records) : alone(alone_records), lists(count), targets(count)
    {
        for (std::size_t k = 0; k < count; ++k)
        {
            auto* behavior = new TenFieldBehavior(static_cast<std::uint32_t>(k));
            lists[k].emplace(behavior, behavior);
        }
    }

    bool Write(std::size_t k, CMorvekArchiveBase* archive) const
    {
        return alone ? lists[k].begin()->first->WriteIntoArchive(archive)
                     : CMorvekBehavior::WriteBehaviorsIntoArchive(lists[k], archive);
    }
    // A list's read makes its behaviour itself; a behaviour's own record is read into one made beforehand.
    void MakeTargets()
    {
        if (!alone)
        {
            return;
        }
        for (CMorvekBehaviorSet& target : targets)
        {
            auto* behavior = new TenFieldBehavior();
            target.emplace(behavior, behavior);
        }
    }
    bool Read(std::size_t k, CMorvekArchiveBase* archive)
    {
        return alone ? targets[k].begin()->first->ReadFromArchive(archive)
                     : CMorvekBehavior::ReadBehaviorsFromArchive(targets[k], archive);
    }
    void FreeTargets()
    {
        for (CMorvekBehaviorSet& target : targets)
        {
            target.clear();
        }
    }

    // Whether the records are those of the behaviours alone.
    bool alone;
    std::vector<CMorvekBehaviorSet> lists;
    std::vector<CMorvekBehaviorSet> targets;
};

// Reading expects the record layout of the current version, and behaviours of the benchmark's kind.
void PrepareReading()
{
    static TenFieldFactory factory;
    CMorvekBehaviorFactory::Instance = &factory;
    CMorvekDocumentsContainerTestAccess::SetLastReadVersion(CMorvekDocumentsContainer::kCurrentVersion);
}

template <class Records> void RunWrite(benchmark::State& state, bool alone)
{
    PrepareReading();
    const Records records(Count(state), alone);
    Benchmarking::MemoryArchive archive(kBytesPerRecord * Count(state));
    for (auto _ : state)
    {
        archive.Rewind();
        for (std::size_t k = 0; k < Count(state); ++k)
        {
            if (!records.Write(k, &archive))
            {
                state.SkipWithError("the archive is too small");
                return;
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

template <class Records> void RunRead(benchmark::State& state, bool alone)
{
    PrepareReading();
    Records records(Count(state), alone);
    Benchmarking::MemoryArchive archive(kBytesPerRecord * Count(state));
    for (std::size_t k = 0; k < Count(state); ++k)
    {
        records.Write(k, &archive);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        archive.Rewind();
        records.MakeTargets();
        state.ResumeTiming();
        for (std::size_t k = 0; k < Count(state); ++k)
        {
            if (!records.Read(k, &archive))
            {
                state.SkipWithError("the record did not read back");
                return;
            }
        }
        state.PauseTiming();
        records.FreeTargets();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_WriteHelpers(benchmark::State& state)
{
    RunWrite<HelperRecords>(state, false);
}
void BM_WriteBasicHelpersAlone(benchmark::State& state)
{
    RunWrite<HelperRecords>(state, true);
}
void BM_ReadHelpers(benchmark::State& state)
{
    RunRead<HelperRecords>(state, false);
}
void BM_ReadBasicHelpersAlone(benchmark::State& state)
{
    RunRead<HelperRecords>(state, true);
}
void BM_WriteBehaviorLists(benchmark::State& state)
{
    RunWrite<BehaviorRecords>(state, false);
}
void BM_WriteBehaviorsAlone(benchmark::State& state)
{
    RunWrite<BehaviorRecords>(state, true);
}
void BM_ReadBehaviorLists(benchmark::State& state)
{
    RunRead<BehaviorRecords>(state, false);
}
void BM_ReadBehaviorsAlone(benchmark::State& state)
{
    RunRead<BehaviorRecords>(state, true);
}
BENCHMARK(BM_WriteHelpers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBasicHelpersAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHelpers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBasicHelpersAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBehaviorLists)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBehaviorsAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBehaviorLists)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBehaviorsAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
