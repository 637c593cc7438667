// Writing and reading textured materials through the archive interface into memory, at 10,000 and 100,000
// materials: the material records, and beside them the records of their general materials alone, which a
// material record carries twice (as approximation and as its own record) with a structure description. And
// deleting a material group of as many members, which marks each member deleted.

#include "MemoryArchive.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "operations/SceneFileRead.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace
{

using namespace Morvek;

// Room for one material record: two general-material records with their texture names and a description.
constexpr std::size_t kBytesPerMaterial = 2048;

// Materials in the document with a diffuse and a bump texture of names of their own.
std::vector<CMorvekMaterial*> MakeTexturedMaterials(CMorvekDocument* document, std::size_t count)
{
    std::vector<CMorvekMaterial*> materials;
    materials.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        CMorvekMaterial* material = CMorvekMaterial::Create(document);
        CMorvekBasicGeneralMaterial* general = material->BasicMaterialAsGeneralMaterial();
        const CMorvekString number(static_cast<int>(k));
        general->SetTexture(CMorvekString(L"textures\\wood_") + number + CMorvekString(L".png"), TextureDiffuse);
        general->SetBumpTexture(CMorvekString(L"textures\\bump_") + number + CMorvekString(L".png"));
        general->SetDiffuse(0.5, 0.25, double(k % 100) / 100.0, 1.0);
        materials.push_back(material);
    }
    // Reading expects the record layout of the current version.
    CMorvekDocumentsContainerTestAccess::SetLastReadVersion(CMorvekDocumentsContainer::kCurrentVersion);
    return materials;
}

// Such materials, one document per count, made once per process.
const std::vector<CMorvekMaterial*>& TexturedMaterials(std::size_t count)
{
    static std::map<std::size_t, std::vector<CMorvekMaterial*>> made;
    std::vector<CMorvekMaterial*>& materials = made[count];
    if (materials.empty())
    {
        materials = MakeTexturedMaterials(CMorvekDocument::Create(true), count);
    }
    return materials;
}

std::size_t Count(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

void ReportMaterials(benchmark::State& state)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}

// The record of the material, or of its general material alone.
bool Write(CMorvekMaterial* material, bool general_only, CMorvekArchiveBase* archive)
{
    return general_only ? material->BasicMaterial()->WriteIntoArchive(archive) : material->WriteIntoArchive(archive);
}

void RunWrite(benchmark::State& state, bool general_only)
{
    const std::vector<CMorvekMaterial*>& materials = TexturedMaterials(Count(state));
    Benchmarking::MemoryArchive archive(kBytesPerMaterial * materials.size());
    for (auto _ : state)
    {
        archive.Rewind();
        for (CMorvekMaterial* material : materials)
        {
            if (!Write(material, general_only, &archive))
            {
                state.SkipWithError("the archive is too small");
                return;
            }
        }
    }
    ReportMaterials(state);
}

// Each run reads into fresh objects, made outside the timing, inside a scene file's read: materials stored in the
// slots the records name, as the document reader stores each before it reads it, or bare general materials. The records
// are written from materials of the reading document, which is emptied before each run, so that the fresh materials
// take their slots again.
void RunRead(benchmark::State& state, bool general_only)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    const std::vector<CMorvekMaterial*> written = MakeTexturedMaterials(document, Count(state));
    Benchmarking::MemoryArchive archive(kBytesPerMaterial * written.size());
    for (CMorvekMaterial* material : written)
    {
        Write(material, general_only, &archive);
    }
    // The UUID a record names stays the reading document's, as the file reader renews a file's UUIDs to those its
    // documents receive.
    CMorvekDocumentsContainerTestAccess::SetReplacedUUID(document->UUID(), document->UUID());
    std::vector<CMorvekDataMembersManager*> targets(written.size());
    const auto make_targets = [&]
    {
        archive.Rewind();
        document->Reset();
        for (CMorvekDataMembersManager*& target : targets)
        {
            target = general_only ? static_cast<CMorvekDataMembersManager*>(CMorvekBasicGeneralMaterial::Create())
                                  : CMorvekMaterial::Create(document);
        }
    };
    const auto read_targets = [&]
    {
        const SceneFileRead file;
        for (CMorvekDataMembersManager* target : targets)
        {
            if (!target->ReadFromArchive(&archive))
            {
                return false;
            }
        }
        return true;
    };
    const auto free_targets = [&]
    {
        if (general_only)
        {
            for (CMorvekDataMembersManager* target : targets)
            {
                delete target;
            }
        }
    };
    // One read before timing, so that the allocator has its pages.
    make_targets();
    read_targets();
    free_targets();
    for (auto _ : state)
    {
        state.PauseTiming();
        make_targets();
        state.ResumeTiming();
        const bool read = read_targets();
        state.PauseTiming();
        free_targets();
        state.ResumeTiming();
        if (!read)
        {
            state.SkipWithError("the record did not read back");
            break;
        }
    }
    document->Reset();
    ReportMaterials(state);
}

void BM_WriteMaterials(benchmark::State& state)
{
    RunWrite(state, false);
}
void BM_WriteGeneralMaterialsAlone(benchmark::State& state)
{
    RunWrite(state, true);
}
void BM_ReadMaterials(benchmark::State& state)
{
    RunRead(state, false);
}
void BM_ReadGeneralMaterialsAlone(benchmark::State& state)
{
    RunRead(state, true);
}
BENCHMARK(BM_WriteMaterials)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGeneralMaterialsAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMaterials)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGeneralMaterialsAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Deleting the group marks every member deleted; members and group are restored outside the timing.
void BM_DeleteGroup(benchmark::State& state)
{
    const std::vector<CMorvekMaterial*>& materials = TexturedMaterials(Count(state));
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(materials.front()->ID().Document());
    for (CMorvekMaterial* material : materials)
    {
        material->SetGroup(group);
    }
    for (auto _ : state)
    {
        group->MarkAsDeleted(true);
        state.PauseTiming();
        benchmark::DoNotOptimize(materials.back()->IsDeleted());
        group->MarkAsDeleted(false);
        for (CMorvekMaterial* material : materials)
        {
            material->MarkAsDeleted(false);
        }
        state.ResumeTiming();
    }
    for (CMorvekMaterial* material : materials)
    {
        material->SetGroup(nullptr);
    }
    ReportMaterials(state);
}
BENCHMARK(BM_DeleteGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
