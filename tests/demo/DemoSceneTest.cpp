#include "DemoScene.h"
#include "DemoSceneFile.h"

#include "support/FreshContainerTest.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Morvek
{
namespace
{

std::string Dump(const CMorvekDocument& document)
{
    std::ostringstream dump;
    document.Print(dump);
    return dump.str();
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The dump with every occurrence of one UUID text replaced by another.
std::string Renamed(std::string dump, const std::string& from, const std::string& to)
{
    for (std::size_t at = dump.find(from); at != std::string::npos; at = dump.find(from, at + to.size()))
    {
        dump.replace(at, from.size(), to);
    }
    return dump;
}

class DemoSceneTest : public FreshContainerTest
{
protected:
    void TearDown() override
    {
        std::filesystem::remove(m_path);
        FreshContainerTest::TearDown();
    }

    const std::string m_path =
        (std::filesystem::temp_directory_path() / ("demo-scene-" + std::to_string(getpid()) + ".mvk")).string();
};

// The file the demo writes gives, in a fresh container, one document that holds what was built: the same
// description, and the same dump once its renewed UUID is named by the old one. The write leaves the scene built
// as it was.
TEST_F(DemoSceneTest, TheSceneReadsBackAsItWasWritten)
{
    CMorvekDocument* built = DemoScene::Build();
    ASSERT_NE(built, nullptr);
    const std::vector<std::string> described = DemoScene::Describe(*built);
    const std::string dump = Dump(*built);
    const std::string uuid = Narrow(built->UUID().ToText());
    std::size_t written = 0;
    std::string error;
    ASSERT_TRUE(DemoSceneFile::Write(m_path, written, error)) << error;
    EXPECT_EQ(Dump(*built), dump) << "the preparation is undone";
    EXPECT_EQ(std::filesystem::file_size(m_path), written);

    std::size_t read = 0;
    ASSERT_TRUE(DemoSceneFile::ReadIntoFreshContainer(m_path, read, error)) << error;
    EXPECT_EQ(read, written);
    std::vector<CMorvekDocument*> documents;
    Container()->ListDocuments(documents);
    ASSERT_EQ(documents.size(), 1U);
    EXPECT_EQ(Container()->ActiveDocument(), documents[0]);
    const std::string renewed = Narrow(documents[0]->UUID().ToText());
    EXPECT_NE(renewed, uuid);
    EXPECT_EQ(DemoScene::Describe(*documents[0]), described);
    EXPECT_EQ(Renamed(Dump(*documents[0]), renewed, uuid), dump);
}

// What the demo shows: the description names the textured boxes, the light with its source, the 3D string
// with one character per letter and the fitted camera; the dump has a block for each kind the scene holds.
TEST_F(DemoSceneTest, TheSceneShowsWhatItHolds)
{
    CMorvekDocument* document = DemoScene::Build();
    ASSERT_NE(document, nullptr);
    const std::vector<std::string> described = DemoScene::Describe(*document);
    ASSERT_EQ(described.size(), 5U);
    EXPECT_EQ(described[0].rfind("3D object \"Box left\", material \"Checker\" (diffuse texture checker.png), ", 0), 0U)
        << described[0];
    EXPECT_EQ(described[2], "light \"Point light\" (CMorvekBasicPointLight), placed by \"Lamp\"");
    EXPECT_EQ(described[3], "3D string \"Title\": \"Morvek\" in 6 3D characters");
    EXPECT_EQ(described[4].rfind("active camera \"Camera\": eye (", 0), 0U) << described[4];

    const std::string dump = Dump(*document);
    for (const char* block : {"\nobject 2\n", "\nmaterial 2\n", "\ntextureCoordinatesTable 1 size= ", "\ncamera 1\n",
                              "\nlightSources 1\n", "\nlights 1\n"})
    {
        EXPECT_NE(dump.find(block), std::string::npos) << block;
    }
}

} // namespace
} // namespace Morvek
