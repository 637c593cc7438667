// A scene file keeps each node's parent reference apart from its parent's children list, so what a file holds
// need not form trees: the read cuts it into trees and answers false.
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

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

class SceneFileTreesTest : public SceneGraphTest, public ::testing::WithParamInterface<Links>
{
public:
    // For the table's links.
    using SceneGraphTest::Link;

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
    CMorvekDocument* copy = ReadBack(read);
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
