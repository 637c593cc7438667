/*
 * Runs two document-wide operations on small scenes and checks what they leave behind: the merging
 * of objects that share a geometry, and the generation of normals across documents that place each
 * other. The merge tests place a shared quad several times, call CombineInstances, then compare
 * the live objects, their tables and their world positions with what stood before or with values
 * worked out by hand. Deletion here is a mark, so the tests can still ask a merged-away object
 * whether it is deleted. The normal tests put a counting instance into each document and read from
 * its counter how often that document was handled.
 */
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/GeometryBuilder.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/SceneGraphTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

using Testing::Point;

// The helpers work on the inherited m_document and on the current quad. A test that wants other
// normals replaces quad before it calls Instance, since the pointer is read at that moment.
class CombineInstancesTest : public SceneGraphTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the quad is built inside m_document. Tests that loop
        // over cases call SetUp again after Reset, so that quad points at a geometry of the
        // emptied document and not at one from the previous case.
        SceneGraphTest::SetUp();
        const std::vector<Point> normals(4, Point{0, 0, 1});
        quad =
            Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, &normals);
    }

    // Every object made from the same quad shares that one geometry, which is what makes them
    // candidates for a merge. A null parent gives a top-level object.
    CMorvek3DObject* Instance(CMorvekSceneNode* parent, const CMorvekMatrix& placement) const
    {
        CMorvek3DObject* object = CMorvek3DObject::Create(m_document);
        object->SetGeometry(quad);
        object->SetParent(parent);
        Place(object, placement);
        return object;
    }

    // The vertices of the live objects in world space, sorted.
    std::vector<Point> WorldVertices() const
    {
        std::vector<Point> points;
        // The scan starts at 1, so the entry at index 0 is left out of the result here and in
        // LiveObjects.
        for (unsigned index = 1; index < m_document->TableSize(ENTITY_3D_OBJECT); ++index)
        {
            auto* object = dynamic_cast<CMorvek3DObject*>(m_document->Objects(index));
            if (object == nullptr || object->IsDeleted() || object->Geometry() == nullptr)
            {
                continue;
            }
            const CMorvekMatrix world = object->LocalToWorldMatrix(true);
            for (const Point& p : Testing::ValuesOf(object->Geometry()->VerticiesTable()))
            {
                CMorvek3DVertex vertex(p[0], p[1], p[2]);
                // The transform is applied in place, to a copy built from the table's values, so
                // reading world positions leaves the geometry as it was.
                vertex.ModifyByTransform(world);
                // Single-precision storage: compare rounded.
                points.push_back({std::round(vertex.X() * 1e4) / 1e4, std::round(vertex.Y() * 1e4) / 1e4,
                                  std::round(vertex.Z() * 1e4) / 1e4});
            }
        }
        // A merge changes which object holds a vertex and where it stands in the table. Sorting
        // removes that order, so two results are equal when the same positions occur equally
        // often.
        std::sort(points.begin(), points.end());
        return points;
    }

    // The objects come in table order, which lets a test take the last one as the most recent.
    std::vector<CMorvek3DObject*> LiveObjects() const
    {
        std::vector<CMorvek3DObject*> objects;
        for (unsigned index = 1; index < m_document->TableSize(ENTITY_3D_OBJECT); ++index)
        {
            auto* object = dynamic_cast<CMorvek3DObject*>(m_document->Objects(index));
            if (object != nullptr && !object->IsDeleted())
            {
                objects.push_back(object);
            }
        }
        return objects;
    }

    static CMorvekMatrix Move(double x, double y, double z) { return CMorvekMatrix::CreateTranslation(x, y, z); }

    // Unit square in the z = 0 plane with four normals along +z, rebuilt by each SetUp.
    CMorvekGeometry* quad = nullptr;
};

