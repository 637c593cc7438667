#include "appearance/CMorvekImage.h"
#include "archive/BinaryArchive.h"
#include "archive/BinaryArchiveFile.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekID.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CMorvekIDTestAccess.h"
#include "support/EveryKindScene.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"
#include "text/CMorvekChar3D.h"
#include "text/CMorvekString3D.h"
#include "text/CMorvekString3DInfo.h"
#include "viewing/CMorvekCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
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

// The record of every entity of the documents, by document, kind and slot (empty for a null slot).
using Records = std::map<std::tuple<int, int, unsigned>, ArchiveTokens>;

Records RecordsOf(const std::vector<CMorvekDocument*>& documents)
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
                records[{d, position, slot}] =
                    entity == nullptr ? ArchiveTokens{}
                                      : Testing::WrittenTokens([entity](CMorvekArchiveBase* archive)
                                                               { return entity->WriteIntoArchive(archive); });
            }
        }
    }
    return records;
}

// The texts of the UUIDs that the records hold, each mapped to the text of what the last file read renewed it
// to; a UUID that read did not meet maps to a fresh one, so that records keeping it cannot compare equal.
std::map<std::wstring, std::wstring> RenewalsOf(const Records& records)
{
    std::map<std::wstring, std::wstring> renewals;
    for (const auto& [where, tokens] : records)
    {
        for (const Testing::ArchiveToken& token : tokens)
        {
            const CMorvekUUID uuid = CMorvekUUID::FromText(token.string_value);
            if (token.kind == TokenKind::String && uuid.IsValid() && !renewals.contains(token.string_value))
            {
                renewals[token.string_value] =
                    Text(CMorvekDocumentsContainer::DocumentsContainer()->ReplacedUUID(uuid));
            }
        }
    }
    return renewals;
}

Records Renamed(Records records, const std::map<std::wstring, std::wstring>& renewals)
{
    for (auto& [where, tokens] : records)
    {
        for (Testing::ArchiveToken& token : tokens)
        {
            if (token.kind == TokenKind::String && renewals.contains(token.string_value))
            {
                token.string_value = renewals.at(token.string_value);
            }
        }
    }
    return records;
}

// Names each record that differs, and where it differs first.
::testing::AssertionResult SameRecords(const Records& read, const Records& expected)
{
    std::ostringstream differences;
    std::set<std::tuple<int, int, unsigned>> places;
    for (const Records* records : {&read, &expected})
    {
        for (const auto& [where, tokens] : *records)
        {
            places.insert(where);
        }
    }
    for (const auto& where : places)
    {
        const ArchiveTokens a = read.contains(where) ? read.at(where) : ArchiveTokens{};
        const ArchiveTokens e = expected.contains(where) ? expected.at(where) : ArchiveTokens{};
        if (read.contains(where) == expected.contains(where) && a == e)
        {
            continue;
        }
        const auto [first, second] = std::mismatch(a.begin(), a.end(), e.begin(), e.end());
        differences << "\ndocument " << std::get<0>(where) << ", kind 1 << " << std::get<1>(where) << ", slot "
                    << std::get<2>(where) << ": " << (read.contains(where) ? "" : "missing, ") << a.size()
                    << " tokens for " << e.size() << ", first difference at " << (first - a.begin()) << ": "
                    << (first != a.end() ? ::testing::PrintToString(*first) : "end") << " for "
                    << (second != e.end() ? ::testing::PrintToString(*second) : "end");
    }
    if (differences.str().empty())
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differences.str();
}

// The documents the last file read made of the documents given, in their order; null where none was made.
std::vector<CMorvekDocument*> ReadCopiesOf(const std::vector<CMorvekUUID>& written)
{
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    std::vector<CMorvekDocument*> read;
    for (const CMorvekUUID& uuid : written)
    {
        read.push_back(container->At(container->ReplacedUUID(uuid)));
    }
    return read;
}

std::vector<CMorvekUUID> UUIDsOf(const std::vector<CMorvekDocument*>& documents)
{
    std::vector<CMorvekUUID> uuids;
    for (const CMorvekDocument* document : documents)
    {
        uuids.push_back(document->UUID());
    }
    return uuids;
}

