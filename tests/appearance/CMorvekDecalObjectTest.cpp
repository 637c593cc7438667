#include "appearance/CMorvekDecalObject.h"

#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekHelper3DPoint.h"
#include "scenegraph/ObjectsTest.h"
#include "support/SpyEventWatcher.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::U;

// Files of this version and older hold no set flags, corner points or corner normals.
constexpr uint32_t kVersionWithoutCorners = 10067;
// The set flags, corner points and corner normals at the end of a current record.
constexpr size_t kCornerTokens = 1 + 8 * 3 + 4;

class CMorvekDecalObjectTest : public ObjectsTest
{
protected:
    CMorvekDecalObject* DecalObject() const
    {
        auto* object = new CMorvekDecalObject();
        EXPECT_TRUE(object->Store(m_document));
        return object;
    }

    static std::vector<CMorvekHelper*> HelpersOf(CMorvekSceneNode* node)
    {
        std::vector<CMorvekHelper*> helpers;
        node->ListHelpers(helpers);
        return helpers;
    }

    static const CMorvekHelper3DPoint& Shape(const CMorvekHelper* helper)
    {
        const auto* shape = dynamic_cast<const CMorvekHelper3DPoint*>(helper->BasicHelper());
        EXPECT_NE(shape, nullptr);
        return *shape;
    }

    static void ExpectColor(const CMorvekColor& color, double r, double g, double b)
    {
        EXPECT_EQ(color.R(), r);
        EXPECT_EQ(color.G(), g);
        EXPECT_EQ(color.B(), b);
        EXPECT_EQ(color.A(), 1.0);
    }

    static ArchiveTokens VertexRecord(const CMorvek3DVertex& vertex)
    {
        return {D(vertex.X()), D(vertex.Y()), D(vertex.Z())};
    }

    // A decal object with every corner at its own point and normal, and the centre; five helpers.
    CMorvekDecalObject* PlacedDecalObject() const
    {
        CMorvekDecalObject* object = DecalObject();
        for (int k = 0; k < 4; ++k)
        {
            object->SetCornerPoint(CMorvek3DVertex(k, 1, 0), CMorvek3DVertex(0, 0, 1), k, false, true);
        }
        object->SetCenterPoint(CMorvek3DVertex(1.5, 1, 0), CMorvek3DVertex(0, 1, 0), false, true);
        return object;
    }

    Testing::SpyEventWatcher m_watcher;
};

TEST_F(CMorvekDecalObjectTest, ANewDecalObjectHasNothingSetAndTheCentreFacesZ)
{
    CMorvekDecalObject* object = DecalObject();
    EXPECT_EQ(object->EntityType(), ENTITY_DECAL_OBJECT);
    EXPECT_EQ(object->EntityTypeName(), CMorvekString(L"Decal"));
    for (const int index : {-2, -1, 0, 3, 4})
    {
        SCOPED_TRACE(index);
        EXPECT_FALSE(object->IsCornerSet(index));
        ExpectNear(object->CornerPoint(index), 0, 0, 0);
        const double z = index == -1 ? 1 : 0;
        ExpectNear(object->CornerNormal(index), 0, 0, z);
    }
    EXPECT_EQ(object->Extent(), 0.0);
    EXPECT_TRUE(HelpersOf(object).empty());
    EXPECT_NE(dynamic_cast<CMorvekDecalObject*>(m_document->DecalObject(0)), nullptr);
}

