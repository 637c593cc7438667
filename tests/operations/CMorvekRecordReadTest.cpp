// Records read alone into entities a document holds, outside a scene file's read, for every kind of entity: all or
// nothing (CMorvekEntity's rule of the read).

#include "foundation/CMorvekRecordRead.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/EveryKindScene.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/SceneChecker.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::SceneChecker;
using Testing::TokenArchive;

// The scene with entities of every kind, whose records are read as the library writes them and name its documents
// as they are, as a file read back into the same container makes them name the documents read: only the rule of
// the read can refuse them.
class CMorvekRecordReadTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_scene = std::make_unique<Testing::EveryKindScene>();
        ASSERT_TRUE(Container()->SetVersionOfRecordsRead(CMorvekDocumentsContainer::kCurrentVersion));
        for (const CMorvekDocument* document : Documents())
        {
            CMorvekDocumentsContainerTestAccess::SetReplacedUUID(document->UUID(), document->UUID());
        }
    }

    std::vector<CMorvekDocument*> Documents() const { return {m_scene->Placing(), m_scene->Placed()}; }

    // Every entity of the scene's documents, the tables' defaults included, with where it is for messages.
    struct Held
    {
        CMorvekEntity* entity;
        std::string where;
    };
    std::vector<Held> Entities() const
    {
        std::vector<Held> entities;
        for (const CMorvekDocument* document : Documents())
        {
            for (int position = 0; position < kEntityKindCount; ++position)
            {
                const auto kind = static_cast<enumEntityType>(1 << position);
                for (unsigned slot = 0; slot < document->TableSize(kind); ++slot)
                {
                    if (CMorvekEntity* entity = document->EntityAt(kind, slot))
                    {
                        entities.push_back({entity, "kind " + std::to_string(kind) + " slot " + std::to_string(slot)});
                    }
                }
            }
        }
        return entities;
    }

    static ArchiveTokens RecordOf(CMorvekEntity* entity)
    {
        return Testing::WrittenTokens([entity](CMorvekArchiveBase* archive)
                                      { return entity->WriteIntoArchive(archive); });
    }

    // What the read answers; the documents are to be as they were when they are unchanged.
    bool ReadChanging(CMorvekEntity* entity, const ArchiveTokens& tokens, std::string& change) const
    {
        const SceneChecker::Snapshot before = SceneChecker::SnapshotOf(Documents());
        TokenArchive archive(tokens);
        const bool taken = entity->ReadFromArchive(&archive);
        change = SceneChecker::Difference(before, SceneChecker::SnapshotOf(Documents()));
        return taken;
    }

    std::unique_ptr<Testing::EveryKindScene> m_scene;
};

// An entity's own record keeps every link it has: it is taken, for every kind. A read may settle what a record
// leaves to the reader (a fresh decal object is placed), so the record written then is read to its end and changes
// nothing.
TEST_F(CMorvekRecordReadTest, AnEntitysOwnRecordIsTakenAndChangesNothing)
{
    for (const Held& held : Entities())
    {
        std::string change;
        EXPECT_TRUE(ReadChanging(held.entity, RecordOf(held.entity), change)) << held.where;
        const ArchiveTokens record = RecordOf(held.entity);
        TokenArchive archive(record);
        const SceneChecker::Snapshot before = SceneChecker::SnapshotOf(Documents());
        EXPECT_TRUE(held.entity->ReadFromArchive(&archive)) << held.where;
        EXPECT_TRUE(archive.AllRead()) << held.where;
        EXPECT_EQ(SceneChecker::Difference(before, SceneChecker::SnapshotOf(Documents())), "") << held.where;
    }
    SceneChecker checker;
    EXPECT_EQ(checker.Check(), "");
}

// The scene reads its decal object's own record into it: its links are as they were, so its parent, renumbered,
// is still named by the object, and so is every other entity moved onto a free index. Nothing looks at the scene
// before the moves, which could link again what the read unlinked.
TEST_F(CMorvekRecordReadTest, AfterTheOwnRecordReadEveryEntityRenumberedKeepsTheSceneWhole)
{
    for (const Held& held : Entities())
    {
        CMorvekDocument* document = held.entity->ID().Document();
        if (held.entity->ID().Index() != 0 && !held.entity->IsDeleted())
        {
            EXPECT_TRUE(held.entity->ModifyID(document->TableSize(held.entity->EntityType()) + 1)) << held.where;
        }
    }
    SceneChecker checker;
    EXPECT_EQ(checker.Check(), "");
}

// Cut short anywhere, even within the fields that are no link, the record is refused and the entity is as it was:
// what the read took before the cut is put back.
TEST_F(CMorvekRecordReadTest, ARecordCutShortIsRefusedAndChangesNothing)
{
    for (const Held& held : Entities())
    {
        const ArchiveTokens record = RecordOf(held.entity);
        for (std::size_t length = 0; length < record.size(); ++length)
        {
            std::string change;
            EXPECT_FALSE(ReadChanging(held.entity, ArchiveTokens(record.begin(), record.begin() + length), change))
                << held.where << " cut at " << length;
            EXPECT_EQ(change, "") << held.where << " cut at " << length;
        }
    }
}

// A record that keeps every link takes the fields that are none: each change made, written, undone, then read.
TEST_F(CMorvekRecordReadTest, ARecordKeepingEveryLinkTakesTheOtherFields)
{
    std::vector<CMorvekSceneNode*> roots;
    m_scene->Placing()->ListRootSceneNodes(roots);
    const auto named_root =
        std::find_if(roots.begin(), roots.end(),
                     [](const CMorvekSceneNode* node) { return node->Name() == CMorvekString(L"root"); });
    ASSERT_NE(named_root, roots.end());
    CMorvekSceneNode* root = *named_root;
    CMorvekTransform* transform = root->LocalTransform();
    ASSERT_NE(transform, nullptr);
    const CMorvekMatrix moved = CMorvekMatrix::CreateTranslation(7, 8, 9);
    const CMorvekMatrix placed = transform->Matrix();
    const struct
    {
        const char* what;
        CMorvekEntity* entity;
        std::function<void(bool)> change;
        std::function<bool()> changed;
    } cases[] = {
        {"a node's name and hidden flag", root,
         [root](bool on)
         {
             root->SetName(on ? L"renamed" : L"root");
             on ? root->Hide() : root->UnHide();
         },
         [root] { return root->IsHidden() && root->Name() == CMorvekString(L"renamed"); }},
        {"a transform's matrix", transform, [&](bool on) { transform->LoadMatrix(on ? moved : placed); },
         [&] { return transform->Matrix() == moved; }},
    };
    for (const auto& which : cases)
    {
        which.change(true);
        const ArchiveTokens record = RecordOf(which.entity);
        which.change(false);
        TokenArchive archive(record);
        EXPECT_TRUE(which.entity->ReadFromArchive(&archive)) << which.what;
        EXPECT_TRUE(archive.AllRead()) << which.what;
        EXPECT_TRUE(which.changed()) << which.what;
    }
    SceneChecker checker;
    EXPECT_EQ(checker.Check(), "");
}

} // namespace
} // namespace Morvek
