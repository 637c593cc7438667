// A scene file keeps each node's parent reference apart from its parent's children list, so what a file holds
// need not form trees: the read cuts it into trees and answers false.
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/CountingVisitor.h"
#include "support/TokenArchive.h"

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

std::vector<CMorvekSceneNode*> NodesOf(const CMorvekDocument* document)
{
    std::vector<CMorvekSceneNode*> nodes;
    document->ListAllSceneNodes(nodes, false);
    std::erase(nodes, nullptr);
    return nodes;
}

struct Links
{
    const char* name;
    // Whether the file's parent references and lists form trees.
    bool trees;
    // The roots of the document read.
    std::size_t roots;
    // Links the four nodes a, b, c, d (made without parents) and the transform t as a file holds them.
    std::function<void(CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode* c, CMorvekSceneNode* d,
                       const CMorvekEntity* t)>
        link;

    friend void PrintTo(const Links& links, std::ostream* out) { *out << links.name; }
};

class SceneFileLinksTest : public SceneGraphTest
{
protected:
    // The document the container's file makes of the test document, which the file holds alone.
    CMorvekDocument* ReadBack(bool& read) const
    {
        Testing::TokenArchive written;
        EXPECT_TRUE(m_document->WriteStandAloneIntoArchive(&written));
        Testing::TokenArchive archive(written.Tokens());
        read = Container()->ReadFromArchive(&archive);
        return Container()->ActiveDocument();
    }

    // The same for a file holding the test document's record as its nodes hold their links: a file from elsewhere
    // may hold links that do not form trees, which the library's own write of a file leaves out.
    CMorvekDocument* ReadBackAsHeld(bool& read) const
    {
        Testing::TokenArchive written;
        EXPECT_TRUE(written.WriteUnsigned(CMorvekDocumentsContainer::kCurrentVersion) && written.WriteUnsigned(1) &&
                    m_document->UUID().WriteIntoArchive(&written) && m_document->WriteIntoArchive(&written) &&
                    m_document->UUID().WriteIntoArchive(&written));
        Testing::TokenArchive archive(written.Tokens());
        read = Container()->ReadFromArchive(&archive);
        return Container()->ActiveDocument();
    }

    // The documents the container's file makes of those it writes, which the read adds beside them; the read's
    // answer in read. As held, the file holds the documents' records as their nodes hold their links, as a file
    // from elsewhere may.
    static std::vector<const CMorvekDocument*> ReadBackAll(bool& read, bool as_held = false)
    {
        std::vector<CMorvekDocument*> before;
        Container()->ListDocuments(before);
        Testing::TokenArchive written;
        if (as_held)
        {
            EXPECT_TRUE(written.WriteUnsigned(CMorvekDocumentsContainer::kCurrentVersion) &&
                        written.WriteUnsigned(static_cast<std::uint32_t>(before.size())));
            for (const CMorvekDocument* document : before)
            {
                EXPECT_TRUE(document->UUID().WriteIntoArchive(&written) && document->WriteIntoArchive(&written));
            }
            EXPECT_TRUE(before.front()->UUID().WriteIntoArchive(&written));
        }
        else
        {
            EXPECT_TRUE(Container()->WriteIntoArchive(&written));
        }
        Testing::TokenArchive archive(written.Tokens());
        read = Container()->ReadFromArchive(&archive);
        std::vector<CMorvekDocument*> after;
        Container()->ListDocuments(after);
        std::vector<const CMorvekDocument*> added;
        for (const CMorvekDocument* document : after)
        {
            if (std::find(before.begin(), before.end(), document) == before.end())
            {
                added.push_back(document);
            }
        }
        return added;
    }

    // The document a file of the test document makes: a file holding it alone, or the container's file, of which
    // it is the one document written; null, with a failure, when the container writes others.
    const CMorvekDocument* ReadBackTheDocument(bool stand_alone, bool& read) const
    {
        if (stand_alone)
        {
            return ReadBack(read);
        }
        const std::vector<const CMorvekDocument*> documents = ReadBackAll(read);
        EXPECT_EQ(documents.size(), 1u);
        return documents.size() == 1 ? documents.front() : nullptr;
    }

    // The document's nodes named so.
    static std::vector<CMorvekSceneNode*> NamedIn(const CMorvekDocument* document, const CMorvekString& name)
    {
        std::vector<CMorvekSceneNode*> named = NodesOf(document);
        std::erase_if(named, [&name](const CMorvekSceneNode* node) { return node->Name() != name; });
        return named;
    }
};

