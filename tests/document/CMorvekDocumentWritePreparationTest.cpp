#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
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

    // Writes the prepared container and undoes the preparation, expecting the table the undo gives back, each entity
    // in it named by its slot; answers the file written.
    Testing::ArchiveTokens WrittenThenUndone(const std::vector<CMorvekEntity*>& expected) const
    {
        const Testing::ArchiveTokens file =
            Testing::WrittenTokens([](CMorvekArchiveBase* archive) { return Container()->WriteIntoArchive(archive); });
        Container()->PrepareToWriteIntoArchiveUndo();
        EXPECT_EQ(Transforms(), expected);
        for (unsigned index = 1; index < expected.size(); ++index)
        {
            if (expected[index] != nullptr)
            {
                EXPECT_EQ(expected[index]->ID().Index(), index);
                EXPECT_EQ(CMorvekID(expected[index]->ID()).Entity(), expected[index]);
            }
        }
        return file;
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

// What a change made inside the bracket works on: the fixture's document and transforms (a change that destroys one
// clears it), and the table it expects the undo to give back, [default, A, empty, B (deleted), D] unless it changes it.
struct InsideScene
{
    CMorvekDocument* document;
    CMorvekTransform* a;
    CMorvekTransform* b;
    CMorvekTransform* d;
    std::vector<CMorvekEntity*> expected;
};

// Destroys one of the transforms, which leaves its slot empty.
template <CMorvekTransform* InsideScene::*destroyed, unsigned slot> void DestroyInside(InsideScene& scene)
{
    CMorvekEntity::Destroy(std::exchange(scene.*destroyed, nullptr));
    scene.expected[slot] = nullptr;
}

// Moves one of the transforms to the slot an index names: the write's numbering stays until the undo, which gives
// the transform the slot it moved to.
template <CMorvekTransform* InsideScene::*moved, unsigned index, unsigned indexInTheWrite>
void MoveInside(InsideScene& scene)
{
    CMorvekTransform* transform = scene.*moved;
    ASSERT_TRUE(transform->ModifyID(index));
    EXPECT_EQ(transform->ID().Index(), indexInTheWrite);
    std::replace(scene.expected.begin(), scene.expected.end(), static_cast<CMorvekEntity*>(transform),
                 static_cast<CMorvekEntity*>(nullptr));
    scene.expected.resize(std::max<std::size_t>(scene.expected.size(), index + 1), nullptr);
    scene.expected[index] = transform;
}

struct InsideCase
{
    const char* name;
    void (*change)(InsideScene& scene);
};

const InsideCase kInsideCases[] = {
    {"DestroyLive", DestroyInside<&InsideScene::d, 4>},
    {"DestroyDeleted", DestroyInside<&InsideScene::b, 3>},
    {"StoreNew", [](InsideScene& scene) { scene.expected.push_back(CMorvekTransform::Create(scene.document)); }},
    {"ModifyIDToAHole", MoveInside<&InsideScene::a, 2, 1>},
    {"ModifyIDPastTheEnd", MoveInside<&InsideScene::d, 7, 2>},
    {"ModifyIDOfADeleted", MoveInside<&InsideScene::b, 2, 0>},
    {"ModifyIDOfOneStoredInside",
     [](InsideScene& scene)
     {
         CMorvekTransform* late = CMorvekTransform::Create(scene.document);
         ASSERT_TRUE(late->ModifyID(2));
         scene.expected[2] = late;
     }},
    {"ModifyIDOntoAHeldSlot",
     [](InsideScene& scene)
     {
         // Slots as the undo puts them back: the deleted one's, and the live one's, whose place in the write is free.
         CMorvekTransform* late = CMorvekTransform::Create(scene.document);
         EXPECT_FALSE(scene.a->ModifyID(3));
         EXPECT_FALSE(late->ModifyID(4));
         scene.expected.push_back(late);
     }},
    {"ModifyIDThenDestroy",
     [](InsideScene& scene)
     {
         // The entity leaves the compacted table where it sits, not where the index it was given would put it.
         ASSERT_TRUE(scene.d->ModifyID(7));
         CMorvekEntity::Destroy(std::exchange(scene.d, nullptr));
         scene.expected.resize(8, nullptr);
         scene.expected[4] = nullptr;
     }},
};

class WritePreparationInside : public WritePreparationTest, public ::testing::WithParamInterface<InsideCase>
{
protected:
    // The entities from slot 1 of the table, empty slots aside.
    static unsigned HeldPastTheDefault(const CMorvekDocument* document, enumEntityType kind)
    {
        unsigned held = 0;
        for (unsigned index = 1; index < document->TableSize(kind); ++index)
        {
            held += document->EntityAt(kind, index) != nullptr ? 1 : 0;
        }
        return held;
    }
};

// Inside the container's bracket, each change leaves what the write reads whole: the file written then reads
// back with the transforms the compacted table held. After the undo, what still lives sits where its index names
// (ModifyID's slot, or behind the others when stored inside), every node still names its transform, and the
// transform's back-references list the node, filed under the index the undo gave back.
TEST_P(WritePreparationInside, TheWriteReadsBackAndTheUndoGivesWhatLivesItsPlace)
{
    InsideScene scene{m_document, a, b, d, {m_document->Transforms(0), a, nullptr, b, d}};
    Container()->PrepareToWriteIntoArchive();
    GetParam().change(scene);
    b = scene.b;
    d = scene.d;
    const std::vector<CMorvekEntity*>& expected = scene.expected;
    const unsigned written = HeldPastTheDefault(m_document, ENTITY_TRANSFORM);
    const Testing::ArchiveTokens file = WrittenThenUndone(expected);
    for (const auto& [node, transform] : {std::pair{nodeA, a}, std::pair{nodeB, b}, std::pair{nodeD, d}})
    {
        EXPECT_EQ(node->LocalTransform(), transform);
        if (transform != nullptr)
        {
            std::vector<CMorvekSceneNode*> users;
            transform->ListSceneNodesReferencingThisTransform(users, false);
            EXPECT_EQ(users, Nodes({node}));
            transform->RemoveReferencingNode(node);
            users.clear();
            transform->ListSceneNodesReferencingThisTransform(users, false);
            EXPECT_TRUE(users.empty()) << "the back-reference is filed under the index it carries";
        }
    }
    EXPECT_EQ(nodeB->Parent(false), nodeA);

    Testing::TokenArchive archive(file);
    ASSERT_TRUE(Container()->ReadFromArchive(&archive));
    const CMorvekDocument* read = Container()->At(Container()->ReplacedUUID(m_document->UUID()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(HeldPastTheDefault(read, ENTITY_TRANSFORM), written);
}

INSTANTIATE_TEST_SUITE_P(WritePreparation, WritePreparationInside, ::testing::ValuesIn(kInsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A document's own record read into it while it is prepared replaces every table: the preparation is undone
// first, so that the entities the tables as they were hold are freed with the others and no undo renumbers them
// afterwards; the write after it writes the document as read.
TEST_F(WritePreparationTest, ARecordReadIntoAPreparedDocumentLeavesNothingFreedInReach)
{
    const Testing::ArchiveTokens record =
        Testing::WrittenTokens([this](CMorvekArchiveBase* archive) { return m_document->WriteIntoArchive(archive); });
    Container()->PrepareToWriteIntoArchive();
    Testing::TokenArchive archive(record);
    CMorvekID::SetReadingMvkFile(true);
    const bool read = m_document->ReadFromArchive(&archive);
    CMorvekID::SetReadingMvkFile(false);
    ASSERT_TRUE(read);
    EXPECT_TRUE(archive.AllRead());
    const std::vector<CMorvekEntity*> read_table = Transforms();
    ASSERT_EQ(read_table.size(), 5u);
    EXPECT_EQ(read_table[2], nullptr);
    ASSERT_NE(read_table[3], nullptr);
    EXPECT_TRUE(read_table[3]->IsDeleted());
    const Testing::ArchiveTokens file = WrittenThenUndone(read_table);
    Testing::TokenArchive written(file);
    EXPECT_TRUE(Container()->ReadFromArchive(&written));
}

// An entity renumbered before the bracket sits in the slot its index names, so the undo gives it that index back,
// which its back-references are filed under: a material group finds its renumbered material to let it go when the
// container is reset, rather than freeing another element twice.
TEST_F(WritePreparationTest, AnEntityRenumberedBeforeTheBracketKeepsItsIndexThroughIt)
{
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    std::vector<CMorvekMaterial*> materials;
    for (int k = 0; k < 20; ++k)
    {
        materials.push_back(CMorvekMaterial::Create(m_document));
        materials.back()->SetGroup(group);
    }
    ASSERT_TRUE(materials[3]->ModifyID(100));
    materials[5]->MarkAsDeletedNoTraversal(true);
    Container()->PrepareToWriteIntoArchive();
    Container()->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(materials[3]->ID().Index(), 100u);
    EXPECT_EQ(m_document->Materials(100), materials[3]);
    std::vector<CMorvekMaterial*> members;
    group->ListMaterialsWithinThisGroup(members, true);
    EXPECT_EQ(members.size(), materials.size());
    materials[3]->SetGroup(nullptr);
    members.clear();
    group->ListMaterialsWithinThisGroup(members, true);
    EXPECT_EQ(members.size(), materials.size() - 1);
    Container()->Reset(true);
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
