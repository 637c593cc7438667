// Scene walks on scenes of 100,000 and 400,000 nodes in four shapes, beside the floor: the same shape as plain
// structs (children in a vector, one 4x4 product per node). Neither size fits in the caches, so every operation
// must be linear beside the floor: its time per node from the one size to the other grows at most 1.5 times as much
// as the floor's over the same shape in the same run (bench/ratios.sh). The walks across a chain of 10,000
// documents, each placing the next, are set beside the same walks over the deep chain of 10,000 nodes in one
// document, as information.
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/CMorvekUUID.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekNodeVisitor.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/CMorvekTransformNode.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvek
{
namespace
{

enum Shape : std::int64_t
{
    kDeepChain,
    kWideTree,
    kFanOut10,
    // A definition of a thousandth of the nodes placed a thousand times.
    kInstanced,
    // The deep chain as a chain of documents: each holds one document instance, which places the next, and the
    // last one a leaf.
    kDocumentChain,
};

constexpr std::int64_t kPlacements = 1000;

// The parent of node k of a tree of n nodes in the shape (-1 for the root).
std::int64_t ParentIndex(Shape shape, std::int64_t k)
{
    if (k == 0)
    {
        return -1;
    }
    switch (shape)
    {
    case kDeepChain:
    case kDocumentChain:
        return k - 1;
    case kWideTree:
        return 0;
    default:
        return (k - 1) / 10;
    }
}

bool IsLeaf(Shape shape, std::int64_t k, std::int64_t n)
{
    switch (shape)
    {
    case kDeepChain:
    case kDocumentChain:
        return k == n - 1;
    case kWideTree:
        return k > 0 || n == 1;
    default:
        return 10 * k + 1 >= n;
    }
}

CMorvekMatrix PlacementOf(std::int64_t k)
{
    return CMorvekMatrix::CreateTranslation(1e-3 * static_cast<double>(k % 1000), 1.0, 0.0);
}

// A scene of the library: transform nodes with a transform of their own each, section planes as leaves.
struct Scene
{
    Scene(Shape shape, std::int64_t node_count)
    {
        CMorvekUUID::UseSequentialGeneration(true);
        CMorvekDocumentsContainer::Terminate();
        document = CMorvekDocument::Create(true);
        if (shape == kDocumentChain)
        {
            BuildDocumentChain(node_count);
            return;
        }
        if (shape != kInstanced)
        {
            root = Build(document, shape, node_count);
            return;
        }
        CMorvekDocument* definition = CMorvekDocument::Create(true);
        Build(definition, kFanOut10, node_count / kPlacements);
        root = CMorvekTransformNode::Create(document);
        nodes.push_back(root);
        for (std::int64_t k = 0; k < kPlacements; ++k)
        {
            CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(document);
            instance->SetDefinitionDocument(definition);
            instance->SetParent(root);
            Place(instance, k);
            nodes.push_back(instance);
        }
    }

    ~Scene()
    {
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocumentsContainer::Terminate();
    }

    CMorvekSceneNode* Build(CMorvekDocument* into, Shape shape, std::int64_t node_count)
    {
        std::vector<CMorvekSceneNode*> made;
        made.reserve(static_cast<std::size_t>(node_count));
        for (std::int64_t k = 0; k < node_count; ++k)
        {
            CMorvekSceneNode* node = IsLeaf(shape, k, node_count)
                                         ? static_cast<CMorvekSceneNode*>(CMorvekSectionPlane::Create(into))
                                         : CMorvekTransformNode::Create(into);
            const std::int64_t parent = ParentIndex(shape, k);
            node->SetParent(parent >= 0 ? made[static_cast<std::size_t>(parent)] : nullptr);
            Place(node, k);
            made.push_back(node);
            if (IsLeaf(shape, k, node_count))
            {
                leaves.push_back(node);
            }
        }
        nodes.insert(nodes.end(), made.begin(), made.end());
        return made.front();
    }

    void BuildDocumentChain(std::int64_t node_count)
    {
        CMorvekDocument* into = document;
        for (std::int64_t k = 0; k < node_count; ++k)
        {
            CMorvekSceneNode* node = nullptr;
            if (k + 1 < node_count)
            {
                auto* instance = CMorvekDocumentInstance::Create(into);
                into = CMorvekDocument::Create(true);
                instance->SetDefinitionDocument(into);
                node = instance;
            }
            else
            {
                node = CMorvekSectionPlane::Create(into);
                leaves.push_back(node);
            }
            Place(node, k);
            nodes.push_back(node);
        }
        root = nodes.front();
    }

    void Place(CMorvekSceneNode* node, std::int64_t k)
    {
        CMorvekTransform* transform = CMorvekTransform::Create(node->ID().Document());
        transform->LoadMatrix(PlacementOf(k));
        node->SetLocalTransform(transform);
    }

    // The entities of the scratch document, which a walk must not leave any of its own in.
    static std::int64_t ScratchEntities()
    {
        const CMorvekDocument* scratch = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
        std::int64_t count = 0;
        for (int bit = 0; bit < kEntityKindCount; ++bit)
        {
            count += scratch->TableSize(static_cast<enumEntityType>(1 << bit));
        }
        return count;
    }

    CMorvekDocument* document = nullptr;
    CMorvekSceneNode* root = nullptr;
    std::vector<CMorvekSceneNode*> nodes;
    std::vector<CMorvekSceneNode*> leaves;
};

// The nodes a walk of the scene reaches, once per placement.
std::int64_t PlacedNodes(Shape shape, std::int64_t node_count)
{
    return shape == kInstanced ? 1 + kPlacements + kPlacements * (node_count / kPlacements) : node_count;
}

class SumVisitor : public CMorvekNodeVisitor
{
public:
    bool Apply(CMorvekSceneNode*, CMorvekMatrix& accumulated, CMorvekSceneNode*) override
    {
        sum += accumulated.M(0, 3);
        return true;
    }
    double sum = 0;
};

// The floor: the same shapes as plain structs, children in a vector, one 4x4 product per node. A chain of
// 100,000 would overflow the stack of a recursive walk, so the floor keeps its own stack as the library does.
struct PlainNode
{
    std::array<double, 16> matrix;
    std::vector<PlainNode*> children;
};

struct PlainScene
{
    PlainScene(Shape shape, std::int64_t node_count)
    {
        const Shape built = shape == kInstanced ? kFanOut10 : shape == kDocumentChain ? kDeepChain : shape;
        const std::int64_t built_count = shape == kInstanced ? node_count / kPlacements : node_count;
        for (std::int64_t k = 0; k < built_count; ++k)
        {
            nodes.push_back(MakeNode(k));
            const std::int64_t parent = ParentIndex(built, k);
            if (parent >= 0)
            {
                nodes[static_cast<std::size_t>(parent)]->children.push_back(nodes.back().get());
            }
        }
        root = nodes.front().get();
        if (shape != kInstanced)
        {
            return;
        }
        PlainNode* definition = root;
        nodes.push_back(MakeNode(0));
        root = nodes.back().get();
        for (std::int64_t k = 0; k < kPlacements; ++k)
        {
            nodes.push_back(MakeNode(k));
            nodes.back()->children.push_back(definition);
            root->children.push_back(nodes.back().get());
        }
    }

    static std::unique_ptr<PlainNode> MakeNode(std::int64_t k)
    {
        auto node = std::make_unique<PlainNode>();
        const CMorvekMatrix placement = PlacementOf(k);
        for (int e = 0; e < 16; ++e)
        {
            node->matrix[static_cast<std::size_t>(e)] = placement.M(e);
        }
        return node;
    }

    std::vector<std::unique_ptr<PlainNode>> nodes;
    PlainNode* root = nullptr;
};

std::array<double, 16> Product(const std::array<double, 16>& a, const std::array<double, 16>& b)
{
    std::array<double, 16> c{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
            {
                sum += a[static_cast<std::size_t>(4 * row + k)] * b[static_cast<std::size_t>(4 * k + column)];
            }
            c[static_cast<std::size_t>(4 * row + column)] = sum;
        }
    }
    return c;
}

void SetLabel(benchmark::State& state)
{
    static const char* const kNames[] = {"deep chain", "wide tree", "fan-out 10", "instanced x1000", "document chain"};
    state.SetLabel(kNames[state.range(0)]);
}

void BM_Floor(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    PlainScene scene(shape, state.range(1));
    // As little as the walk needs: each node waiting with its depth, and the matrix of each depth along the path
    // walked. A node is taken only after the whole subtrees of the siblings before it, so the matrix one depth above
    // its own is still its parent's.
    struct Item
    {
        const PlainNode* node;
        std::size_t depth;
    };
    std::vector<Item> stack;
    std::vector<std::array<double, 16>> path;
    const std::array<double, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto walk = [&]
    {
        double sum = 0;
        path.assign(1, identity);
        stack.push_back(Item{scene.root, 1});
        while (!stack.empty())
        {
            const Item item = stack.back();
            stack.pop_back();
            path.resize(item.depth + 1);
            path[item.depth] = Product(path[item.depth - 1], item.node->matrix);
            sum += path[item.depth][3];
            for (auto child = item.node->children.rbegin(); child != item.node->children.rend(); ++child)
            {
                stack.push_back(Item{*child, item.depth + 1});
            }
        }
        return sum;
    };
    // Google Benchmark calls this function afresh for each batch of runs, and a batch at the large size holds a few
    // runs: without a walk beforehand, the first of them would grow and fault in the arrays (tens of megabytes for
    // the deep chain) and weigh in every batch.
    benchmark::DoNotOptimize(walk());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(walk());
    }
    state.SetItemsProcessed(state.iterations() * PlacedNodes(shape, state.range(1)));
    SetLabel(state);
}