// A corner gets one white helper at its point, which later calls move; the centre's is red. Only calls that ask
// for it are announced, once each; an index outside the corners does nothing at all.
TEST_F(CMorvekDecalObjectTest, PlacingMarksTheCornerWithItsOwnHelperAndAnnouncesOnRequest)
{
    CMorvekDecalObject* object = DecalObject();
    object->SetCornerPoint(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(0, 3, 4), 2, false, true);
    EXPECT_TRUE(object->IsCornerSet(2));
    EXPECT_FALSE(object->IsCornerSet(1));
    ExpectNear(object->CornerPoint(2), 1, 2, 3);
    ExpectNear(object->CornerNormal(2), 0, 3, 4);
    std::vector<CMorvekHelper*> helpers = HelpersOf(object);
    ASSERT_EQ(helpers.size(), 1u);
    CMorvekHelper* corner = helpers[0];
    EXPECT_EQ(corner->Owner(), object->ID());
    EXPECT_FALSE(corner->LastFlag()) << "helpers of a fresh decal object";
    ExpectNear(Shape(corner).Position(), 1, 2, 3);
    EXPECT_EQ(Shape(corner).Size(), 5.0);
    ExpectColor(Shape(corner).Color(), 1, 1, 1);
    EXPECT_TRUE(m_watcher.updated.empty());

    object->SetCornerPoint(CMorvek3DVertex(7, 8, 9), CMorvek3DVertex(1, 0, 0), 2, true, true);
    EXPECT_EQ(HelpersOf(object), std::vector<CMorvekHelper*>{corner});
    ExpectNear(Shape(corner).Position(), 7, 8, 9);
    EXPECT_EQ(m_watcher.updated, std::vector<CMorvekDecalObject*>{object});

    for (const int index : {4, -1, -2})
    {
        object->SetCornerPoint(CMorvek3DVertex(5, 5, 5), CMorvek3DVertex(1, 0, 0), index, true, true);
    }
    EXPECT_EQ(HelpersOf(object).size(), 1u);
    EXPECT_FALSE(object->IsCornerSet(-1));
    EXPECT_EQ(m_watcher.updated.size(), 1u);

    object->SetCenterPoint(CMorvek3DVertex(4, 5, 6), CMorvek3DVertex(0, 1, 0), true, true);
    EXPECT_TRUE(object->IsCornerSet(-1));
    ExpectNear(object->CornerPoint(-1), 4, 5, 6);
    ExpectNear(object->CornerNormal(-1), 0, 1, 0);
    helpers = HelpersOf(object);
    ASSERT_EQ(helpers.size(), 2u);
    ExpectNear(Shape(helpers[1]).Position(), 4, 5, 6);
    ExpectColor(Shape(helpers[1]).Color(), 1, 0, 0);
    EXPECT_EQ(m_watcher.updated, (std::vector<CMorvekDecalObject*>{object, object}));
}

TEST_F(CMorvekDecalObjectTest, WorldValuesAreBroughtIntoTheObjectsFrame)
{
    CMorvekDecalObject* object = DecalObject();
    object->SetParent(Node());
    Place(object, CMorvekMatrix::CreateTranslation(10, 0, 0) * CMorvekMatrix::CreateScalling(2, 2, 2));
    Place(object->Parent(false), CMorvekMatrix::CreateTranslation(0, 5, 0));
    object->SetCornerPoint(CMorvek3DVertex(12, 9, 0), CMorvek3DVertex(0, 0, 3), 1, false, false);
    ExpectNear(object->CornerPoint(1), 1, 2, 0);
    ExpectNear(object->CornerNormal(1), 0, 0, 1);
    object->SetCenterPoint(CMorvek3DVertex(10, 5, 0), CMorvek3DVertex(4, 0, 0), false, false);
    ExpectNear(object->CornerPoint(-1), 0, 0, 0);
    ExpectNear(object->CornerNormal(-1), 1, 0, 0);
    ExpectNear(Shape(HelpersOf(object)[1]).Position(), 0, 0, 0);
}

