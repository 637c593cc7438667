// Document-wide operations beside floors that do the least the same work needs. The write preparation and the
// combining stay within 3 times their floor's time at the larger of their sizes, warm; the first combining in a
// process and parts and assemblies are set beside theirs as information. The write preparation runs at 100,000 and
// 400,000 entities and the combining at 10,000 and 40,000 instances (a million and four million vertices): neither size
// fits in the caches, so each must be linear beside its floor, its time per element from the one size to the other
// growing at most 1.5 times as much as the floor's in the same run (bench/ratios.sh).
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/LargeArrayAllocator.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekTransformNode.h"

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
BENCHMARK(BM_PrepareToWriteAndUndo)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_PrepareToWriteAndUndoFloor)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

constexpr int kMeshVertices = 100;

// A strip of kMeshVertices vertices with a normal each, and its triangles.
CMorvekGeometry* Strip(CMorvekDocument* document)
{
    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    CMorvekVerticiesTable* vertices = creator->CreateFloatVerticiesTable(document);
    CMorvekVerticiesNormalsTable* normals = creator->CreateFloatVerticiesNormalsTable(document);
    CMorvekPolygonsTable* polygons = CMorvekPolygonsTable::Create(document);
    for (int k = 0; k < kMeshVertices; ++k)
    {
        vertices->PushBack(k / 2, k % 2, 0);
        normals->PushBack(0, 0, 1);
        if (k >= 2)
        {
            polygons->AddPolygon(k - 2, k - 1, k, false, 0, 0);
        }
    }
    CMorvekGeometry* geometry = CMorvekGeometry::Create(document);
    geometry->SetVerticiesTable(vertices);
    geometry->SetVerticiesNormalsTable(normals);
    geometry->SetPolygonsTable(polygons);
    return geometry;
}

CMorvekMatrix PlacementOf(std::int64_t k)
{
    return CMorvekMatrix::CreateTranslation(static_cast<double>(k), 0, 0) *
           CMorvekMatrix::CreateRotaionAroundZ(0.001 * static_cast<double>(k));
}