std::string TemporaryScenePath()
{
    return (std::filesystem::temp_directory_path() / ("scene-" + std::to_string(getpid()) + ".mvk")).string();
}

class SceneFileTest : public FreshContainerTest
{
protected:
    void MakeScene()
    {
        const Testing::EveryKindScene scene;
        m_a = scene.Placing();
        m_b = scene.Placed();
    }

    // The container's file of the scene as a prepared write makes it, through a real file; the records of the
    // written documents as they were prepared go to records.
    BinaryArchive PreparedFile(std::vector<CMorvekUUID>& written, Records& records, ArchiveTokens& tokens)
    {
        std::vector<CMorvekDocument*> documents;
        Container()->ListDocuments(documents);
        written = UUIDsOf(documents);
        Container()->PrepareToWriteIntoArchive();
        records = RecordsOf(documents);
        tokens = ContainerTokens();
        BinaryArchive archive;
        const bool wrote = Container()->WriteIntoArchive(&archive);
        Container()->PrepareToWriteIntoArchiveUndo();
        EXPECT_TRUE(wrote) << archive.FailureText();
        const std::string path = TemporaryScenePath();
        std::string error;
        EXPECT_TRUE(BinaryArchiveFile::Save(path, archive, error)) << error;
        std::optional<BinaryArchive> file = BinaryArchiveFile::Load(path, error);
        std::filesystem::remove(path);
        EXPECT_TRUE(file.has_value()) << error;
        return file.has_value() ? std::move(*file) : BinaryArchive::ForReading({});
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

// Through the write preparation and a file into a fresh container: every record comes back, each UUID renewed,
// and the identifiers resolve within the copies.
TEST_F(SceneFileTest, EveryKindReadsBackFromAFileUnderTheRenewedUUIDs)
{
    MakeScene();
    std::vector<CMorvekUUID> written;
    Records records;
    ArchiveTokens tokens;
    BinaryArchive file = PreparedFile(written, records, tokens);
    const CMorvekUUID a_uuid = m_a->UUID();
    const CMorvekUUID b_uuid = m_b->UUID();
    Container()->Reset(true);
    CMorvekDocumentsContainer::Terminate();

    ASSERT_TRUE(Container()->ReadFromArchive(&file)) << file.FailureText();
    EXPECT_TRUE(file.Finish()) << file.FailureText();
    EXPECT_FALSE(CMorvekID::IsReadingMvkFile());
    EXPECT_EQ(CMorvekIDTestAccess::ReadingRegistrySize(), 0U);
    const std::vector<CMorvekDocument*> read = ReadCopiesOf(written);
    ASSERT_EQ(std::count(read.begin(), read.end(), nullptr), 0);
    EXPECT_TRUE(SameRecords(RecordsOf(read), Renamed(records, RenewalsOf(records))));
    for (const auto& [stored, renewal] : RenewalsOf(records))
    {
        EXPECT_NE(stored, renewal) << "no UUID is kept";
    }

    CMorvekDocument* a = Container()->At(Container()->ReplacedUUID(a_uuid));
    CMorvekDocument* b = Container()->At(Container()->ReplacedUUID(b_uuid));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Container()->ActiveDocument(), a) << "the stored active document";
    auto* instance = dynamic_cast<CMorvekDocumentInstance*>(a->DocumentsInstances(1));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->DefinitionDocument(), b);
    std::vector<CMorvekDocumentInstance*> instances;
    b->ListInstancesReferencingThisDocument(instances);
    EXPECT_EQ(instances, std::vector<CMorvekDocumentInstance*>{instance});
    EXPECT_EQ(a->ActiveImage(), a->Images(1));
    ASSERT_NE(a->ActiveCamera(), nullptr);
    EXPECT_EQ(a->ActiveCamera()->FOV(), 30.0) << "the camera made active, not the last one made";
    EXPECT_EQ(a->TableSize(ENTITY_TRANSFORM_NODE), 2U) << "the root only: the hole and the deleted node stay out";
}