// The right vector stands before the up vector, and null identifiers are neither counted nor written.
TEST_F(CMorvekDecalObjectTest, RecordFollowsTheObjectsAndStopsAtEveryCall)
{
    CMorvekDecalObject* object = PlacedDecalObject();
    object->SetProjectionPlane(CMorvek3DVertex(0, 1, 0), CMorvek3DVertex(1, 0, 0));
    object->SetMargin(0.25);
    object->SetExtent(3.5);
    CMorvekMaterial* material = Material();
    CMorvekGeometry* geometry = Triangle();
    object->AddReferencedID(material->ID());
    object->AddReferencedID(CMorvekID());
    object->AddReferencedID(geometry->ID());
    object->AddReferencedID(material->ID());

    ArchiveTokens expected = Testing::WrittenTokens([&](CMorvekArchiveBase* archive)
                                                    { return object->CMorvek3DObject::WriteIntoArchive(archive); });
    for (const CMorvek3DVertex& vertex :
         {object->CornerPoint(-1), object->CornerNormal(-1), CMorvek3DVertex(1, 0, 0), CMorvek3DVertex(0, 1, 0)})
    {
        Append(expected, VertexRecord(vertex));
    }
    Append(expected, {D(1), D(1), D(1), D(0.25), U(3)});
    for (const CMorvekEntity* entity : {static_cast<CMorvekEntity*>(material), static_cast<CMorvekEntity*>(geometry),
                                        static_cast<CMorvekEntity*>(material)})
    {
        Append(expected, IDRecord(entity));
    }
    Append(expected, {D(3.5), D(1), B(false), B(true)});
    for (int k = 0; k < 4; ++k)
    {
        Append(expected, VertexRecord(object->CornerPoint(k)));
    }
    for (int k = 0; k < 4; ++k)
    {
        Append(expected, VertexRecord(object->CornerNormal(k)));
    }
    Append(expected, {B(true), B(true), B(true), B(true)});
    EXPECT_EQ(Record(object), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* archive)
                                                { return object->WriteIntoArchive(archive); }));
}

// The helpers read with the node mark the corners and the centre again, by position; nothing is added,
// everything is placed without announcement, and the helpers tell that they belong to a read decal object.
TEST_F(CMorvekDecalObjectTest, ReadingReusesTheHelpersReadAndAnnouncesNothing)
{
    CMorvekDecalObject* object = PlacedDecalObject();
    object->AddReferencedID(Material()->ID());
    CMorvekDecalObject* read = DecalObject();
    const ArchiveTokens tokens = RecordFor(object, read);
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_TRUE(m_watcher.updated.empty());
    const std::vector<CMorvekHelper*> helpers = HelpersOf(read);
    ASSERT_EQ(helpers.size(), 5u);
    for (int k = -1; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_TRUE(read->IsCornerSet(k));
        EXPECT_EQ(read->CornerPoint(k), object->CornerPoint(k));
        EXPECT_EQ(read->CornerNormal(k), object->CornerNormal(k));
        const CMorvekHelper* helper = helpers[k < 0 ? 4 : k];
        EXPECT_TRUE(helper->LastFlag());
        EXPECT_EQ(Shape(helper).Position(), object->CornerPoint(k));
    }
    ASSERT_EQ(read->ReferencedIDs().size(), 1u);
    EXPECT_EQ(read->ReferencedIDs()[0], object->ReferencedIDs()[0]);

    // The record names the slot of read, which alone takes it.
    const auto read_again = [read](CMorvekArchiveBase* archive) { return read->ReadFromArchive(archive); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, tokens));
}

// Files up to 10067 end with the option flag: corners stay at the origin and are still placed and set, the
// centre comes from the file; the helpers read are taken by position, whatever they marked, so the centre's own
// helper becomes corner 0's and the centre gets a new one.
TEST_F(CMorvekDecalObjectTest, OlderFilesHoldNoCornersYetEveryCornerIsPlaced)
{
    CMorvekDecalObject* object = DecalObject();
    object->SetCenterPoint(CMorvek3DVertex(1, 2, 3), CMorvek3DVertex(0, 1, 0), false, true);
    ArchiveTokens tokens = Record(object);
    tokens.resize(tokens.size() - kCornerTokens);
    // The centre's helper, the node's only one, ends the node part; its last flag is newer than these files.
    const size_t node_tokens = Testing::WrittenTokens([&](CMorvekArchiveBase* archive)
                                                      { return object->CMorvekSceneNode::WriteIntoArchive(archive); })
                                   .size();
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(node_tokens - 1));
    tokens.push_back(U(0xC0FFEEu));

    Testing::ScopedLastReadVersion version(kVersionWithoutCorners);
    CMorvekDecalObject* read = DecalObject();
    tokens[4] = U(read->ID().Index());
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    uint32_t sentinel = 0;
    ASSERT_TRUE(archive.ReadUnsigned(sentinel));
    EXPECT_EQ(sentinel, 0xC0FFEEu);
    ExpectNear(read->CornerPoint(-1), 1, 2, 3);
    const std::vector<CMorvekHelper*> helpers = HelpersOf(read);
    ASSERT_EQ(helpers.size(), 5u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(read->IsCornerSet(k));
        ExpectNear(read->CornerPoint(k), 0, 0, 0);
        ExpectNear(Shape(helpers[k]).Position(), 0, 0, 0);
        ExpectColor(Shape(helpers[k]).Color(), 1, 1, 1);
    }
    ExpectNear(Shape(helpers[4]).Position(), 1, 2, 3);
    ExpectColor(Shape(helpers[4]).Color(), 1, 0, 0);

    tokens.pop_back();
    const auto read_again = [read](CMorvekArchiveBase* archive) { return read->ReadFromArchive(archive); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, tokens));
}

