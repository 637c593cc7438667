#include "scenegraph/CMorvekDocumentInstance.h"

#include "foundation/CMorvekString.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace Morvek
{
namespace
{

class CMorvekDocumentInstanceTest : public SceneGraphTest
{
protected:
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        m_definition = CMorvekDocument::Create(true);
        KeepUUIDWhenRead(m_definition);
    }

    CMorvekDocumentInstance* Instance(CMorvekSceneNode* parent = nullptr) const
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetDefinitionDocument(m_definition);
        instance->SetParent(parent);
        return instance;
    }

    std::vector<CMorvekDocumentInstance*> InstancesOf(const CMorvekDocument* document) const
    {
        std::vector<CMorvekDocumentInstance*> instances{nullptr};
        document->ListInstancesReferencingThisDocument(instances);
        return instances;
    }

    CMorvekDocument* m_definition = nullptr;
};

TEST_F(CMorvekDocumentInstanceTest, IsAnAssemblyWithoutDefinitionAtFirst)
{
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->EntityType(), ENTITY_DOCUMENT_INSTANCE);
    EXPECT_TRUE(instance->IsAssembly());
    EXPECT_EQ(instance->Name(), CMorvekString(L"Assembly~") + CMorvekString(static_cast<int>(instance->ID().Index())));
    EXPECT_FALSE(instance->DefinitionUUID().IsValid());
    EXPECT_EQ(instance->DefinitionDocument(), nullptr);
}

TEST_F(CMorvekDocumentInstanceTest, TheDefinitionIsFoundOnlyWhileItsDocumentIsFiled)
{
    // The instance remembers where it found its definition; that must not outlive the definition's filing.
    CMorvekDocumentInstance* instance = Instance();
    m_document->MarkAsCannotBeReseted(true);
    m_definition->MarkAsCannotBeReseted(true);
    ASSERT_EQ(instance->DefinitionDocument(), m_definition);
    ASSERT_EQ(instance->DefinitionDocument(), m_definition);

    // Both outlive their container, and no container files the definition.
    CMorvekDocument* document = m_document;
    CMorvekDocument* definition = m_definition;
    CMorvekDocumentsContainer::Terminate();
    EXPECT_EQ(instance->DefinitionDocument(), nullptr);
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    container->SetActiveDocument(document);
    container->SetActiveDocument(definition);
    ASSERT_EQ(container->At(definition->UUID()), definition);
    EXPECT_EQ(instance->DefinitionDocument(), definition);

    // A definition deleted by a partial reset is gone for the instance, which the reset keeps.
    definition->MarkAsCannotBeReseted(false);
    container->Reset(false);
    EXPECT_EQ(instance->DefinitionDocument(), nullptr);
    document->MarkAsCannotBeReseted(false);
}

TEST_F(CMorvekDocumentInstanceTest, KeepsTheDefinitionsSetOfInstances)
{
    CMorvekDocumentInstance* instance = Instance();
    instance->SetDefinitionDocument(m_definition);
    EXPECT_EQ(InstancesOf(m_definition), (std::vector<CMorvekDocumentInstance*>{instance}));
    CMorvekDocument* other = CMorvekDocument::Create(true);
    instance->SetDefinitionDocument(other);
    EXPECT_TRUE(InstancesOf(m_definition).empty());
    EXPECT_EQ(InstancesOf(other), (std::vector<CMorvekDocumentInstance*>{instance}));
    instance->SetDefinitionDocument(nullptr);
    EXPECT_TRUE(InstancesOf(other).empty());
    EXPECT_FALSE(instance->DefinitionUUID().IsValid());

    instance->SetDefinitionDocument(m_definition);
    CMorvekDocumentInstance* twin = instance->CreateCopy(nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->ID().Document(), Container()->TheTempDocument());
    EXPECT_EQ(twin->DefinitionDocument(), m_definition);
    EXPECT_EQ(InstancesOf(m_definition), (std::vector<CMorvekDocumentInstance*>{instance}));
    m_document->RemoveDocumentInstanceFromInstancesReferencingThisDocument(nullptr);
    m_document->AddDocumentInstanceToInstancesReferencingThisDocument(nullptr);
}

// A chain of documents: the test document's instance places a first document, whose instance places a second,
// whose instance places a third. A definition that would close a ring of them is refused.
struct RingCase
{
    const char* name;
    // The instance given the definition: that of the test document (0) or of the first, second or third document.
    int instance;
    // The definition: the test document (0) or the first, second or third document.
    int definition;
};

class DefinitionRingTest : public CMorvekDocumentInstanceTest, public ::testing::WithParamInterface<RingCase>
{
protected:
    void SetUp() override
    {
        CMorvekDocumentInstanceTest::SetUp();
        m_chain = {m_document, m_definition, CMorvekDocument::Create(true), CMorvekDocument::Create(true)};
        for (std::size_t k = 0; k < m_chain.size(); ++k)
        {
            CMorvekSceneNode* root = Node(nullptr, m_chain[k]);
            m_instances.push_back(CMorvekDocumentInstance::Create(m_chain[k]));
            m_instances.back()->SetParent(root);
            if (k + 1 < m_chain.size())
            {
                ASSERT_TRUE(m_instances.back()->SetDefinitionDocument(m_chain[k + 1]));
            }
        }
    }