class SceneFileTreesTest : public SceneFileLinksTest, public ::testing::WithParamInterface<Links>
{
public:
    // For the table's links.
    using SceneGraphTest::Link;
};

TEST_P(SceneFileTreesTest, AreCutIntoTreesAndTheReadAnswersFalse)
{
    const Links& links = GetParam();
    CMorvekSceneNode* a = Node();
    CMorvekSceneNode* b = Node();
    CMorvekSceneNode* c = Node();
    CMorvekSceneNode* d = Node();
    links.link(a, b, c, d, Place(nullptr, CMorvekMatrix()));

    bool read = false;
    CMorvekDocument* copy = ReadBackAsHeld(read);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, m_document);
    EXPECT_EQ(read, links.trees);
    EXPECT_TRUE(FormTrees({copy}));
    EXPECT_EQ(NodesOf(copy).size(), 4u) << "no node is lost";
    std::vector<CMorvekSceneNode*> roots;
    copy->ListRootSceneNodes(roots);
    EXPECT_EQ(roots.size(), links.roots);

    // What the read left is trees: its file reads whole.
    Testing::TokenArchive again;
    ASSERT_TRUE(copy->WriteStandAloneIntoArchive(&again));
    Testing::TokenArchive archive(again.Tokens());
    EXPECT_TRUE(Container()->ReadFromArchive(&archive));
    ASSERT_NE(Container()->ActiveDocument(), copy);
    EXPECT_TRUE(FormTrees({Container()->ActiveDocument()}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SceneFileTreesTest,
    ::testing::Values(
        Links{
            "Trees", true, 2,
            [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode* c, CMorvekSceneNode* d, const CMorvekEntity*)
            {
                b->SetParent(a);
                c->SetParent(b);
                (void)d;
            }},
        Links{"LoopOfTwo", false, 3,
              [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode*, CMorvekSceneNode*, const CMorvekEntity*)
              {
                  SceneFileTreesTest::Link(a, b, {b});
                  SceneFileTreesTest::Link(b, a, {a});
              }},
        Links{"OwnParent", false, 4,
              [](CMorvekSceneNode* a, CMorvekSceneNode*, CMorvekSceneNode*, CMorvekSceneNode*, const CMorvekEntity*)
              { SceneFileTreesTest::Link(a, a, {a}); }},
        Links{
            "LoopAboveATail", false, 2,
            [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode* c, CMorvekSceneNode* d, const CMorvekEntity*)
            {
                // a hangs below b and c, which hang below each other; d lists c and b, whose loop it is not.
                SceneFileTreesTest::Link(a, b, {});
                SceneFileTreesTest::Link(b, c, {a, c});
                SceneFileTreesTest::Link(c, b, {b});
                SceneFileTreesTest::Link(d, nullptr, {c, b});
            }},
        Links{"ListedByAnother", false, 4,
              [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode*, CMorvekSceneNode*, const CMorvekEntity*)
              { SceneFileTreesTest::Link(b, nullptr, {a}); }},
        Links{"ParentListingNothing", false, 4,
              [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode*, CMorvekSceneNode*, const CMorvekEntity*)
              { SceneFileTreesTest::Link(a, b, {}); }},
        Links{"ListedTwice", false, 3,
              [](CMorvekSceneNode* a, CMorvekSceneNode* b, CMorvekSceneNode*, CMorvekSceneNode*, const CMorvekEntity*)
              {
                  SceneFileTreesTest::Link(a, b, {});
                  SceneFileTreesTest::Link(b, nullptr, {a, a});
              }},
        Links{"ListingNoNode", false, 4,
              [](CMorvekSceneNode*, CMorvekSceneNode* b, CMorvekSceneNode*, CMorvekSceneNode*, const CMorvekEntity* t)
              { SceneFileTreesTest::Link(b, nullptr, {t}); }}),
    [](const ::testing::TestParamInfo<Links>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Morvek

namespace Morvek
{
namespace
{

// A ring of documents, which SetDefinitionDocument refuses, can come from records read one by one: the test
// document's instance I places a document D, whose instance J places the test document back, and whose instance
// K places D itself.
class DocumentRingTest : public SceneFileLinksTest
{
protected:
    void SetUp() override
    {
        SceneFileLinksTest::SetUp();
        m_placed = CMorvekDocument::Create(true);
        m_root = Node();
        m_root->SetName(L"R");
        Place(m_root, CMorvekMatrix::CreateTranslation(1, 0, 0));
        CMorvekDocumentInstance* i = CMorvekDocumentInstance::Create(m_document);
        i->SetName(L"I");
        i->SetParent(m_root);
        ASSERT_TRUE(i->SetDefinitionDocument(m_placed));
        m_inner = Node(nullptr, m_placed);
        m_inner->SetName(L"Q");
        CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_placed);
        plane->SetParent(m_inner);
        for (const wchar_t* name : {L"J", L"K"})
        {
            CMorvekDocumentInstance* back = CMorvekDocumentInstance::Create(m_placed);
            back->SetName(name);
            back->SetParent(m_inner);
            PlaceAsAFileMay(back, name[0] == L'J' ? m_document : m_placed);
        }
    }

    // The documents read of the ring, their ring cut.
    void ExpectTheRingCut(const std::vector<const CMorvekDocument*>& documents) const;

    static CMorvekDocumentInstance* InstanceNamed(const CMorvekDocument* document, const wchar_t* name)
    {
        const std::vector<CMorvekSceneNode*> named = NamedIn(document, name);
        return named.size() == 1 ? dynamic_cast<CMorvekDocumentInstance*>(named.front()) : nullptr;
    }

    CMorvekDocument* m_placed = nullptr;
    CMorvekTransformNode* m_root = nullptr;
    CMorvekTransformNode* m_inner = nullptr;
};

// Every climb and walk through the instances ends on the ring.
TEST_F(DocumentRingTest, EndsEveryClimbAndWalk)
{
    CMorvekDocumentInstance* j = InstanceNamed(m_placed, L"J");
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(j->DefinitionDocument(), m_document);

    // Climbs: each path ends where it meets itself.
    for (const CMorvekSceneNode* node : NodesOf(m_placed))
    {
        EXPECT_LE(node->NodePathToRoot(true).nodes.size(), NodesOf(m_document).size() + NodesOf(m_placed).size())
            << Named(node);
        node->LocalToWorldMatrix(true);
        EXPECT_TRUE(node->IsChildOf(m_root, false) || node->IsChildOf(m_inner, true));
    }
    // Everything lies below everything else: no move closes a loop more, and no definition a ring more.
    EXPECT_TRUE(m_root->SetParent(m_inner).IsDefault());
    EXPECT_TRUE(m_inner->SetParent(m_root).IsDefault());
    EXPECT_FALSE(j->SetDefinitionDocument(m_placed));
    EXPECT_EQ(j->DefinitionDocument(), m_document);
    // Walks.
    std::vector<CMorvekSceneNode*> nodes;
    m_document->ListAllSceneNodes(nodes, true);
    Testing::CountingVisitor visitor;
    visitor.Traverse(m_root, CMorvekMatrix(), nullptr);
    EXPECT_GT(visitor.visits, 0u);
    m_document->BoundingBox(0);
    std::vector<CMorvekEntity*> referenced;
    m_document->ListAllReferencedEntities(referenced, ENTITY_TRANSFORM);
    // Deleting and restoring through the ring.
    j->MarkAsDeleted(true);
    EXPECT_TRUE(m_root->IsDeleted());
    j->MarkAsDeleted(false);
    EXPECT_FALSE(m_root->IsDeleted());
    EXPECT_FALSE(m_inner->IsDeleted());
    EXPECT_NE(m_document->CreateTreeCopy(true), nullptr);
    m_document->SetPartsAndAssemblies();
}

// A file of the ring, as its nodes hold their links, is read whole, its ring cut: each instance that closes it
// places nothing afterwards, K, which places its own document, and one of I and J; the read answers false.
TEST_F(DocumentRingTest, ReadFromAFileIsCutAndTheReadAnswersFalse)
{
    bool read = true;
    ExpectTheRingCut(ReadBackAll(read, true));
    EXPECT_FALSE(read);
}

// The library's own write leaves the same placements out of the file, which then reads back true.
TEST_F(DocumentRingTest, WrittenWithTheRingLeftOutAndReadBackTrue)
{
    bool read = false;
    ExpectTheRingCut(ReadBackAll(read));
    EXPECT_TRUE(read);
}

void DocumentRingTest::ExpectTheRingCut(const std::vector<const CMorvekDocument*>& documents) const
{
    ASSERT_EQ(documents.size(), 2u);
    const CMorvekDocument* top = NamedIn(documents[0], L"R").empty() ? documents[1] : documents[0];
    const CMorvekDocument* ring = top == documents[0] ? documents[1] : documents[0];
    EXPECT_EQ(NodesOf(top).size(), NodesOf(m_document).size());
    EXPECT_EQ(NodesOf(ring).size(), NodesOf(m_placed).size());
    const CMorvekDocumentInstance* i = InstanceNamed(top, L"I");
    const CMorvekDocumentInstance* j = InstanceNamed(ring, L"J");
    const CMorvekDocumentInstance* k = InstanceNamed(ring, L"K");
    ASSERT_TRUE(i != nullptr && j != nullptr && k != nullptr);
    EXPECT_EQ(k->DefinitionDocument(), nullptr);
    EXPECT_NE(i->DefinitionDocument() == nullptr, j->DefinitionDocument() == nullptr);
    EXPECT_TRUE(i->DefinitionDocument() == nullptr || i->DefinitionDocument() == ring);
    EXPECT_TRUE(j->DefinitionDocument() == nullptr || j->DefinitionDocument() == top);
    EXPECT_TRUE(FormTrees(documents));
}

enum class LeftOut
{
    // The child's document is a material library when the child is moved, or becomes one afterwards.
    Library,
    LibraryAfterTheMove,
    // The child's document is filed nowhere when the child is moved, or leaves its container afterwards.
    FiledNowhere,
    FiledNowhereAfterTheMove,
    // The child's document is an ordinary second one, beside a file that holds the parent's alone.
    BesideAStandAloneFile,
    // The parent lies in a material library, or in the scratch document, and the child in the document written.
    ParentInALibrary,
    ParentInTheScratchDocument,
};

struct LeftOutCase
{
    const char* name;
    LeftOut where;
};

class LeftOutDocumentTest : public SceneFileLinksTest, public ::testing::WithParamInterface<LeftOutCase>
{
};

// The file written keeps every link between what it holds and reads back true; a link to a node it does not hold
// is left out, as the reader could not find that node.
TEST_P(LeftOutDocumentTest, KeepsWhatTheFileHoldsAndReadsBackTrue)
{
    const LeftOut where = GetParam().where;
    CMorvekDocument* aside = CMorvekDocument::Create(true);
    CMorvekTransformNode* parent = Node(nullptr, where == LeftOut::ParentInALibrary ? aside : m_document);
    parent->SetName(L"P");
    CMorvekTransformNode* sibling = Node(nullptr, m_document);
    sibling->SetName(L"S");
    CMorvekTransformNode* child = Node(nullptr, where == LeftOut::ParentInALibrary ? m_document : aside);
    child->SetName(L"C");
    // The test document's list of instances names one of the other document, which the file leaves out too.
    ASSERT_TRUE(CMorvekDocumentInstance::Create(aside)->SetDefinitionDocument(m_document));
    if (where == LeftOut::ParentInALibrary)
    {
        sibling->SetParent(child);
    }
    else
    {
        sibling->SetParent(parent);
    }
    const auto file_again = [this, aside]
    {
        m_document->MarkAsCannotBeReseted(true);
        aside->MarkAsCannotBeReseted(true);
        CMorvekDocumentsContainer::Terminate();
        Container()->SetActiveDocument(m_document);
    };
    if (where == LeftOut::Library || where == LeftOut::ParentInALibrary)
    {
        aside->SetAsMaterialLibrary(true);
    }
    else if (where == LeftOut::FiledNowhere)
    {
        file_again();
    }
    EXPECT_EQ(child->SetParent(parent), parent->ID());
    if (where == LeftOut::LibraryAfterTheMove)
    {
        aside->SetAsMaterialLibrary(true);
    }
    else if (where == LeftOut::FiledNowhereAfterTheMove)
    {
        file_again();
    }

    bool read = false;
    const CMorvekDocument* copy = ReadBackTheDocument(where == LeftOut::BesideAStandAloneFile, read);
    EXPECT_TRUE(read);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(FormTrees({copy}));
    EXPECT_TRUE(copy->InstancesReferencingThisDocument().IsEmpty());
    if (where == LeftOut::ParentInALibrary)
    {
        // The child, the document's, is a root of the copy, with its own child.
        ASSERT_EQ(NamedIn(copy, L"C").size(), 1u);
        const CMorvekSceneNode* child_read = NamedIn(copy, L"C").front();
        EXPECT_EQ(child_read->Parent(false), nullptr);
        EXPECT_EQ(ChildrenOf(child_read), NamedIn(copy, L"S"));
    }
    else
    {
        ASSERT_EQ(NamedIn(copy, L"P").size(), 1u);
        EXPECT_EQ(ChildrenOf(NamedIn(copy, L"P").front()), NamedIn(copy, L"S"));
    }
    // The scene itself keeps the link.
    EXPECT_EQ(child->Parent(false), parent);
    EXPECT_TRUE(child->SetParent(nullptr).IsDefault());
    EXPECT_EQ(ChildrenOf(parent).size(), where == LeftOut::ParentInALibrary ? 0u : 1u);
    m_document->MarkAsCannotBeReseted(false);
    if (Container()->At(aside->UUID()) != aside)
    {
        delete aside;
    }
}

constexpr LeftOutCase kLeftOutCases[] = {
    {"AMaterialLibrary", LeftOut::Library},
    {"ADocumentMadeAMaterialLibraryAfterTheMove", LeftOut::LibraryAfterTheMove},
    {"ADocumentFiledNowhere", LeftOut::FiledNowhere},
    {"ADocumentThatLeftItsContainerAfterTheMove", LeftOut::FiledNowhereAfterTheMove},
    {"AnOrdinaryDocumentBesideAStandAloneFile", LeftOut::BesideAStandAloneFile},
    {"AParentInAMaterialLibrary", LeftOut::ParentInALibrary},
};

INSTANTIATE_TEST_SUITE_P(Children, LeftOutDocumentTest, ::testing::ValuesIn(kLeftOutCases),
                         [](const ::testing::TestParamInfo<LeftOutCase>& info) { return info.param.name; });

// A child of the document written, below a parent the file leaves out, holds an instance placing the document:
// in the file the child is a root, which that instance would place below itself. The file writes the instance
// placing nothing, reads back true and whole, and the scene keeps the placement.
class PlacementLeftOutTest : public SceneFileLinksTest, public ::testing::WithParamInterface<LeftOutCase>
{
};

TEST_P(PlacementLeftOutTest, WhereItWouldCloseARingInTheFile)
{
    const LeftOut where = GetParam().where;
    CMorvekDocument* aside =
        where == LeftOut::ParentInTheScratchDocument ? Container()->TheTempDocument() : CMorvekDocument::Create(true);
    CMorvekTransformNode* parent = Node(nullptr, aside);
    CMorvekTransformNode* child = Node(parent, m_document);
    CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetName(L"I");
    instance->SetParent(child);
    ASSERT_TRUE(instance->SetDefinitionDocument(m_document));
    aside->SetAsMaterialLibrary(where == LeftOut::ParentInALibrary);

    bool read = false;
    const CMorvekDocument* copy = ReadBackTheDocument(where == LeftOut::BesideAStandAloneFile, read);
    EXPECT_TRUE(read);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(FormTrees({copy}));
    ASSERT_EQ(NamedIn(copy, L"I").size(), 1u);
    EXPECT_EQ(NamedIn(copy, L"I").front()->DefinitionDocument(), nullptr);
    EXPECT_TRUE(copy->InstancesReferencingThisDocument().IsEmpty());
    EXPECT_EQ(instance->DefinitionDocument(), m_document);
    EXPECT_EQ(child->Parent(false), parent);
}

constexpr LeftOutCase kPlacementLeftOutCases[] = {
    {"ParentInAMaterialLibrary", LeftOut::ParentInALibrary},
    {"ParentInTheScratchDocument", LeftOut::ParentInTheScratchDocument},
    {"ParentInAnotherDocumentBesideAStandAloneFile", LeftOut::BesideAStandAloneFile},
};

INSTANTIATE_TEST_SUITE_P(Files, PlacementLeftOutTest, ::testing::ValuesIn(kPlacementLeftOutCases),
                         [](const ::testing::TestParamInfo<LeftOutCase>& info) { return info.param.name; });

} // namespace
} // namespace Morvek
