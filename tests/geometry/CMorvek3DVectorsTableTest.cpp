/*
 * Checks the tables of vertices and normals through the storage behind them, which may be single
 * or double precision and can be swapped. The fixture makes one vertices table and one normals
 * table in a test document. The tests append, change and remove elements, exchange the storage,
 * track the geometries that refer to a table, and compare records token by token. Reading is done
 * into a second table, with the record renamed to that table first.
 */
#include "geometry/CMorvek3DVectorsTable.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekString.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/GeometryDocumentTest.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::D;
using Testing::S;
using Testing::U;

// The vertices table is single precision and the normals table double, so a test that uses both
// covers both kinds of storage.
class CMorvek3DVectorsTableTest : public GeometryDocumentTest
{
protected:
    void SetUp() override
    {
        GeometryDocumentTest::SetUp();
        m_vertices = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(m_document);
        m_normals = CMorvekVerticiesNormalsTable::Create(m_document, false);
    }

    CMorvekVerticiesTable* m_vertices = nullptr;
    CMorvekVerticiesNormalsTable* m_normals = nullptr;
};

TEST_F(CMorvek3DVectorsTableTest, CreatorStoresSinglePrecisionTablesAfterTheDefaults)
{
    ASSERT_NE(m_vertices, nullptr);
    // Index 0 belongs to the vertices table the document already has, so the first one created
    // gets 1.
    EXPECT_EQ(m_vertices->ID().Index(), 1u);
    EXPECT_EQ(m_document->VerticiesTables(0)->EntityType(), ENTITY_VERTICES_TABLE);
    EXPECT_EQ(m_vertices->Name(), CMorvekString(L"UnKnown~1"));
    CMorvekBasicVerticesTable* storage = m_vertices->BasicTable();
    EXPECT_NE(dynamic_cast<CMorvekBasicFloatVerticesTable*>(storage), nullptr);
    // The empty double-precision default stays behind the installed storage.
    m_vertices->PushBack(1, 2, 3);
    // Null selects the table's own default storage. The element pushed above went into the
    // installed storage, so the table looks empty until that storage is set again.
    m_vertices->SetBasicTable(nullptr);
    EXPECT_EQ(dynamic_cast<CMorvekBasicFloatVerticesTable*>(m_vertices->BasicTable()), nullptr);
    EXPECT_EQ(m_vertices->Size(), 0u);
    m_vertices->SetBasicTable(storage);
    EXPECT_EQ(m_vertices->Size(), 1u);

    // Created without a document, the table still ends up in the test document, as its identifier
    // shows below.
    CMorvekVerticiesNormalsTable* normals = CMorvekVerticiesNormalsTable::Create(nullptr, true);
    ASSERT_NE(normals, nullptr);
    EXPECT_NE(dynamic_cast<CMorvekBasicFloatVerticesTable*>(normals->BasicTable()), nullptr);
    EXPECT_EQ(normals->ID().DocumentUUID(), m_document->UUID());
    EXPECT_EQ(dynamic_cast<CMorvekBasicFloatVerticesTable*>(m_normals->BasicTable()), nullptr);
}

TEST_F(CMorvek3DVectorsTableTest, ValuesAppendedInBulkMatchThoseAppendedOneByOne)
{
    // Beyond the float range, NaN and a partial triple at the end, into both precisions.
    const std::vector<double> values = {0.1, -2.5, 1e40, std::nan(""), -1e40, 3.0, 7.0, 8.0};
    for (CMorvek3DVectorsTable* table :
         {static_cast<CMorvek3DVectorsTable*>(m_vertices), static_cast<CMorvek3DVectorsTable*>(m_normals)})
    {
        // The table to compare with has the same precision, so that both ways of appending round
        // alike.
        CMorvek3DVectorsTable* single =
            table == m_vertices ? static_cast<CMorvek3DVectorsTable*>(
                                      CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(m_document))
                                : CMorvekVerticiesNormalsTable::Create(m_document, false);
        // One element goes in first, so the bulk values have to be appended behind it and not
        // written from the start.
        table->PushBack(4, 5, 6);
        single->PushBack(4, 5, 6);
        // Eight values make two whole triples; the left-over 7.0 and 8.0 add no element, so both
        // tables end with three.
        table->PushBackValues(values);
        single->PushBack(values[0], values[1], values[2]);
        single->PushBack(values[3], values[4], values[5]);
        ASSERT_EQ(table->Size(), single->Size());
        for (std::uint64_t k = 0; k < table->Size(); ++k)
        {
            // Copied at once, because At of a single-precision table hands out a shared scratch
            // vertex that the next call may overwrite.
            const CMorvek3DVertex bulk = *table->At(k);
            const CMorvek3DVertex one = *single->At(k);
            for (const auto& [a, b] :
                 {std::pair(bulk.X(), one.X()), std::pair(bulk.Y(), one.Y()), std::pair(bulk.Z(), one.Z())})
            {
                // NaN is unequal to itself, so a pair of NaNs has to be accepted separately.
                EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << k << ": " << a << " " << b;
            }
        }
    }
}

