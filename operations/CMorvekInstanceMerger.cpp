#include "operations/CMorvekInstanceMerger.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvek3DVertex.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/MeshBlocks.h"

namespace Morvek
{

CMorvekInstanceMerger::CMorvekInstanceMerger(CMorvek3DObject* source, const std::vector<CMorvekMatrix>& placements)
{
    const CMorvekGeometry* geometry = source->Geometry();
    CMorvekDocument* document = source->ID().Document();
    if (geometry == nullptr || document == nullptr || geometry->VerticiesTable() == nullptr ||
        geometry->PolygonsTable() == nullptr)
    {
        return;
    }
    m_sourceVertices = geometry->VerticiesTable();
    m_sourceNormals = geometry->VerticiesNormalsTable();
    m_sourcePolygons = geometry->PolygonsTable();
    m_sourceCoordinates = source->TextureCoordinatesTable(TextureDiffuse);

    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    m_merged = CMorvek3DObject::Create(document);
    m_coordinates = creator->CreateFloatTextureCoordinatesTable(document);
    m_vertices = creator->CreateFloatVerticiesTable(document);
    m_normals = creator->CreateFloatVerticiesNormalsTable(document);
    m_polygons = CMorvekPolygonsTable::Create(document);
    CMorvekGeometry* merged = CMorvekGeometry::Create(document);
    merged->SetVerticiesTable(m_vertices);
    merged->SetVerticiesNormalsTable(m_normals);
    merged->SetPolygonsTable(m_polygons);
    m_merged->SetGeometry(merged);
    m_merged->SetTextureCoordinatesTable(m_coordinates, TextureDiffuse);
    m_merged->SetMaterial(source->Material());
    const std::uint64_t entries = m_sourceVertices->Size() * placements.size();
    m_vertices->Reserve(entries);
    m_normals->Reserve(entries);
    m_coordinates->Reserve(entries);
    for (const CMorvekMatrix& placement : placements)
    {
        AddPlacement(placement);
    }
}

void CMorvekInstanceMerger::AddPlacement(const CMorvekMatrix& placement)
{
    const std::uint64_t base = m_vertices->Size();
    const std::uint64_t count = m_sourceVertices->Size();
    AppendVectors(*m_vertices, m_sourceVertices, count, &placement, CMorvek3DVertex());
    if (m_sourceNormals != nullptr && m_sourceNormals->Size() > 0)
    {
        AppendNormals(*m_normals, m_sourceNormals, count, placement);
    }
    AppendPolygons(*m_polygons, *m_sourcePolygons, base);
    if (m_sourceCoordinates != nullptr && m_sourceCoordinates->Size() > 0)
    {
        AppendCoordinates(*m_coordinates, m_sourceCoordinates, count);
    }
}

} // namespace Morvek
