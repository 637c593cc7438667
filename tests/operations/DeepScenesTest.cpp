// Scenes read from files may nest deeply: documents each placing the next through a document instance, or a
// chain of nodes a hundred thousand deep. Every walk over such a scene, and every operation that walks it, must
// run in a stack that does not grow with the depth: each runs here on a thread of a small stack, on both shapes.
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekTablesCollection.h"
#include "archive/BinaryArchive.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekNodeVisitor.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CountingVisitor.h"
#include "support/FreshContainerTest.h"
#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::CountingVisitor;

// The stack is far too small for one frame per level: 262144 bytes over 100000 nodes is under 3
// bytes a level, and over 10000 documents about 26. Raising it or lowering the depths weakens the
// test, since a recursive walk might then fit.
constexpr std::size_t kSmallStack = 256 * 1024;
constexpr int kDocuments = 10000;
constexpr int kDepth = 100000;

// The document chain makes walks cross from an instance into the document it places, with an
// object at each level. The node chain stays within one document and has a single object, so there
// the depth lies in parent links alone.
enum class Shape
{
    // Documents each holding a root with a 3D object and an instance that places the next document.
    DocumentChain,
    // A chain of nodes in one document, a 3D object at its end.
    NodeChain,
};

// Each level of the scene (a document of the chain, a node of the chain) lies one further along x than the one
// above, through a transform of its own; every level has an automatic name.
struct DeepScene
{
    // The top document has to exist before either builder runs. The root is taken afterwards as
    // the first level, which both builders add without a parent and in the top document.
    explicit DeepScene(Shape shape)
    {
        top = CMorvekDocument::Create(true);
        if (shape == Shape::DocumentChain)
        {
            BuildDocumentChain();
        }
        else
        {
            BuildNodeChain();
        }
        root = levels.front();
    }

    void BuildDocumentChain()
    {
        CMorvekDocument* document = top;
        CMorvekDocumentInstance* placing = nullptr;
        // An instance made in one pass gets its definition in the next, when the next document
        // already holds its level and object. The last pass makes no instance, so the chain ends
        // there.
        for (int k = 0; k < kDocuments; ++k)
        {
            CMorvekSceneNode* level = AddLevel(document, nullptr);
            AddObject(document, level);
            if (placing != nullptr)
            {
                placing->SetDefinitionDocument(document);
            }
            // A level and its object count for each document, and an instance for all but the
            // last: 2 * 10000 + 9999 = 29999 nodes.
            nodes += 2;
            if (k + 1 < kDocuments)
            {
                // Placed once it is a child, so that no walk up through the instances is made to keep it a tree.
                placing = CMorvekDocumentInstance::Create(document);
                placing->SetParent(level);
                document = CMorvekDocument::Create(true);
                ++nodes;
            }
        }
    }

    void BuildNodeChain()
    {
        CMorvekSceneNode* level = nullptr;
        for (int k = 0; k < kDepth; ++k)
        {
            // The first pass hands over null, which makes that level the root; each later level
            // hangs under the one before. With the object at the end this comes to 100001 nodes.
            level = AddLevel(top, level);
        }
        AddObject(top, level);
        nodes = kDepth + 1;
    }

    // Levels are recorded from the top down, and the expected positions rest on each adding
    // exactly 1 along x. A null parent leaves the level a root of its document.
    CMorvekSceneNode* AddLevel(CMorvekDocument* document, CMorvekSceneNode* parent)
    {
        CMorvekTransformNode* level = CMorvekTransformNode::Create(document);
        level->SetParent(parent);
        CMorvekTransform* transform = CMorvekTransform::Create(document);
        transform->LoadMatrix(CMorvekMatrix::CreateTranslation(1, 0, 0));
        level->SetLocalTransform(transform);
        levels.push_back(level);
        return level;
    }