TEST_F(CMorvek3DVectorsTableTest, ElementOperationsGoToTheActiveStorage)
{
    // PushBack returns the index of the new element. A null pointer still appends one, which is
    // why the next vertex gets index 1 and the size becomes 2.
    EXPECT_EQ(m_normals->PushBack(nullptr), 0u);
    EXPECT_EQ(m_normals->PushBack(new CMorvek3DVertex(1, 0, -2)), 1u);
    EXPECT_EQ(m_normals->Size(), 2u);
    EXPECT_EQ((*m_normals)[1]->Z(), -2.0);
    m_normals->ModifyAt(0, CMorvek3DVertex(0, 3, 0));
    // Flipping changes the sign of zeros too: (0, 3, 0) gets an x of -0.0 and a y of -3. As -0.0
    // equals 0.0 in a comparison, the sign bit is tested instead.
    m_normals->FlipNormals();
    const CMorvek3DVertex flipped = *m_normals->At(0);
    EXPECT_TRUE(std::signbit(flipped.X()));
    EXPECT_EQ(flipped.Y(), -3.0);
    m_normals->FlipNormals();
    EXPECT_EQ(*m_normals->At(1), CMorvek3DVertex(1, 0, -2));
    EXPECT_FALSE(std::signbit(m_normals->At(0)->X()));
    m_normals->RemoveLast();
    m_normals->RemoveLast();
    // There are two elements, so this third removal meets an empty table and must leave it empty.
    m_normals->RemoveLast();
    EXPECT_EQ(m_normals->Size(), 0u);
}

TEST_F(CMorvek3DVectorsTableTest, ReplacingTheStorageFreesTheOldDefaultAndRefusesNullOrTheSame)
{
    CMorvekBasicVerticesTable* installed = m_vertices->BasicTable();
    CMorvekBasicVerticesTable* replacement = CMorvekBasicVerticesTable::Create();
    replacement->PushBack(new CMorvek3DVertex(4, 4, 4));
    // The replacement becomes both the default and the active storage.
    m_vertices->ReplaceBasicTable(replacement);
    EXPECT_EQ(m_vertices->BasicTable(), replacement);
    // Neither null nor the storage already in place may change anything; replacing a storage by
    // itself must not free it while it is in use.
    m_vertices->ReplaceBasicTable(nullptr);
    m_vertices->ReplaceBasicTable(replacement);
    EXPECT_EQ(m_vertices->BasicTable(), replacement);
    // The storage the creator installed is still the table's, and can be made the default.
    m_vertices->ReplaceBasicTable(installed);
    EXPECT_EQ(m_vertices->BasicTable(), installed);
    // A storage set from outside stays the caller's.
    CMorvekBasicFloatVerticesTable outside;
    m_vertices->SetBasicTable(&outside);
    EXPECT_EQ(m_vertices->BasicTable(), &outside);
    // The outside storage is a local variable, so the table is turned back to its own before that
    // variable goes out of scope.
    m_vertices->SetBasicTable(installed);
    EXPECT_EQ(m_vertices->BasicTable(), installed);
}

