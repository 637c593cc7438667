/*
 * Checks how the documents container makes, lists, finds, resets and gives up its documents, and
 * how it behaves around a write to an archive. The container is shared state: a test that resets,
 * ends or replaces it changes what the following calls in that test see. A write is bracketed by
 * PrepareToWriteIntoArchive, which compacts tables and indexes, and PrepareToWriteIntoArchiveUndo,
 * which restores them. The closing tests end or reset the container between those two calls and
 * then compare the surviving document with a table noted beforehand.
 */
#include "document/CMorvekDocumentsContainer.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvek
{
namespace
{

class CMorvekDocumentsContainerTest : public FreshContainerTest
{
protected:
    // Keeps the container's own order, so a test that compares the result with a vector checks the
    // order as well as the contents.
    static std::vector<CMorvekDocument*> Listed()
    {
        std::vector<CMorvekDocument*> documents;
        Container()->ListDocuments(documents);
        return documents;
    }
};

TEST_F(CMorvekDocumentsContainerTest, FirstUseMakesOnlyTheScratchDocument)
{
    CMorvekDocumentsContainer* container = Container();
    EXPECT_EQ(Container(), container);
    EXPECT_EQ(container->Version(), 10068u);
    EXPECT_EQ(container->VersionOfLastMvkFileReadFromArchive(), 0u);
    CMorvekDocument* scratch = container->TheTempDocument();
    ASSERT_NE(scratch, nullptr);
    // A new document already holds one transform, at index 0, so the counts in these tests start
    // from 1 and not from 0.
    EXPECT_EQ(scratch->TableSize(ENTITY_TRANSFORM), 1u);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(container->At(CMorvekUUID()), nullptr);
}

TEST_F(CMorvekDocumentsContainerTest, ActiveDocumentIsMadeOnceAndTheScratchDocumentLeavesItAlone)
{
    CMorvekDocument* active = Container()->ActiveDocument();
    ASSERT_NE(active, nullptr);
    EXPECT_NE(active, Container()->TheTempDocument());
    EXPECT_EQ(Container()->ActiveDocument(), active);
    EXPECT_EQ(active->TableSize(ENTITY_TRANSFORM), 1u);
    // The scratch document exists by now, yet the listing holds the active document alone.
    EXPECT_EQ(Listed(), std::vector<CMorvekDocument*>{active});

    // Null is an explicit choice of the scratch document, unlike the state after a reset, where
    // asking for the active document makes a new one.
    Container()->SetActiveDocument(nullptr);
    EXPECT_EQ(Container()->ActiveDocument(), Container()->TheTempDocument());
    Container()->SetActiveDocument(active);
    EXPECT_EQ(Container()->ActiveDocument(), active);
}

// An active UUID that finds no document is a third state beside null and a fresh container: the
// request neither falls back to the scratch document nor makes a new one.
TEST_F(CMorvekDocumentsContainerTest, WithAnActiveUUIDThatNamesNoDocumentNothingIsCreatedIntoIt)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekDocumentsContainerTestAccess::SetActiveUUIDOfNoDocument();
    EXPECT_EQ(Container()->ActiveDocument(), nullptr);
    // With no document given and none active, creation has to fail. The two counts below stay at
    // 1, which shows that the transform was not put into some other document instead.
    EXPECT_EQ(CMorvekTransform::Create(nullptr), nullptr);
    EXPECT_EQ(document->TableSize(ENTITY_TRANSFORM), 1u);
    EXPECT_EQ(Container()->TheTempDocument()->TableSize(ENTITY_TRANSFORM), 1u);
}

TEST_F(CMorvekDocumentsContainerTest, SampleDocumentsAreMadeOnceAndStayActive)
{
    CMorvekDocument* first = Container()->Example1Document();
    EXPECT_EQ(Container()->ActiveDocument(), first);
    CMorvekDocument* second = Container()->Example2Document();
    EXPECT_NE(first, second);
    // Asking again for a sample that exists returns it without making it active, so the second
    // sample is still the active one on the next line.
    EXPECT_EQ(Container()->Example1Document(), first);
    EXPECT_EQ(Container()->ActiveDocument(), second);
    EXPECT_TRUE(Listed().empty());
}

enum class Kind
{
    Ordinary,
    Library,
    CannotBeReset,
    Sample,
};

struct ResetCase
{
    bool all;
    // Which of the documents made (ordinary, library, cannot be reset, sample, ordinary) survive.
    bool survives[5];
};

// A partial reset spares the library and the document marked as cannot be reset; a whole reset
// spares none of the five, whatever their marks.
constexpr ResetCase kResetCases[] = {
    {false, {false, true, true, false, false}},
    {true, {false, false, false, false, false}},
};

class CMorvekDocumentsContainerResetTest : public CMorvekDocumentsContainerTest,
                                           public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(CMorvekDocumentsContainerResetTest, ListsAndResetsByKind)
{
    // The order has to match the positions in ResetCase::survives, as the loop after the reset
    // pairs them by index.
    constexpr Kind kKinds[] = {Kind::Ordinary, Kind::Library, Kind::CannotBeReset, Kind::Sample, Kind::Ordinary};
    std::vector<CMorvekUUID> uuids;
    std::vector<CMorvekDocument*> expected_listing;
    for (const Kind kind : kKinds)
    {
        CMorvekDocument* document =
            kind == Kind::Sample ? Container()->Example1Document() : CMorvekDocument::Create(true);
        document->SetAsMaterialLibrary(kind == Kind::Library);
        document->MarkAsCannotBeReseted(kind == Kind::CannotBeReset);
        CMorvekTransform::Create(document);
        // UUIDs are kept for the checks after the reset because a pointer to a document that was
        // deleted could no longer be used, while looking up its UUID simply finds nothing.
        uuids.push_back(document->UUID());
        // Libraries and samples are left out of the listing, so documents 0, 2 and 4 are expected.
        if (kind == Kind::Ordinary || kind == Kind::CannotBeReset)
        {
            expected_listing.push_back(document);
        }
    }
    // UUIDs are generated in increasing order, so the listing is in order of making.
    EXPECT_EQ(Listed(), expected_listing);

    // Copied by value, since the reset replaces the scratch document in both cases and the old one
    // must not be read afterwards.
    const CMorvekUUID old_scratch = Container()->TheTempDocument()->UUID();
    Container()->Reset(GetParam().all);
    for (std::size_t k = 0; k < uuids.size(); ++k)
    {
        EXPECT_EQ(Container()->At(uuids[k]) != nullptr, GetParam().survives[k]) << "document " << k;
    }
    EXPECT_EQ(Container()->At(old_scratch), nullptr);
    CMorvekDocument* scratch = Container()->TheTempDocument();
    ASSERT_NE(scratch, nullptr);
    EXPECT_NE(scratch->UUID(), old_scratch);
    // No active document: the next request makes a new one.
    CMorvekDocument* active = Container()->ActiveDocument();
    // After the partial reset documents 1 and 2 are still there, but neither may be picked as the
    // active one.
    for (const CMorvekUUID& uuid : uuids)
    {
        EXPECT_NE(active->UUID(), uuid);
    }
    // The partial case still has documents 1 and 2 in the container here; a whole reset takes them
    // out too.
    Container()->Reset(true);
}

INSTANTIATE_TEST_SUITE_P(Resets, CMorvekDocumentsContainerResetTest, ::testing::ValuesIn(kResetCases));

TEST_F(CMorvekDocumentsContainerTest, ReplacedUUIDsAreStableAndNilIsNotReplaced)
{
    CMorvekUUID original;
    original.Generate();
    const CMorvekUUID replacement = Container()->ReplacedUUID(original);
    EXPECT_NE(replacement, original);
    EXPECT_TRUE(replacement.IsValid());
    EXPECT_EQ(Container()->ReplacedUUID(original), replacement);

    // Reading a UUID goes through the same replacements as ReplacedUUID, so both copies of the
    // original give the one replacement. The nil UUID and the malformed text are read successfully
    // but leave an invalid UUID. Only the fifth read, with the four tokens used up, reports
    // failure.
    Testing::TokenArchive archive({Testing::S(original.ToText()), Testing::S(original.ToText()),
                                   Testing::S(L"00000000-0000-0000-0000-000000000000"), Testing::S(L"not a UUID")});
    CMorvekUUID read;
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_TRUE(read.ReadFromArchive(&archive));
        EXPECT_EQ(read, replacement);
    }
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_TRUE(read.ReadFromArchive(&archive));
        EXPECT_FALSE(read.IsValid());
    }
    EXPECT_FALSE(read.ReadFromArchive(&archive));
}