    std::vector<const CMorvekDocument*> Chain() const { return {m_chain.begin(), m_chain.end()}; }

    std::vector<CMorvekDocument*> m_chain;
    std::vector<CMorvekDocumentInstance*> m_instances;
};

TEST_P(DefinitionRingTest, IsRefusedWithNothingChanged)
{
    CMorvekDocumentInstance* instance = m_instances[static_cast<std::size_t>(GetParam().instance)];
    const CMorvekUUID before = instance->DefinitionUUID();
    std::vector<std::vector<CMorvekDocumentInstance*>> lists;
    for (const CMorvekDocument* document : m_chain)
    {
        lists.push_back(InstancesOf(document));
    }
    EXPECT_FALSE(instance->SetDefinitionDocument(m_chain[static_cast<std::size_t>(GetParam().definition)]));
    EXPECT_EQ(instance->DefinitionUUID(), before);
    for (std::size_t k = 0; k < m_chain.size(); ++k)
    {
        EXPECT_EQ(InstancesOf(m_chain[k]), lists[k]) << k;
    }
    EXPECT_TRUE(FormTrees(Chain()));
}

constexpr RingCase kRingCases[] = {
    {"ItsOwnDocument", 1, 1},
    {"ItsOwnDocumentWithoutADefinitionBefore", 3, 3},
    {"TheDocumentPlacingItsDocument", 1, 0},
    {"ADocumentPlacingItsDocumentThroughAnother", 2, 0},
    {"TheTopOfTheChainFromItsEnd", 3, 0},
    {"TheDocumentPlacingItsDocumentFromTheEnd", 3, 2},
};

INSTANTIATE_TEST_SUITE_P(Rings, DefinitionRingTest, ::testing::ValuesIn(kRingCases),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return info.param.name; });

TEST_F(DefinitionRingTest, TakesEveryDefinitionThatClosesNoRing)
{
    // Further down the chain, the same again, none, and a document beside it.
    EXPECT_TRUE(m_instances[0]->SetDefinitionDocument(m_chain[3]));
    EXPECT_EQ(InstancesOf(m_chain[3]), (std::vector<CMorvekDocumentInstance*>{m_instances[0], m_instances[2]}));
    EXPECT_TRUE(InstancesOf(m_chain[1]).empty());
    EXPECT_TRUE(m_instances[0]->SetDefinitionDocument(m_chain[3]));
    EXPECT_TRUE(m_instances[1]->SetDefinitionDocument(nullptr));
    EXPECT_TRUE(m_instances[3]->SetDefinitionDocument(CMorvekDocument::Create(true)));
    // With the link from the first document cut, the third may place it.
    EXPECT_TRUE(m_instances[3]->SetDefinitionDocument(m_chain[1]));
    EXPECT_TRUE(FormTrees(Chain()));
}

TEST_F(DefinitionRingTest, ATwinThatWouldCloseARingIsNotMade)
{
    // A twin of the test document's instance would place the first document from within it, or from the third,
    // which the first places through the second.
    for (const std::size_t k : {1, 3})
    {
        const unsigned slots = m_chain[k]->TableSize(ENTITY_DOCUMENT_INSTANCE);
        EXPECT_EQ(m_instances[0]->CreateCopy(m_chain[k]), nullptr) << k;
        EXPECT_EQ(m_chain[k]->TableSize(ENTITY_DOCUMENT_INSTANCE), slots) << k;
    }
    CMorvekDocumentInstance* twin = m_instances[2]->CreateCopy(m_chain[0]);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->DefinitionDocument(), m_chain[3]);
}

TEST_F(DefinitionRingTest, IsRefusedWhileTheInstancesDocumentIsFiledNowhere)
{
    // The first document leaves its container alive; the others, filed again, name it all the same: the test
    // document directly, the second through the third.
    for (CMorvekDocument* document : m_chain)
    {
        document->MarkAsCannotBeReseted(true);
    }
    ASSERT_TRUE(m_instances[3]->SetDefinitionDocument(nullptr));
    ASSERT_TRUE(m_instances[1]->SetDefinitionDocument(nullptr));
    CMorvekDocumentInstance* back = CMorvekDocumentInstance::Create(m_chain[3]);
    ASSERT_TRUE(back->SetDefinitionDocument(m_chain[1]));
    CMorvekDocumentsContainer::Terminate();
    for (const std::size_t k : {0, 2, 3})
    {
        Container()->SetActiveDocument(m_chain[k]);
    }
    ASSERT_EQ(m_instances[1]->ID().Document(), nullptr);
    for (CMorvekDocument* refused : m_chain)
    {
        EXPECT_FALSE(m_instances[1]->SetDefinitionDocument(refused));
    }
    EXPECT_FALSE(m_instances[1]->DefinitionUUID().IsValid());
    EXPECT_TRUE(m_instances[1]->SetDefinitionDocument(CMorvekDocument::Create(true)));
    Container()->SetActiveDocument(m_chain[1]);
    EXPECT_TRUE(FormTrees(Chain()));
    for (CMorvekDocument* document : m_chain)
    {
        document->MarkAsCannotBeReseted(false);
    }
}

