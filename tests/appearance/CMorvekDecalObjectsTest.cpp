// A decal's objects: attaching, detaching, the reference object and the box of what carries the decal.
#include "appearance/CMorvekDecal.h"

#include "operations/SceneFileRead.h"
#include "scenegraph/ObjectsTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <numbers>

namespace Morvek
{
namespace
{

using Testing::UsersOf;

class CMorvekDecalObjectsTest : public ObjectsTest
{
protected:
    // The unit cube from (-0.5, -0.5, -0.5) to (0.5, 0.5, 0.5).
    CMorvekGeometry* Cube() const { return CMorvekGeometry::CreateBox(m_document); }
};

// A is rotated and moved, B elsewhere: the reference stays A while both are attached; moving A changes the
// modification matrix; detaching A passes the reference to B with the modification matrix as it was (the
// conjugate is taken about the new M); an emptied decal keeps
// reference and M until a new object is attached.
TEST_F(CMorvekDecalObjectsTest, TheReferenceObjectAndItsModificationMatrix)
{
    CMorvekDecal* decal = Decal();
    EXPECT_TRUE(decal->ComputeReference3DObjectModificationMatrix(false).IsIdentity());
    CMorvek3DObject* a = Object();
    CMorvekTransform* a_placement =
        Place(a, CMorvekMatrix::CreateTranslation(1, 2, 3) * CMorvekMatrix::CreateRotaionAroundZ(0.5));
    CMorvek3DObject* b = Object();
    Place(b, CMorvekMatrix::CreateRotaionAroundX(1.0) * CMorvekMatrix::CreateTranslation(0, 0, 4));
    decal->Add3DObjectToObjectsReferencingThisTable(a);
    decal->Add3DObjectToObjectsReferencingThisTable(b);
    decal->Add3DObjectToObjectsReferencingThisTable(a);
    decal->Add3DObjectToObjectsReferencingThisTable(nullptr);
    EXPECT_EQ(UsersOf(decal), Objects({a, b}));
    ExpectNear(decal->ComputeReference3DObjectModificationMatrix(false), CMorvekMatrix());

    a_placement->LoadMatrix(CMorvekMatrix::CreateTranslation(0, 5, 0) * a_placement->Matrix());
    const CMorvekMatrix moved = decal->ComputeReference3DObjectModificationMatrix(false);
    const CMorvekMatrix conjugated = decal->ComputeReference3DObjectModificationMatrix(true);
    ExpectNear(moved, (CMorvekMatrix::CreateTranslation(1, 2, 3) * CMorvekMatrix::CreateRotaionAroundZ(0.5)).Inverse() *
                          a->LocalToWorldMatrix(true));
    ExpectNear(conjugated, CMorvekMatrix::CreateTranslation(0, 5, 0));

    decal->Remove3DObjectFromObjectsReferencingThisDecal(a);
    EXPECT_EQ(UsersOf(decal), Users{b});
    ExpectNear(decal->ComputeReference3DObjectModificationMatrix(false), moved);

    decal->Remove3DObjectFromObjectsReferencingThisDecal(a);
    decal->Remove3DObjectFromObjectsReferencingThisDecal(b);
    EXPECT_TRUE(UsersOf(decal).empty());
    ExpectNear(decal->ComputeReference3DObjectModificationMatrix(false), moved);
    CMorvek3DObject* d = Object();
    Place(d, CMorvekMatrix::CreateTranslation(7, 0, 0));
    decal->Add3DObjectToObjectsReferencingThisTable(d);
    ExpectNear(decal->ComputeReference3DObjectModificationMatrix(false), CMorvekMatrix());
}

// The first remaining entry names no object (a file naming a slot that is empty): the reference and M stay, and
// no matrix of a missing object is asked for.
TEST_F(CMorvekDecalObjectsTest, DetachingTheReferenceKeepsItWhenNoRemainingEntryIsAnObject)
{
    CMorvekDecal* source = Decal();
    CMorvek3DObject* a = Object();
    Place(a, CMorvekMatrix::CreateTranslation(1, 0, 0));
    source->Add3DObjectToObjectsReferencingThisTable(a);
    Testing::ArchiveTokens tokens =
        Testing::WrittenTokens([&](CMorvekArchiveBase* archive) { return source->WriteIntoArchive(archive); });
    // The object count follows the two texture records of five tokens each.
    constexpr std::size_t kObjectCount = 10;
    ASSERT_EQ(tokens[kObjectCount], Testing::U(1));
    tokens[kObjectCount] = Testing::U(2);
    const Testing::ArchiveTokens missing{Testing::U(500), Testing::S(m_document->UUID().ToText()),
                                         Testing::U(ENTITY_3D_OBJECT)};
    tokens.insert(tokens.begin() + kObjectCount + 1, missing.begin(), missing.end());
    CMorvekDecal* read = Decal();
    Testing::TokenArchive archive(tokens);
    {
        // Read as a scene file's read takes it, links and all.
        const SceneFileRead file;
        ASSERT_TRUE(read->ReadFromArchive(&archive));
    }
    Place(a, CMorvekMatrix::CreateTranslation(3, 0, 0));
    const CMorvekMatrix moved = read->ComputeReference3DObjectModificationMatrix(false);
    read->Remove3DObjectFromObjectsReferencingThisDecal(a);
    EXPECT_EQ(read->ComputeReference3DObjectModificationMatrix(false), moved);
    ExpectNear(moved, CMorvekMatrix::CreateTranslation(2, 0, 0));
    const Testing::ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* out) { return read->WriteIntoArchive(out); });
    EXPECT_EQ(Testing::ArchiveTokens(written.end() - 3, written.end()), IDRecord(a)) << "a stays the reference";
}

