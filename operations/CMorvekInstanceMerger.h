#pragma once

#include "foundation/CMorvekMatrix.h"
#include "geometry/CMorvek3DPolygon.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Morvek
{

class CMorvek3DObject;
class CMorvekGeometry;
class CMorvekPolygonsTable;
class CMorvekTextureCoordinatesTable;
class CMorvekVerticiesNormalsTable;
class CMorvekVerticiesTable;

// Builds, in the source object's document, one new 3D object whose new geometry holds a copy of the source's
// mesh per placement, each moved by its placement: vertices as points, normals as directions, texture
// coordinates as they are, polygons single-sided with slots 0. Every block holds as many normals and coordinates
// as vertices when the source has any. The merger owns nothing; the document owns what it makes.
class CMorvekInstanceMerger
{
public:
    // placement(k) answers the k-th of count placements; each is asked for once, in order.
    CMorvekInstanceMerger(CMorvek3DObject* source, std::size_t count,
                          const std::function<CMorvekMatrix(std::size_t)>& placement);

    // Null when the source's document is gone or its mesh has no vertices or polygons table.
    CMorvek3DObject* Merged() const { return m_merged; }

private:
    void AddPlacement(const CMorvekMatrix& placement);

    CMorvek3DObject* m_merged = nullptr;
    // The source's mesh, read once for every placement.
    std::uint64_t m_sourceVertexCount = 0;
    std::vector<double> m_sourceVertices;
    std::vector<double> m_sourceNormals;
    std::vector<double> m_sourceCoordinates;
    std::vector<CMorvek3DPolygon> m_sourcePolygons;
    CMorvekTextureCoordinatesTable* m_coordinates = nullptr;
    CMorvekVerticiesTable* m_vertices = nullptr;
    CMorvekVerticiesNormalsTable* m_normals = nullptr;
    CMorvekPolygonsTable* m_polygons = nullptr;
};

} // namespace Morvek
