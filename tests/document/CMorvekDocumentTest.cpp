/*
 * Checks how a document files its entities: one table for each kind, the default entity at index 0
 * and the others from index 1 on. A parametrised suite runs the same checks over the rows of
 * kTables, and the plain tests cover creation, stable indexes, refused entities, stored copies and
 * the reset. Documents register with the one documents container, which the fixtures provide
 * fresh. Tests that need a file go through WrittenAndReadAlone, which resets that container, so
 * pointers taken before the call must not be used after it.
 */
#include "document/CMorvekDocument.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekEntityKind.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Morvek
{
namespace
{

// An entity that reports the transform kind without being a transform.
class FalseTransform : public CMorvekEntity
{
public:
    // Choosing the table by this answer alone would put an object that is no transform among the
    // transforms, so Store has to look at the real type as well.
    enumEntityType EntityType() const override { return ENTITY_TRANSFORM; }
};

// An entity of a kind no document knows.
class UnknownKindEntity : public CMorvekEntity
{
public:
    // The cast makes a kind value that has no table, which lets the tests ask both Store and
    // EntityAt about it.
    enumEntityType EntityType() const override { return static_cast<enumEntityType>(0x400000); }
};

// One row of the parametrised suite. It pairs a kind with the accessor of its table, so that one
// test body can compare the named accessor with the general EntityAt.
struct TableCase
{
    enumEntityType kind;
    // A pointer to a member function, called as (document->*table.accessor)(index).
    CMorvekEntity* (CMorvekDocument::*accessor)(unsigned) const;
    // Whether the library holds the kind's class, so that the document makes its default.
    bool has_default;
};

// A kind added to the document needs a row here, or the suite does not test its table. Swapping
// two accessors shows up as an entity of the wrong kind.
constexpr TableCase kTables[] = {
    {ENTITY_TRANSFORM_NODE, &CMorvekDocument::TransformNodes, true},
    {ENTITY_3D_OBJECT, &CMorvekDocument::Objects, true},
    {ENTITY_GEOMETRY, &CMorvekDocument::Geometries, true},
    {ENTITY_MATERIAL, &CMorvekDocument::Materials, true},
    {ENTITY_TRANSFORM, &CMorvekDocument::Transforms, true},
    {ENTITY_VERTICES_TABLE, &CMorvekDocument::VerticiesTables, true},
    {ENTITY_VERTICES_NORMALS_TABLE, &CMorvekDocument::VerticiesNormalsTables, true},
    {ENTITY_POLYGONS_TABLE, &CMorvekDocument::PolygonsTables, true},
    {ENTITY_TEXTURE_COORDINATES_TABLE, &CMorvekDocument::TextureCoordinatesTables, true},
    {ENTITY_CAMERA, &CMorvekDocument::Cams, true},
    {ENTITY_IMAGE, &CMorvekDocument::Images, true},
    {ENTITY_DOCUMENT_INSTANCE, &CMorvekDocument::DocumentsInstances, true},
    {ENTITY_DECAL, &CMorvekDocument::Decals, true},
    {ENTITY_LIGHT_SOURCE, &CMorvekDocument::LightSources, true},
    {ENTITY_LIGHT, &CMorvekDocument::Lights, true},
    {ENTITY_BSPLINE, &CMorvekDocument::BSplines, true},
    {ENTITY_CHAR_3D, &CMorvekDocument::Chars3D, true},
    {ENTITY_STRING_3D, &CMorvekDocument::String3D, true},
    {ENTITY_STRING_3D_INFO, &CMorvekDocument::String3DInfo, true},
    {ENTITY_MATERIAL_GROUP, &CMorvekDocument::MaterialGroup, true},
    {ENTITY_SECTION_PLANE, &CMorvekDocument::SectionPlane, true},
    {ENTITY_DECAL_OBJECT, &CMorvekDocument::DecalObject, true},
};

// Writes the container, undoes the preparation, resets the container and reads the file written into it alone;
// answers the document read in place of the one given, or null when the file does not read whole.
const CMorvekDocument* WrittenAndReadAlone(const CMorvekDocument& document)
{
    // The order matters: the file is written while the tables are prepared, the undo restores
    // them, and only then is the container emptied, so that what is read back can come from the
    // file alone.
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    // Taken as a copy because the reset below destroys the document that the parameter refers to.
    const CMorvekUUID uuid = document.UUID();
    container->PrepareToWriteIntoArchive();
    const Testing::ArchiveTokens file = Testing::WrittenTokens([container](CMorvekArchiveBase* archive)
                                                               { return container->WriteIntoArchive(archive); });
    container->PrepareToWriteIntoArchiveUndo();
    container->Reset(true);
    Testing::TokenArchive archive(file);
    if (!container->ReadFromArchive(&archive) || !archive.AllRead())
    {
        // Tokens left over count as a failure too, since the reader then took less than the writer
        // wrote.
        return nullptr;
    }
    // The document read may carry another identifier than the one in the file, so the old one is
    // first translated by the container.
    return container->At(container->ReplacedUUID(uuid));
}

// Gives each row of kTables a fresh container, so table sizes and indexes do not depend on the
// rows run before.
class CMorvekDocumentTablesTest : public FreshContainerTest, public ::testing::WithParamInterface<TableCase>
{
};

// Checks both ways of creating a document: with defaults a table starts with one entity at index
// 0, without them it starts with no slot at all.
TEST_P(CMorvekDocumentTablesTest, InitialisedDocumentHoldsTheDefaultOfEveryKindAtIndexZero)
{
    const TableCase& table = GetParam();
    CMorvekDocument* document = CMorvekDocument::Create(true);
    ASSERT_EQ(document->TableSize(table.kind), table.has_default ? 1u : 0u);
    CMorvekEntity* entity = (document->*table.accessor)(0);
    EXPECT_EQ(entity, document->EntityAt(table.kind, 0));
    EXPECT_EQ((document->*table.accessor)(1), nullptr);
    // An index beyond the end answers null. This one is also larger than the largest signed 32-bit
    // value, 2147483647, so a comparison made with signed integers would take it for a negative
    // number.
    EXPECT_EQ((document->*table.accessor)(4000000000u), nullptr);
    if (table.has_default)
    {
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->EntityType(), table.kind);
        EXPECT_TRUE(entity->IsDefault());
        // The default belongs to this document and is not shared between documents.
        EXPECT_EQ(entity->ID().DocumentUUID(), document->UUID());
    }
    CMorvekDocument* empty = CMorvekDocument::Create(false);
    EXPECT_EQ(empty->TableSize(table.kind), 0u);
    EXPECT_EQ((empty->*table.accessor)(0), nullptr);
}

// Slot 0 is the default's, which no identifier names and no file holds: in a document made without its defaults it
// stays empty, and the first entity of the kind takes index 1, which the file written keeps.
TEST_P(CMorvekDocumentTablesTest, ADocumentMadeWithoutDefaultsFilesItsFirstEntityAtIndexOneAndTheFileKeepsIt)
{
    // The size of 2 expected below counts the empty slot 0 as well as the entity at index 1.
    const TableCase& table = GetParam();
    CMorvekDocument* document = CMorvekDocument::Create(false);
    const CMorvekEntityKind* kind = CMorvekEntityKinds::Find(static_cast<std::uint32_t>(table.kind));
    ASSERT_NE(kind, nullptr);
    // Makes the entity through the kind's registered function, so the test needs no class name and
    // can run for each row. The entity is already filed in the document when the call returns.
    CMorvekEntity* entity = kind->makeForReading(document);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->ID().Index(), 1u);
    EXPECT_EQ(document->TableSize(table.kind), 2u);
    EXPECT_EQ((document->*table.accessor)(0), nullptr);
    EXPECT_EQ((document->*table.accessor)(1), entity);
    // The identifier alone must lead back to the entity in slot 1.
    EXPECT_EQ(CMorvekID(entity->ID()).Entity(), entity);

    const CMorvekDocument* read = WrittenAndReadAlone(*document);
    ASSERT_NE(read, nullptr);
    // Looks at index 1 again: had the writer or the reader closed the gap at slot 0, the entity
    // would have moved.
    const CMorvekEntity* kept = (read->*table.accessor)(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->EntityType(), table.kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CMorvekDocumentTablesTest, ::testing::ValuesIn(kTables));

class CMorvekDocumentTest : public FreshContainerTest
{
};

// Creating a document without defaults leaves out only the default entities. It still gets a valid
// identifier, is filed in the container and becomes the active document.
TEST_F(CMorvekDocumentTest, CreateFilesTheDocumentAndMakesItActive)
{
    CMorvekDocument* document = CMorvekDocument::Create(false);
    EXPECT_TRUE(document->UUID().IsValid());
    EXPECT_EQ(Container()->At(document->UUID()), document);
    EXPECT_EQ(Container()->ActiveDocument(), document);
    EXPECT_EQ(document->LengthUnit(), static_cast<enumLengthUnit>(6));
    EXPECT_TRUE(document->CanBeReseted());
    EXPECT_FALSE(document->IsMaterialLibrary());
}

// An index is never handed out again after its entity is destroyed. With 1 destroyed and 2 still
// live, the next transform gets 3, so an old reference to 1 cannot come to name a different
// entity.
TEST_F(CMorvekDocumentTest, IndexesStayWhenEntitiesGo)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    CMorvekTransform* first = CMorvekTransform::Create(document);
    CMorvekTransform* second = CMorvekTransform::Create(document);
    EXPECT_EQ(first->ID().Index(), 1u);
    EXPECT_EQ(second->ID().Index(), 2u);
    CMorvekEntity::Destroy(first);
    EXPECT_EQ(CMorvekTransform::Create(document)->ID().Index(), 3u);
    EXPECT_EQ(document->Transforms(1), nullptr);
    EXPECT_EQ(document->Transforms(2), second);
}

