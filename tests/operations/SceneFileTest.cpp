#include "appearance/CMorvekImage.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/BinaryArchive.h"
#include "support/BinaryArchiveFile.h"
#include "support/FailingArchive.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::BinaryArchive;
using Testing::S;
using Testing::TokenArchive;
using Testing::TokenKind;
using Testing::U;

constexpr unsigned kReservedValueCount = 94;

std::wstring Text(const CMorvekUUID& uuid)
{
    return uuid.ToText();
}

ArchiveTokens ContainerTokens()
{
    return Testing::WrittenTokens(
        [](CMorvekArchiveBase* archive)
        { return CMorvekDocumentsContainer::DocumentsContainer()->WriteIntoArchive(archive); });
}

// The record of every entity of the documents, by document, kind and slot; UUID texts of the documents are
// replaced through renamed, so that the records of a document and of its read copy compare equal.
using Records = std::map<std::tuple<int, int, unsigned>, ArchiveTokens>;

Records RecordsOf(const std::vector<CMorvekDocument*>& documents, const std::map<std::wstring, std::wstring>& renamed)
{
    Records records;
    for (int d = 0; d < static_cast<int>(documents.size()); ++d)
    {
        for (int position = 0; position < kEntityKindCount; ++position)
        {
            const auto kind = static_cast<enumEntityType>(1 << position);
            for (unsigned slot = 1; slot < documents[d]->TableSize(kind); ++slot)
            {
                CMorvekEntity* entity = documents[d]->EntityAt(kind, slot);
                ArchiveTokens tokens;
                if (entity != nullptr)
                {
                    TokenArchive archive;
                    EXPECT_TRUE(entity->WriteIntoArchive(&archive));
                    tokens = archive.Tokens();
                }
                for (Testing::ArchiveToken& token : tokens)
                {
                    if (token.kind == TokenKind::String && renamed.contains(token.string_value))
                    {
                        token.string_value = renamed.at(token.string_value);
                    }
                }
                records[{d, position, slot}] = tokens;
            }
        }
    }
    return records;
}

class SceneFileTest : public FreshContainerTest
{
protected:
    // Two documents: A places B through an instance; A has a hole in its transform nodes, a deleted node, a
    // parented tree with its own transform, materials in a group, a section plane and an image other than its
    // default active.
    void MakeScene()
    {
        m_b = CMorvekDocument::Create(true);
        CMorvekTransformNode::Create(m_b)->SetName(L"inside B");

        m_a = CMorvekDocument::Create(true);
        CMorvekTransformNode* root = CMorvekTransformNode::Create(m_a);
        root->SetName(L"root");
        CMorvekTransform* transform = CMorvekTransform::Create(m_a);
        transform->LoadMatrix(CMorvekMatrix::CreateTranslation(1, 2, 3));
        root->SetLocalTransform(transform);
        CMorvekEntity::Destroy(CMorvekTransformNode::Create(m_a));
        CMorvekTransformNode* child = CMorvekTransformNode::Create(m_a);
        child->SetParent(root);
        CMorvekTransformNode* deleted = CMorvekTransformNode::Create(m_a);
        deleted->MarkAsDeleted(true);
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_a);
        instance->SetDefinitionDocument(m_b);
        instance->SetParent(root);
        CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_a);
        for (int i = 0; i < 2; ++i)
        {
            CMorvekMaterial* material = CMorvekMaterial::Create(m_a);
            material->SetName(CMorvekString(L"material ") + CMorvekString(i));
            material->SetGroup(group);
        }
        CMorvekSectionPlane::Create(m_a);
        CMorvekImage::Create(m_a);
        m_a->SetActiveImage(CMorvekImage::Create(m_a));
    }

    CMorvekDocument* m_a = nullptr;
    CMorvekDocument* m_b = nullptr;
};

