/*
 * Runs the scene checker over a scene of several documents in six states, expecting an empty
 * report, and over small scenes where it has a fault or a change to name. The parameterized test
 * builds the scene, brings it into its state, takes a snapshot, checks, and then compares the
 * container, the filed documents and a second snapshot with those from before. A document that no
 * container holds has to be named to the checker while it lives and forgotten before it is
 * deleted.
 */
#include "support/SceneChecker.h"

#include "archive/BinaryArchive.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/EveryKindScene.h"
#include "support/FreshContainerTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::SceneChecker;

// Where the documents of the scene stand when it is checked.
enum class State
{
    // The values count from 0 in this order and StateName uses them as indexes, so a new state
    // needs its name at the same place there, and an entry in the list of values.
    Filed,
    KeptFiledNowhere,
    FiledAgain,
    MaterialLibrary,
    BracketOpen,
    ReadFromAFile,
};

// The scene of every kind, with a third document that places the placed one too and holds a chain, a deleted
// subtree and a hole, brought into the state; the checker names the documents that are filed nowhere.
class SceneCheckerTest : public FreshContainerTest, public ::testing::WithParamInterface<State>
{
protected:
    void BuildScene()
    {
        const Testing::EveryKindScene scene;
        m_third = CMorvekDocument::Create(true);
        CMorvekTransformNode* top = CMorvekTransformNode::Create(m_third);
        // Moves down with each round: after 8 rounds the chain has nine nodes, in slots 1 to 9,
        // and this is the lowest, which later carries the instance.
        CMorvekSceneNode* below = top;
        for (int depth = 0; depth < 8; ++depth)
        {
            CMorvekTransformNode* node = CMorvekTransformNode::Create(m_third);
            node->SetParent(below);
            below = node;
        }
        // Destroyed at once to leave the hole: the slot isn't given out again, so slot 10 stays
        // empty and the next node gets slot 11.
        CMorvekEntity::Destroy(CMorvekTransformNode::Create(m_third));
        CMorvekTransformNode* deleted = CMorvekTransformNode::Create(m_third);
        deleted->SetParent(top);
        CMorvekTransformNode::Create(m_third)->SetParent(deleted);
        // Marked only after its child is attached, so that the checker meets a deleted node that
        // has something below it.
        deleted->MarkAsDeleted(true);
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_third);
        instance->SetParent(below);
        instance->SetDefinitionDocument(scene.Placed());
        // Two nodes refer to this one transform, which gives it more than one user.
        m_shared = CMorvekTransform::Create(m_third);
        CMorvekTransformNode::Create(m_third)->SetLocalTransform(m_shared);
        CMorvekTransformNode::Create(m_third)->SetLocalTransform(m_shared);
    }

    void BringIntoState(State state)
    {
        switch (state)
        {
        // Filed is the scene as built. The test body opens the bracket itself, after this call.
        case State::Filed:
        case State::BracketOpen:
            break;
        case State::KeptFiledNowhere:
        case State::FiledAgain:
            // Has to come before Terminate: the mark lets the document outlive its container, and
            // the pointer is used afterwards.
            m_third->MarkAsCannotBeReseted(true);
            m_checker.NameDocument(m_third);
            CMorvekDocumentsContainer::Terminate();
            if (state == State::FiledAgain)
            {
                // Container() makes a new container after Terminate, and making the document
                // active files it there. It also stays named to the checker.
                Container()->SetActiveDocument(m_third);
            }
            break;
        case State::MaterialLibrary:
            m_third->SetAsMaterialLibrary(true);
            break;
        case State::ReadFromAFile:
        {
            // Writes to memory and reads back, so that the check meets entities made by the
            // reader. The preparation has to be undone before the reset, while the entities it
            // changed still exist.
            Container()->PrepareToWriteIntoArchive();
            BinaryArchive written;
            ASSERT_TRUE(Container()->WriteIntoArchive(&written));
            Container()->PrepareToWriteIntoArchiveUndo();
            Container()->Reset(true);
            // The reset gives up the documents, so the pointer must not be used again; null also
            // tells TearDown that there is nothing to delete.
            m_third = nullptr;
            BinaryArchive reading = BinaryArchive::ForReading(std::string(written.Bytes()));
            ASSERT_TRUE(Container()->ReadFromArchive(&reading));
            break;
        }
        }
    }

    void TearDown() override
    {
        // Deletes the document only if no container holds it. The static pointer is tested first,
        // because Container() would make a container. At has to give this very object, so in the
        // FiledAgain state it is left to the container.
        if (m_third != nullptr &&
            (CMorvekDocumentsContainer::pDocumentsContainer == nullptr || Container()->At(m_third->UUID()) != m_third))
        {
            // Comes before the delete, so that the checker never holds a pointer to a freed
            // document.
            m_checker.ForgetDocument(m_third);
            delete m_third;
        }
        FreshContainerTest::TearDown();
    }

    CMorvekDocument* m_third = nullptr;
    CMorvekTransform* m_shared = nullptr;
    SceneChecker m_checker;
};

