/*
 * Builds geometry tables from a triangle soup once per soup and rewinds them between benchmark
 * runs. GeometryOf creates and fills the tables on first request; afterwards RestoreGeometryTables
 * overwrites vertices and corners from the same soup, and WeldGeometryTables shrinks the vertices
 * and renumbers the corners in place. Filling goes through the tables' own interface, while
 * restoring and welding write the single-precision records directly. Both rewrite corners polygon
 * by polygon, so the polygons must keep the number and order they were filled with.
 */
#include "SoupGeometry.h"

#include "document/CMorvekDocument.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/MeshWeld.h"

#include <algorithm>
#include <map>

namespace MorvekBench
{

using namespace Morvek;

namespace
{

// The cast is unchecked: it holds for tables whose basic table is the single-precision one, which
// is why MakeGeometryTables asks the creator for the float variants.
CMorvekBasicFloatVerticesTable& RecordsOf(const CMorvek3DVectorsTable& table)
{
    return *static_cast<CMorvekBasicFloatVerticesTable*>(table.BasicTable());
}

} // namespace

GeometryTables MakeGeometryTables(CMorvekDocument* document)
{
    GeometryTables tables;
    tables.geometry = CMorvekGeometry::Create(document);
    tables.vertices = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(document);
    tables.normals = CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(document);
    tables.polygons = CMorvekPolygonsTable::Create(document);
    tables.geometry->SetVerticiesTable(tables.vertices);
    tables.geometry->SetVerticiesNormalsTable(tables.normals);
    tables.geometry->SetPolygonsTable(tables.polygons);
    return tables;
}

void FillGeometryTables(const GeometryTables& tables, const TriangleSoup& soup)
{
    for (const Mesh::Float3& p : soup.positions)
    {
        tables.vertices->PushBack(p.x, p.y, p.z);
        tables.normals->PushBack(0.0, 1.0, 0.0);
    }
    // face_offsets has one entry more than there are faces, so the last pass is the one whose end
    // offset is the final entry.
    for (std::size_t f = 0; f + 1 < soup.face_offsets.size(); ++f)
    {
        const std::uint32_t* c = soup.corners.data() + soup.face_offsets[f];
        tables.polygons->AddPolygon(int(c[0]), int(c[1]), int(c[2]), false, 0, 0);
    }
}

void RestoreGeometryTables(const GeometryTables& tables, const TriangleSoup& soup)
{
    CMorvekBasicFloatVerticesTable& vertices = RecordsOf(*tables.vertices);
    // A weld may have shrunk the table and a split may have grown it, so the size is put right
    // before the copy, which does not resize.
    vertices.Resize(soup.positions.size(), {});
    std::copy(soup.positions.begin(), soup.positions.end(), vertices.Records().begin());
    RecordsOf(*tables.normals).Resize(0, {});
    for (std::uint32_t f = 0; f < tables.polygons->Size(); ++f)
    {
        const std::uint32_t* c = soup.corners.data() + soup.face_offsets[f];
        const std::span<std::uint32_t> corners = tables.polygons->PolygonAt(f).Corners();
        std::copy(c, c + corners.size(), corners.begin());
    }
}

void WeldGeometryTables(const GeometryTables& tables, std::vector<std::uint32_t>& remap,
                        std::vector<Mesh::Float3>& welded, Mesh::MeshWorkspace& workspace)
{
    CMorvekBasicFloatVerticesTable& vertices = RecordsOf(*tables.vertices);
    const std::span<const Mesh::Float3> positions = vertices.Records();
    remap.resize(positions.size());
    std::size_t unique_count = 0;
    Mesh::GenerateWeldRemap(remap, unique_count, positions, {}, workspace);
    // The unique positions are gathered in a separate buffer because positions is a view of the
    // very records that the Resize below cuts down.
    welded.resize(unique_count);
    for (std::size_t v = 0; v < positions.size(); ++v)
    {
        // Vertices of one class write the same slot with equal positions, so the order does not
        // matter: a remap of {1, 0, 1} fills slot 1 twice and slot 0 once.
        welded[remap[v]] = positions[v];
    }
    vertices.Resize(unique_count, {});
    std::copy(welded.begin(), welded.end(), vertices.Records().begin());
    for (std::uint32_t f = 0; f < tables.polygons->Size(); ++f)
    {
        for (std::uint32_t& corner : tables.polygons->PolygonAt(f).Corners())
        {
            corner = remap[corner];
        }
    }
}

const GeometryTables& GeometryOf(const TriangleSoup& soup)
{
    // The key is the soup's address, so the soup must outlive its entry; soups from the caches of
    // TriangleSoup.cpp do.
    static std::map<const TriangleSoup*, GeometryTables> geometries;
    auto found = geometries.find(&soup);
    if (found == geometries.end())
    {
        const GeometryTables made = MakeGeometryTables(CMorvekDocument::Create(true));
        FillGeometryTables(made, soup);
        found = geometries.emplace(&soup, made).first;
    }
    return found->second;
}

} // namespace MorvekBench