TEST_F(SceneFileTest, AContainerWithoutDocumentsWritesItsVersionAndActiveUUID)
{
    Container()->TheTempDocument();
    EXPECT_EQ(ContainerTokens(), (ArchiveTokens{U(10068), U(0), S(Text(CMorvekUUID()))}));
}

TEST_F(SceneFileTest, ADocumentRecordHasItsSectionsInFileOrder)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTransformNode::Create(document);
    CMorvekEntity::Destroy(CMorvekTransformNode::Create(document));
    CMorvekTransformNode::Create(document);
    const ArchiveTokens tokens = ContainerTokens();
    const std::wstring uuid = Text(document->UUID());

    ASSERT_GE(tokens.size(), 12U);
    EXPECT_EQ(tokens[0], U(10068));
    EXPECT_EQ(tokens[1], U(1));
    EXPECT_EQ(tokens[2], S(uuid)) << "the UUID before the record";
    EXPECT_EQ(tokens[3], S(uuid)) << "and again as the record's first field";
    // The active camera and image identifiers (index, UUID, kind each), then the materials section holding the
    // default only.
    EXPECT_EQ(tokens[9], U(ENTITY_IMAGE));
    EXPECT_EQ(tokens[10], U(document->TableSize(ENTITY_MATERIAL)));
    // The transform nodes: 4 slots, the second empty.
    ArchiveTokens nodes{U(4), B(true)};
    const auto append_record = [&nodes](CMorvekEntity* entity)
    {
        TokenArchive archive;
        ASSERT_TRUE(entity->WriteIntoArchive(&archive));
        nodes.insert(nodes.end(), archive.Tokens().begin(), archive.Tokens().end());
    };
    append_record(document->TransformNodes(1));
    nodes.push_back(B(false));
    nodes.push_back(B(true));
    append_record(document->TransformNodes(3));
    ASSERT_GE(tokens.size(), 11 + nodes.size());
    EXPECT_EQ(ArchiveTokens(tokens.begin() + 11, tokens.begin() + 11 + static_cast<std::ptrdiff_t>(nodes.size())),
              nodes);
    // The record ends with the active UUID after 94 zeros and an instance count of 0.
    EXPECT_EQ(tokens.back(), S(Text(document->UUID())));
    EXPECT_EQ(tokens[tokens.size() - 2], U(0));
    for (size_t i = tokens.size() - 2 - kReservedValueCount; i < tokens.size() - 2; ++i)
    {
        EXPECT_EQ(tokens[i], U(0));
    }
}

TEST_F(SceneFileTest, EveryEntityReadsBackUnderTheRenewedUUIDs)
{
    MakeScene();
    std::vector<CMorvekDocument*> written;
    Container()->ListDocuments(written);
    BinaryArchive archive;
    ASSERT_TRUE(Container()->WriteIntoArchive(&archive));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("scene-" + std::to_string(getpid()) + ".mvk")).string();
    std::string error;
    ASSERT_TRUE(Testing::BinaryArchiveFile::Save(path, archive, error)) << error;
    std::optional<BinaryArchive> file = Testing::BinaryArchiveFile::Load(path, error);
    std::filesystem::remove(path);
    ASSERT_TRUE(file.has_value()) << error;

    ASSERT_TRUE(Container()->ReadFromArchive(&*file)) << file->FailureText();
    EXPECT_TRUE(file->Finish()) << file->FailureText();
    EXPECT_FALSE(CMorvekID::IsReadingMvkFile());

    std::map<std::wstring, std::wstring> renamed;
    std::vector<CMorvekDocument*> read;
    for (CMorvekDocument* document : written)
    {
        const CMorvekUUID renewal = Container()->ReplacedUUID(document->UUID());
        renamed[Text(document->UUID())] = Text(renewal);
        ASSERT_NE(Container()->At(renewal), nullptr);
        read.push_back(Container()->At(renewal));
    }
    EXPECT_EQ(RecordsOf(read, {}), RecordsOf(written, renamed));
    EXPECT_EQ(Container()->ActiveDocument(), read[written[0] == m_a ? 0 : 1]) << "the stored active document";

    // The identifiers resolve within the copies.
    CMorvekDocument* a = Container()->At(Container()->ReplacedUUID(m_a->UUID()));
    CMorvekDocument* b = Container()->At(Container()->ReplacedUUID(m_b->UUID()));
    auto* instance = dynamic_cast<CMorvekDocumentInstance*>(a->DocumentsInstances(1));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->DefinitionDocument(), b);
    std::vector<CMorvekDocumentInstance*> instances;
    b->ListInstancesReferencingThisDocument(instances);
    EXPECT_EQ(instances, std::vector<CMorvekDocumentInstance*>{instance});
    EXPECT_EQ(a->ActiveImage(), a->Images(2));
    EXPECT_EQ(a->TransformNodes(2), nullptr) << "the hole stays a hole";
}