void BM_CombineInstances(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    for (auto _ : state)
    {
        state.PauseTiming();
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocument* document = CMorvekDocument::Create(true);
        CMorvekGeometry* geometry = Strip(document);
        for (std::int64_t k = 0; k < n; ++k)
        {
            CMorvek3DObject* instance = CMorvek3DObject::Create(document);
            instance->SetGeometry(geometry);
            CMorvekTransform* transform = CMorvekTransform::Create(document);
            transform->LoadMatrix(PlacementOf(k));
            instance->SetLocalTransform(transform);
        }
        state.ResumeTiming();
        document->CombineInstances(2, kMeshVertices, false, false);
    }
    CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
    state.SetItemsProcessed(state.iterations() * n * kMeshVertices);
}
BENCHMARK(BM_CombineInstances)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The floor: the same vertices and normals moved by the same matrices into reserved float arrays. Their room comes
// as the tables' does: from the heap, arrays of many megabytes would be mapped and faulted in afresh at one size and
// handed out again at another, as the heap's history has it, which would swamp the moving.
void BM_CombineInstancesFloor(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    std::vector<CMorvekMatrix> placements;
    for (std::int64_t k = 0; k < n; ++k)
    {
        placements.push_back(PlacementOf(k));
    }
    std::vector<float> mesh;
    for (int k = 0; k < kMeshVertices; ++k)
    {
        mesh.insert(mesh.end(), {static_cast<float>(k / 2), static_cast<float>(k % 2), 0.0F});
    }
    for (auto _ : state)
    {
        std::vector<float, LargeArrayAllocator<float>> vertices;
        std::vector<float, LargeArrayAllocator<float>> normals;
        vertices.reserve(static_cast<std::size_t>(n) * mesh.size());
        normals.reserve(static_cast<std::size_t>(n) * mesh.size());
        for (const CMorvekMatrix& m : placements)
        {
            for (std::size_t k = 0; k < mesh.size(); k += 3)
            {
                const double x = mesh[k];
                const double y = mesh[k + 1];
                const double z = mesh[k + 2];
                for (int row = 0; row < 3; ++row)
                {
                    vertices.push_back(
                        static_cast<float>(m.M(row, 0) * x + m.M(row, 1) * y + m.M(row, 2) * z + m.M(row, 3)));
                    normals.push_back(static_cast<float>(m.M(row, 2)));
                }
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(normals.data());
    }
    state.SetItemsProcessed(state.iterations() * n * kMeshVertices);
}
BENCHMARK(BM_CombineInstancesFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Parts and assemblies (SetPartsAndAssemblies) on the two shapes its folding meets: a chain of grouping nodes
// with automatic names ending in a 3D object, which folds into the object's parent one node after the other, and
// a wide tree, a root holding that many such nodes each with a 3D object of its own. Every run folds a scene of
// its own, made untimed; the time per node at 32,000 nodes must stay within 1.5 times that at 8,000.
enum FoldShape : std::int64_t
{
    kFoldChain,
    kFoldWide,
};

void BuildFoldScene(CMorvekDocument* document, FoldShape shape, std::int64_t n)
{
    CMorvekSceneNode* root = CMorvekTransformNode::Create(document);
    CMorvekSceneNode* parent = root;
    for (std::int64_t k = 1; k < n; ++k)
    {
        CMorvekSceneNode* group = CMorvekTransformNode::Create(document);
        CMorvekTransform* transform = CMorvekTransform::Create(document);
        transform->LoadMatrix(PlacementOf(k));
        group->SetLocalTransform(transform);
        group->SetParent(parent);
        if (shape == kFoldChain)
        {
            parent = group;
        }
        else
        {
            CMorvek3DObject::Create(document)->SetParent(group);
        }
    }
    if (shape == kFoldChain)
    {
        CMorvek3DObject::Create(document)->SetParent(parent);
    }
}

void SetFoldLabel(benchmark::State& state)
{
    state.SetLabel(state.range(0) == kFoldChain ? "chain" : "wide tree");
}

void BM_SetPartsAndAssemblies(benchmark::State& state)
{
    const auto shape = static_cast<FoldShape>(state.range(0));
    const std::int64_t n = state.range(1);
    for (auto _ : state)
    {
        state.PauseTiming();
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocument* document = CMorvekDocument::Create(true);
        BuildFoldScene(document, shape, n);
        state.ResumeTiming();
        document->SetPartsAndAssemblies();
    }
    CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
    state.SetItemsProcessed(state.iterations() * n);
    SetFoldLabel(state);
}

// The floor: the same fold over plain nodes, each holding its parent, its place in the parent's children and its
// matrix; each grouping node with one child, from the object's grandparent up to below the root, gives its place
// and, put in front of the child's, its matrix to the child.
struct PlainGroup
{
    PlainGroup* parent = nullptr;
    std::size_t place = 0;
    std::vector<PlainGroup*> children;
    CMorvekMatrix matrix;
};

void BM_SetPartsAndAssembliesFloor(benchmark::State& state)
{
    const auto shape = static_cast<FoldShape>(state.range(0));
    const std::int64_t n = state.range(1);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::unique_ptr<PlainGroup>> nodes;
        const auto add = [&nodes](PlainGroup* parent, const CMorvekMatrix& matrix)
        {
            nodes.push_back(std::make_unique<PlainGroup>());
            PlainGroup* node = nodes.back().get();
            node->matrix = matrix;
            node->parent = parent;
            if (parent != nullptr)
            {
                node->place = parent->children.size();
                parent->children.push_back(node);
            }
            return node;
        };
        PlainGroup* root = add(nullptr, CMorvekMatrix());
        PlainGroup* parent = root;
        std::vector<PlainGroup*> objects;
        for (std::int64_t k = 1; k < n; ++k)
        {
            PlainGroup* group = add(parent, PlacementOf(k));
            if (shape == kFoldChain)
            {
                parent = group;
            }
            else
            {
                objects.push_back(add(group, CMorvekMatrix()));
            }
        }
        if (shape == kFoldChain)
        {
            objects.push_back(add(parent, CMorvekMatrix()));
        }
        state.ResumeTiming();
        for (PlainGroup* object : objects)
        {
            for (PlainGroup* group = object->parent->parent; group != nullptr && group->parent != nullptr;)
            {
                PlainGroup* above = group->parent;
                if (group->children.size() == 1)
                {
                    PlainGroup* child = group->children.front();
                    child->matrix = group->matrix * child->matrix;
                    child->parent = above;
                    child->place = group->place;
                    above->children[group->place] = child;
                    group->children.clear();
                }
                group = above;
            }
        }
        benchmark::DoNotOptimize(root->children.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    SetFoldLabel(state);
}

void FoldShapesAndSizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::int64_t shape = kFoldChain; shape <= kFoldWide; ++shape)
    {
        for (std::int64_t n : {8000, 32000})
        {
            benchmark->Args({shape, n});
        }
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SetPartsAndAssemblies)->Apply(FoldShapesAndSizes);
BENCHMARK(BM_SetPartsAndAssembliesFloor)->Apply(FoldShapesAndSizes);

} // namespace
} // namespace Morvek