// Store answers 0 for a refusal. No stored entity can be given that index, because slot 0 is kept
// for the default.
TEST_F(CMorvekDocumentTest, StoreRefusesWhatDoesNotBelongInATable)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    // Both objects live on the stack, so a document that accepted one would later free memory it
    // does not own.
    FalseTransform false_transform;
    UnknownKindEntity unknown;
    EXPECT_EQ(document->Store(nullptr), 0u);
    EXPECT_EQ(document->Store(&false_transform), 0u);
    EXPECT_EQ(document->Store(&unknown), 0u);
    // Still the default alone: a refused entity must not leave an empty slot behind either.
    EXPECT_EQ(document->TableSize(ENTITY_TRANSFORM), 1u);
    EXPECT_EQ(document->EntityAt(static_cast<enumEntityType>(0x400000), 0), nullptr);
    // This value has two bits set, so it is no single kind and must lead to no table, just like
    // the unknown kind above.
    EXPECT_EQ(document->EntityAt(static_cast<enumEntityType>(0x3), 0), nullptr);
}

// Copies filed through the document take their identifiers as the entities' own Store gives them, so that the
// records the container writes name them and its reader takes every table.
TEST_F(CMorvekDocumentTest, StoreGivesACopyItsIdentifierAndTheFileWrittenReadsItBack)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    const CMorvekTransformNode* node = CMorvekTransformNode::Create(document);
    const CMorvekTransform* transform = CMorvekTransform::Create(document);
    // The copies are made with new because the document takes them over when they are stored.
    // Copying alone does not file them.
    auto* node_copy = new CMorvekTransformNode(*node);
    auto* transform_copy = new CMorvekTransform(*transform);
    // The default holds index 0 and the original index 1, so each copy gets 2 in the table of its
    // own kind.
    EXPECT_EQ(document->Store(node_copy), 2u);
    EXPECT_EQ(document->Store(transform_copy), 2u);
    for (const CMorvekEntity* copy : std::vector<const CMorvekEntity*>{node_copy, transform_copy})
    {
        // A copy that kept its source's identifier would still say 1 here, and two entities would
        // answer to one name in the file.
        EXPECT_EQ(copy->ID().Index(), 2u);
        EXPECT_EQ(copy->ID().EntityType(), copy->EntityType());
        EXPECT_EQ(copy->ID().DocumentUUID(), document->UUID());
        EXPECT_EQ(CMorvekID(copy->ID()).Entity(), copy);
    }

    // From here on the original document and the copies are gone, so only the document read may be
    // used.
    const CMorvekDocument* read = WrittenAndReadAlone(*document);
    ASSERT_NE(read, nullptr);
    for (const enumEntityType kind : {ENTITY_TRANSFORM_NODE, ENTITY_TRANSFORM})
    {
        // Three slots: the default's, the original's and the copy's.
        ASSERT_EQ(read->TableSize(kind), 3u) << kind;
        EXPECT_NE(read->EntityAt(kind, 1), nullptr) << kind;
        EXPECT_NE(read->EntityAt(kind, 2), nullptr) << kind;
    }
}

