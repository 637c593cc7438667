#include "document/CMorvekDocument.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Morvek
{
namespace
{

// Where the document stands when the operation runs. A document kept past the end of its container (one that
// cannot be reset, or a material library) is filed nowhere until a later container files it again.
enum class State
{
    Filed,
    KeptFiledNowhere,
    FiledAgain,
    LibraryFiledNowhere,
};

enum class Operation
{
    Destroy,
    ReplaceEntity,
    ModifyIDThenDestroy,
    StoreTwiceHere,
    StoreHereThenElsewhere,
    StoreWhatAnotherDocumentHolds,
    OwnReadNamingAnotherSlot,
    ModifyIDThenOwnRead,
    MadeThereResolvedThroughACopy,
};

const State kStates[] = {State::Filed, State::KeptFiledNowhere, State::FiledAgain, State::LibraryFiledNowhere};
const Operation kOperations[] = {
    Operation::Destroy,
    Operation::ReplaceEntity,
    Operation::ModifyIDThenDestroy,
    Operation::StoreTwiceHere,
    Operation::StoreHereThenElsewhere,
    Operation::StoreWhatAnotherDocumentHolds,
    Operation::OwnReadNamingAnotherSlot,
    Operation::ModifyIDThenOwnRead,
    Operation::MadeThereResolvedThroughACopy,
};

// A document holding two root nodes at slots 1 and 2, with a resolved reference to the first, brought into the
// state; another document, filed in the current container. Every row ends by listing the document's roots, which
// reads every node its table holds, deleting the document and resetting the container: a slot left holding a freed
// entity, or an entity two slots own, is then freed twice, which the sanitizers report.
class CMorvekDocumentOwnership : public FreshContainerTest,
                                 public ::testing::WithParamInterface<std::tuple<State, Operation>>
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        m_first = CMorvekTransformNode::Create(m_document);
        m_second = CMorvekTransformNode::Create(m_document);
        m_reference = m_first->ID();
        ASSERT_EQ(m_reference.Entity(), m_first);
        switch (std::get<State>(GetParam()))
        {
        case State::Filed:
            break;
        case State::KeptFiledNowhere:
            m_document->MarkAsCannotBeReseted(true);
            CMorvekDocumentsContainer::Terminate();
            break;
        case State::FiledAgain:
            m_document->MarkAsCannotBeReseted(true);
            CMorvekDocumentsContainer::Terminate();
            Container()->SetActiveDocument(m_document);
            break;
        case State::LibraryFiledNowhere:
            m_document->SetAsMaterialLibrary(true);
            CMorvekDocumentsContainer::Terminate();
            break;
        }
        m_other = CMorvekDocument::Create(true);
    }

    void TearDown() override
    {
        std::vector<CMorvekSceneNode*> roots;
        m_document->ListRootSceneNodes(roots);
        if (Container()->At(m_document->UUID()) != m_document)
        {
            delete m_document;
        }
        Container()->Reset(true);
        FreshContainerTest::TearDown();
    }

    Operation RowOperation() const { return std::get<Operation>(GetParam()); }
    bool IsFiled() const
    {
        const State state = std::get<State>(GetParam());
        return state == State::Filed || state == State::FiledAgain;
    }
    // What an identifier into the document answers for the entity: null while no container files the document.
    const CMorvekEntity* Resolved(const CMorvekEntity* entity) const { return IsFiled() ? entity : nullptr; }

    // The node table of the document, the default at slot 0 included.
    std::vector<CMorvekEntity*> Nodes(const CMorvekDocument* document) const
    {
        std::vector<CMorvekEntity*> nodes;
        for (unsigned index = 0; index < document->TableSize(ENTITY_TRANSFORM_NODE); ++index)
        {
            nodes.push_back(document->TransformNodes(index));
        }
        return nodes;
    }
    std::vector<CMorvekEntity*> Nodes() const { return Nodes(m_document); }
    CMorvekEntity* DefaultNode(const CMorvekDocument* document) const { return document->TransformNodes(0); }

    CMorvekDocument* m_document = nullptr;
    CMorvekDocument* m_other = nullptr;
    CMorvekTransformNode* m_first = nullptr;
    CMorvekTransformNode* m_second = nullptr;
    CMorvekID m_reference;
};

