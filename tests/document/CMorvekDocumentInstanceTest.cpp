#include "scenegraph/CMorvekDocumentInstance.h"

#include "foundation/CMorvekString.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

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
