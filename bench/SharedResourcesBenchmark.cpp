// A scene as a user builds one: 100,000 3D objects in groups under one root, each placed by a transform of its own,
// sharing a few materials and geometries, whose sets of users grow with the scene. Each run builds it, hands the
// users of one material over to another and resets the documents; beside it the floor, the same scene without
// materials, and the hand-over alone.

#include "appearance/CMorvekMaterial.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekTransformNode.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using namespace Morvek;

constexpr std::size_t kGroupSize = 1000;
constexpr std::size_t kMaterialCount = 4;
constexpr std::size_t kGeometryCount = 8;

// The materials of the scene, none for the floor.
std::vector<CMorvekMaterial*> BuildScene(std::size_t object_count, bool with_materials)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    std::vector<CMorvekMaterial*> materials;
    for (std::size_t k = 0; with_materials && k < kMaterialCount; ++k)
    {
        materials.push_back(CMorvekMaterial::Create(document));
    }
    std::vector<CMorvekGeometry*> geometries;
    for (std::size_t k = 0; k < kGeometryCount; ++k)
    {
        geometries.push_back(CMorvekGeometry::Create(document));
    }
    CMorvekTransformNode* root = CMorvekTransformNode::Create(document);
    CMorvekTransformNode* group = nullptr;
    for (std::size_t k = 0; k < object_count; ++k)
    {
        if (k % kGroupSize == 0)
        {
            group = CMorvekTransformNode::Create(document);
            group->SetParent(root);
        }
        CMorvekTransform* placement = CMorvekTransform::Create(document);
        placement->LoadMatrix(CMorvekMatrix::CreateTranslation(double(k % kGroupSize), double(k / kGroupSize), 0));
        CMorvek3DObject* object = CMorvek3DObject::Create(document);
        object->SetParent(group);
        object->SetLocalTransform(placement);
        // Neighbours differ in geometry and material, as the parts of an assembly do.
        object->SetGeometry(geometries[k % kGeometryCount]);
        if (with_materials)
        {
            object->SetMaterial(materials[k % kMaterialCount]);
        }
    }
    return materials;
}

void ResetDocuments()
{
    CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
}

// Per object: the scene built, the users of its first material (a quarter of the objects, between the users of the
// second one) handed over to the second, and the documents reset.
void BuildHandOverReset(benchmark::State& state, bool with_materials)
{
    const auto object_count = std::size_t(state.range(0));
    for (auto _ : state)
    {
        const std::vector<CMorvekMaterial*> materials = BuildScene(object_count, with_materials);
        if (with_materials)
        {
            materials[0]->ReplaceWith(materials[1]);
        }
        ResetDocuments();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_BuildHandOverReset(benchmark::State& state)
{
    BuildHandOverReset(state, true);
}
BENCHMARK(BM_BuildHandOverReset)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the same scene without materials, built and reset.
void BM_BuildResetWithoutMaterials(benchmark::State& state)
{
    BuildHandOverReset(state, false);
}
BENCHMARK(BM_BuildResetWithoutMaterials)->Arg(100000)->Unit(benchmark::kMillisecond);

// Per object of the scene: the hand-over alone.
void BM_HandOver(benchmark::State& state)
{
    const auto object_count = std::size_t(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<CMorvekMaterial*> materials = BuildScene(object_count, true);
        state.ResumeTiming();
        materials[0]->ReplaceWith(materials[1]);
        state.PauseTiming();
        ResetDocuments();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HandOver)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
