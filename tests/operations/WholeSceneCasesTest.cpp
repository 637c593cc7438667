// Sequences of public calls that callers make, each of which must leave a whole scene: nothing freed reachable,
// every tree a tree, and a scene file that reads back with what the documents held (see SceneChecker). Where the
// sound answer to a call is a refusal, the row checks that the call changed nothing a caller can see.

#include "appearance/CMorvekDecalObject.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "archive/BinaryArchive.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekNodeVisitor.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/CountingVisitor.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/SceneChecker.h"
#include "support/TestTextGenerator.h"
#include "support/TokenArchive.h"
#include "text/CMorvekString3D.h"
#include "viewing/CMorvekCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::SceneChecker;
using Testing::TokenArchive;

// The scene of one row: documents made filed, kept past the end of their container or made material libraries,
// the write bracket opened and closed, and the checks, all through the checker the fixture holds.
class WholeSceneCase : public FreshContainerTest
{
public:
    using FreshContainerTest::Container;

    CMorvekDocument* Document() { return CMorvekDocument::Create(true); }

    // A transform node with a transform of its own, under the parent when one is given.
    CMorvekTransformNode* Node(CMorvekDocument* document, CMorvekSceneNode* parent = nullptr)
    {
        CMorvekTransformNode* node = CMorvekTransformNode::Create(document);
        CMorvekTransform* transform = CMorvekTransform::Create(document);
        transform->LoadMatrix(CMorvekMatrix::CreateTranslation(1, 0, 0));
        node->SetLocalTransform(transform);
        if (parent != nullptr)
        {
            node->SetParent(parent);
        }
        return node;
    }

    // A 3D string of three characters under the parent.
    CMorvekString3D* Text(CMorvekDocument* document, CMorvekSceneNode* parent)
    {
        CMorvekString3D* string = CMorvekString3D::Create(document);
        string->SetParent(parent);
        string->SetString(L"Abc");
        const Testing::TestTextGenerator generator(document);
        EXPECT_TRUE(string->RegenerateChars3D(CMorvekMaterial::Create(document)));
        return string;
    }

    CMorvekDocumentInstance* Instance(CMorvekDocument* document, CMorvekSceneNode* parent, CMorvekDocument* definition)
    {
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(document);
        instance->SetParent(parent);
        instance->SetDefinitionDocument(definition);
        return instance;
    }

    // The document survives the end of its container, filed nowhere, and the checker names it.
    void Keep(CMorvekDocument* document)
    {
        document->MarkAsCannotBeReseted(true);
        checker.NameDocument(document);
    }
    void EndContainer() { CMorvekDocumentsContainer::Terminate(); }
    void FileAgain(CMorvekDocument* document) { Container()->SetActiveDocument(document); }

    void OpenBracket()
    {
        Container()->PrepareToWriteIntoArchive();
        checker.SetBracketOpen(true);
    }
    // The caller's write inside its bracket, then the undo.
    void WriteAndCloseBracket()
    {
        BinaryArchive archive;
        EXPECT_TRUE(Container()->WriteIntoArchive(&archive)) << archive.FailureText();
        Container()->PrepareToWriteIntoArchiveUndo();
        checker.SetBracketOpen(false);
    }

    void ExpectWhole(const char* when)
    {
        const std::string faults = checker.Check();
        EXPECT_TRUE(faults.empty()) << when << ":\n" << faults;
    }
    // What a caller can see of the documents is the same after the call as before it.
    void ExpectUnchangedBy(const std::function<void()>& call)
    {
        const SceneChecker::Snapshot before = checker.TakeSnapshot();
        call();
        EXPECT_EQ(SceneChecker::Difference(before, checker.TakeSnapshot()), "");
    }

    SceneChecker checker;

protected:
    void TearDown() override
    {
        // The documents the container files go with its reset; those filed nowhere are the caller's to delete.
        std::vector<CMorvekDocument*> filed;
        CMorvekDocumentsContainerTestAccess::ListFiledDocuments(filed);
        std::vector<CMorvekDocument*> unfiled;
        for (CMorvekDocument* document : checker.Documents())
        {
            if (std::find(filed.begin(), filed.end(), document) == filed.end())
            {
                unfiled.push_back(document);
            }
        }
        FreshContainerTest::TearDown();
        for (CMorvekDocument* document : unfiled)
        {
            delete document;
        }
    }
};

struct Row
{
    const char* name;
    void (*run)(WholeSceneCase& scene);
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// Destroys its victim when the walk applies to the node named, then walks on below it.
class DestroyingVisitor final : public CMorvekNodeVisitor
{
public:
    DestroyingVisitor(CMorvekSceneNode* when, CMorvekSceneNode* victim) : m_when(when), m_victim(victim) {}
    bool Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode*) override
    {
        if (node == m_when && m_victim != nullptr)
        {
            CMorvekSceneNode* victim = m_victim;
            m_victim = nullptr;
            CMorvekEntity::Destroy(victim);
        }
        return true;
    }

private:
    CMorvekSceneNode* m_when;
    CMorvekSceneNode* m_victim;
};

// A root with children a and b, a with the child a1; the visitor destroys from within the walk of the document.
enum class Victim
{
    Sibling,
    Uncle,
    Visited
};
void WalkDestroying(WholeSceneCase& scene, Victim victim)
{
    CMorvekDocument* document = scene.Document();
    CMorvekTransformNode* root = scene.Node(document);
    CMorvekTransformNode* a = scene.Node(document, root);
    CMorvekTransformNode* b = scene.Node(document, root);
    CMorvekTransformNode* a1 = scene.Node(document, a);
    scene.Node(document, a1);
    scene.Node(document, b);
    DestroyingVisitor visitor(victim == Victim::Uncle ? a1 : a, victim == Victim::Visited ? a : b);
    CMorvekMatrix identity;
    visitor.Traverse(document, identity, nullptr);
}