TEST_F(CombineInstancesTest, MergesParentlessInstancesIntoOneObject)
{
    CMorvek3DObject* instances[] = {Instance(nullptr, Move(0, 0, 0)), Instance(nullptr, Move(10, 0, 0)),
                                    Instance(nullptr, Move(0, 10, 0))};
    // Taken before the merge, because afterwards the positions can be read from the merged object
    // alone.
    const std::vector<Point> before = WorldVertices();

    // The first two arguments are the smallest group and the largest geometry to merge, as the
    // cases of MergesOnlyGroupsWithinTheLimits show. Three quads pass both limits.
    m_document->CombineInstances(2, 1000, false, false);
    const std::vector<CMorvek3DObject*> live = LiveObjects();
    ASSERT_EQ(live.size(), 1u);
    const CMorvekGeometry* merged = live.front()->Geometry();
    EXPECT_EQ(merged->VerticiesTable()->Size(), 12u);
    EXPECT_EQ(merged->VerticiesNormalsTable()->Size(), 12u);
    ASSERT_EQ(merged->PolygonsTable()->Size(), 3u);
    for (unsigned p = 0; p < 3; ++p)
    {
        const CMorvek3DPolygon* polygon = merged->PolygonsTable()->At(p);
        // Each copy's corner indices are shifted by the vertices of the copies before it. The
        // third polygon, p = 2, has to use 8, 9, 10 and 11; without the shift all three would
        // refer to the first block.
        EXPECT_EQ(Testing::SlotsOf(polygon), (std::vector<std::uint32_t>{4 * p, 4 * p + 1, 4 * p + 2, 4 * p + 3}));
        EXPECT_FALSE(polygon->IsDoubleFace());
    }
    EXPECT_EQ(live.front()->Parent(false), nullptr);
    EXPECT_EQ(WorldVertices(), before);
    for (const CMorvek3DObject* instance : instances)
    {
        EXPECT_TRUE(instance->IsDeleted());
    }
    // With all three users merged away nothing refers to the quad, so it goes too.
    // KeepsWhatOthersStillUseAndMergesAGroupOnce covers the case where a user remains.
    EXPECT_TRUE(quad->IsDeleted());
}