TEST_F(CMorvekDocumentsContainerTest, AnInstalledContainerHasNoScratchDocumentAndEndingOneFreesItsDocuments)
{
    CMorvekDocument* kept = CMorvekDocument::Create(true);
    kept->MarkAsCannotBeReseted(true);
    const CMorvekDocumentsContainer* first = Container();
    // Installing the container that is already current must leave it in place rather than end it
    // first.
    CMorvekDocumentsContainer::SetDocumentContainer(const_cast<CMorvekDocumentsContainer*>(first));
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, first);

    CMorvekDocumentsContainer::Terminate();
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, nullptr);
    // The kept document outlives its container, as the caller may hold it.
    EXPECT_EQ(kept->TableSize(ENTITY_TRANSFORM), 1u);
    // Ending the container left this marked document to its holder, so the test has to delete it.
    delete kept;
}

TEST_F(CMorvekDocumentsContainerTest, SetDocumentContainerReplacesTheInstance)
{
    CMorvekDocumentsContainer* bare = CMorvekDocumentsContainerTestAccess::MakeBareContainer();
    CMorvekDocumentsContainer::SetDocumentContainer(bare);
    EXPECT_EQ(CMorvekDocumentsContainer::DocumentsContainer(), bare);
    // Installing the current one changes nothing.
    CMorvekDocumentsContainer::SetDocumentContainer(bare);
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, bare);
    {
        // The version applies only while this object lives; leaving the block brings it back to 0.
        Testing::ScopedLastReadVersion version(10026);
        EXPECT_EQ(bare->VersionOfLastMvkFileReadFromArchive(), 10026u);
    }
    EXPECT_EQ(bare->VersionOfLastMvkFileReadFromArchive(), 0u);
    CMorvekDocumentsContainer::SetDocumentContainer(nullptr);
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, nullptr);
}