TEST_P(SceneCheckerTest, FindsASoundSceneWholeAndLeavesItAsItWas)
{
    BuildScene();
    BringIntoState(GetParam());
    // Opened before the snapshot, so that both snapshots see the prepared values. The checker has
    // to be told, because the preparation changes entities, such as the orders of characters.
    if (GetParam() == State::BracketOpen)
    {
        Container()->PrepareToWriteIntoArchive();
        m_checker.SetBracketOpen(true);
    }
    // Read from the static pointer, since Container() would make a container and spoil the state
    // in which there is none.
    CMorvekDocumentsContainer* const container = CMorvekDocumentsContainer::pDocumentsContainer;
    std::vector<CMorvekDocument*> filed;
    CMorvekDocumentsContainerTestAccess::ListFiledDocuments(filed);
    const SceneChecker::Snapshot before = m_checker.TakeSnapshot();

    // An empty text means no fault; comparing the text itself puts the faults into the failure
    // message.
    EXPECT_EQ(m_checker.Check(), "");

    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, container);
    std::vector<CMorvekDocument*> filed_after;
    CMorvekDocumentsContainerTestAccess::ListFiledDocuments(filed_after);
    // Compares the order too, so a document filed again at another place would count as a change.
    EXPECT_EQ(filed_after, filed);
    EXPECT_EQ(SceneChecker::Difference(before, m_checker.TakeSnapshot()), "");
    if (GetParam() == State::BracketOpen)
    {
        Container()->PrepareToWriteIntoArchiveUndo();
        m_checker.SetBracketOpen(false);
        // With the bracket closed on both sides, the same scene has to pass once more as an
        // ordinary one.
        EXPECT_EQ(m_checker.Check(), "");
    }
}

// Looks the name up by the value of the state: FiledAgain is 2 and gives the third name.
std::string StateName(const ::testing::TestParamInfo<State>& info)
{
    const char* const names[] = {"Filed",           "KeptFiledNowhere", "FiledAgain",
                                 "MaterialLibrary", "BracketOpen",      "ReadFromAFile"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(States, SceneCheckerTest,
                         ::testing::Values(State::Filed, State::KeptFiledNowhere, State::FiledAgain,
                                           State::MaterialLibrary, State::BracketOpen, State::ReadFromAFile),
                         StateName);

// TEST_F can't use the fixture above, which takes a parameter, so the plain tests have their own.
class SceneCheckerReports : public FreshContainerTest
{
};

// A copy of a child filed as a new entity keeps the parent reference member by member, which the parent does not
// list: the checker names the property, the place and the reason, unless the caller says trees are not bound.
TEST_F(SceneCheckerReports, AChildThatItsParentDoesNotListUnlessTreesAreNotBound)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTransformNode* parent = CMorvekTransformNode::Create(document);
    CMorvekTransformNode* child = CMorvekTransformNode::Create(document);
    child->SetParent(parent);
    // SetParent would also enter the node in the parent's list; the copy constructor only copies
    // the reference.
    auto* copy = new CMorvekTransformNode(*child);
    // Parent and child have slots 1 and 2, so the copy gets 3, the slot that the report has to
    // name.
    ASSERT_EQ(document->Store(copy), 3u);
    SceneChecker checker;

    // Asks for this one property, so that the empty answer further down depends on the tree rule
    // alone.
    const std::string faults = checker.Check(SceneChecker::kEveryTreeATree);
    EXPECT_NE(faults.find("property 2 (every tree a tree): document 1 "), std::string::npos) << faults;
    EXPECT_NE(faults.find("transform node at slot 3: its parent"), std::string::npos) << faults;
    EXPECT_NE(faults.find("does not list it"), std::string::npos) << faults;
    checker.SetTreesBound(false);
    EXPECT_EQ(checker.Check(SceneChecker::kEveryTreeATree), "");
}

TEST_F(SceneCheckerReports, AChangeBetweenTwoSnapshots)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTransformNode* node = CMorvekTransformNode::Create(document);
    const SceneChecker checker;
    const SceneChecker::Snapshot before = checker.TakeSnapshot();
    // Without a change there must be no difference, or the one found after the renaming would
    // prove nothing.
    EXPECT_EQ(SceneChecker::Difference(before, checker.TakeSnapshot()), "");
    node->SetName(L"renamed");
    const std::string difference = SceneChecker::Difference(before, checker.TakeSnapshot());
    EXPECT_NE(difference.find("transform node at slot 1"), std::string::npos) << difference;
    EXPECT_NE(difference.find("renamed"), std::string::npos) << difference;
}

// Without a container there is nothing to write, and the check makes none that stays.
TEST_F(SceneCheckerReports, NothingAndLeavesNoContainerWhereThereWasNone)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTransformNode* parent = CMorvekTransformNode::Create(document);
    CMorvekTransformNode::Create(document)->SetParent(parent);
    // Lets the document live on after Terminate; the test then owns it and deletes it at the end.
    document->MarkAsCannotBeReseted(true);
    CMorvekDocumentsContainer::Terminate();
    SceneChecker checker;
    checker.NameDocument(document);
    EXPECT_EQ(checker.Check(), "");
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, nullptr);
    checker.ForgetDocument(document);
    delete document;
}

} // namespace
} // namespace Morvek