TEST_F(CombineInstancesTest, KeepsEveryVertexInWorldSpaceUnderEveryLayout)
{
    // R -> N -> {K1, K2} with members under K1, deeper under K2 and right under N; with the others, a second root
    // and parentless members join them.
    for (const bool others : {false, true})
    {
        SCOPED_TRACE(others);
        m_document->Reset();
        SetUp();
        CMorvekTransformNode* root = Node();
        Place(root, Move(0, 50, 0));
        CMorvekTransformNode* n = Node(root);
        Place(n, CMorvekMatrix::CreateRotaionAroundX(0.3));
        CMorvekTransformNode* k1 = Node(n);
        Place(k1, Move(0, 0, 7));
        CMorvekTransformNode* k2 = Node(n);
        CMorvekTransformNode* deeper = Node(k2);
        Place(deeper, CMorvekMatrix::CreateScalling(2, 2, 2));
        Instance(k1, Move(3, 0, 0));
        Instance(deeper, Move(0, 3, 0));
        Instance(deeper, Move(0, 6, 0));
        // This is the one member directly under N. It must be replaced although the minimum is 2,
        // so the minimum applies to all objects sharing the geometry and not to those under one
        // parent.
        CMorvek3DObject* direct = Instance(n, Move(9, 9, 9));
        // N is the lowest node above all the members, so a merged object is expected under N
        // itself and under each child of N that leads to members. The two objects under the deeper
        // node therefore end up under K2.
        std::vector<CMorvekSceneNode*> expected = {n, k1, k2};
        if (others)
        {
            CMorvekTransformNode* second = Node();
            Place(second, Move(100, 0, 0));
            Instance(second, Move(1, 0, 0));
            Instance(second, CMorvekMatrix::CreateRotaionAroundZ(0.5));
            Instance(nullptr, Move(-5, 0, 0));
            // With a second root and a parentless member no common node is left. The expected
            // parents move up to the two roots, plus null for the member without one, and the
            // member under N now counts for the first root.
            expected = {root, second, nullptr};
        }
        const std::vector<Point> before = WorldVertices();

        m_document->CombineInstances(2, 1000, false, false);
        EXPECT_EQ(WorldVertices(), before);
        EXPECT_TRUE(direct->IsDeleted());
        std::vector<CMorvekSceneNode*> parents;
        for (CMorvek3DObject* object : LiveObjects())
        {
            parents.push_back(object->Parent(false));
        }
        // Both lists are sorted by pointer, since the order in which the merged objects are
        // created is not part of the expectation.
        std::sort(parents.begin(), parents.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(parents, expected);
    }
}

TEST_F(CombineInstancesTest, MergesOnlyGroupsWithinTheLimits)
{
    struct Case
    {
        int instances;
        int minimum;
        int largest;
        bool merged;
    };
    // The quad has four vertices, so a limit of 4 admits it and 3 does not; the twelve vertices
    // that three merged quads give are not held against the limit. One instance fails a minimum of
    // 2 but passes 0 and 1, while a minimum of -1 merges nothing.
    for (const Case& c : {Case{3, 2, 4, true}, Case{1, 2, 4, false}, Case{3, 2, 3, false}, Case{3, -1, 4, false},
                          Case{1, 0, 4, true}, Case{1, 1, 4, true}})
    {
        SCOPED_TRACE(testing::Message() << c.instances << " " << c.minimum << " " << c.largest);
        m_document->Reset();
        SetUp();
        std::vector<CMorvek3DObject*> group;
        for (int k = 0; k < c.instances; ++k)
        {
            group.push_back(Instance(nullptr, Move(k, 0, 0)));
        }
        m_document->CombineInstances(c.minimum, c.largest, false, false);
        EXPECT_EQ(group.front()->IsDeleted(), c.merged);
        // An unmerged group must survive in full, so the count is either one new object or the
        // number of instances put in.
        EXPECT_EQ(LiveObjects().size(), c.merged ? 1u : group.size());
    }
}

TEST_F(CombineInstancesTest, TurnsNormalsAsDirections)
{
    struct Case
    {
        CMorvekMatrix placement;
        Point normal;
    };
    // A shift must not reach the normals. A quarter turn round x takes (0, 0, 1) to (0, -1, 0).
    // Scaling z by -3 leaves the quad's corners where they are, as their z is 0, so the corner
    // order still gives (1, 0, 0) x (0, 1, 0) = (0, 0, 1) and the normal must not flip to -z.
    for (const Case& c : {Case{Move(3, 4, 5), {0, 0, 1}},
                          Case{Move(1, 0, 0) * CMorvekMatrix::CreateRotaionAroundX(std::numbers::pi / 2), {0, -1, 0}},
                          Case{CMorvekMatrix::CreateScalling(1, 1, -3), {0, 0, 1}}})
    {
        m_document->Reset();
        SetUp();
        Instance(nullptr, c.placement);
        // A minimum of 1 lets a single instance be merged, so the table read below holds just one
        // block.
        m_document->CombineInstances(1, 1000, false, false);
        const std::vector<CMorvek3DObject*> live = LiveObjects();
        ASSERT_EQ(live.size(), 1u);
        for (const Point& normal : Testing::ValuesOf(live.front()->Geometry()->VerticiesNormalsTable()))
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_NEAR(normal[axis], c.normal[axis], 1e-6);
            }
        }
    }
}

// A run of equal normals is turned once: each change, a return to an earlier normal and every new block are turned
// afresh, and what a run reuses is the normalised result.
TEST_F(CombineInstancesTest, TurnsEveryNormalOfRunsAndChangesInEachBlock)
{
    // The length of 2 shows whether results are normalised, and the order gives a run of two, a
    // change and a return to the earlier value.
    const std::vector<Point> normals{{0, 0, 2}, {0, 0, 2}, {1, 0, 0}, {0, 0, 2}};
    quad = Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, &normals);
    Instance(nullptr, CMorvekMatrix::CreateRotaionAroundX(std::numbers::pi / 2));
    Instance(nullptr, Move(5, 0, 0));
    m_document->CombineInstances(2, 1000, false, false);
    const std::vector<CMorvek3DObject*> live = LiveObjects();
    ASSERT_EQ(live.size(), 1u);
    // The first block is turned a quarter round x: (0, 0, 2) becomes (0, -2, 0) and, normalised,
    // (0, -1, 0), while (1, 0, 0) lies on the axis and stays. The second block is only shifted, so
    // it must start from (0, 0, 1) again and not reuse the first block's last result.
    const std::vector<Point> expected{{0, -1, 0}, {0, -1, 0}, {1, 0, 0}, {0, -1, 0},
                                      {0, 0, 1},  {0, 0, 1},  {1, 0, 0}, {0, 0, 1}};
    const std::vector<Point> merged = Testing::ValuesOf(live.front()->Geometry()->VerticiesNormalsTable());
    ASSERT_EQ(merged.size(), expected.size());
    for (std::size_t k = 0; k < merged.size(); ++k)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(merged[k][axis], expected[k][axis], 1e-6) << k;
        }
    }
}