// Separates what a reset clears, the user's entities and the material library mark, from what it
// keeps: the identifier, the length unit and the flag against resetting.
TEST_F(CMorvekDocumentTest, ResetLeavesTheDefaultsAndKeepsIdentityUnitAndResetFlag)
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    const CMorvekUUID uuid = document->UUID();
    CMorvekTransform* user_transform = CMorvekTransform::Create(document);
    // A separate identifier object, kept to see what happens to references held elsewhere once
    // their entity is gone.
    CMorvekID reference = user_transform->ID();
    document->SetAsMaterialLibrary(true);
    document->MarkAsCannotBeReseted(true);
    document->SetLengthUnit(static_cast<enumLengthUnit>(2));
    // The flag set above does not stop a direct call: the document is emptied all the same, and
    // the flag outlives the reset.
    document->Reset();
    // The reference falls back to the default instead of naming a destroyed entity.
    EXPECT_TRUE(reference.IsDefault());
    EXPECT_EQ(document->TableSize(ENTITY_TRANSFORM), 1u);
    // The default must be there after the reset, since index 0 is expected to answer in a document
    // created with defaults.
    ASSERT_NE(document->Transforms(0), nullptr);
    EXPECT_FALSE(document->IsMaterialLibrary());
    EXPECT_FALSE(document->CanBeReseted());
    EXPECT_EQ(document->LengthUnit(), static_cast<enumLengthUnit>(2));
    EXPECT_EQ(document->UUID(), uuid);
    document->MarkAsCannotBeReseted(false);
    EXPECT_TRUE(document->CanBeReseted());
}

} // namespace
} // namespace Morvek
