// A camera fitted to a whole document (CMorvekCamera::ZoomToFit(document, nullptr)) beside the document's box
// alone (CMorvekDocument::BoundingBox(0)) on the same scenes: a wide tree and a tree of fan-out 10 whose every
// node is a section plane with a transform of its own, so that every node gives a box. The fit adds constant work
// to the listing: its time per node must stay that of the listing, at 10,000 nodes as at 100,000.
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/CMorvekUUID.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "viewing/CMorvekCamera.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace Morvek
{
namespace
{

// The number of children of each inner node; 0 makes every node a child of the first.
enum FanOut : std::int64_t
{
    kWideTree = 0,
    kFanOut10 = 10,
};

// A document of section planes in the shape given, with a camera of its own beside them.
struct SectionPlaneScene
{
    SectionPlaneScene(FanOut fan_out, std::int64_t node_count)
    {
        CMorvekUUID::UseSequentialGeneration(true);
        CMorvekDocumentsContainer::Terminate();
        document = CMorvekDocument::Create(true);
        camera = CMorvekCamera::Create(document);
        std::vector<CMorvekSceneNode*> planes;
        planes.reserve(static_cast<std::size_t>(node_count));
        for (std::int64_t k = 0; k < node_count; ++k)
        {
            CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(document);
            if (k > 0)
            {
                const std::int64_t parent = fan_out == kWideTree ? 0 : (k - 1) / fan_out;
                plane->SetParent(planes[static_cast<std::size_t>(parent)]);
            }
            // Spread over a square, so that the boxes of the planes differ.
            CMorvekTransform* transform = CMorvekTransform::Create(document);
            transform->LoadMatrix(CMorvekMatrix::CreateTranslation(1e-2 * static_cast<double>(k % 100),
                                                                   1e-2 * static_cast<double>(k / 100 % 100), 0.0));
            plane->SetLocalTransform(transform);
            planes.push_back(plane);
        }
    }

    ~SectionPlaneScene()
    {
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocumentsContainer::Terminate();
    }

    CMorvekDocument* document = nullptr;
    CMorvekCamera* camera = nullptr;
};

void Describe(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.SetLabel(state.range(0) == kWideTree ? "wide tree" : "fan-out 10");
}

void BM_DocumentBoundingBox(benchmark::State& state)
{
    SectionPlaneScene scene(static_cast<FanOut>(state.range(0)), state.range(1));
    for (auto _ : state)
    {
        CMorvekBoundingBox box = scene.document->BoundingBox(0);
        benchmark::DoNotOptimize(box);
    }
    Describe(state);
}

void BM_CameraZoomToFitDocument(benchmark::State& state)
{
    SectionPlaneScene scene(static_cast<FanOut>(state.range(0)), state.range(1));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.camera->ZoomToFit(scene.document, nullptr));
    }
    Describe(state);
}

void ShapesAndSizes(benchmark::internal::Benchmark* benchmark)
{
    for (const FanOut fan_out : {kWideTree, kFanOut10})
    {
        for (const std::int64_t node_count : {10000, 100000})
        {
            benchmark->Args({fan_out, node_count});
        }
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DocumentBoundingBox)->Apply(ShapesAndSizes);
BENCHMARK(BM_CameraZoomToFitDocument)->Apply(ShapesAndSizes);

} // namespace
} // namespace Morvek