TEST_F(CombineInstancesTest, KeepsWhatOthersStillUseAndMergesAGroupOnce)
{
    CMorvek3DObject* a = Instance(nullptr, Move(0, 0, 0));
    CMorvek3DObject* b = Instance(nullptr, Move(2, 0, 0));
    // The hidden object shares the quad but stays out of the merge, which is called with true as
    // its third argument. As a remaining user it must keep the quad and its vertex table alive.
    CMorvek3DObject* hidden = Instance(nullptr, Move(4, 0, 0));
    hidden->Hide();
    // A node sharing a member's transform keeps it.
    CMorvekTransformNode* sharer = Node();
    sharer->SetLocalTransform(b->LocalTransform());

    m_document->CombineInstances(2, 1000, true, false);
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_FALSE(hidden->IsDeleted());
    EXPECT_FALSE(quad->IsDeleted());
    EXPECT_FALSE(quad->VerticiesTable()->IsDeleted());
    EXPECT_FALSE(sharer->LocalTransform()->IsDeleted());
    // The hidden candidate starts no second merge of the group.
    EXPECT_EQ(LiveObjects().size(), 2u);
}

// A member is merged unless it has a live child, which deleting it would delete with it.
TEST_F(CombineInstancesTest, LeavesOutAMemberWithLiveChildren)
{
    struct Case
    {
        const char* what;
        bool child;
        bool child_deleted;
        bool merged;
    };
    // The deleted child shows that the mark decides, and not the mere presence of a child node.
    for (const Case& c : {Case{"no child", false, false, true}, Case{"a live child", true, false, false},
                          Case{"a deleted child", true, true, true}})
    {
        SCOPED_TRACE(c.what);
        m_document->Reset();
        SetUp();
        Instance(nullptr, Move(0, 0, 0));
        Instance(nullptr, Move(5, 0, 0));
        CMorvek3DObject* parent = Instance(nullptr, Move(10, 0, 0));
        CMorvekTransformNode* child = c.child ? Node(parent) : nullptr;
        if (c.child_deleted)
        {
            child->MarkAsDeleted(true);
        }
        const std::vector<Point> before = WorldVertices();

        m_document->CombineInstances(2, 1000, false, false);
        EXPECT_EQ(parent->IsDeleted(), c.merged);
        if (child != nullptr)
        {
            // The merge must leave the child's state alone, whether or not its parent went.
            EXPECT_EQ(child->IsDeleted(), c.child_deleted);
        }
        const std::vector<CMorvek3DObject*> live = LiveObjects();
        ASSERT_EQ(live.size(), c.merged ? 1u : 2u);
        // The merged object is created after the parent and so comes last in table order. With a
        // live child the parent remains as the first of two, and the merged object holds 2 x 4 = 8
        // vertices instead of 12.
        const CMorvek3DObject* merged = live.back();
        EXPECT_NE(merged, parent);
        EXPECT_EQ(merged->Geometry()->VerticiesTable()->Size(), c.merged ? 12u : 8u);
        EXPECT_EQ(WorldVertices(), before);
    }
}