    // Geometry and material are made anew for each object and never shared; the checks that count
    // materials and instance groups depend on it. Objects are recorded from the top down, so the
    // last one is the deepest.
    void AddObject(CMorvekDocument* document, CMorvekSceneNode* parent)
    {
        CMorvek3DObject* object = CMorvek3DObject::Create(document);
        object->SetGeometry(CMorvekGeometry::CreateBox(document));
        object->SetMaterial(CMorvekMaterial::Create(document));
        object->SetParent(parent);
        objects.push_back(object);
    }

    CMorvek3DObject* Deepest() const { return objects.back(); }
    // Where the deepest object lies along x, and where its box ends, in the top's frame.
    double DeepestX() const { return static_cast<double>(levels.size()); }
    // Adding the box's own end to the shift is right only because the levels move without turning
    // or scaling. For the node chain it is 100000 plus the largest x of the box.
    double FarthestX() const { return DeepestX() + Deepest()->Geometry()->BoundingBox().Max().X(); }
    // The first object's box speaks for them all, since each comes from the same CreateBox call.
    std::size_t Vertices() const { return objects.front()->Geometry()->VerticiesTable()->Size(); }
    std::size_t Polygons() const { return objects.front()->Geometry()->PolygonsTable()->Size(); }

    CMorvekDocument* top = nullptr;
    CMorvekSceneNode* root = nullptr;
    std::vector<CMorvekSceneNode*> levels;
    std::vector<CMorvek3DObject*> objects;
    // The nodes a walk from the root reaches.
    std::size_t nodes = 0;
};

// Starts at a node with a default matrix and returns how many visits the visitor counted. For the
// root this must equal the nodes counted while building, so a walk that stops early or visits
// twice is noticed.
std::size_t VisitsFrom(CMorvekSceneNode* node)
{
    CountingVisitor visitor;
    visitor.Traverse(node, CMorvekMatrix(), nullptr);
    return visitor.visits;
}

// The same count, started from the document; both shapes have one root in the top document, so the
// two counts must agree.
std::size_t VisitsOf(CMorvekDocument* document)
{
    CountingVisitor visitor;
    CMorvekMatrix identity;
    visitor.Traverse(document, identity, nullptr);
    return visitor.visits;
}