// Unprepared, so that holes and deleted entities are in the file too. Each read gives copies of every record under
// UUIDs of its own.
TEST_F(SceneFileTest, ReadingAFileTwiceGivesDisjointDocuments)
{
    MakeScene();
    std::vector<CMorvekDocument*> documents;
    Container()->ListDocuments(documents);
    const std::vector<CMorvekUUID> written = UUIDsOf(documents);
    const Records records = RecordsOf(documents);
    const ArchiveTokens tokens = ContainerTokens();
    std::set<std::wstring> renewed;
    std::set<CMorvekDocument*> copies(documents.begin(), documents.end());
    for (int i = 0; i < 2; ++i)
    {
        TokenArchive archive(tokens);
        ASSERT_TRUE(Container()->ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
        const std::vector<CMorvekDocument*> read = ReadCopiesOf(written);
        ASSERT_EQ(std::count(read.begin(), read.end(), nullptr), 0);
        const std::map<std::wstring, std::wstring> renewals = RenewalsOf(records);
        EXPECT_TRUE(SameRecords(RecordsOf(read), Renamed(records, renewals))) << "read " << i;
        for (const auto& [stored, renewal] : renewals)
        {
            EXPECT_TRUE(renewed.insert(renewal).second) << "a UUID that an earlier read gave out";
            EXPECT_FALSE(renewed.contains(stored));
        }
        copies.insert(read.begin(), read.end());
    }
    EXPECT_EQ(copies.size(), 3 * documents.size());
    std::vector<CMorvekDocument*> filed;
    Container()->ListDocuments(filed);
    EXPECT_EQ(filed.size(), copies.size());
}

// A stand-alone document prepared on its own: one new document, active, with every record of the original; its
// instance names a document that was not written, whose renewal names nothing.
TEST_F(SceneFileTest, AStandAloneDocumentReadsAsOneActiveDocument)
{
    MakeScene();
    std::vector<CMorvekDocument*> alone{m_a};
    m_a->PrepareToWriteIntoArchive();
    Container()->PrepareStrings3DForWriteIntoArchive(alone);
    const Records records = RecordsOf(alone);
    const ArchiveTokens tokens = Testing::WrittenTokens([this](CMorvekArchiveBase* archive)
                                                        { return m_a->WriteStandAloneIntoArchive(archive); });
    Container()->PrepareStrings3DForWriteIntoArchiveUndo();
    m_a->PrepareToWriteIntoArchiveUndo();
    EXPECT_EQ(tokens[1], U(1));
    EXPECT_EQ(tokens.back(), S(Text(m_a->UUID())));

    std::vector<CMorvekDocument*> before;
    Container()->ListDocuments(before);
    TokenArchive archive(tokens);
    ASSERT_TRUE(Container()->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    std::vector<CMorvekDocument*> after;
    Container()->ListDocuments(after);
    EXPECT_EQ(after.size(), before.size() + 1);
    CMorvekDocument* read = Container()->ActiveDocument();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::count(before.begin(), before.end(), read), 0);
    EXPECT_EQ(read->UUID(), Container()->ReplacedUUID(m_a->UUID()));
    EXPECT_TRUE(SameRecords(RecordsOf({read}), Renamed(records, RenewalsOf(records))));
    EXPECT_EQ(Container()->At(Container()->ReplacedUUID(m_b->UUID())), nullptr);
    auto* instance = dynamic_cast<CMorvekDocumentInstance*>(read->DocumentsInstances(1));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->DefinitionDocument(), nullptr);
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

// A document record begins with the UUID the file gave its document just before it: another one (a UUID the file
// names nowhere else, the nil one, the next document's) ends the read right after it. The document stays filed
// under the renewal of the UUID given before the record.
TEST_F(SceneFileTest, ADocumentRecordNamingAnotherDocumentIsRefused)
{
    const ArchiveTokens rest = FreshDocumentRecordAfterUUID();
    const std::wstring stored = Text(CMorvekUUID::FromText(L"0a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    const std::wstring next = Text(CMorvekUUID::FromText(L"1a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    for (const std::wstring& named :
         {Text(CMorvekUUID::FromText(L"2a1b2c3d-4e5f-6789-abcd-ef0123456789")), Text(CMorvekUUID()), next})
    {
        SCOPED_TRACE(::testing::PrintToString(named));
        // Two documents, stored and next, the first record naming the other UUID, then the active UUID.
        ArchiveTokens tokens{U(10068), U(2), S(stored), S(named)};
        tokens.insert(tokens.end(), rest.begin(), rest.end());
        tokens.insert(tokens.end(), {S(next), S(next)});
        tokens.insert(tokens.end(), rest.begin(), rest.end());
        tokens.push_back(S(stored));
        TokenArchive archive(tokens);
        EXPECT_FALSE(Container()->ReadFromArchive(&archive));
        EXPECT_EQ(archive.ReadCount(), 4U);
        std::vector<CMorvekDocument*> documents;
        Container()->ListDocuments(documents);
        ASSERT_EQ(documents.size(), 1U);
        EXPECT_EQ(documents.front()->UUID(), Container()->ReplacedUUID(CMorvekUUID::FromText(stored)));
        Container()->Reset(true);
    }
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

// A file holding every kind, failed at any call or cut after any token: the read answers false and leaves no
// reading state behind, and the container serves new entities afterwards.
TEST_F(SceneFileTest, AReadStoppedAnywhereLeavesNoReadingStateBehind)
{
    MakeScene();
    std::vector<CMorvekUUID> written;
    Records records;
    ArchiveTokens tokens;
    const BinaryArchive file = PreparedFile(written, records, tokens);
    const std::string bytes(file.Bytes());
    Container()->Reset(true);
    const Testing::RecordOperation read = [](CMorvekArchiveBase* archive)
    {
        const bool read = Container()->ReadFromArchive(archive);
        EXPECT_FALSE(CMorvekID::IsReadingMvkFile());
        EXPECT_EQ(CMorvekIDTestAccess::ReadingRegistrySize(), 0U);
        EXPECT_NE(CMorvekTransformNode::Create(nullptr), nullptr) << "the container is usable afterwards";
        Container()->Reset(true);
        return read;
    };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(
        read, [&bytes] { return std::make_unique<BinaryArchive>(BinaryArchive::ForReading(bytes)); }, tokens.size()));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read, tokens));
}

// While written, the characters of each string carry the orders 1 to n in the order of their own orders, which
// they get back afterwards; a file read back holds the numbered characters.
TEST_F(SceneFileTest, CharactersAreWrittenNumberedFromOne)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekString3D* string = CMorvekString3D::Create(document);
    const std::vector<uint32_t> own_orders = {9, 4, 6};
    std::vector<CMorvekChar3D*> characters;
    for (const uint32_t order : own_orders)
    {
        CMorvekChar3D* character = CMorvekChar3D::Create(document);
        character->SetParent(string);
        character->SetOwnerString3DID(string->ID());
        character->SetChar(static_cast<wchar_t>(L'A' + characters.size()));
        character->SetOrder(order);
        characters.push_back(character);
    }
    CMorvekChar3D* deleted = CMorvekChar3D::Create(document);
    deleted->SetOwnerString3DID(string->ID());
    deleted->SetOrder(1);
    deleted->MarkAsDeleted(true);
    string->SetMaxOrder(10);

    Container()->PrepareToWriteIntoArchive();
    EXPECT_EQ(characters[0]->Order(), 3U);
    EXPECT_EQ(characters[1]->Order(), 1U);
    EXPECT_EQ(characters[2]->Order(), 2U);
    EXPECT_EQ(string->MaxOrder(), 4U) << "the deleted character is not counted";
    TokenArchive archive;
    ASSERT_TRUE(Container()->WriteIntoArchive(&archive));
    Container()->PrepareToWriteIntoArchiveUndo();
    for (size_t i = 0; i < characters.size(); ++i)
    {
        EXPECT_EQ(characters[i]->Order(), own_orders[i]);
    }
    EXPECT_EQ(deleted->Order(), 1U);
    EXPECT_EQ(string->MaxOrder(), 10U);

    TokenArchive reader(archive.Tokens());
    ASSERT_TRUE(Container()->ReadFromArchive(&reader));
    CMorvekDocument* read = Container()->At(Container()->ReplacedUUID(document->UUID()));
    ASSERT_NE(read, nullptr);
    auto* read_string = dynamic_cast<CMorvekString3D*>(read->String3D(1));
    ASSERT_NE(read_string, nullptr);
    EXPECT_EQ(std::wstring(read_string->String(true)), L"BCA");
    EXPECT_EQ(read_string->MaxOrder(), 4U);
}

