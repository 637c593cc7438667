#include "scenegraph/SceneGraphTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{

namespace
{

// A table of transforms [default, A, empty, B (deleted), D], each used by a node of its own; the node of B hangs
// under the node of A.
class WritePreparationTest : public SceneGraphTest
{
protected:
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        a = Place(nodeA = Node(), CMorvekMatrix());
        CMorvekEntity::Destroy(Place(nullptr, CMorvekMatrix()));
        b = Place(nodeB = Node(nodeA), CMorvekMatrix());
        d = Place(nodeD = Node(), CMorvekMatrix());
        b->MarkAsDeletedNoTraversal(true);
        nameOfB = b->ID();
        nameOfB.Entity();
        nameOfD = d->ID();
        nameOfD.Entity();
    }

    std::vector<CMorvekEntity*> Transforms() const
    {
        std::vector<CMorvekEntity*> table;
        for (unsigned index = 0; index < m_document->TableSize(ENTITY_TRANSFORM); ++index)
        {
            table.push_back(m_document->Transforms(index));
        }
        return table;
    }

    static Testing::ArchiveTokens Written(const CMorvekID& id)
    {
        return Testing::WrittenTokens([&id](CMorvekArchiveBase* archive) { return id.WriteIntoArchive(archive); });
    }

    CMorvekTransformNode* nodeA = nullptr;
    CMorvekTransformNode* nodeB = nullptr;
    CMorvekTransformNode* nodeD = nullptr;
    CMorvekTransform* a = nullptr;
    CMorvekTransform* b = nullptr;
    CMorvekTransform* d = nullptr;
    CMorvekID nameOfB;
    CMorvekID nameOfD;
};

TEST_F(WritePreparationTest, CompactsEveryTableForTheWriterAndGivesEveryIndexBack)
{
    CMorvekEntity* const defaultTransform = m_document->Transforms(0);
    ASSERT_EQ(Transforms(), (std::vector<CMorvekEntity*>{defaultTransform, a, nullptr, b, d}));

    Container()->PrepareToWriteIntoArchive();
    EXPECT_EQ(Transforms(), (std::vector<CMorvekEntity*>{nullptr, a, d}));
    EXPECT_EQ(Written(nameOfB), Written(CMorvekID(b->ID())));
    EXPECT_EQ(Written(nameOfB)[0], Testing::U(0));
    EXPECT_EQ(nameOfB.Entity(), nullptr);
    EXPECT_EQ(Written(nameOfD)[0], Testing::U(2));
    EXPECT_EQ(nameOfD.Entity(), d);
    // What the writer meets: every slot from 1 of every prepared table live, every node naming its transform by
    // the new index.
    for (const enumEntityType kind : {ENTITY_TRANSFORM, ENTITY_TRANSFORM_NODE, ENTITY_3D_OBJECT, ENTITY_MATERIAL})
    {
        EXPECT_EQ(m_document->EntityAt(kind, 0), nullptr) << kind;
        for (unsigned index = 1; index < m_document->TableSize(kind); ++index)
        {
            ASSERT_NE(m_document->EntityAt(kind, index), nullptr) << kind;
            EXPECT_FALSE(m_document->EntityAt(kind, index)->IsDeleted()) << kind;
            EXPECT_EQ(m_document->EntityAt(kind, index)->ID().Index(), index) << kind;
        }
    }
    EXPECT_EQ(nodeD->LocalTransform(), d);
    EXPECT_EQ(nodeB->LocalTransform(), nullptr);

    Container()->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(Transforms(), (std::vector<CMorvekEntity*>{defaultTransform, a, nullptr, b, d}));
    EXPECT_EQ(Written(nameOfB)[0], Testing::U(3));
    EXPECT_EQ(nameOfB.Entity(), b);
    EXPECT_EQ(nameOfD.Index(), 4u);
    EXPECT_EQ(nodeB->LocalTransform(), b);
    EXPECT_EQ(nodeB->Parent(false), nodeA);
    // The back-references of the deleted transform and the document's lookups by identifier work again.
    std::vector<CMorvekSceneNode*> users;
    b->ListSceneNodesReferencingThisTransform(users, false);
    EXPECT_EQ(users, Nodes({nodeB}));
    EXPECT_EQ(ChildrenOf(nodeA), Nodes({nodeB}));
}