TEST_F(SceneFileTest, ReadingAFileTwiceGivesDisjointDocuments)
{
    MakeScene();
    const ArchiveTokens tokens = ContainerTokens();
    for (int i = 0; i < 2; ++i)
    {
        TokenArchive archive(tokens);
        ASSERT_TRUE(Container()->ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
    }
    std::vector<CMorvekDocument*> documents;
    Container()->ListDocuments(documents);
    EXPECT_EQ(documents.size(), 6U);
}

TEST_F(SceneFileTest, AStandAloneDocumentReadsAsOneActiveDocument)
{
    MakeScene();
    const ArchiveTokens tokens = Testing::WrittenTokens([this](CMorvekArchiveBase* archive)
                                                        { return m_a->WriteStandAloneIntoArchive(archive); });
    EXPECT_EQ(tokens[1], U(1));
    EXPECT_EQ(tokens.back(), S(Text(m_a->UUID())));
    TokenArchive archive(tokens);
    ASSERT_TRUE(Container()->ReadFromArchive(&archive));
    CMorvekDocument* read = Container()->ActiveDocument();
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, m_a);
    EXPECT_EQ(read->UUID(), Container()->ReplacedUUID(m_a->UUID()));
    EXPECT_EQ(read->TableSize(ENTITY_TRANSFORM_NODE), m_a->TableSize(ENTITY_TRANSFORM_NODE));
}

TEST_F(SceneFileTest, ANewerVersionIsRefusedRightAfterIt)
{
    TokenArchive archive(ArchiveTokens{U(10069), U(0), S(Text(CMorvekUUID()))});
    EXPECT_FALSE(Container()->ReadFromArchive(&archive));
    EXPECT_EQ(archive.ReadCount(), 1U);
    EXPECT_EQ(Container()->VersionOfLastMvkFileReadFromArchive(), 10069U);
    std::vector<CMorvekDocument*> documents;
    Container()->ListDocuments(documents);
    EXPECT_TRUE(documents.empty());
}

// A document record of the current layout for a fresh document, without its leading UUID.
ArchiveTokens FreshDocumentRecordAfterUUID()
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    ArchiveTokens tokens =
        Testing::WrittenTokens([document](CMorvekArchiveBase* archive) { return document->WriteIntoArchive(archive); });
    CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
    tokens.erase(tokens.begin());
    return tokens;
}

