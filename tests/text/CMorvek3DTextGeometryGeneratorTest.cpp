/*
 * Exercises the choice of the installed generator and how a string uses what it returns. Each test
 * installs a TestTextGenerator for a scope, lets a string regenerate its characters, and then
 * looks at the string, the document and what the generator recorded.
 */
#include "text/CMorvek3DTextGeometryGenerator.h"

#include "TextTest.h"
#include "geometry/CMorvekGeometry.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

class CMorvek3DTextGeometryGeneratorTest : public TextTest
{
};

TEST_F(CMorvek3DTextGeometryGeneratorTest, LibraryInstanceComesBackAndGeneratesNothing)
{
    CMorvek3DTextGeometryGenerator* library = CMorvek3DTextGeometryGenerator::getInstance();
    EXPECT_EQ(CMorvek3DTextGeometryGenerator::getInstance(), library);
    EXPECT_FALSE(library->IsSupportedFont(L""));
    EXPECT_FALSE(library->IsSupportedFont(L"AnyFont"));
    {
        Testing::TestTextGenerator generator(m_document);
        EXPECT_EQ(CMorvek3DTextGeometryGenerator::getInstance(), &generator);
        // Setting null brings the library's own instance back even while the test generator still
        // lives.
        CMorvek3DTextGeometryGenerator::SetInstance(nullptr);
        EXPECT_EQ(CMorvek3DTextGeometryGenerator::getInstance(), library);
    }

    CMorvekString3D* string = String();
    Character(string, string, L'A', 1);
    string->SetString(L"BC");
    EXPECT_FALSE(string->RegenerateChars3D(nullptr));
    EXPECT_EQ(string->String(false), L"BC");
    // The refused regeneration leaves both sides as they were: the text BC is still set, while the
    // characters still spell A.
    EXPECT_EQ(Text(string), L"A");
}

// A result whose counts do not match the text is refused whole: the string keeps its characters, and the
// geometries the generator made stay in their document.
TEST_F(CMorvek3DTextGeometryGeneratorTest, ResultShortOfTheTextIsRefused)
{
    for (const bool geometryShort : {true, false})
    {
        SCOPED_TRACE(geometryShort ? "geometry" : "placement");
        Testing::TestTextGenerator generator(m_document);
        generator.oneGeometryShort = geometryShort;
        // Exactly one of the two lists is short in each round: ABC gives 2 geometries and 3
        // placements, then 3 and 2.
        generator.onePlacementShort = !geometryShort;
        CMorvekString3D* string = String();
        string->SetString(L"ABC");
        EXPECT_FALSE(string->RegenerateChars3D(nullptr));
        EXPECT_EQ(generator.calls, 1);
        CMorvekString3D::CharacterOrders orders;
        string->CharOrders(orders, true);
        EXPECT_TRUE(orders.empty());
        // Without this the loop below could pass by checking nothing.
        ASSERT_FALSE(generator.made.empty());
        for (CMorvekGeometry* geometry : generator.made)
        {
            EXPECT_EQ(m_document->Geometries(geometry->ID().Index()), geometry);
            EXPECT_FALSE(geometry->IsDeleted());
        }
    }
}

TEST_F(CMorvek3DTextGeometryGeneratorTest, GeneratorReceivesTheStringsStyle)
{
    Testing::TestTextGenerator generator(m_document);
    CMorvekString3D* string = String();
    string->SetString(L"A");
    EXPECT_TRUE(string->RegenerateChars3D(nullptr));
    // A string without a style hands the generator null, so a generator has to cope with that.
    EXPECT_EQ(generator.lastStyle, nullptr);
    CMorvekString3DInfo* style = Style();
    string->SetString3DInfo(style);
    EXPECT_TRUE(string->RegenerateChars3D(nullptr));
    EXPECT_EQ(generator.lastStyle, style);
}

} // namespace
} // namespace Morvek