// A chain root - middle - leaf in one document; the replacement the row names is refused.
void ReplaceInChain(WholeSceneCase& scene, int replaced, int replacement)
{
    CMorvekDocument* document = scene.Document();
    CMorvekTransformNode* root = scene.Node(document);
    CMorvekTransformNode* middle = scene.Node(document, root);
    CMorvekTransformNode* leaf = scene.Node(document, middle);
    scene.Node(document, middle);
    CMorvekSceneNode* const chain[] = {root, middle, leaf};
    scene.ExpectUnchangedBy([&] { EXPECT_FALSE(CMorvekEntity::ReplaceEntity(chain[replaced], chain[replacement])); });
}

// Two documents, the first placing the second through an instance under a node, and the second with an instance
// under a node that places none yet: the instance that would close a ring of two.
struct OpenRing
{
    CMorvekDocument* first;
    CMorvekDocument* second;
    CMorvekDocumentInstance* back;
};

OpenRing MakeOpenRing(WholeSceneCase& scene)
{
    CMorvekDocument* first = scene.Document();
    CMorvekDocument* second = scene.Document();
    scene.Instance(first, scene.Node(first), second);
    return {first, second, scene.Instance(second, scene.Node(second), nullptr)};
}

// A node of the placed document, the child of a node of another document, whose subtree holds an instance placing
// the placed document (in the parent's document or in a third one): sound while the node is no root of its own.
struct PlacedNodeBelowItsInstance
{
    CMorvekDocument* placed;
    CMorvekTransformNode* node;
    CMorvekTransformNode* parent;
    CMorvekDocumentInstance* instance;
};

PlacedNodeBelowItsInstance MakePlacedNodeBelowItsInstance(WholeSceneCase& scene, bool instance_in_a_third)
{
    CMorvekDocument* placed = scene.Document();
    CMorvekDocument* other = scene.Document();
    CMorvekTransformNode* parent = scene.Node(other);
    CMorvekTransformNode* node = scene.Node(placed, parent);
    CMorvekDocumentInstance* instance = scene.Instance(instance_in_a_third ? scene.Document() : other, node, placed);
    EXPECT_EQ(instance->DefinitionDocument(), placed);
    return {placed, node, parent, instance};
}

// The node made a root, by SetParent or by the move that skips its question for moves it knows to be sound, would
// hang below the instance below it.
void ExpectPlacedNodeKeptFromTheRoots(WholeSceneCase& scene, bool instance_in_a_third)
{
    const PlacedNodeBelowItsInstance made = MakePlacedNodeBelowItsInstance(scene, instance_in_a_third);
    scene.ExpectUnchangedBy([&] { EXPECT_EQ(made.node->SetParent(nullptr), made.parent->ID()); });
    scene.ExpectUnchangedBy([&] { EXPECT_EQ(made.node->MoveUnderOutsideSubtree(nullptr), made.parent->ID()); });
    EXPECT_EQ(made.node->Parent(false), made.parent);
}

// A node of the placed document, the child of a node in a document no file holds (the scratch document, or a
// material library), above an instance placing the placed document: the file leaves the parent out, and with it
// the placement, which would close a ring there; the scene itself keeps both.
void PlacedBelowANodeTheFileLeavesOut(WholeSceneCase& scene, bool library)
{
    CMorvekDocument* placed = scene.Document();
    CMorvekDocument* unwritten = library ? scene.Document() : scene.Container()->TheTempDocument();
    unwritten->SetAsMaterialLibrary(library);
    scene.Node(placed);
    CMorvekTransformNode* node = scene.Node(placed, scene.Node(unwritten));
    CMorvekDocumentInstance* instance = scene.Instance(scene.Document(), node, placed);
    scene.OpenBracket();
    scene.WriteAndCloseBracket();
    EXPECT_EQ(instance->DefinitionDocument(), placed);
    EXPECT_EQ(instance->Parent(false), node);
}

// A node holding an instance of the placed document, replaced by a node of the placed document that is the child
// of a node of the replaced node's document or of a third one: the heir would take the instance among its
// children and become a root of the document the instance places.
void ReplaceByANodeOfThePlacedDocument(WholeSceneCase& scene, bool heirs_parent_in_a_third)
{
    CMorvekDocument* placing = scene.Document();
    CMorvekDocument* placed = scene.Document();
    CMorvekTransformNode* replaced = scene.Node(placing);
    scene.Instance(placing, replaced, placed);
    CMorvekTransformNode* heir = scene.Node(placed, scene.Node(heirs_parent_in_a_third ? scene.Document() : placing));
    scene.ExpectUnchangedBy([&] { EXPECT_FALSE(CMorvekEntity::ReplaceEntity(replaced, heir)); });
}

// A 3D string on a node, then the change inside the write bracket, with the scene whole while it is open.
void TextChangedInsideTheBracket(WholeSceneCase& scene, const std::function<void(CMorvekDocument*)>& change)
{
    CMorvekDocument* document = scene.Document();
    scene.Text(document, scene.Node(document));
    scene.OpenBracket();
    change(document);
    scene.ExpectWhole("the bracket open");
    scene.WriteAndCloseBracket();
}

// A document's own record read back into it alone, as a caller reverting a document would: refused, since the
// other documents keep the other side of their links with what it would make anew, and nothing changes.
void ExpectOwnRecordRefused(WholeSceneCase& scene, CMorvekDocument* document)
{
    scene.ExpectUnchangedBy(
        [&]
        { EXPECT_FALSE(CMorvekDocumentsContainerTestAccess::ReadOwnRecordBack(document, scene.checker.Documents())); });
}

// The record of an entity or a document.
template <class Written> ArchiveTokens RecordOf(Written* written)
{
    TokenArchive archive;
    EXPECT_TRUE(written->WriteIntoArchive(&archive));
    return archive.Tokens();
}