TEST_P(CMorvekDocumentOwnership, OneSlotHoldsEachEntityAndIdentifiersResolveAsTheDocumentStands)
{
    CMorvekEntity* const default_node = DefaultNode(m_document);
    switch (RowOperation())
    {
    case Operation::Destroy:
        CMorvekEntity::Destroy(m_first);
        EXPECT_EQ(Nodes(), (std::vector<CMorvekEntity*>{default_node, nullptr, m_second}));
        EXPECT_TRUE(m_reference.IsDefault());
        EXPECT_EQ(m_reference.Entity(), nullptr);
        EXPECT_EQ(m_second->ID().Entity(), Resolved(m_second));
        break;
    case Operation::ReplaceEntity:
        ASSERT_TRUE(CMorvekEntity::ReplaceEntity(m_first, m_second));
        EXPECT_EQ(Nodes(), (std::vector<CMorvekEntity*>{default_node, nullptr, m_second}));
        EXPECT_EQ(m_reference, m_second->ID());
        EXPECT_EQ(m_reference.Entity(), Resolved(m_second));
        break;
    case Operation::ModifyIDThenDestroy:
        // The entity moves to the slot its identifiers take, which is what its destruction empties.
        ASSERT_TRUE(m_first->ModifyID(7));
        EXPECT_EQ(m_reference.Index(), 7u);
        EXPECT_EQ(Nodes(), (std::vector<CMorvekEntity*>{default_node, nullptr, m_second, nullptr, nullptr, nullptr,
                                                        nullptr, m_first}));
        EXPECT_EQ(m_reference.Entity(), Resolved(m_first));
        CMorvekEntity::Destroy(m_first);
        EXPECT_EQ(Nodes(), (std::vector<CMorvekEntity*>{default_node, nullptr, m_second, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr}));
        EXPECT_TRUE(m_reference.IsDefault());
        break;
    case Operation::StoreTwiceHere:
    case Operation::StoreHereThenElsewhere:
    {
        // Filed by the document, the entity takes its identifier as CMorvekEntity::Store gives it.
        auto* fresh = new CMorvekTransformNode(*m_second);
        CMorvekDocument* again = RowOperation() == Operation::StoreTwiceHere ? m_document : m_other;
        EXPECT_EQ(m_document->Store(fresh), 3u);
        EXPECT_EQ(fresh->ID().Index(), 3u);
        EXPECT_EQ(fresh->ID().EntityType(), ENTITY_TRANSFORM_NODE);
        EXPECT_EQ(fresh->ID().DocumentUUID(), m_document->UUID());
        EXPECT_EQ(fresh->ID().Entity(), Resolved(fresh));
        EXPECT_EQ(again->Store(fresh), 0u);
        EXPECT_EQ(fresh->ID().Index(), 3u);
        EXPECT_EQ(Nodes(), (std::vector<CMorvekEntity*>{default_node, m_first, m_second, fresh}));
        EXPECT_EQ(Nodes(m_other), std::vector<CMorvekEntity*>{DefaultNode(m_other)});
        break;
    }
    case Operation::StoreWhatAnotherDocumentHolds:
    {
        EXPECT_EQ(m_other->Store(m_first), 0u);
        CMorvekTransformNode* elsewhere = CMorvekTransformNode::Create(m_other);
        ASSERT_NE(elsewhere, nullptr);
        EXPECT_EQ(m_document->Store(elsewhere), 0u);
        EXPECT_EQ(Nodes(), (std::vector<CMorvekEntity*>{default_node, m_first, m_second}));
        EXPECT_EQ(Nodes(m_other), (std::vector<CMorvekEntity*>{DefaultNode(m_other), elsewhere}));
        EXPECT_EQ(m_first->ID().Index(), 1u);
        EXPECT_EQ(m_reference.Entity(), Resolved(m_first));
        break;
    }
    case Operation::OwnReadNamingAnotherSlot:
    case Operation::ModifyIDThenOwnRead:
    {
        const Testing::ScopedLastReadVersion version(10068);
        // Records naming the document read back naming it, as in a file read whole.
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(m_document->UUID(), m_document->UUID());
        const auto write = [this](CMorvekArchiveBase* archive) { return m_first->WriteIntoArchive(archive); };
        Testing::ArchiveTokens record = Testing::RecordNaming(Testing::WrittenTokens(write), *m_first, *m_second);
        unsigned index = 1;
        std::vector<CMorvekEntity*> nodes{default_node, m_first, m_second};
        if (RowOperation() == Operation::ModifyIDThenOwnRead)
        {
            // The entity's own record of before names the slot it has left.
            record = Testing::WrittenTokens(write);
            ASSERT_TRUE(m_first->ModifyID(7));
            index = 7;
            nodes = {default_node, nullptr, m_second, nullptr, nullptr, nullptr, nullptr, m_first};
        }
        const Testing::ArchiveTokens before = Testing::WrittenTokens(write);
        Testing::TokenArchive archive(record);
        EXPECT_FALSE(m_first->ReadFromArchive(&archive));
        EXPECT_EQ(Testing::WrittenTokens(write), before);
        EXPECT_EQ(m_first->ID().Index(), index);
        EXPECT_EQ(m_reference.Index(), index);
        EXPECT_EQ(m_second->ID().Index(), 2u);
        EXPECT_EQ(Nodes(), nodes);
        EXPECT_EQ(m_reference.Entity(), Resolved(m_first));
        EXPECT_EQ(m_first->ID().Entity(), Resolved(m_first));
        CMorvekEntity::Destroy(m_first);
        nodes[index] = nullptr;
        EXPECT_EQ(Nodes(), nodes);
        break;
    }
    case Operation::MadeThereResolvedThroughACopy:
    {
        CMorvekTransformNode* made = CMorvekTransformNode::Create(m_document);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Nodes(), (std::vector<CMorvekEntity*>{default_node, m_first, m_second, made}));
        const CMorvekID copy = made->ID();
        EXPECT_EQ(copy.Entity(), Resolved(made));
        EXPECT_EQ(made->ID().Entity(), Resolved(made));
        EXPECT_EQ(m_reference.Entity(), Resolved(m_first));
        // Once a container files the document, every identifier into it resolves, whenever its entity was made.
        Container()->SetActiveDocument(m_document);
        EXPECT_EQ(copy.Entity(), made);
        EXPECT_EQ(made->ID().Entity(), made);
        EXPECT_EQ(m_reference.Entity(), m_first);
        break;
    }
    }
}

std::string OwnershipRowName(const ::testing::TestParamInfo<std::tuple<State, Operation>>& info)
{
    const char* const states[] = {"Filed", "KeptFiledNowhere", "FiledAgain", "LibraryFiledNowhere"};
    const char* const operations[] = {"Destroy",
                                      "ReplaceEntity",
                                      "ModifyIDThenDestroy",
                                      "StoreTwiceHere",
                                      "StoreHereThenElsewhere",
                                      "StoreWhatAnotherDocumentHolds",
                                      "OwnReadNamingAnotherSlot",
                                      "ModifyIDThenOwnRead",
                                      "MadeThereResolvedThroughACopy"};
    return std::string(states[static_cast<int>(std::get<State>(info.param))]) + "_" +
           operations[static_cast<int>(std::get<Operation>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(CMorvekDocument, CMorvekDocumentOwnership,
                         ::testing::Combine(::testing::ValuesIn(kStates), ::testing::ValuesIn(kOperations)),
                         OwnershipRowName);

} // namespace
} // namespace Morvek