// A deleted string stays in its style's set, with index 0 while the write is prepared: the file holds the style as
// if the set had never held it, and reads back with the live strings alone.
TEST_F(SceneFileTest, AStyleIsWrittenWithTheStringsTheFileHolds)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekString3DInfo* style = CMorvekString3DInfo::Create(document);
    std::vector<CMorvekString3D*> strings;
    for (int k = 0; k < 3; ++k)
    {
        strings.push_back(CMorvekString3D::Create(document));
        strings.back()->SetString3DInfo(style);
    }
    strings[1]->MarkAsDeleted(true);
    const auto prepared_bytes = []
    {
        Container()->PrepareToWriteIntoArchive();
        BinaryArchive archive;
        const bool wrote = Container()->WriteIntoArchive(&archive);
        Container()->PrepareToWriteIntoArchiveUndo();
        EXPECT_TRUE(wrote) << archive.FailureText();
        return std::string(archive.Bytes());
    };
    const std::string with_deleted = prepared_bytes();
    style->RemoveString3DFromStrings3DReferencingThisString3DInfo(strings[1]);
    EXPECT_EQ(with_deleted, prepared_bytes());

    BinaryArchive reader = BinaryArchive::ForReading(with_deleted);
    ASSERT_TRUE(Container()->ReadFromArchive(&reader));
    CMorvekDocument* read = Container()->At(Container()->ReplacedUUID(document->UUID()));
    ASSERT_NE(read, nullptr);
    auto* read_style = dynamic_cast<CMorvekString3DInfo*>(read->String3DInfo(1));
    ASSERT_NE(read_style, nullptr);
    std::vector<CMorvekString3D*> listed;
    read_style->ListStrings3DReferencingThisString3DInfo(listed, true);
    EXPECT_EQ(listed, (std::vector<CMorvekString3D*>{dynamic_cast<CMorvekString3D*>(read->String3D(1)),
                                                     dynamic_cast<CMorvekString3D*>(read->String3D(2))}));
}