TEST_F(CMorvek3DVectorsTableTest, GeometrySetHoldsEachGeometryOnceAndListsDeletedOnes)
{
    CMorvekGeometry* first = CMorvekGeometry::Create(m_document);
    CMorvekGeometry* second = CMorvekGeometry::Create(m_document);
    m_vertices->AddGeometryToGeometriesReferencingThisTable(first);
    m_vertices->AddGeometryToGeometriesReferencingThisTable(first);
    m_vertices->AddGeometryToGeometriesReferencingThisTable(second);
    m_vertices->AddGeometryToGeometriesReferencingThisTable(nullptr);
    m_vertices->RemoveGeometryFromGeometriesReferencingThisTable(nullptr);
    second->MarkAsDeleted(true);
    // The null put in beforehand shows that listing appends to the vector and does not clear it.
    std::vector<CMorvekGeometry*> listed{nullptr};
    m_vertices->ListGeometriesReferencingThisTable(listed);
    // The geometry added twice appears once, the null one was ignored, and the one marked as
    // deleted is still listed.
    EXPECT_EQ(listed, (std::vector<CMorvekGeometry*>{nullptr, first, second}));

    m_vertices->RemoveGeometryFromGeometriesReferencingThisTable(first);
    m_vertices->RemoveGeometryFromGeometriesReferencingThisTable(first);
    // Destroying a geometry takes it out of the table's set without a call to remove it; otherwise
    // the table would list a dangling pointer.
    CMorvekEntity::Destroy(second);
    listed.clear();
    m_vertices->ListGeometriesReferencingThisTable(listed);
    EXPECT_TRUE(listed.empty());
}

TEST_F(CMorvek3DVectorsTableTest, RecordIsEntityStorageAndGeometries)
{
    ArchiveTokens expected = EntityRecord(m_vertices);
    // An empty table writes two zeros after its entity part: the element count and the geometry
    // count.
    expected.insert(expected.end(), {U(0), U(0)});
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return m_vertices->WriteIntoArchive(a); }), expected);

    CMorvekGeometry* geometry = CMorvekGeometry::Create(m_document);
    m_vertices->PushBack(0.5, 1, 2);
    m_vertices->AddGeometryToGeometriesReferencingThisTable(geometry);
    expected = EntityRecord(m_vertices);
    // One element gives its count and three doubles, then comes the geometry count with one
    // identifier. The coordinates 0.5, 1 and 2 are exact in single precision, so they are written
    // unchanged.
    expected.insert(expected.end(), {U(1), D(0.5), D(1), D(2), U(1)});
    const ArchiveTokens id = IDRecord(geometry);
    expected.insert(expected.end(), id.begin(), id.end());
    const ArchiveTokens written =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return m_vertices->WriteIntoArchive(a); });
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(
        Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return m_vertices->WriteIntoArchive(a); }));
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Read as the reader of another vertices table finds it, naming that table's slot.
    CMorvekVerticiesTable* target = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(m_document);
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall([&](CMorvekArchiveBase* a) { return target->ReadFromArchive(a); },
                                                Testing::RecordNaming(written, *m_vertices, *target)));
}

TEST_F(CMorvek3DVectorsTableTest, ReadingReplacesTheElementsAndRenewsTheGeometriesDocument)
{
    CMorvekGeometry* geometry = CMorvekGeometry::Create(m_document);
    m_normals->PushBack(1, 2, 3);
    m_normals->AddGeometryToGeometriesReferencingThisTable(geometry);
    Testing::TokenArchive archive;
    ASSERT_TRUE(m_normals->WriteIntoArchive(&archive));

    CMorvekVerticiesNormalsTable* target = CMorvekVerticiesNormalsTable::Create(m_document, true);
    // The target already holds an element of its own, which the read must replace and not extend.
    target->PushBack(7, 7, 7);
    Testing::TokenArchive replay(Testing::RecordNaming(archive.Tokens(), *m_normals, *target));
    // The flag is static and outlives the read, so it is switched off again before the table is
    // written below.
    CMorvekID::SetReadingMvkFile(true);
    ASSERT_TRUE(target->ReadFromArchive(&replay));
    CMorvekID::SetReadingMvkFile(false);
    EXPECT_TRUE(replay.AllRead());
    // The element read takes the place of the one the table held: the record read back gives the table.
    ASSERT_EQ(target->Size(), 1u);
    EXPECT_EQ(*target->At(0), CMorvek3DVertex(1, 2, 3));
    // The geometry's identifier came back with the UUID that stands for its document in the file read.
    const ArchiveTokens rewritten =
        Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return target->WriteIntoArchive(a); });
    // The last four tokens are the geometry count and the three parts of the identifier: index,
    // document UUID and entity type.
    const ArchiveTokens tail(rewritten.end() - 4, rewritten.end());
    EXPECT_EQ(tail, (ArchiveTokens{U(1), U(geometry->ID().Index()),
                                   S(Container()->ReplacedUUID(m_document->UUID()).ToText()), U(ENTITY_GEOMETRY)}));
}

} // namespace
} // namespace Morvek