// Two instances of the definition; a root of it was deleted on its own before.
TEST_F(CMorvekDocumentInstanceTest, TheDefinitionsSceneGoesWithItsLastLiveInstance)
{
    CMorvekTransformNode* live_root = Node(nullptr, m_definition);
    CMorvekTransformNode* below = Node(live_root, m_definition);
    CMorvekTransformNode* deleted_root = Node(nullptr, m_definition);
    deleted_root->MarkAsDeleted(true);
    CMorvekDocumentInstance* first = Instance();
    CMorvekDocumentInstance* second = Instance();

    first->MarkAsDeleted(true);
    EXPECT_FALSE(live_root->IsDeleted());
    second->MarkAsDeleted(true);
    EXPECT_TRUE(live_root->IsDeleted() && live_root->WasDeletedByIDTraversal());
    EXPECT_TRUE(below->IsDeleted());
    EXPECT_FALSE(deleted_root->WasDeletedByIDTraversal());
    first->MarkAsDeleted(false);
    EXPECT_FALSE(live_root->IsDeleted() || below->IsDeleted());
    EXPECT_TRUE(deleted_root->IsDeleted());

    // Whether or not its own flag changes, an instance restores what went with the last one.
    m_definition->MarkAsDeleted(true);
    ASSERT_TRUE(live_root->IsDeleted());
    first->MarkAsDeleted(false);
    EXPECT_FALSE(live_root->IsDeleted());
}

TEST_F(CMorvekDocumentInstanceTest, DeepCopiesShareOneCopiedDefinitionPerPass)
{
    Node(nullptr, m_definition);
    CMorvekTransformNode* root = Node();
    Instance(root);
    Instance(root);
    CMorvekDocument* target = CMorvekDocument::Create(true);
    const auto definitions_of_copy = [&](bool top_level)
    {
        std::vector<CMorvekDocument*> definitions;
        for (CMorvekSceneNode* instance : ChildrenOf(root->CreateTreeCopy(target, nullptr, top_level)))
        {
            definitions.push_back(instance->DefinitionDocument());
        }
        return definitions;
    };
    const std::vector<CMorvekDocument*> first_pass = definitions_of_copy(true);
    ASSERT_EQ(first_pass.size(), 2u);
    EXPECT_NE(first_pass[0], m_definition);
    EXPECT_EQ(first_pass[0], first_pass[1]);
    EXPECT_EQ(InstancesOf(first_pass[0]).size(), 2u);
    EXPECT_EQ(InstancesOf(m_definition).size(), 2u);
    EXPECT_EQ(first_pass[0]->getNumRootSceneNodes(), 1);
    EXPECT_EQ(definitions_of_copy(false), first_pass);
    const std::vector<CMorvekDocument*> second_pass = definitions_of_copy(true);
    EXPECT_NE(second_pass[0], first_pass[0]);
}

TEST_F(CMorvekDocumentInstanceTest, AResourcesCopyGoesIntoTheDefinitionOncePerPass)
{
    CMorvekTransformNode* inner = Node(nullptr, m_definition);
    CMorvekTransform* inner_transform = CMorvekTransform::Create(m_definition);
    inner->SetLocalTransform(inner_transform);
    CMorvekTransformNode* root = Node();
    Instance(root);
    Instance(root);
    CMorvekDocument* target = CMorvekDocument::Create(true);
    ASSERT_TRUE(root->CreateReferencedResourcesCopy(target, ENTITY_TRANSFORM, true));
    CMorvekTransform* copied = inner->LocalTransform();
    EXPECT_NE(copied, inner_transform);
    EXPECT_EQ(copied->ID().Document(), m_definition);
    EXPECT_EQ(CMorvekSceneNode::documentsProcessed.at(m_definition), m_definition);
}

TEST_F(CMorvekDocumentInstanceTest, WritesAndReadsItsRecord)
{
    CMorvekDocumentInstance* instance = Instance();
    CMorvekDocumentInstance* read = CMorvekDocumentInstance::Create(m_document);
    const Testing::ArchiveTokens tokens = RecordFor(instance, read);
    EXPECT_EQ(tokens.back(), Testing::S(m_definition->UUID().ToText()));
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([instance](CMorvekArchiveBase* archive)
                                                { return instance->WriteIntoArchive(archive); }));
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(read->DefinitionDocument(), m_definition);
    // The definition's own record lists its instances: reading enters none.
    EXPECT_EQ(InstancesOf(m_definition), (std::vector<CMorvekDocumentInstance*>{instance}));
    // The record names the slot of read, which alone takes it.
    const auto reader = [read](CMorvekArchiveBase* in) { return read->ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
}

} // namespace
} // namespace Morvek
