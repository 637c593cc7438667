#pragma once

#include "TriangleSoup.h"

#include <cstdint>
#include <vector>

namespace Morvek
{
namespace Mesh
{
class MeshWorkspace;
} // namespace Mesh
class CMorvekDocument;
class CMorvekGeometry;
class CMorvekPolygonsTable;
class CMorvekVerticiesNormalsTable;
class CMorvekVerticiesTable;
} // namespace Morvek

namespace MorvekBench
{

// A geometry with its single-precision vertices and normals tables and its polygons table.
struct GeometryTables
{
    Morvek::CMorvekGeometry* geometry = nullptr;
    Morvek::CMorvekVerticiesTable* vertices = nullptr;
    Morvek::CMorvekVerticiesNormalsTable* normals = nullptr;
    Morvek::CMorvekPolygonsTable* polygons = nullptr;
};

// Fresh, empty tables of a geometry in the document, made as a file reader makes them, and set on the geometry.
GeometryTables MakeGeometryTables(Morvek::CMorvekDocument* document);

// Fills empty tables with the soup: its positions, a (0, 1, 0) normal per vertex and one triangle per face.
void FillGeometryTables(const GeometryTables& tables, const TriangleSoup& soup);

// Puts tables filled from the soup back as they were filled: the vertices the soup's again, the polygons' corners
// the soup's again, and the normals table emptied.
void RestoreGeometryTables(const GeometryTables& tables, const TriangleSoup& soup);

// Welds the tables' vertices by position with the geometry layer's weld, as a caller welds a soup before splitting
// its normals: the vertices table keeps one vertex per position, numbered as the weld numbers them, and every
// corner names its vertex's. remap and welded are scratch kept by the caller.
void WeldGeometryTables(const GeometryTables& tables, std::vector<std::uint32_t>& remap,
                        std::vector<Morvek::Mesh::Float3>& welded, Morvek::Mesh::MeshWorkspace& workspace);

// The soup's geometry, in a document of its own, filled once per process and soup.
const GeometryTables& GeometryOf(const TriangleSoup& soup);

} // namespace MorvekBench
