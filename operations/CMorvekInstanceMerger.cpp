/*
 * Copies a source mesh once per placement into a single new object made in the source's document.
 * The constructor first reads the source's tables into plain vectors, then creates the target
 * tables, attaches them to a new geometry and fills them by calling AddPlacement for k = 0, 1, 2
 * and so on. Blocks are only appended, so they lie in the tables in placement order.
 */
#include "operations/CMorvekInstanceMerger.h"

#include "document/CMorvekDocument.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/MeshBlocks.h"

#include <limits>

namespace Morvek
{

// The source must not be null, since it is used before any check. With count 0 the merged object
// is still made, with its tables attached and no block appended.
CMorvekInstanceMerger::CMorvekInstanceMerger(CMorvek3DObject* source, std::size_t count,
                                             const std::function<CMorvekMatrix(std::size_t)>& placement)
{
    const CMorvekGeometry* geometry = source->Geometry();
    CMorvekDocument* document = source->ID().Document();
    // Leaving here keeps m_merged null, which is how a caller learns that nothing was built; no
    // object has been created in the document yet.
    if (geometry == nullptr || document == nullptr || geometry->VerticiesTable() == nullptr ||
        geometry->PolygonsTable() == nullptr)
    {
        return;
    }
    m_sourceVertexCount = geometry->VerticiesTable()->Size();
    m_sourceVertices = VectorValues(geometry->VerticiesTable(), m_sourceVertexCount);
    m_sourceNormals = VectorValues(geometry->VerticiesNormalsTable(), m_sourceVertexCount);
    m_sourceCoordinates = CoordinateValues(source->TextureCoordinatesTable(TextureDiffuse), m_sourceVertexCount);
    m_sourcePolygons = PolygonValues(*geometry->PolygonsTable());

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
    // The merged object is given the source's own material, not a new one.
    m_merged->SetMaterial(source->Material());
    const std::uint64_t entries = m_sourceVertexCount * count;
    m_vertices->Reserve(entries);
    if (!m_sourceNormals.empty())
    {
        m_normals->Reserve(entries);
    }
    if (!m_sourceCoordinates.empty())
    {
        m_coordinates->Reserve(entries);
    }
    // A count past what a table can index is left to grow as far as it goes.
    const std::uint64_t polygons = m_sourcePolygons.size() * count;
    // The cast below would drop the high bits: 12 polygons times 400,000,000 placements is
    // 4,800,000,000, which would reserve only 505,032,704.
    if (polygons <= std::numeric_limits<std::uint32_t>::max())
    {
        m_polygons->Reserve(static_cast<std::uint32_t>(polygons));
    }
    for (std::size_t k = 0; k < count; ++k)
    {
        AddPlacement(placement(k));
    }
}

void CMorvekInstanceMerger::AddPlacement(const CMorvekMatrix& placement)
{
    // Must be taken before the vertices are appended, so that it is the index of this block's
    // first vertex. With 8 source vertices and two whole blocks already in, the third gets base
    // 16.
    const std::uint64_t base = m_vertices->Size();
    AppendVectors(*m_vertices, m_sourceVertices, m_sourceVertexCount, &placement, {});
    // A source without normals or coordinates gives none to any block.
    if (!m_sourceNormals.empty())
    {
        AppendNormals(*m_normals, m_sourceNormals, m_sourceVertexCount, placement);
    }
    AppendPolygons(*m_polygons, m_sourcePolygons, base);
    if (!m_sourceCoordinates.empty())
    {
        // Takes no placement, unlike the vertices and normals: moving a copy does not change where
        // its texture sits.
        AppendCoordinates(*m_coordinates, m_sourceCoordinates, m_sourceVertexCount);
    }
}

} // namespace Morvek