// The open ring's file, in which the first document lists the second's instance as placing it, and the instance,
// written placing none, places the first (when it places back) or still none: a ring of two placements, or a set
// that a climb would follow up to an instance placing nothing. The read cuts either, and answers false for it.
void ReadTheOpenRingClosedByAFile(WholeSceneCase& scene, bool places_back)
{
    const auto [first, second, back] = MakeOpenRing(scene);
    CMorvekDocumentsContainer* container = scene.Container();
    container->PrepareToWriteIntoArchive();
    TokenArchive whole;
    ASSERT_TRUE(container->WriteIntoArchive(&whole));
    const std::size_t first_length = RecordOf(first).size();
    const ArchiveTokens back_record = RecordOf(back);
    const unsigned back_index = back->ID().Index();
    container->PrepareToWriteIntoArchiveUndo();
    ArchiveTokens tokens = whole.Tokens();
    if (places_back)
    {
        const auto at = std::search(tokens.begin(), tokens.end(), back_record.begin(), back_record.end());
        ASSERT_NE(at, tokens.end());
        *(at + static_cast<std::ptrdiff_t>(back_record.size()) - 1) = Testing::S(first->UUID().ToText());
    }
    // The version, the count, the first document's UUID, then its record, which ends with the count of the
    // instances placing it and their identifiers.
    ASSERT_EQ(tokens[2], Testing::S(first->UUID().ToText()));
    const auto count = tokens.begin() + 3 + static_cast<std::ptrdiff_t>(first_length) - 1;
    ASSERT_EQ(*count, Testing::U(0));
    *count = Testing::U(1);
    tokens.insert(count + 1,
                  {Testing::U(back_index), Testing::S(second->UUID().ToText()), Testing::U(ENTITY_DOCUMENT_INSTANCE)});
    TokenArchive reading(tokens);
    EXPECT_FALSE(container->ReadFromArchive(&reading));
}

// Records read alone into entities a document holds, outside a file's read. A root with a node of the kind below
// it, the node with a transform of its own and two children, the container's file read back into the same
// container, then the node's record read into its copy in the document read back: the renewal of the file's UUID
// makes the record name the copy's place, and it keeps every link the copy has, so it is taken. Answers the copy.
CMorvekSceneNode* NodeOfKind(WholeSceneCase& scene, CMorvekDocument* document, enumEntityType kind,
                             CMorvekSceneNode* parent)
{
    CMorvekSceneNode* node = nullptr;
    if (kind == ENTITY_3D_OBJECT)
    {
        CMorvek3DObject* object = CMorvek3DObject::Create(document);
        object->SetGeometry(CMorvekGeometry::CreateBox(document));
        object->SetMaterial(CMorvekMaterial::Create(document));
        node = object;
    }
    else if (kind == ENTITY_DECAL_OBJECT)
    {
        auto* object = new CMorvekDecalObject();
        if (!object->Store(document))
        {
            delete object;
            return nullptr;
        }
        node = object;
    }
    else
    {
        return scene.Node(document, parent);
    }
    CMorvekTransform* transform = CMorvekTransform::Create(document);
    transform->LoadMatrix(CMorvekMatrix::CreateTranslation(0, 1, 0));
    node->SetLocalTransform(transform);
    node->SetParent(parent);
    return node;
}

CMorvekSceneNode* RecordReadIntoItsCopy(WholeSceneCase& scene, enumEntityType kind)
{
    CMorvekDocument* document = scene.Document();
    CMorvekSceneNode* node = NodeOfKind(scene, document, kind, scene.Node(document));
    if (node == nullptr)
    {
        ADD_FAILURE() << "no node of the kind could be made";
        return nullptr;
    }
    scene.Node(document, node);
    scene.Node(document, node);
    BinaryArchive written;
    EXPECT_TRUE(CMorvekDocumentsContainerTestAccess::WriteInsideTheBracket(&written, false));
    BinaryArchive reading = BinaryArchive::ForReading(std::string(written.Bytes()));
    EXPECT_TRUE(scene.Container()->ReadFromArchive(&reading));
    const CMorvekDocument* read_back = scene.Container()->At(scene.Container()->ReplacedUUID(document->UUID()));
    auto* copy =
        read_back != nullptr ? dynamic_cast<CMorvekSceneNode*>(read_back->EntityAt(kind, node->ID().Index())) : nullptr;
    if (copy == nullptr)
    {
        ADD_FAILURE() << "the document read back holds no copy of the node";
        return nullptr;
    }
    TokenArchive record(RecordOf(node));
    EXPECT_TRUE(copy->ReadFromArchive(&record));
    EXPECT_TRUE(record.AllRead());
    scene.ExpectWhole("the record read into the copy");
    return copy;
}

// The copy made a root, moved onto a free index, then put back under its parent.
template <enumEntityType kKind> void CopyRenumberedAfterItsRecordWasRead(WholeSceneCase& scene)
{
    CMorvekSceneNode* copy = RecordReadIntoItsCopy(scene, kKind);
    ASSERT_NE(copy, nullptr);
    CMorvekSceneNode* parent = copy->Parent(false);
    ASSERT_NE(parent, nullptr);
    copy->SetParent(nullptr);
    ASSERT_TRUE(copy->ModifyID(copy->ID().Document()->TableSize(kKind) + 1));
    EXPECT_EQ(copy->SetParent(parent), parent->ID());
}

// The copy's parent destroyed, then inside the write bracket a node of the kind made beside it and its document
// walked.
template <enumEntityType kKind> void CopysParentDestroyedAfterItsRecordWasRead(WholeSceneCase& scene)
{
    CMorvekSceneNode* copy = RecordReadIntoItsCopy(scene, kKind);
    ASSERT_NE(copy, nullptr);
    CMorvekDocument* read_back = copy->ID().Document();
    CMorvekEntity::Destroy(copy->Parent(false));
    scene.OpenBracket();
    ASSERT_NE(NodeOfKind(scene, read_back, kKind, nullptr), nullptr);
    Testing::CountingVisitor visitor;
    CMorvekMatrix identity;
    visitor.Traverse(read_back, identity, nullptr);
    EXPECT_GT(visitor.visits, 0u);
    scene.ExpectWhole("the bracket open");
    scene.WriteAndCloseBracket();
}

