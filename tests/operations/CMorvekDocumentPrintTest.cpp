/*
 * Compares what a document prints about itself with text put together here by hand. Each test
 * fills a document, takes its listing as a string and checks it against expected text built by the
 * fixture's helpers, so spacing, line ends and number format all count. Two tests compare the
 * whole listing and one looks for single sections in it. The last prints to a path instead and
 * holds the file against the stream's listing.
 */
#include "document/CMorvekDocument.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "support/FreshContainerTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace Morvek
{

namespace
{

class DocumentPrintTest : public FreshContainerTest
{
protected:
    static std::string Listing(const CMorvekDocument* document)
    {
        std::ostringstream out;
        document->Print(out);
        return out.str();
    }

    // Expected header for a document in which at most transforms and vertex tables have a count;
    // the other twelve kinds are written as 0, so a document holding any of them needs another
    // check. With 0 and 1 it gives "0 transforms", then "1 verticeisTables", then the twelve zero
    // lines.
    static std::string Header(const CMorvekDocument* document, unsigned transforms, unsigned vertex_tables)
    {
        const std::wstring uuid = document->UUID().ToText();
        // The UUID text is wide and is narrowed one character at a time, which keeps it intact as
        // long as it is plain ASCII.
        std::string text = "document " + std::string(uuid.begin(), uuid.end()) + "\n";
        text += std::to_string(transforms) + " transforms\n" + std::to_string(vertex_tables) + " verticeisTables\n";
        for (const char* label :
             {"verticiesNormalsTables", "polygonsTables", "textureCoordinatesTables", "geometries", "transformNodes",
              "objects", "documentsInstances", "cams", "materials", "decals", "lightSources", "lights"})
        {
            text += std::string("0 ") + label + "\n";
        }
        // The extra line break leaves a blank line that closes the header, even when no section
        // follows.
        return text + "\n";
    }

    static std::string UUIDText(const CMorvekDocument* document)
    {
        const std::wstring uuid = document->UUID().ToText();
        return std::string(uuid.begin(), uuid.end());
    }
};

TEST_F(DocumentPrintTest, ListsAVertexTableByteForByte)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekVerticiesTable* vertices = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(document);
    vertices->PushBack(0, 0, 0);
    vertices->PushBack(1, 0.5, 2);

    // The table is counted as 1 and has index 1: the defaults that Create(true) makes are left out
    // of both the counts and the sections. Whole numbers print without a decimal point, as in "1 ,
    // 0.5 , 2".
    EXPECT_EQ(Listing(document), Header(document, 0, 1) + "\nverticiesTable 1 size= 2\nID: Index= 1 , docUUID= " +
                                     UUIDText(document) + " , EntityType= 256\n0 , 0 , 0\n1 , 0.5 , 2\n");
}

TEST_F(DocumentPrintTest, ListsOnlyTheHeaderOfAnEmptyDocument)
{
    CMorvekDocument* initialised = CMorvekDocument::Create(true);
    EXPECT_EQ(Listing(initialised), Header(initialised, 0, 0));
    // Tables without even their default entity count 0, not one less than nothing.
    CMorvekDocument* bare = CMorvekDocument::Create(false);
    EXPECT_EQ(Listing(bare), Header(bare, 0, 0));
}

TEST_F(DocumentPrintTest, ListsEveryPresentEntityWithItsElements)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    // The first object is destroyed and the second only marked as deleted. The header still says 2
    // objects, while just the second gets a section, under index 2.
    CMorvekEntity::Destroy(CMorvek3DObject::Create(document));
    CMorvek3DObject::Create(document)->MarkAsDeletedNoTraversal(true);
    CMorvekPolygonsTable* polygons = CMorvekPolygonsTable::Create(document);
    polygons->AddPolygon(false, 0, 0);
    const int pentagon[] = {4, 5, 6, 7, 8};
    // Five corners still make one polygon, so the size is 2, and its line shows the first three
    // indices only: "4 , 5 , 6".
    polygons->AddPolygon(pentagon, 5, false, 0, 0);
    CMorvekTransform* transform = CMorvekTransform::Create(document);
    CMorvekMatrix matrix;
    // Row 0, column 3 is the shift along x, so 2.5 ends the first printed row. Matrix rows close
    // with a separator, unlike the rows of the tables.
    matrix.M(0, 3) = 2.5;
    transform->LoadMatrix(matrix);
    CMorvekTextureCoordinatesTable* coordinates =
        CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(document);
    coordinates->PushBack(1e-7, 0.1);

    const std::string listing = Listing(document);
    const std::string id = "ID: Index= ";
    const std::string uuid = " , docUUID= " + UUIDText(document);
    for (const std::string& expected : {
             std::string("\n2 objects\n"),
             "\n\npolygonsTable 1 size= 2\n" + id + "1" + uuid + " , EntityType= 16\n0 , 0 , 0\n4 , 5 , 6\n\n",
             "\n\ntextureCoordinatesTable 1 size= 1\n" + id + "1" + uuid + " , EntityType= 32\n1e-07 , 0.1\n\n",
             "\n\ntransform " + std::to_string(transform->ID().Index()) + "\n" + id +
                 std::to_string(transform->ID().Index()) + uuid +
                 " , EntityType= 64\n1 , 0 , 0 , 2.5 , \n0 , 1 , 0 , 0 , \n0 , 0 , 1 , 0 , \n0 , 0 , 0 , 1 , \n",
             "\n\nobject 2\n" + id + "2" + uuid + " , EntityType= 1\n",
         })
    {
        // The sections are searched for one by one, so their order is left open; a failure shows
        // the wanted piece and the whole listing.
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\nin\n" << listing;
    }
    EXPECT_EQ(listing.find("object 1\n"), std::string::npos);
}

TEST_F(DocumentPrintTest, WritesAFileAndNothingWhereNoFileCanBeMade)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(document)->PushBack(1, 2, 3);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvek_print_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "listing.txt";
    {
        // The inner scope closes this stream, so the old text is in the file before Print opens
        // the same path. Had Print added to it, the comparison below would fail.
        std::ofstream old(path);
        old << "a longer text that the listing replaces entirely, whatever it held before";
    }
    document->Print(CMorvekString(path.wstring().c_str()));
    std::ifstream written(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), Listing(document));

    // The folder "missing" is never made, so the file cannot be opened: Print has to return
    // quietly and must not create the folder itself.
    const std::filesystem::path missing = folder / "missing" / "listing.txt";
    EXPECT_NO_THROW(document->Print(CMorvekString(missing.wstring().c_str())));
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    std::filesystem::remove_all(folder);
}

} // namespace

} // namespace Morvek