// A placement that squashes space flat has no normals to give: the copies keep the source's.
TEST_F(CombineInstancesTest, ASingularPlacementLeavesTheNormalsAsTheyAre)
{
    // The normals have length 1 already, for example 0.36 + 0.64 = 1, so the comparison holds
    // whether or not the copies are normalised.
    const std::vector<Point> normals{{0.6, 0, 0.8}, {0, 0.6, 0.8}, {0, 0, 1}, {-0.8, 0, 0.6}};
    quad = Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, &normals);
    // Two placements have a determinant of exactly 0. The third has 1e-14, which must count as
    // flat as well; its turn by 0.5 round z would show up in the normals if they were transformed
    // after all.
    for (const CMorvekMatrix& placement :
         {CMorvekMatrix::CreateScalling(1, 1, 0), Move(3, 0, 0) * CMorvekMatrix::CreateScalling(0, 2, 2),
          CMorvekMatrix::CreateRotaionAroundZ(0.5) * CMorvekMatrix::CreateScalling(1e-7, 1e-7, 1)})
    {
        Instance(nullptr, placement);
    }
    m_document->CombineInstances(2, 1000, false, false);
    const std::vector<CMorvek3DObject*> live = LiveObjects();
    ASSERT_EQ(live.size(), 1u);
    const std::vector<Point> merged = Testing::ValuesOf(live.front()->Geometry()->VerticiesNormalsTable());
    ASSERT_EQ(merged.size(), 3 * normals.size());
    for (std::size_t k = 0; k < merged.size(); ++k)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(merged[k][axis], normals[k % normals.size()][axis], 1e-6) << k;
        }
    }
}

// Every block holds one normal and one coordinate per vertex, whatever the lengths of the source's tables: a
// short table is padded with (0, 0, 1) and (0, 0), a long one cut to the vertices.
TEST_F(CombineInstancesTest, EachBlockHoldsOneNormalAndCoordinatePerVertex)
{
    const std::vector<Point> all_normals{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    // Against four vertices the counts stand for an empty, a short, a matching and an overlong
    // table.
    for (const std::size_t count : {std::size_t{0}, std::size_t{2}, std::size_t{4}, std::size_t{6}})
    {
        SCOPED_TRACE(count);
        m_document->Reset();
        SetUp();
        const std::vector<Point> normals(all_normals.begin(), all_normals.begin() + std::ptrdiff_t(count));
        quad =
            Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, &normals);
        CMorvekTextureCoordinatesTable* coordinates =
            CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(m_document);
        for (std::size_t k = 0; k < count; ++k)
        {
            coordinates->PushBack(0.25 * double(k), 0.5);
        }
        for (const CMorvekMatrix& placement :
             {CMorvekMatrix::CreateRotaionAroundZ(std::numbers::pi / 2), Move(5, 0, 0)})
        {
            // The coordinates hang on the object and not on the geometry, so the merge has to
            // gather them from each instance separately. Both instances share one table here.
            Instance(nullptr, placement)->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
        }

        m_document->CombineInstances(2, 1000, false, false);
        const std::vector<CMorvek3DObject*> live = LiveObjects();
        ASSERT_EQ(live.size(), 1u);
        const CMorvekGeometry* merged = live.front()->Geometry();
        ASSERT_EQ(merged->VerticiesTable()->Size(), 8u);
        const std::vector<Point> merged_normals = Testing::ValuesOf(merged->VerticiesNormalsTable());
        const std::vector<std::pair<double, double>> merged_coordinates =
            Testing::CoordinatesOf(live.front()->TextureCoordinatesTable(TextureDiffuse));
        if (count == 0)
        {
            // Empty tables give none to any block.
            EXPECT_TRUE(merged_normals.empty());
            EXPECT_TRUE(merged_coordinates.empty());
            continue;
        }
        ASSERT_EQ(merged_normals.size(), 8u);
        ASSERT_EQ(merged_coordinates.size(), 8u);
        for (std::size_t k = 0; k < 8; ++k)
        {
            // Both blocks repeat the same four source vertices. With a count of 2, k = 1 expects
            // the source normal (0, 1, 0) turned to (-1, 0, 0), k = 5 expects it unturned, and k =
            // 2 and 6 expect the padding.
            const std::size_t vertex = k % 4;
            Point normal{0, 0, 1};
            std::pair<double, double> coordinate{0, 0};
            if (vertex < count)
            {
                normal = all_normals[vertex];
                coordinate = {0.25 * double(vertex), 0.5};
                if (k < 4)
                {
                    // The first block is turned a quarter round z.
                    normal = {-normal[1], normal[0], normal[2]};
                }
            }
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_NEAR(merged_normals[k][axis], normal[axis], 1e-6) << k;
            }
            // Exact comparison works because 0, 0.25, 0.5 and 0.75 are represented exactly even in
            // single precision.
            EXPECT_EQ(merged_coordinates[k], coordinate) << k;
        }
    }
}