TEST_F(CMorvekDecalObjectsTest, BoxIsValidExactlyWhenAValidObjectBoxWentIn)
{
    CMorvekDecal* decal = Decal();
    EXPECT_FALSE(decal->BoundingBox(true, true).IsValid());
    decal->Add3DObjectToObjectsReferencingThisTable(Object());
    EXPECT_FALSE(decal->BoundingBox(true, true).IsValid()) << "an object without geometry lists no box";
    CMorvekBoundingBox box = decal->BoundingBox(false, false);
    EXPECT_EQ(box.Min().X(), CMorvekBoundingBox::kEmptyMinimum);
    decal->Add3DObjectToObjectsReferencingThisTable(Object(Cube()));
    box = decal->BoundingBox(false, false);
    ASSERT_TRUE(box.IsValid());
    ExpectNear(box.Min(), -0.5, -0.5, -0.5);
    ExpectNear(box.Max(), 0.5, 0.5, 0.5);
}

// With the default vectors and ratio 4/3 the cube's box becomes 1 wide and 0.75 high; a local transform scaling
// x by 2 then applies to the fitted box (fitting first).
TEST_F(CMorvekDecalObjectsTest, BoxIsFittedToTheAspectRatioThenCarriedByTheLocalTransform)
{
    CMorvekDecal* decal = Decal();
    decal->Add3DObjectToObjectsReferencingThisTable(Object(Cube()));
    CMorvekBoundingBox box = decal->BoundingBox(false, true);
    EXPECT_NEAR(box.Max().X() - box.Min().X(), 1.0, 1e-12);
    EXPECT_NEAR(box.Max().Y() - box.Min().Y(), 0.75, 1e-12);
    EXPECT_NEAR(box.Max().Z() - box.Min().Z(), 1.0, 1e-12);
    decal->SetLocalTransform(CMorvekMatrix::CreateScalling(2, 1, 1));
    box = decal->BoundingBox(true, true);
    EXPECT_NEAR(box.Max().X() - box.Min().X(), 2.0, 1e-12);
    EXPECT_NEAR(box.Max().Y() - box.Min().Y(), 0.75, 1e-12);
    decal->SetAspectRatio(0);
    box = decal->BoundingBox(false, true);
    EXPECT_NEAR(box.Max().Y() - box.Min().Y(), 1.0, 1e-12) << "a ratio that is not above 0 fits nothing";
}

// The reference sits rotated and moved; B sits elsewhere. Each box is placed in the frame in which the reference
// still sits at M, so moving the reference moves nothing, while moving B moves B's box.
TEST_F(CMorvekDecalObjectsTest, BoxKeepsTheObjectsWhereTheReferenceWasAttached)
{
    CMorvekDecal* decal = Decal();
    CMorvek3DObject* a = Object(Cube());
    CMorvekTransform* a_placement =
        Place(a, CMorvekMatrix::CreateTranslation(2, 0, 0) * CMorvekMatrix::CreateRotaionAroundZ(std::numbers::pi / 2));
    CMorvek3DObject* b = Object(Cube());
    Place(b, CMorvekMatrix::CreateTranslation(0, 10, 0));
    decal->Add3DObjectToObjectsReferencingThisTable(a);
    decal->Add3DObjectToObjectsReferencingThisTable(b);
    const CMorvekBoundingBox before = decal->BoundingBox(false, false);
    ExpectNear(before.Min(), -0.5, -0.5, -0.5);
    ExpectNear(before.Max(), 2.5, 10.5, 0.5);

    a_placement->LoadMatrix(CMorvekMatrix::CreateRotaionAroundX(1.0) * a_placement->Matrix());
    const CMorvekBoundingBox after = decal->BoundingBox(false, false);
    // The reference's own box stays where it was; B is carried along with the reference's motion undone on the
    // right, in B's own frame.
    const CMorvekMatrix placed_b =
        CMorvekMatrix::CreateTranslation(0, 10, 0) *
        (CMorvekMatrix::CreateTranslation(2, 0, 0) * CMorvekMatrix::CreateRotaionAroundZ(std::numbers::pi / 2))
            .Inverse() *
        (CMorvekMatrix::CreateRotaionAroundX(1.0)).Inverse() * CMorvekMatrix::CreateTranslation(2, 0, 0) *
        CMorvekMatrix::CreateRotaionAroundZ(std::numbers::pi / 2);
    CMorvekBoundingBox expected_b = b->BoundingBox(false, 0);
    expected_b.ModifyByTransform(placed_b);
    CMorvekBoundingBox expected;
    CMorvekBoundingBox a_box = a->BoundingBox(false, 0);
    a_box.ModifyByTransform(CMorvekMatrix::CreateTranslation(2, 0, 0) *
                            CMorvekMatrix::CreateRotaionAroundZ(std::numbers::pi / 2));
    expected.Include(a_box);
    expected.Include(expected_b);
    ExpectNear(after.Min(), expected.Min().X(), expected.Min().Y(), expected.Min().Z());
    ExpectNear(after.Max(), expected.Max().X(), expected.Max().Y(), expected.Max().Z());
}

} // namespace
} // namespace Morvek