// The record of one entity read into another of its document, as a caller reverting an entity to another's
// record would: refused, since it would change a link the entity has, and nothing changes. The record is read as
// the library writes it and names the document as it is, so that only the links can refuse it.
void ExpectRecordRefused(WholeSceneCase& scene, CMorvekEntity* from, CMorvekEntity* into)
{
    ASSERT_TRUE(scene.Container()->SetVersionOfRecordsRead(CMorvekDocumentsContainer::kCurrentVersion));
    const CMorvekUUID& uuid = into->ID().DocumentUUID();
    CMorvekDocumentsContainerTestAccess::SetReplacedUUID(uuid, uuid);
    TokenArchive record(Testing::RecordNaming(RecordOf(from), *from, *into));
    scene.ExpectUnchangedBy([&] { EXPECT_FALSE(into->ReadFromArchive(&record)); });
}

const Row kRows[] = {
    // Inside the write bracket: a document's own record read again (refused), a 3D text's characters or the whole
    // document gone, an entity renumbered then destroyed, the container ended with a kept document prepared.
    {"OwnRecordReadInsideTheBracket",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* root = scene.Node(document);
         scene.Node(document, root);
         scene.Node(document, root);
         scene.OpenBracket();
         ExpectOwnRecordRefused(scene, document);
         scene.ExpectWhole("the bracket open");
         scene.WriteAndCloseBracket();
     }},
    {"StoredInsideTheBracketInADocumentMadeWithoutDefaults",
     [](WholeSceneCase& scene)
     {
         // The undo puts the entity stored inside behind the table's restored entities, of which there are none:
         // slot 0 stays empty, as filing keeps it in such a table.
         CMorvekDocument* document = CMorvekDocument::Create(false);
         scene.OpenBracket();
         CMorvekTransform::Create(document);
         CMorvekTransformNode::Create(document);
         scene.ExpectWhole("the bracket open");
         scene.WriteAndCloseBracket();
     }},
    // A document's own record read back alone, in the states that showed what such a read cannot keep.
    {"OwnRecordReadBackIntoADocumentWithACamera",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekCamera::Create(document)->SetParent(scene.Node(document));
         ExpectOwnRecordRefused(scene, document);
     }},
    {"OwnRecordReadBackAfterACharacterWasDestroyed",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         scene.Text(document, scene.Node(document));
         CMorvekEntity::Destroy(document->Chars3D(1));
         ExpectOwnRecordRefused(scene, document);
     }},
    {"OwnRecordReadBackAfterAFileWasRead",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* placed = scene.Document();
         CMorvekDocument* placing = scene.Document();
         scene.Instance(placing, scene.Node(placing), placed);
         BinaryArchive written;
         ASSERT_TRUE(CMorvekDocumentsContainerTestAccess::WriteInsideTheBracket(&written, false));
         BinaryArchive reading = BinaryArchive::ForReading(std::string(written.Bytes()));
         ASSERT_TRUE(scene.Container()->ReadFromArchive(&reading));
         ExpectOwnRecordRefused(scene, placed);
     }},
    {"OwnRecordOfAPlacingDocumentReadBack",
     [](WholeSceneCase& scene)
     {
         // Its instance made anew would be listed by no document it places, whose record is not read again.
         CMorvekDocument* placed = scene.Document();
         CMorvekDocument* placing = scene.Document();
         scene.Instance(placing, scene.Node(placing), placed);
         ExpectOwnRecordRefused(scene, placing);
     }},
    {"OwnRecordOfAUserOfAnotherDocumentsTransformReadBack",
     [](WholeSceneCase& scene)
     {
         // Its node made anew would be listed by no transform of the other document.
         CMorvekTransformNode* holder = scene.Node(scene.Document());
         CMorvekDocument* user = scene.Document();
         CMorvekTransformNode::Create(user)->SetLocalTransform(holder->LocalTransform());
         ExpectOwnRecordRefused(scene, user);
     }},
    {"OwnRecordOfADocumentWhoseTransformAnotherUsesReadBack",
     [](WholeSceneCase& scene)
     {
         // The other document's node would lose its transform with the one the read deletes.
         CMorvekDocument* owner = scene.Document();
         CMorvekTransformNode* holder = scene.Node(owner);
         CMorvekTransformNode::Create(scene.Document())->SetLocalTransform(holder->LocalTransform());
         ExpectOwnRecordRefused(scene, owner);
     }},
    {"OwnRecordOfADocumentWithAChildInAnotherReadBack",
     [](WholeSceneCase& scene)
     {
         // The other document's parent would lose the child the read deletes.
         CMorvekTransformNode* parent = scene.Node(scene.Document());
         CMorvekDocument* document = scene.Document();
         scene.Node(document, parent);
         ExpectOwnRecordRefused(scene, document);
     }},
    {"InstanceMarkedDeletedInsideTheBracket",
     [](WholeSceneCase& scene)
     {
         // Prepared while live, the instance is written all the same, and so is the record of the document it
         // places, which lists it.
         CMorvekDocument* document = scene.Document();
         CMorvekDocument* placed = scene.Document();
         scene.Node(placed);
         CMorvekDocumentInstance* instance = scene.Instance(document, scene.Node(document), placed);
         scene.OpenBracket();
         instance->MarkAsDeleted(true);
         scene.ExpectWhole("the bracket open");
         scene.WriteAndCloseBracket();
     }},
    {"CharacterDestroyedInsideTheBracket",
     [](WholeSceneCase& scene)
     {
         TextChangedInsideTheBracket(scene,
                                     [](CMorvekDocument* document) { CMorvekEntity::Destroy(document->Chars3D(1)); });
     }},
    {"DocumentResetInsideTheBracket", [](WholeSceneCase& scene)
     { TextChangedInsideTheBracket(scene, [](CMorvekDocument* document) { document->Reset(); }); }},
    {"RenumberedThenDestroyedInsideTheBracket",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         // A hole before it, so that the write numbers it apart from its slot.
         CMorvekEntity::Destroy(scene.Node(document));
         CMorvekTransformNode* first = scene.Node(document);
         scene.Node(document, first);
         scene.Node(document);
         scene.OpenBracket();
         ASSERT_TRUE(first->ModifyID(9));
         CMorvekEntity::Destroy(first);
         scene.ExpectWhole("the bracket open");
         scene.WriteAndCloseBracket();
     }},
    {"KeptDocumentPreparedThenContainerEnded",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         scene.Text(document, scene.Node(document));
         // Orders 1 and 3, which a write numbers 1 and 2.
         CMorvekEntity::Destroy(document->Chars3D(2));
         scene.Keep(document);
         const SceneChecker::Snapshot before = SceneChecker::SnapshotOf({document});
         scene.Container()->PrepareToWriteIntoArchive();
         scene.EndContainer();
         EXPECT_EQ(SceneChecker::Difference(before, SceneChecker::SnapshotOf({document})), "");
     }},
    // Visitors that destroy what the walk has scheduled, or the node they visit.
    {"SiblingDestroyedByTheVisitor", [](WholeSceneCase& scene) { WalkDestroying(scene, Victim::Sibling); }},
    {"UncleDestroyedByTheVisitor", [](WholeSceneCase& scene) { WalkDestroying(scene, Victim::Uncle); }},
    {"VisitedNodeDestroyedByTheVisitor", [](WholeSceneCase& scene) { WalkDestroying(scene, Victim::Visited); }},
    // Replacements: by a relative (refused), of instances placing different documents, of a transform nodes use,
    // by an entity no document holds (refused).
    {"RootReplacedByItsChild", [](WholeSceneCase& scene) { ReplaceInChain(scene, 0, 1); }},
    {"RootReplacedByItsLeaf", [](WholeSceneCase& scene) { ReplaceInChain(scene, 0, 2); }},
    {"MiddleReplacedByItsChild", [](WholeSceneCase& scene) { ReplaceInChain(scene, 1, 2); }},
    {"LeafReplacedByItsParent", [](WholeSceneCase& scene) { ReplaceInChain(scene, 2, 1); }},
    {"LeafReplacedByTheRoot", [](WholeSceneCase& scene) { ReplaceInChain(scene, 2, 0); }},
    {"InstanceReplacedByOnePlacingAnotherDocument",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* first = scene.Document();
         scene.Node(first);
         CMorvekDocument* second = scene.Document();
         scene.Node(second);
         CMorvekDocument* placing = scene.Document();
         CMorvekTransformNode* root = scene.Node(placing);
         CMorvekDocumentInstance* replaced = scene.Instance(placing, root, first);
         CMorvekDocumentInstance* replacement = scene.Instance(placing, root, second);
         CMorvekEntity::ReplaceEntity(replaced, replacement);
     }},
    {"TransformOfANodeReplacedByAnotherNodesTransform",
     [](WholeSceneCase& scene)
     {
         // The node's reference names the other transform then, which lists it beside its own node.
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* node = scene.Node(document);
         CMorvekTransformNode* other = scene.Node(document, node);
         EXPECT_TRUE(CMorvekEntity::ReplaceEntity(node->LocalTransform(), other->LocalTransform()));
     }},
    {"ReplacedByANodeNoDocumentHolds",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* root = scene.Node(document);
         CMorvekTransformNode* child = scene.Node(document, root);
         auto* unheld = new CMorvekTransformNode(*scene.Node(document));
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(CMorvekEntity::ReplaceEntity(child, unheld)); });
         delete unheld;
     }},
    // Filing and renumbering: a copy filed through the document, a document made without defaults, renumbering
    // onto an index another entity holds (refused).
    {"CopyFiledThroughTheDocument",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* node = scene.Node(document);
         // The copy takes the transform reference member by member, which the transform does not list: the
         // caller's own doing, which leaves the trees unbound.
         scene.checker.SetTreesBound(false);
         EXPECT_NE(document->Store(new CMorvekTransformNode(*node)), 0u);
     }},
    {"CopyOfAMiddleNodeFiledThroughTheDocument",
     [](WholeSceneCase& scene)
     {
         // The copy names the middle node's parent, which does not list it, and lists the middle node's child,
         // whose parent reference names the middle node: links the file leaves out, as its reader would cut them.
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* middle = scene.Node(document, scene.Node(document));
         scene.Node(document, middle);
         scene.checker.SetTreesBound(false);
         EXPECT_NE(document->Store(new CMorvekTransformNode(*middle)), 0u);
     }},
    {"ChildMovedUnderACopyThatListsItAlready",
     [](WholeSceneCase& scene)
     {
         // The copy lists the child before the sibling moved under it first; the child's own entry, added as it
         // moves, comes after the sibling's: the file keeps the child first, where the copy names it.
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* node = scene.Node(document);
         CMorvekTransformNode* child = scene.Node(document, node);
         scene.checker.SetTreesBound(false);
         auto* copy = new CMorvekTransformNode(*node);
         ASSERT_NE(document->Store(copy), 0u);
         scene.Node(document)->SetParent(copy);
         child->SetParent(copy);
     }},
    {"NodeAssignedAnotherNodesTreeLinks",
     [](WholeSceneCase& scene)
     {
         // The assigned node keeps the entry of its own parent's list while its parent reference names the other
         // node's parent, and lists the other's children: none of those links is one both ends agree on.
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* assigned = scene.Node(document, scene.Node(document));
         CMorvekTransformNode* other = scene.Node(document, scene.Node(document));
         scene.Node(document, other);
         scene.checker.SetTreesBound(false);
         *assigned = *other;
     }},
    {"DocumentMadeWithoutDefaults",
     [](WholeSceneCase&)
     {
         CMorvekDocument* document = CMorvekDocument::Create(false);
         CMorvekTransformNode::Create(document);
         CMorvekTransformNode::Create(document);
     }},
    {"NodeRenumberedOntoAnotherNodesIndex",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* renumbered = scene.Node(document);
         CMorvekTransformNode* other = scene.Node(document);
         other->SetLocalTransform(renumbered->LocalTransform());
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(renumbered->ModifyID(other->ID().Index())); });
         CMorvekEntity::Destroy(renumbered);
     }},
    {"InstanceRenumberedOntoAnotherInstancesIndex",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* placed = scene.Document();
         scene.Node(placed);
         CMorvekDocument* placing = scene.Document();
         CMorvekTransformNode* root = scene.Node(placing);
         CMorvekDocumentInstance* other = scene.Instance(placing, root, placed);
         CMorvekDocumentInstance* renumbered = scene.Instance(placing, root, placed);
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(renumbered->ModifyID(other->ID().Index())); });
         CMorvekEntity::Destroy(renumbered);
     }},
    // A child replaced by a node unrelated to it.
    {"ChildReplacedByItsSibling",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* root = scene.Node(document);
         CMorvekTransformNode* child = scene.Node(document, root);
         CMorvekTransformNode* sibling = scene.Node(document, root);
         CMorvekEntity::ReplaceEntity(child, sibling);
     }},
    {"ChildReplacedByAnotherRoot",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* child = scene.Node(document, scene.Node(document));
         CMorvekEntity::ReplaceEntity(child, scene.Node(document));
     }},
    {"ChildReplacedByARootOfAnotherDocument",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* child = scene.Node(document, scene.Node(document));
         CMorvekEntity::ReplaceEntity(child, scene.Node(scene.Document()));
     }},
    // Changes of ancestry that would close a ring through a node that is the child of a node of another
    // document.
    {"ReplacedByANodeOfThePlacedDocumentUnderTheReplacedNodesDocument",
     [](WholeSceneCase& scene) { ReplaceByANodeOfThePlacedDocument(scene, false); }},
    {"ReplacedByANodeOfThePlacedDocumentUnderAThirdDocument",
     [](WholeSceneCase& scene) { ReplaceByANodeOfThePlacedDocument(scene, true); }},
    {"PlacedNodeMadeARootAboveAnInstanceOfItsDocument",
     [](WholeSceneCase& scene) { ExpectPlacedNodeKeptFromTheRoots(scene, false); }},
    {"PlacedNodeMadeARootAboveAnInstanceInAThirdDocument",
     [](WholeSceneCase& scene) { ExpectPlacedNodeKeptFromTheRoots(scene, true); }},
    {"PlacedNodeLeftARootByTheDestructionOfItsParent",
     [](WholeSceneCase& scene)
     {
         // A destruction cannot refuse: the instance below the new root is left placing nothing.
         const PlacedNodeBelowItsInstance made = MakePlacedNodeBelowItsInstance(scene, false);
         CMorvekEntity::Destroy(made.parent);
         EXPECT_EQ(made.node->Parent(false), nullptr);
         EXPECT_EQ(made.instance->Parent(false), made.node);
         EXPECT_EQ(made.instance->DefinitionDocument(), nullptr);
     }},
    {"PlacedNodeLeftARootByTheResetOfItsParentsDocument",
     [](WholeSceneCase& scene)
     {
         // The same once the container's reset deletes the parent's document, which the other two outlive.
         const PlacedNodeBelowItsInstance made = MakePlacedNodeBelowItsInstance(scene, true);
         scene.Keep(made.placed);
         scene.Keep(made.instance->ID().Document());
         scene.EndContainer();
         EXPECT_EQ(made.node->Parent(false), nullptr);
         EXPECT_EQ(made.instance->DefinitionDocument(), nullptr);
         scene.FileAgain(made.placed);
         scene.FileAgain(made.instance->ID().Document());
     }},
    {"PlacedNodeMadeARootAsTheHeirOfARoot",
     [](WholeSceneCase& scene)
     {
         const PlacedNodeBelowItsInstance made = MakePlacedNodeBelowItsInstance(scene, false);
         CMorvekTransformNode* root = scene.Node(made.placed);
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(CMorvekEntity::ReplaceEntity(root, made.node)); });
     }},
    {"InstancesPlacingEachOthersDocumentsBelowNodesOfAThird",
     [](WholeSceneCase& scene)
     {
         // The two documents place each other, but each instance hangs below a node of a third document that
         // nothing places: no node lies below itself, and the file keeps both placements.
         CMorvekDocument* first = scene.Document();
         CMorvekDocument* second = scene.Document();
         CMorvekDocument* third = scene.Document();
         scene.Node(first);
         scene.Node(second);
         CMorvekTransformNode* top = scene.Node(third);
         CMorvekDocumentInstance* places_second = scene.Instance(first, scene.Node(first, top), second);
         CMorvekDocumentInstance* places_first = scene.Instance(second, scene.Node(second, top), first);
         EXPECT_EQ(places_second->DefinitionDocument(), second);
         EXPECT_EQ(places_first->DefinitionDocument(), first);
     }},
    {"PlacedBelowANodeOfTheScratchDocument",
     [](WholeSceneCase& scene) { PlacedBelowANodeTheFileLeavesOut(scene, false); }},
    {"PlacedBelowANodeOfAMaterialLibrary",
     [](WholeSceneCase& scene) { PlacedBelowANodeTheFileLeavesOut(scene, true); }},
    {"PlacedNodeLeftARootByFilingItsDocumentWithoutItsParents",
     [](WholeSceneCase& scene)
     {
         // Filed again without the parent's document, the node's parent reference names nothing the container
         // finds: the node is a root, which a filing cannot refuse, and the instance below it is left placing
         // nothing.
         CMorvekDocument* placed = scene.Document();
         CMorvekDocument* aside = scene.Document();
         scene.Node(placed);
         CMorvekTransformNode* node = scene.Node(placed, scene.Node(aside));
         CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(placed);
         instance->SetParent(node);
         EXPECT_TRUE(instance->SetDefinitionDocument(placed));
         scene.Keep(placed);
         scene.Keep(aside);
         scene.EndContainer();
         scene.FileAgain(placed);
         EXPECT_EQ(instance->DefinitionDocument(), nullptr);
         EXPECT_EQ(instance->Parent(false), node);
         scene.ExpectWhole("filed again alone");
         scene.FileAgain(aside);
     }},
    {"TreeCopyUnderTheCopyOfADefinitionItPlaces",
     [](WholeSceneCase& scene)
     {
         // Within the pass that copied the definition, a copy of an instance of it places that copy: the copy may
         // not go below it.
         CMorvekDocument* document = scene.Document();
         CMorvekDocument* definition = scene.Document();
         scene.Node(definition);
         CMorvekTransformNode* top = scene.Node(document);
         scene.Instance(document, top, definition);
         CMorvekSceneNode* first_copy = top->CreateTreeCopy(document, nullptr, true);
         ASSERT_NE(first_copy, nullptr);
         std::vector<CMorvekSceneNode*> below;
         first_copy->Children(below, false);
         ASSERT_EQ(below.size(), 1u);
         CMorvekDocument* copied_definition = below.front()->DefinitionDocument();
         ASSERT_NE(copied_definition, nullptr);
         ASSERT_NE(copied_definition, definition);
         std::vector<CMorvekSceneNode*> roots;
         copied_definition->ListRootSceneNodes(roots);
         ASSERT_EQ(roots.size(), 1u);
         scene.ExpectUnchangedBy([&] { EXPECT_EQ(top->CreateTreeCopy(document, roots.front(), false), nullptr); });
         EXPECT_NE(top->CreateTreeCopy(document, top, false), nullptr);
     }},
    // Rings of documents placing each other.
    {"InstancePlacingItsOwnDocument",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekDocumentInstance* instance = scene.Instance(document, scene.Node(document), nullptr);
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(instance->SetDefinitionDocument(document)); });
     }},
    {"InstancesPlacingEachOthersDocuments",
     [](WholeSceneCase& scene)
     {
         const OpenRing ring = MakeOpenRing(scene);
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(ring.back->SetDefinitionDocument(ring.first)); });
     }},
    {"RingClosedThroughAChildInAnotherDocument",
     [](WholeSceneCase& scene)
     {
         // An instance of a third document made the child of the first's root places the second below the first,
         // as an instance the first holds would: the second may not place the first back.
         CMorvekDocument* first = scene.Document();
         CMorvekTransformNode* root = scene.Node(first);
         CMorvekDocument* second = scene.Document();
         scene.Node(second);
         scene.Instance(scene.Document(), root, second);
         CMorvekDocumentInstance* back = scene.Instance(second, nullptr, nullptr);
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(back->SetDefinitionDocument(first)); });
     }},
    {"RingOfInstancesReadFromAFile", [](WholeSceneCase& scene) { ReadTheOpenRingClosedByAFile(scene, true); }},
    {"SetOfPlacingInstancesReadFromAFileListingAnInstancePlacingNothing",
     [](WholeSceneCase& scene) { ReadTheOpenRingClosedByAFile(scene, false); }},
    {"RingClosedThroughADocumentFiledNowhere",
     [](WholeSceneCase& scene)
     {
         // B places C, which places D; all three survive the container, and a new one files B and D alone: D
         // placing B would close the ring once C is filed again.
         CMorvekDocument* b = scene.Document();
         CMorvekDocument* c = scene.Document();
         CMorvekDocument* d = scene.Document();
         scene.Instance(b, scene.Node(b), c);
         scene.Instance(c, scene.Node(c), d);
         CMorvekDocumentInstance* back = scene.Instance(d, scene.Node(d), nullptr);
         for (CMorvekDocument* kept : {b, c, d})
         {
             scene.Keep(kept);
         }
         scene.EndContainer();
         scene.FileAgain(b);
         scene.FileAgain(d);
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(back->SetDefinitionDocument(b)); });
         scene.FileAgain(c);
     }},
    {"RingClosedThroughACopyOfAnInstance",
     [](WholeSceneCase& scene)
     {
         // A copy of an instance of the second document, filed in the first behind instances placing nothing,
         // places the second without the second's set listing it: the second placing the first would close a ring.
         CMorvekDocument* first = scene.Document();
         CMorvekDocument* second = scene.Document();
         CMorvekTransformNode* root = scene.Node(first);
         for (int k = 0; k < 3; ++k)
         {
             scene.Instance(first, root, nullptr);
         }
         CMorvekDocument* third = scene.Document();
         CMorvekDocumentInstance* placing = scene.Instance(third, scene.Node(third), second);
         scene.checker.SetTreesBound(false);
         ASSERT_NE(first->Store(new CMorvekDocumentInstance(*placing)), 0u);
         CMorvekDocumentInstance* back = scene.Instance(second, scene.Node(second), nullptr);
         scene.ExpectUnchangedBy([&] { EXPECT_FALSE(back->SetDefinitionDocument(first)); });
     }},
    {"InstanceAssignedAnotherInstancesDefinition",
     [](WholeSceneCase& scene)
     {
         // The assignment takes the other's definition member by member: the document the instance placed still
         // lists it, the other's does not; the file holds neither as placing, which its reader would cut.
         CMorvekDocument* placing = scene.Document();
         CMorvekTransformNode* root = scene.Node(placing);
         CMorvekDocumentInstance* assigned = scene.Instance(placing, root, scene.Document());
         CMorvekDocumentInstance* other = scene.Instance(placing, root, scene.Document());
         scene.checker.SetTreesBound(false);
         *assigned = *other;
     }},
    {"DefinitionChangedWhileThePlacedDocumentIsFiledNowhere",
     [](WholeSceneCase& scene)
     {
         // The instance leaves the set of the document it placed, which no container files meanwhile.
         CMorvekDocument* placing = scene.Document();
         CMorvekDocument* placed = scene.Document();
         CMorvekDocumentInstance* instance = scene.Instance(placing, scene.Node(placing), placed);
         scene.Node(placed);
         scene.Keep(placing);
         scene.Keep(placed);
         scene.EndContainer();
         scene.FileAgain(placing);
         EXPECT_TRUE(instance->SetDefinitionDocument(scene.Document()));
         scene.FileAgain(placed);
     }},
    // Renumbered onto a free index, then written and reset.
    {"GroupedMaterialRenumberedOntoAFreeIndexThenWrittenThenReset",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(document);
         CMorvekMaterial* material = CMorvekMaterial::Create(document);
         material->SetGroup(group);
         CMorvekMaterial::Create(document)->SetGroup(group);
         CMorvek3DObject::Create(document)->SetMaterial(material);
         ASSERT_TRUE(material->ModifyID(9));
         scene.OpenBracket();
         scene.WriteAndCloseBracket();
         scene.Container()->Reset(true);
     }},
    {"CameraSharingItsTransformWithItsCopyRenumberedThenWrittenThenReset",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekCamera* camera = CMorvekCamera::Create(document);
         CMorvekTransform* transform = CMorvekTransform::Create(document);
         camera->SetLocalTransform(transform);
         camera->CreateTreeCopy(document, nullptr, true);
         ASSERT_TRUE(camera->ModifyID(9));
         scene.OpenBracket();
         scene.WriteAndCloseBracket();
         scene.Container()->Reset(true);
     }},
    // Moves while the document is filed nowhere, and children in documents a file leaves out.
    {"ParentSetTwiceWhileFiledNowhere",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* parent = scene.Node(document);
         CMorvekTransformNode* child = scene.Node(document);
         scene.Keep(document);
         scene.EndContainer();
         child->SetParent(parent);
         child->SetParent(parent);
         scene.ExpectWhole("filed nowhere");
         scene.FileAgain(document);
     }},
    {"MovedToAnotherParentWhileFiledNowhere",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* parent = scene.Node(document);
         CMorvekTransformNode* other = scene.Node(document);
         CMorvekTransformNode* child = scene.Node(document, parent);
         scene.Keep(document);
         scene.EndContainer();
         child->SetParent(other);
         scene.ExpectWhole("filed nowhere");
         scene.FileAgain(document);
     }},
    {"MaterialLibraryNodeMadeAWrittenNodesChild",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* library = scene.Document();
         library->SetAsMaterialLibrary(true);
         CMorvekTransformNode* child = scene.Node(library);
         CMorvekDocument* written = scene.Document();
         child->SetParent(scene.Node(written));
     }},
    {"NodeFiledNowhereMadeAWrittenNodesChild",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* kept = scene.Document();
         CMorvekTransformNode* child = scene.Node(kept);
         scene.Keep(kept);
         scene.EndContainer();
         CMorvekDocument* written = scene.Document();
         child->SetParent(scene.Node(written));
     }},
    // A move inside the write bracket under a parent the write leaves out.
    {"UnparentedInsideTheBracketUnderADeletedParent",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* parent = scene.Node(document);
         CMorvekTransformNode* child = scene.Node(document, parent);
         scene.Node(document, parent);
         parent->MarkAsDeleted(true);
         scene.OpenBracket();
         child->SetParent(nullptr);
         scene.ExpectWhole("the bracket open");
         scene.WriteAndCloseBracket();
     }},
    // Records read alone into entities a document holds, outside a file's read, all or nothing: a node's record
    // read into its copy in the file read back into the same container, then moves and a renumbering, or its
    // parent destroyed and a walk inside the bracket; records that would change a link, refused.
    {"TransformNodeRecordReadIntoItsCopyThenRenumbered", CopyRenumberedAfterItsRecordWasRead<ENTITY_TRANSFORM_NODE>},
    {"ObjectRecordReadIntoItsCopyThenRenumbered", CopyRenumberedAfterItsRecordWasRead<ENTITY_3D_OBJECT>},
    {"DecalObjectRecordReadIntoItsCopyThenRenumbered", CopyRenumberedAfterItsRecordWasRead<ENTITY_DECAL_OBJECT>},
    {"TransformNodeRecordReadIntoItsCopyThenParentDestroyed",
     CopysParentDestroyedAfterItsRecordWasRead<ENTITY_TRANSFORM_NODE>},
    {"ObjectRecordReadIntoItsCopyThenParentDestroyed", CopysParentDestroyedAfterItsRecordWasRead<ENTITY_3D_OBJECT>},
    {"DecalObjectRecordReadIntoItsCopyThenParentDestroyed",
     CopysParentDestroyedAfterItsRecordWasRead<ENTITY_DECAL_OBJECT>},
    {"RecordNamingAnotherParentRefused",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* into = CMorvekTransformNode::Create(document);
         into->SetParent(scene.Node(document));
         CMorvekTransformNode* from = CMorvekTransformNode::Create(document);
         from->SetParent(scene.Node(document));
         ExpectRecordRefused(scene, from, into);
     }},
    {"RecordListingOtherChildrenRefused",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* into = CMorvekTransformNode::Create(document);
         scene.Node(document, into);
         CMorvekTransformNode* from = CMorvekTransformNode::Create(document);
         scene.Node(document, from);
         scene.Node(document, from);
         ExpectRecordRefused(scene, from, into);
     }},
    {"RecordNamingAnotherTransformRefused",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransformNode* into = scene.Node(document);
         ExpectRecordRefused(scene, scene.Node(document), into);
     }},
    {"TransformRecordListingOtherUsersRefused",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekTransform* into = scene.Node(document)->LocalTransform();
         CMorvekTransform* from = scene.Node(document)->LocalTransform();
         CMorvekTransformNode::Create(document)->SetLocalTransform(from);
         ExpectRecordRefused(scene, from, into);
     }},
    {"MaterialRecordListingOtherUsersRefused",
     [](WholeSceneCase& scene)
     {
         CMorvekDocument* document = scene.Document();
         CMorvekMaterial* into = CMorvekMaterial::Create(document);
         CMorvek3DObject::Create(document)->SetMaterial(into);
         CMorvekMaterial* from = CMorvekMaterial::Create(document);
         CMorvek3DObject::Create(document)->SetMaterial(from);
         ExpectRecordRefused(scene, from, into);
     }},
};

class WholeSceneCases : public WholeSceneCase, public ::testing::WithParamInterface<Row>
{
};

TEST_P(WholeSceneCases, LeaveAWholeScene)
{
    GetParam().run(*this);
    ExpectWhole("after the sequence");
}

INSTANTIATE_TEST_SUITE_P(Sequences, WholeSceneCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Morvek