// A document instance that counts how often its definition is asked for: a document-wide normal generation asks
// each instance of a document once each time it handles that document.
class CountingInstance final : public CMorvekDocumentInstance
{
public:
    static CountingInstance* Create(CMorvekDocument* document)
    {
        auto* instance = new CountingInstance();
        // An instance that cannot be stored belongs to no document, so it is deleted here and the
        // caller gets null.
        if (!instance->Store(document))
        {
            delete instance;
            return nullptr;
        }
        return instance;
    }

    CMorvekDocument* DefinitionDocument() const override
    {
        ++asked;
        return CMorvekDocumentInstance::DefinitionDocument();
    }

    // Mutable because the counted method is const.
    mutable int asked = 0;

private:
    CountingInstance() = default;
};

class GenerateNormalsTest : public SceneGraphTest
{
protected:
    // A new document holding a counting instance without definition, which tells how often it was handled.
    CMorvekDocument* Counted(std::vector<CountingInstance*>& probes) const
    {
        CMorvekDocument* document = CMorvekDocument::Create(true);
        probes.push_back(CountingInstance::Create(document));
        return document;
    }

    // An instance in the document placing the definition.
    static void Place(CMorvekDocument* document, CMorvekDocument* definition)
    {
        CMorvekDocumentInstance::Create(document)->SetDefinitionDocument(definition);
    }

    // Returns the counts in the order in which the probes were created, which is how the expected
    // lists below are to be read.
    static std::vector<int> Asked(const std::vector<CountingInstance*>& probes)
    {
        std::vector<int> asked;
        for (const CountingInstance* probe : probes)
        {
            asked.push_back(probe->asked);
        }
        return asked;
    }
};

// The top places B twice and C once, B and C both place D: each definition is handled once per outermost call,
// however many instances reach it, and every outermost call starts afresh.
TEST_F(GenerateNormalsTest, HandlesEachDefinitionOncePerCall)
{
    std::vector<CountingInstance*> probes;
    CMorvekDocument* top = Counted(probes);
    CMorvekDocument* b = Counted(probes);
    CMorvekDocument* c = Counted(probes);
    CMorvekDocument* d = Counted(probes);
    Place(top, b);
    Place(top, c);
    Place(top, b);
    Place(b, d);
    Place(c, d);
    // No normals are passed in, so those checked below must come from GenerateNormals, reached
    // through two levels of placement.
    CMorvekGeometry* mesh = Testing::BuildGeometry(d, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    for (CountingInstance* probe : probes)
    {
        // Cleared after the scene is built, so that questions asked while placing the definitions
        // do not count.
        probe->asked = 0;
    }

    top->GenerateNormals(false);
    // D can be reached by three paths, twice through B and once through C, yet its count must be
    // 1.
    EXPECT_EQ(Asked(probes), (std::vector<int>{1, 1, 1, 1}));
    ASSERT_NE(mesh->VerticiesNormalsTable(), nullptr);
    const std::vector<Point> normals = Testing::ValuesOf(mesh->VerticiesNormalsTable());
    ASSERT_EQ(normals.size(), 3u);
    for (const Point& normal : normals)
    {
        // The corners run counter-clockwise seen from +z, so the normal is (1, 0, 0) x (0, 1, 0) =
        // (0, 0, 1).
        EXPECT_NEAR(normal[2], 1, 1e-6);
    }

    top->GenerateNormals(true);
    EXPECT_EQ(Asked(probes), (std::vector<int>{2, 2, 2, 2}));
    c->GenerateNormals(true);
    // Starting from C reaches C and D alone, so the counts of the top and of B stay at 2.
    EXPECT_EQ(Asked(probes), (std::vector<int>{2, 2, 3, 3}));
}

} // namespace

} // namespace Morvek