TEST_F(WritePreparationTest, PreparesOnceAndUndoesOnlyWhatWasPrepared)
{
    CMorvekDocument* other = CMorvekDocument::Create(true);
    const std::vector<CMorvekEntity*> before = Transforms();

    m_document->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(Transforms(), before);
    m_document->PrepareToWriteIntoArchive();
    m_document->PrepareToWriteIntoArchive();
    EXPECT_EQ(Transforms(), (std::vector<CMorvekEntity*>{nullptr, a, d}));
    EXPECT_EQ(other->TableSize(ENTITY_TRANSFORM), 1u);
    EXPECT_NE(other->Transforms(0), nullptr);
    m_document->PrepareToWriteIntoArchiveUndo();
    m_document->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(Transforms(), before);

    // A table of its default entity alone.
    CMorvekEntity* const defaultTransform = other->Transforms(0);
    other->PrepareToWriteIntoArchive();
    EXPECT_EQ(other->TableSize(ENTITY_TRANSFORM), 1u);
    EXPECT_EQ(other->Transforms(0), nullptr);
    other->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(other->Transforms(0), defaultTransform);

    // A second bracket numbers as the first did.
    for (int round = 0; round < 2; ++round)
    {
        Container()->PrepareToWriteIntoArchive();
        EXPECT_EQ(d->ID().Index(), 2u);
        EXPECT_EQ(nameOfB.Index(), 0u);
        Container()->PrepareToWriteIntoArchiveUndo();
        EXPECT_EQ(d->ID().Index(), 4u);
        EXPECT_EQ(nameOfB.Index(), 3u);
    }
}

TEST_F(WritePreparationTest, KeepsAnEntityStoredWhilePreparedAndDeletesPreparedDocumentsWhole)
{
    Container()->PrepareToWriteIntoArchive();
    CMorvekTransform* late = CMorvekTransform::Create(m_document);
    CMorvekID nameOfLate = late->ID();
    ASSERT_EQ(nameOfLate.Entity(), late);
    Container()->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(Transforms().back(), late);
    EXPECT_EQ(nameOfLate.Index(), 5u);
    EXPECT_EQ(nameOfLate.Entity(), late);

    // A document deleted while prepared deletes its deleted entities too (the sanitizer build sees leaks).
    Container()->PrepareToWriteIntoArchive();
    Container()->Reset(true);
    EXPECT_EQ(nameOfB.Entity(), nullptr);
}

// The bracket forbids destroying, but an entity destroyed in it all the same must leave neither form of its table
// holding it: the deleted b sits only in the table as it was, the live d there and in the compacted one, and one
// stored inside the bracket in the compacted one alone. The undo would otherwise put freed entities back, and the
// document's teardown free them again.
TEST_F(WritePreparationTest, AnEntityDestroyedWhilePreparedLeavesNoSlotHoldingIt)
{
    CMorvekEntity* const defaultTransform = m_document->Transforms(0);
    Container()->PrepareToWriteIntoArchive();
    CMorvekTransform* late = CMorvekTransform::Create(m_document);
    ASSERT_EQ(Transforms(), (std::vector<CMorvekEntity*>{nullptr, a, d, late}));
    CMorvekEntity::Destroy(b);
    CMorvekEntity::Destroy(d);
    CMorvekEntity::Destroy(late);
    EXPECT_EQ(Transforms(), (std::vector<CMorvekEntity*>{nullptr, a, nullptr, nullptr}));
    Container()->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(Transforms(), (std::vector<CMorvekEntity*>{defaultTransform, a, nullptr, nullptr, nullptr}));
    EXPECT_EQ(a->ID().Index(), 1u);
    EXPECT_TRUE(nameOfB.IsDefault());
    EXPECT_TRUE(nameOfD.IsDefault());
}

// The undo runs over every filed document, so a document taken off the list while prepared (made a material
// library) gets its indexes back too, and one that joined the list meanwhile, never prepared, is left as it is.
TEST_F(WritePreparationTest, UndoesEveryPreparedDocumentWhateverTheListHoldsMeanwhile)
{
    const std::vector<CMorvekEntity*> before = Transforms();
    CMorvekDocument* library = CMorvekDocument::Create(true);
    library->SetAsMaterialLibrary(true);
    CMorvekTransform* kept = CMorvekTransform::Create(library);
    kept->MarkAsDeletedNoTraversal(true);

    Container()->PrepareToWriteIntoArchive();
    ASSERT_EQ(Transforms(), (std::vector<CMorvekEntity*>{nullptr, a, d}));
    ASSERT_EQ(library->Transforms(1), kept);
    m_document->SetAsMaterialLibrary(true);
    library->SetAsMaterialLibrary(false);
    Container()->PrepareToWriteIntoArchiveUndo();

    EXPECT_EQ(Transforms(), before);
    EXPECT_EQ(nameOfB.Entity(), b);
    EXPECT_EQ(nameOfD.Index(), 4u);
    EXPECT_EQ(nodeB->LocalTransform(), b);
    EXPECT_NE(library->Transforms(0), nullptr);
    EXPECT_EQ(library->Transforms(1), kept);
    EXPECT_EQ(kept->ID().Index(), 1u);
}

TEST_F(WritePreparationTest, LeavesTheScratchDocumentAlone)
{
    CMorvekDocument* scratch = Container()->TheTempDocument();
    CMorvekTransform* kept = CMorvekTransform::Create(scratch);
    kept->MarkAsDeletedNoTraversal(true);
    Container()->PrepareToWriteIntoArchive();
    EXPECT_NE(scratch->Transforms(0), nullptr);
    EXPECT_EQ(scratch->Transforms(kept->ID().Index()), kept);
    Container()->PrepareToWriteIntoArchiveUndo();
}

} // namespace

} // namespace Morvek