void BM_VisitorWalk(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    Scene scene(shape, state.range(1));
    const std::int64_t scratch_before = Scene::ScratchEntities();
    for (auto _ : state)
    {
        SumVisitor visitor;
        visitor.Traverse(scene.root, CMorvekMatrix(), nullptr);
        benchmark::DoNotOptimize(visitor.sum);
    }
    state.counters["scratch_left"] = static_cast<double>(Scene::ScratchEntities() - scratch_before);
    state.SetItemsProcessed(state.iterations() * PlacedNodes(shape, state.range(1)));
    SetLabel(state);
}

// Per node of the leaves' paths to the top, through the instances that place their documents: the deep chain's
// one leaf has the whole chain above it.
void BM_LocalToWorldOfEveryLeaf(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    Scene scene(shape, state.range(1));
    std::int64_t path_nodes = 0;
    for (const CMorvekSceneNode* leaf : scene.leaves)
    {
        for (const CMorvekSceneNode* node = leaf; node != nullptr; node = node->Parent(true))
        {
            ++path_nodes;
        }
    }
    for (auto _ : state)
    {
        double sum = 0;
        for (const CMorvekSceneNode* leaf : scene.leaves)
        {
            sum += leaf->LocalToWorldMatrix(true).M(0, 3);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * path_nodes);
    SetLabel(state);
}

void BM_BoundingBoxListing(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    Scene scene(shape, state.range(1));
    // The caller's vector keeps its room from one listing to the next.
    std::vector<CMorvekBoundingBox> boxes;
    scene.root->ListBoundingBoxes(boxes, 0);
    for (auto _ : state)
    {
        boxes.clear();
        scene.root->ListBoundingBoxes(boxes, 0);
        benchmark::DoNotOptimize(boxes.data());
    }
    state.SetItemsProcessed(state.iterations() * PlacedNodes(shape, state.range(1)));
    SetLabel(state);
}

// Runs the operation on a scene of its own at each iteration, timing the operation alone; an element is a node of
// the scene.
template <class Operation> void OnSceneOfItsOwn(benchmark::State& state, Operation operation)
{
    const auto shape = static_cast<Shape>(state.range(0));
    std::int64_t nodes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(shape, state.range(1));
        nodes += static_cast<std::int64_t>(scene->nodes.size());
        state.ResumeTiming();
        operation(*scene);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(nodes);
    SetLabel(state);
}

// Every node is copied once: an instanced definition once per pass.
void BM_TreeCopyIntoANewDocument(benchmark::State& state)
{
    OnSceneOfItsOwn(state, [](Scene& scene) { benchmark::DoNotOptimize(scene.document->CreateTreeCopy(true)); });
}

// What the copy of the chain of documents cannot do without: a new document, initialised with the default entity of
// every kind, for each document of the chain, made while the chain is there, as the copy makes them. The copy is
// set beside it.
void BM_MakeInitialisedDocuments(benchmark::State& state)
{
    OnSceneOfItsOwn(state,
                    [](Scene& scene)
                    {
                        for (std::size_t k = 0; k < scene.nodes.size(); ++k)
                        {
                            benchmark::DoNotOptimize(CMorvekDocument::Create(true));
                        }
                    });
}

// Moves every child of the wide tree's root to another parent, then back: 2 moves per child. Its growth is set
// beside the floor's over the wide tree.
void BM_MoveChildrenToAnotherParent(benchmark::State& state)
{
    Scene scene(kWideTree, state.range(1));
    std::vector<CMorvekSceneNode*> children;
    scene.root->Children(children, false);
    CMorvekSceneNode* other = CMorvekTransformNode::Create(scene.document);
    for (auto _ : state)
    {
        for (CMorvekSceneNode* child : children)
        {
            child->SetParent(other);
        }
        for (CMorvekSceneNode* child : children)
        {
            child->SetParent(scene.root);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(children.size()));
    SetLabel(state);
}

void ShapesAndSizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::int64_t shape = kDeepChain; shape <= kInstanced; ++shape)
    {
        for (std::int64_t node_count : {100000, 400000})
        {
            benchmark->Args({shape, node_count});
        }
    }
    // The chain of documents beside the deep chain of the same nodes in one document: the walks across instances
    // must be within twice its time. At 300 the caches hold either.
    for (std::int64_t node_count : {300, 10000})
    {
        benchmark->Args({kDeepChain, node_count});
        benchmark->Args({kDocumentChain, node_count});
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Floor)->Apply(ShapesAndSizes);
BENCHMARK(BM_VisitorWalk)->Apply(ShapesAndSizes);
BENCHMARK(BM_LocalToWorldOfEveryLeaf)->Apply(ShapesAndSizes);
BENCHMARK(BM_BoundingBoxListing)->Apply(ShapesAndSizes);
BENCHMARK(BM_TreeCopyIntoANewDocument)->Apply(ShapesAndSizes)->Iterations(3);
BENCHMARK(BM_MakeInitialisedDocuments)->Args({kDocumentChain, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MoveChildrenToAnotherParent)
    ->Args({kWideTree, 100000})
    ->Args({kWideTree, 400000})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
