#pragma once

#include "TriangleSoup.h"

#include <cstdint>

namespace Morvek
{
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
void DestroyGeometryTables(const GeometryTables& tables);

// Fills empty tables with the soup: its positions, a (0, 1, 0) normal per vertex and one triangle per face.
void FillGeometryTables(const GeometryTables& tables, const TriangleSoup& soup);

// Puts tables filled from the soup back as they were filled: the vertices cut back to the soup's, the polygons'
// corners the soup's again, and the normals table emptied.
void RestoreGeometryTables(const GeometryTables& tables, const TriangleSoup& soup);

// The soup's geometry, in a document of its own, filled once per process and soup.
const GeometryTables& GeometryOf(const TriangleSoup& soup);

} // namespace MorvekBench