// The fuzz target starts from small scenes of the current layout: an empty container, a fresh document, a box
// under a node tree with a hole, and the two documents of MakeScene. With MORVEK_WRITE_SCENE_SEEDS=1 this writes
// them afresh into the corpus (after a record changed); either way every seed there must read whole, or the fuzzer
// would only explore refusals.
TEST_F(SceneFileTest, TheFuzzSeedsAreWholeSceneFiles)
{
    const std::filesystem::path folder = MORVEK_SCENE_FILE_SEEDS;
    const char* write = std::getenv("MORVEK_WRITE_SCENE_SEEDS");
    if (write != nullptr && std::string(write) == "1")
    {
        const std::vector<std::pair<const char*, std::function<void()>>> scenes{
            {"empty.mvk", [] { Container()->TheTempDocument(); }},
            {"fresh-document.mvk", [] { CMorvekDocument::Create(true); }},
            {"box.mvk",
             []
             {
                 CMorvekDocument* document = CMorvekDocument::Create(true);
                 CMorvekTransformNode* root = CMorvekTransformNode::Create(document);
                 CMorvekEntity::Destroy(CMorvekTransformNode::Create(document));
                 CMorvekTransformNode::Create(document)->SetParent(root);
                 CMorvekGeometry::CreateBox(document);
             }},
            {"two-documents.mvk", [this] { MakeScene(); }},
        };
        for (const auto& [name, make] : scenes)
        {
            Container()->Reset(true);
            make();
            BinaryArchive archive;
            ASSERT_TRUE(Container()->WriteIntoArchive(&archive)) << name;
            std::string error;
            ASSERT_TRUE(BinaryArchiveFile::Save((folder / name).string(), archive, error)) << error;
        }
    }
    int seeds = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
    {
        ++seeds;
        std::string error;
        std::optional<BinaryArchive> file = BinaryArchiveFile::Load(entry.path().string(), error);
        ASSERT_TRUE(file.has_value()) << error;
        EXPECT_TRUE(Container()->ReadFromArchive(&*file) && file->Finish())
            << entry.path() << ": " << file->FailureText() << " (MORVEK_WRITE_SCENE_SEEDS=1 writes the seeds afresh)";
    }
    EXPECT_GT(seeds, 0);
}

} // namespace
} // namespace Morvek
