/*
 * Checks the registry that maps an entity kind's number to its class name, its class test and the
 * functions that make its entities. The parameterized test follows a reader's path from number to
 * kind to a new entity filed in a document. The lookup tests cover numbers that name no kind and
 * registrations that must be refused, each followed by a lookup where an entry exists that must
 * stay as it was.
 */
#include "foundation/CMorvekEntityKinds.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekTransform.h"
#include "support/FreshContainerTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Morvek
{
namespace
{

struct RegisteredKind
{
    enumEntityType kind;
    const char* class_name;
};

// The kinds whose classes the library holds so far.
constexpr RegisteredKind kRegisteredKinds[] = {
    {ENTITY_TRANSFORM, "CMorvekTransform"},
    {ENTITY_GEOMETRY, "CMorvekGeometry"},
    {ENTITY_VERTICES_TABLE, "CMorvekVerticiesTable"},
    {ENTITY_VERTICES_NORMALS_TABLE, "CMorvekVerticiesNormalsTable"},
    {ENTITY_POLYGONS_TABLE, "CMorvekPolygonsTable"},
    {ENTITY_TEXTURE_COORDINATES_TABLE, "CMorvekTextureCoordinatesTable"},
    {ENTITY_DECAL_OBJECT, "CMorvekDecalObject"},
};

class CMorvekEntityKindsTest : public FreshContainerTest, public ::testing::WithParamInterface<RegisteredKind>
{
};

// What a reader does with a kind number from a file: finds the kind and makes an entity of it at the next index.
TEST_P(CMorvekEntityKindsTest, ReaderMakesAnEntityOfTheKindFromItsNumber)
{
    const RegisteredKind& expected = GetParam();
    // The kind goes in as a plain unsigned number, the form in which a reader has it before it
    // knows the class.
    const CMorvekEntityKind* kind = CMorvekEntityKinds::Find(static_cast<std::uint32_t>(expected.kind));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->kind, expected.kind);
    EXPECT_EQ(std::string(kind->className), expected.class_name);

    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekEntity* entity = kind->makeForReading(document);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->EntityType(), expected.kind);
    EXPECT_TRUE(kind->isOfKind(entity));
    // Index 1 is expected for each listed kind, so the first entity a reader makes does not take
    // index 0 even where the kind is not a transform.
    EXPECT_EQ(entity->ID().Index(), 1u);
    // Finding it by kind and index shows that the entity was filed in the document's table and not
    // merely allocated.
    EXPECT_EQ(document->EntityAt(expected.kind, 1), entity);
}

INSTANTIATE_TEST_SUITE_P(LibraryKinds, CMorvekEntityKindsTest, ::testing::ValuesIn(kRegisteredKinds));

class CMorvekEntityKindsLookupTest : public FreshContainerTest
{
};

TEST_F(CMorvekEntityKindsLookupTest, NumbersThatAreNoRegisteredKindFindNothing)
{
    // No bit, two bits, the first bit past the known kinds and the sign bit.
    for (const std::uint32_t number : {0u, 3u, 0x400000u, 0x80000000u})
    {
        EXPECT_EQ(CMorvekEntityKinds::Find(number), nullptr) << number;
    }
    // Kinds are single bits. 0x200000, bit 21, holds the last position, and the next bit up has
    // none, which is reported as -1.
    EXPECT_EQ(CMorvekEntityKinds::Position(0x200000u), kEntityKindCount - 1);
    EXPECT_EQ(CMorvekEntityKinds::Position(0x400000u), -1);
}

TEST_F(CMorvekEntityKindsLookupTest, ClassTestRefusesAnEntityOfAnotherClass)
{
    const CMorvekEntityKind* geometry = CMorvekEntityKinds::Find(ENTITY_GEOMETRY);
    ASSERT_NE(geometry, nullptr);
    // Held as the base class, so the class test has to tell from the object itself that it is no
    // geometry.
    const CMorvekEntity* transform = CMorvekTransform::Create(CMorvekDocument::Create(true));
    ASSERT_NE(transform, nullptr);
    EXPECT_FALSE(geometry->isOfKind(transform));
}

// Stands in for a make function where only a non-null pointer is needed; these tests never call
// it.
CMorvekEntity* MakeNothing(CMorvekDocument*)
{
    return nullptr;
}

bool IsNothing(const CMorvekEntity*)
{
    return false;
}

TEST_F(CMorvekEntityKindsLookupTest, RegisterRefusesTakenKindsUnknownBitsAndMissingFunctions)
{
    const CMorvekEntityKind* before = CMorvekEntityKinds::Find(ENTITY_TRANSFORM);
    ASSERT_NE(before, nullptr);
    // Complete in itself, so the kind being taken is what gets it refused. The name differs from
    // the registered one, so the lookup below would show an overwritten entry.
    const CMorvekEntityKind replacement{ENTITY_TRANSFORM, "Other", &IsNothing, &MakeNothing, &MakeNothing};
    EXPECT_FALSE(CMorvekEntityKinds::Register(replacement));
    EXPECT_EQ(std::string(CMorvekEntityKinds::Find(ENTITY_TRANSFORM)->className), "CMorvekTransform");

    const CMorvekEntityKind unknown{static_cast<enumEntityType>(0x400000), "Unknown", &IsNothing, &MakeNothing,
                                    &MakeNothing};
    EXPECT_FALSE(CMorvekEntityKinds::Register(unknown));
    const CMorvekEntityKind incomplete{ENTITY_BSPLINE, "BSpline", &IsNothing, nullptr, &MakeNothing};
    EXPECT_FALSE(CMorvekEntityKinds::Register(incomplete));
    EXPECT_EQ(std::string(CMorvekEntityKinds::Find(ENTITY_BSPLINE)->className), "CMorvekBSpline");
}

} // namespace
} // namespace Morvek