// The document of the container that no instance places and that has roots: the top of a scene read back.
CMorvekDocument* TopDocument()
{
    // A scene read back consists of new documents, so its top has to be found by its place in the
    // chain and not by an old pointer. The first match is returned, or null if there is none.
    std::vector<CMorvekDocument*> documents;
    CMorvekDocumentsContainer::DocumentsContainer()->ListDocuments(documents);
    for (CMorvekDocument* document : documents)
    {
        std::vector<CMorvekDocumentInstance*> placing;
        document->ListInstancesReferencingThisDocument(placing);
        if (placing.empty() && document->getNumRootSceneNodes() > 0)
        {
            return document;
        }
    }
    return nullptr;
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores. The function gets a scene built for it alone and may change it freely.
struct Operation
{
    const char* name;
    std::function<void(DeepScene&)> run;
};

// An ASSERT in one of these functions leaves that function only, so the clearing of the container
// after it still runs. A new entry is picked up by the suite without further changes and runs on
// both shapes.
const Operation kOperations[] = {
    {"NodeVisitor",
     [](DeepScene& scene)
     {
         EXPECT_EQ(VisitsFrom(scene.root), scene.nodes);
         EXPECT_EQ(VisitsOf(scene.top), scene.nodes);
     }},
    {"BoundingBox",
     [](DeepScene& scene)
     {
         EXPECT_DOUBLE_EQ(scene.root->BoundingBox(true, 0).Max().X(), scene.FarthestX());
         EXPECT_DOUBLE_EQ(scene.top->BoundingBox(0).Max().X(), scene.FarthestX());
         std::vector<CMorvekBoundingBox> boxes;
         scene.top->ListBoundingBoxes(boxes, 0);
         // One box for each object: 10000 for the document chain, a single one for the node chain.
         EXPECT_EQ(boxes.size(), scene.objects.size());
     }},
    {"DistanceToPlane",
     [](DeepScene& scene)
     {
         // Lowest along -x is farthest along x.
         EXPECT_DOUBLE_EQ(scene.root->ComputeDistanceToPlane(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(-1, 0, 0),
                                                             CMorvekMatrix(), nullptr, nullptr),
                          -scene.FarthestX());
     }},
    {"HasVisibleVerticies",
     [](DeepScene& scene)
     {
         // Only the deepest object shows, so that the search goes all the way down.
         for (CMorvek3DObject* object : scene.objects)
         {
             object->Hide();
         }
         // In the node chain the only object is hidden and shown again, so there it is the length
         // of the chain that makes the search long.
         scene.Deepest()->UnHide();
         EXPECT_TRUE(scene.root->HasVisibleVerticies());
         EXPECT_TRUE(scene.top->HasVisibleVerticies());
     }},
    {"VerticesAndPolygonsCount",
     [](DeepScene& scene)
     {
         long vertices = 0;
         long polygons = 0;
         scene.root->VerticesAndPolygonsCount(vertices, polygons);
         // The totals cover placed documents too: the document chain has 10000 times the vertices
         // of one box, the node chain just one box's.
         EXPECT_EQ(static_cast<std::size_t>(vertices), scene.objects.size() * scene.Vertices());
         EXPECT_EQ(static_cast<std::size_t>(polygons), scene.objects.size() * scene.Polygons());
     }},
    {"SeperateInstances",
     [](DeepScene& scene)
     {
         // Every level takes the top's transform.
         for (CMorvekSceneNode* level : scene.levels)
         {
             // For the document chain this also puts a transform of the top document into nodes of
             // other documents.
             level->SetLocalTransform(scene.root->LocalTransform());
         }
         std::vector<CMorvekSceneNode*> changed;
         std::vector<CMorvekTransform*> formerly_shared;
         scene.root->SeperateInstances(changed, formerly_shared);
         // One level keeps the shared transform and the others change, which gives 9999 or 99999.
         // Since each still moves by 1 along x, the far end of the scene stays where it was.
         EXPECT_EQ(changed.size(), scene.levels.size() - 1);
         EXPECT_DOUBLE_EQ(scene.top->BoundingBox(0).Max().X(), scene.FarthestX());
     }},
    {"LoadIntoTablesCollection",
     [](DeepScene& scene)
     {
         CMorvekTablesCollection collection;
         scene.top->LoadIntoTablesCollection(collection, CMorvekMatrix(), nullptr);
         ASSERT_EQ(collection.objects.size(), scene.objects.size());
         EXPECT_EQ(collection.objects.back(), scene.Deepest());
         // The world matrices run parallel to the objects, so the last one belongs to the deepest
         // object and has gathered the shift of every level: 10000 or 100000.
         EXPECT_DOUBLE_EQ(collection.worldMatrices.back().M(0, 3), scene.DeepestX());
     }},
    {"ListAllReferencedEntities",
     [](DeepScene& scene)
     {
         std::set<CMorvekEntity*> objects;
         scene.root->ListAllReferencedEntities(objects, ENTITY_3D_OBJECT);
         EXPECT_EQ(objects.size(), scene.objects.size());
         std::vector<CMorvekEntity*> from_document;
         scene.top->ListAllReferencedEntities(from_document, ENTITY_3D_OBJECT);
         EXPECT_EQ(from_document.size(), scene.objects.size());
         std::vector<CMorvekSceneNode*> nodes;
         scene.top->ListAllSceneNodes(nodes, true);
         // Instances are listed beside levels and objects, and placed documents are entered, or
         // the count would fall short of 29999.
         EXPECT_EQ(nodes.size(), scene.nodes);
     }},
    {"ListAllReferencedMaterials",
     [](DeepScene& scene)
     {
         std::vector<CMorvekMaterial*> materials;
         scene.top->ListAllReferencedMaterials(materials, false, true);
         EXPECT_EQ(materials.size(), scene.objects.size());
     }},
    {"ListInstances",
     [](DeepScene& scene)
     {
         // Every object has a geometry of its own.
         std::vector<std::vector<CMorvek3DObject*>> groups;
         scene.top->ListInstances(groups, false, false, false);
         // With no geometry shared, each group holds one object. The combining that follows has to
         // leave the deepest object in place.
         EXPECT_EQ(groups.size(), scene.objects.size());
         scene.top->CombineInstances(2, 1000, true, true);
         EXPECT_FALSE(scene.Deepest()->IsDeleted());
     }},
    {"CreateTreeCopy",
     [](DeepScene& scene)
     {
         CMorvekDocument* copy = scene.top->CreateTreeCopy(true);
         EXPECT_EQ(VisitsOf(copy), scene.nodes);
         EXPECT_DOUBLE_EQ(copy->BoundingBox(0).Max().X(), scene.FarthestX());
         // The second copy starts from the root node and goes into a fresh document, while the
         // first copies the document as a whole. Both must have as many nodes as the original.
         CMorvekSceneNode* root_copy = scene.root->CreateTreeCopy(CMorvekDocument::Create(true), nullptr, true);
         ASSERT_NE(root_copy, nullptr);
         EXPECT_EQ(VisitsFrom(root_copy), scene.nodes);
     }},
    {"CreateReferencedResourcesCopy",
     [](DeepScene& scene)
     {
         // Kept only to compare pointers after the copying.
         const CMorvekMaterial* material = scene.Deepest()->Material();
         // Source and target are the same document, and the kinds to copy are joined as bits. The
         // deepest object must end up with another material, neither the old one nor null.
         EXPECT_TRUE(scene.top->CreateReferencedResourcesCopy(scene.top, ENTITY_MATERIAL | ENTITY_TRANSFORM, true));
         EXPECT_NE(scene.Deepest()->Material(), material);
         EXPECT_NE(scene.Deepest()->Material(), nullptr);
     }},
    {"DeleteAndRestore",
     [](DeepScene& scene)
     {
         // In the document chain the deepest object is in another document than the root, so both
         // the marking and its undoing have to pass through every instance. The second round does
         // the same from the document.
         scene.root->MarkAsDeleted(true);
         EXPECT_TRUE(scene.Deepest()->IsDeleted());
         scene.root->MarkAsDeleted(false);
         EXPECT_FALSE(scene.Deepest()->IsDeleted());
         scene.top->MarkAsDeleted(true);
         EXPECT_TRUE(scene.Deepest()->IsDeleted());
         scene.top->MarkAsDeleted(false);
         EXPECT_FALSE(scene.Deepest()->IsDeleted());
     }},
    {"PathToTheRoot",
     [](DeepScene& scene)
     {
         EXPECT_DOUBLE_EQ(scene.Deepest()->LocalToWorldMatrix(true).M(0, 3), scene.DeepestX());
         EXPECT_TRUE(scene.Deepest()->IsChildOf(scene.root, false));
         // The path is ordered from the top down. Its first node is the scene's root even when the
         // object lies 9999 instances below it.
         EXPECT_EQ(scene.Deepest()->NodePathToRoot(false).nodes.front(), scene.root);
         EXPECT_FALSE(scene.root->ListAllChildrenTrees().empty());
     }},
    {"SetPartsAndAssemblies",
     [](DeepScene& scene)
     {
         // Held as a value, so it still tells the old place after the nodes have been rearranged.
         const CMorvekMatrix world = scene.Deepest()->LocalToWorldMatrix(true);
         scene.top->SetPartsAndAssemblies();
         EXPECT_FALSE(scene.Deepest()->IsDeleted());
         EXPECT_DOUBLE_EQ(scene.Deepest()->LocalToWorldMatrix(true).M(0, 3), world.M(0, 3));
     }},
    {"NormalsAndTextures",
     [](DeepScene& scene)
     {
         scene.top->GenerateNormals(true);
         EXPECT_NE(scene.Deepest()->Geometry()->VerticiesNormalsTable(), nullptr);
         // No texture is put on the materials here, so this call is made for its walk alone and
         // nothing is checked after it.
         scene.top->ApplyTexturesAttributes();
         EXPECT_TRUE(scene.top->GuaranteeCorrectNormals().empty());
     }},
    {"Print",
     [](DeepScene& scene)
     {
         std::ostringstream listing;
         scene.top->Print(listing);
         // The word stands in the header of counts, so this shows that a listing was written; the
         // rest of the test is that printing ends within the small stack.
         EXPECT_NE(listing.str().find("objects"), std::string::npos);
     }},
    {"WriteAndReadBack",
     [](DeepScene& scene)
     {
         CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
         std::vector<CMorvekDocument*> documents;
         container->ListDocuments(documents);
         BinaryArchive written;
         container->PrepareToWriteIntoArchive();
         const bool wrote = container->WriteIntoArchive(&written);
         // Undone before the result is looked at, so a failed write does not leave the container
         // prepared for writing.
         container->PrepareToWriteIntoArchiveUndo();
         ASSERT_TRUE(wrote) << written.FailureText();
         // Has to be worked out before the reset, because it reads the deepest object's geometry,
         // which goes with the documents.
         const double farthest = scene.FarthestX();
         const std::size_t nodes = scene.nodes;
         container->Reset(true);
         // The reading archive gets its own string made from the written bytes.
         BinaryArchive read = BinaryArchive::ForReading(std::string(written.Bytes()));
         ASSERT_TRUE(container->ReadFromArchive(&read)) << read.FailureText();
         std::vector<CMorvekDocument*> read_documents;
         container->ListDocuments(read_documents);
         // Only the number of documents is compared, as the pointers in the first list no longer
         // point at anything after the reset.
         EXPECT_EQ(read_documents.size(), documents.size());
         CMorvekDocument* top = TopDocument();
         ASSERT_NE(top, nullptr);
         EXPECT_EQ(VisitsOf(top), nodes);
         EXPECT_DOUBLE_EQ(top->BoundingBox(0).Max().X(), farthest);
     }},
};

// Pairs each shape with each operation; the base class supplies the container that the test body
// clears.
class DeepScenesTest : public FreshContainerTest, public ::testing::WithParamInterface<std::tuple<Shape, Operation>>
{
};

TEST_P(DeepScenesTest, RunsInASmallStack)
{
    const Shape shape = std::get<0>(GetParam());
    const Operation& operation = std::get<1>(GetParam());
    Testing::RunWithStackOf(kSmallStack,
                            [&]
                            {
                                // The scene is built on the small stack as well, so creating and
                                // linking the levels must not recurse either.
                                DeepScene scene(shape);
                                // The scene object only points at what the container holds and has
                                // no destructor of its own, so an operation may reset the
                                // container, as the one that writes and reads back does.
                                operation.run(scene);
                                // The documents go in the small stack too.
                                Container()->Reset(true);
                            });
}

INSTANTIATE_TEST_SUITE_P(Walks, DeepScenesTest,
                         ::testing::Combine(::testing::Values(Shape::DocumentChain, Shape::NodeChain),
                                            ::testing::ValuesIn(kOperations)),
                         [](const ::testing::TestParamInfo<DeepScenesTest::ParamType>& info)
                         {
                             // The shape goes before the operation's name, which gives names such
                             // as DocumentsPrint and NodesPrint and keeps the two runs of an
                             // operation apart.
                             return std::string(std::get<0>(info.param) == Shape::DocumentChain ? "Documents"
                                                                                                : "Nodes") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace Morvek
