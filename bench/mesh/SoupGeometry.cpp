#include "SoupGeometry.h"

#include "document/CMorvekDocument.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <map>

namespace MorvekBench
{

using namespace Morvek;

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

void DestroyGeometryTables(const GeometryTables& tables)
{
    CMorvekEntity::Destroy(tables.geometry);
    CMorvekEntity::Destroy(tables.vertices);
    CMorvekEntity::Destroy(tables.normals);
    CMorvekEntity::Destroy(tables.polygons);
}

void FillGeometryTables(const GeometryTables& tables, const TriangleSoup& soup)
{
    for (const Mesh::Float3& p : soup.positions)
    {
        tables.vertices->PushBack(p.x, p.y, p.z);
        tables.normals->PushBack(0.0, 1.0, 0.0);
    }
    for (std::size_t f = 0; f + 1 < soup.face_offsets.size(); ++f)
    {
        const std::uint32_t* c = soup.corners.data() + soup.face_offsets[f];
        tables.polygons->AddPolygon(int(c[0]), int(c[1]), int(c[2]), false, 0, 0);
    }
}

const GeometryTables& GeometryOf(const TriangleSoup& soup)
{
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