TEST_F(SceneFileTest, FilesBefore10021CarryTwoStringsAfterTheDocumentUUID)
{
    const ArchiveTokens rest = FreshDocumentRecordAfterUUID();
    const std::wstring stored = Text(CMorvekUUID::FromText(L"0a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    for (const uint32_t version : {10020U, 10021U})
    {
        ArchiveTokens tokens{U(version), U(1), S(stored), S(stored)};
        if (version < 10021)
        {
            tokens.push_back(S(L"dropped"));
            tokens.push_back(S(L"dropped too"));
        }
        tokens.insert(tokens.end(), rest.begin(), rest.end());
        tokens.push_back(S(stored));
        TokenArchive archive(tokens);
        EXPECT_TRUE(Container()->ReadFromArchive(&archive)) << version;
        EXPECT_TRUE(archive.AllRead()) << version;
    }
}

TEST_F(SceneFileTest, FilesBefore10029NameTheClassOfEachMaterial)
{
    const std::wstring stored = Text(CMorvekUUID::FromText(L"0a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    const ArchiveTokens start{
        U(10028),        U(1), S(stored), S(stored), U(0),      S(stored),         U(ENTITY_CAMERA), U(0), S(stored),
        U(ENTITY_IMAGE), U(2), B(true),   U(1),      S(stored), U(ENTITY_MATERIAL)};
    ArchiveTokens unknown = start;
    unknown.push_back(S(L"NoSuchMaterialKind"));
    unknown.push_back(U(0));
    TokenArchive archive(unknown);
    EXPECT_FALSE(Container()->ReadFromArchive(&archive));
    EXPECT_EQ(archive.ReadCount(), unknown.size()) << "the class name and the unsigned are read, then refused";
    EXPECT_FALSE(CMorvekID::IsReadingMvkFile());
}

TEST_F(SceneFileTest, ADocumentUUIDTwiceOrNilIsRefused)
{
    const ArchiveTokens rest = FreshDocumentRecordAfterUUID();
    const std::wstring stored = Text(CMorvekUUID::FromText(L"0a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    ArchiveTokens twice{U(10068), U(2), S(stored), S(stored)};
    twice.insert(twice.end(), rest.begin(), rest.end());
    twice.push_back(S(stored));
    twice.push_back(S(stored));
    TokenArchive archive(twice);
    EXPECT_FALSE(Container()->ReadFromArchive(&archive));
    std::vector<CMorvekDocument*> documents;
    Container()->ListDocuments(documents);
    EXPECT_EQ(documents.size(), 1U) << "the first one stays";

    TokenArchive nil(ArchiveTokens{U(10068), U(1), S(Text(CMorvekUUID()))});
    EXPECT_FALSE(Container()->ReadFromArchive(&nil));
}

TEST_F(SceneFileTest, AnEntityRecordNamingAnotherSlotIsPutRightAndRefused)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTransformNode::Create(document);
    ArchiveTokens tokens = ContainerTokens();
    // The node's own identifier: index, document UUID, kind, after its properties record.
    const std::wstring uuid = Text(document->UUID());
    auto own = std::find(tokens.begin() + 12, tokens.end(), U(ENTITY_TRANSFORM_NODE));
    ASSERT_NE(own, tokens.end());
    ASSERT_EQ(*(own - 2), U(1));
    *(own - 2) = U(7);
    TokenArchive archive(tokens);
    EXPECT_FALSE(Container()->ReadFromArchive(&archive));
    CMorvekDocument* read = Container()->At(Container()->ReplacedUUID(document->UUID()));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->TransformNodes(1), nullptr);
    EXPECT_EQ(read->TransformNodes(1)->ID().Index(), 1U);
}

TEST_F(SceneFileTest, AReadStoppedAnywhereLeavesNoReadingStateBehind)
{
    MakeScene();
    const ArchiveTokens tokens = ContainerTokens();
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(
        [](CMorvekArchiveBase* archive)
        {
            const bool read = CMorvekDocumentsContainer::DocumentsContainer()->ReadFromArchive(archive);
            EXPECT_FALSE(CMorvekID::IsReadingMvkFile());
            return read;
        },
        tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(
        [](CMorvekArchiveBase* archive)
        { return CMorvekDocumentsContainer::DocumentsContainer()->ReadFromArchive(archive); },
        tokens));
    EXPECT_NE(CMorvekTransformNode::Create(nullptr), nullptr) << "the container is usable afterwards";
}

} // namespace
} // namespace Morvek