// A read that fails after the node part replaced the helper list leaves the marks without helpers: placing a
// corner then adds a new helper rather than moving one of the list that went.
TEST_F(CMorvekDecalObjectTest, AFailedReadLeavesNoMarkOnAHelperOfTheFormerList)
{
    CMorvekDecalObject* source = PlacedDecalObject();
    CMorvekDecalObject* read = PlacedDecalObject();
    ArchiveTokens tokens = RecordFor(source, read);
    tokens.pop_back();
    Testing::TokenArchive archive(tokens);
    {
        // Read as a scene file's read takes it, links and all.
        const SceneFileRead file;
        ASSERT_FALSE(read->ReadFromArchive(&archive));
    }
    const std::vector<CMorvekHelper*> helpers = HelpersOf(read);
    ASSERT_EQ(helpers.size(), 5u);
    read->SetCornerPoint(CMorvek3DVertex(9, 9, 9), CMorvek3DVertex(0, 0, 1), 0, false, true);
    const std::vector<CMorvekHelper*> after = HelpersOf(read);
    ASSERT_EQ(after.size(), 6u);
    ExpectNear(Shape(after[5]).Position(), 9, 9, 9);
    ExpectNear(Shape(after[0]).Position(), 0, 1, 0);
}

// A copy marks its corners with its own helpers, at the source's positions.
TEST_F(CMorvekDecalObjectTest, CopiesMarkTheirCornersWithTheirOwnHelpers)
{
    CMorvekDecalObject* source = PlacedDecalObject();
    source->SetExtent(2.0);
    CMorvekDecalObject constructed(*source);
    CMorvekDecalObject* assigned = DecalObject();
    *assigned = *source;
    for (CMorvekDecalObject* copy : {&constructed, assigned})
    {
        EXPECT_EQ(copy->Extent(), 2.0);
        EXPECT_TRUE(copy->IsCornerSet(3));
        ExpectNear(copy->CornerPoint(-1), 1.5, 1, 0);
        copy->SetCornerPoint(CMorvek3DVertex(9, 9, 9), CMorvek3DVertex(0, 0, 1), 3, false, true);
        const std::vector<CMorvekHelper*> helpers = HelpersOf(copy);
        ASSERT_EQ(helpers.size(), 5u);
        ExpectNear(Shape(helpers[3]).Position(), 9, 9, 9);
    }
    ExpectNear(Shape(HelpersOf(source)[3]).Position(), 3, 1, 0);
}

TEST_F(CMorvekDecalObjectTest, ATreeCopyHoldsAPlainObjectInItsPlace)
{
    CMorvekTransformNode* root = Node();
    CMorvekDecalObject* object = PlacedDecalObject();
    object->SetGeometry(Triangle());
    object->SetMaterial(Material());
    object->SetName(L"sticker");
    object->SetParent(root);
    const std::vector<CMorvekSceneNode*> children = ChildrenOf(root->CreateTreeCopy(m_document, nullptr, true));
    ASSERT_EQ(children.size(), 1u);
    auto* copy = dynamic_cast<CMorvek3DObject*>(children[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->EntityType(), ENTITY_3D_OBJECT);
    EXPECT_EQ(dynamic_cast<CMorvekDecalObject*>(copy), nullptr);
    EXPECT_EQ(copy->Geometry(), object->Geometry());
    EXPECT_EQ(copy->Material(), object->Material());
    EXPECT_EQ(copy->Name(), CMorvekString(L"sticker"));
}

} // namespace
} // namespace Morvek