// How the container that brackets a write ends or starts again before the undo; every way but the whole reset
// keeps the document that cannot be reset.
struct ClosingCase
{
    const char* name;
    // Receives the marked document so that a way of closing can change its marks first.
    void (*close)(CMorvekDocument& kept);
    // When false, the document is gone after close and its pointer must not be used again.
    bool keepsTheDocument;
};

const ClosingCase kClosingCases[] = {
    {"ResetPartly", [](CMorvekDocument&) { CMorvekDocumentsContainer::DocumentsContainer()->Reset(false); }, true},
    {"ResetWhole",
     [](CMorvekDocument& kept)
     {
         // Without the mark this is an ordinary document, which the whole reset deletes.
         kept.MarkAsCannotBeReseted(false);
         CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
     },
     false},
    {"Terminate", [](CMorvekDocument&) { CMorvekDocumentsContainer::Terminate(); }, true},
    {"InstallAnother",
     [](CMorvekDocument&)
     { CMorvekDocumentsContainer::SetDocumentContainer(CMorvekDocumentsContainerTestAccess::MakeBareContainer()); },
     true},
};

class CMorvekDocumentsContainerClosingTest : public CMorvekDocumentsContainerTest,
                                             public ::testing::WithParamInterface<ClosingCase>
{
};

// Resetting or ending the container closes an open write bracket first: a document it keeps comes out with its
// own table and indexes rather than the write's for good, and one it deletes goes whole, deleted entities
// included (the sanitizer build sees what would leak or be freed twice).
TEST_P(CMorvekDocumentsContainerClosingTest, ClosesAnOpenWriteBracketFirst)
{
    CMorvekDocument* kept = CMorvekDocument::Create(true);
    kept->MarkAsCannotBeReseted(true);
    // Has no mark, so a reset may delete it while its table is still compacted for the write; the
    // test does not touch it after the close.
    CMorvekDocument* deleted = CMorvekDocument::Create(true);
    std::vector<CMorvekEntity*> table{kept->Transforms(0)};
    std::vector<CMorvekID> names;
    // The new transforms take indexes 1 to 4 in each document, and the one made at k == 1, index
    // 2, is marked as deleted but stays in the table.
    for (int k = 0; k < 4; ++k)
    {
        CMorvekTransform* transform = CMorvekTransform::Create(kept);
        transform->MarkAsDeletedNoTraversal(k == 1);
        CMorvekTransform::Create(deleted)->MarkAsDeletedNoTraversal(k == 1);
        table.push_back(transform);
        names.push_back(transform->ID());
    }
    // Leaves an empty slot at index 1, so the table to be restored has both a hole and a deleted
    // entity.
    CMorvekEntity::Destroy(table[1]);
    table[1] = nullptr;
    Container()->PrepareToWriteIntoArchive();
    // Of five slots the write keeps three: the hole at 1 and the deleted transform at 2 are
    // dropped, leaving those from 0, 3 and 4.
    ASSERT_EQ(kept->TableSize(ENTITY_TRANSFORM), 3u);
    GetParam().close(*kept);
    if (!GetParam().keepsTheDocument)
    {
        return;
    }
    ASSERT_EQ(kept->TableSize(ENTITY_TRANSFORM), table.size());
    for (unsigned index = 0; index < table.size(); ++index)
    {
        EXPECT_EQ(kept->Transforms(index), table[index]) << index;
        if (index > 0 && table[index] != nullptr)
        {
            EXPECT_EQ(table[index]->ID().Index(), index);
            // The IDs were copied before the write, so this also checks that copies held elsewhere
            // show the restored index. They start at index 1, hence the offset.
            EXPECT_EQ(names[index - 1].Index(), index);
        }
    }
    // Filed again, the document is written as any other: its own indexes are what the preparation compacts.
    Container()->SetActiveDocument(kept);
    Container()->PrepareToWriteIntoArchive();
    EXPECT_EQ(kept->TableSize(ENTITY_TRANSFORM), 3u);
    // The transform from index 4 moves to 2, behind those from 0 and 3; the undo puts it back at
    // 4.
    EXPECT_EQ(names[3].Index(), 2u);
    Container()->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(names[3].Index(), 4u);
    EXPECT_EQ(names[3].Entity(), table[4]);
}

INSTANTIATE_TEST_SUITE_P(CMorvekDocumentsContainer, CMorvekDocumentsContainerClosingTest,
                         ::testing::ValuesIn(kClosingCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Morvek
