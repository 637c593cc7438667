/*
 * Builds small geometries from literal points and corner lists, and copies table contents back out
 * as plain vectors that tests can compare with ==. BuildGeometry creates each table in the given
 * document, fills it and then hands it to the geometry. The reading helpers go the other way and
 * return values that no longer depend on the table or polygon they came from.
 */
#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <array>
#include <utility>
#include <vector>

namespace Morvek::Testing
{

using Point = std::array<double, 3>;

// A geometry in the document with single-precision tables holding these vertices and polygons, and the normals
// when given.
inline CMorvekGeometry* BuildGeometry(CMorvekDocument* document, const std::vector<Point>& vertices,
                                      const std::vector<std::vector<int>>& polygons,
                                      const std::vector<Point>* normals = nullptr)
{
    CMorvekGeometry* geometry = CMorvekGeometry::Create(document);
    CMorvekVerticiesTable* vertex_table = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(document);
    for (const Point& p : vertices)
    {
        vertex_table->PushBack(p[0], p[1], p[2]);
    }
    geometry->SetVerticiesTable(vertex_table);
    // A null pointer and an empty vector differ here: null leaves the normals table unset, while
    // an empty vector still attaches a table with no entries.
    if (normals != nullptr)
    {
        CMorvekVerticiesNormalsTable* normal_table =
            CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(document);
        for (const Point& n : *normals)
        {
            normal_table->PushBack(n[0], n[1], n[2]);
        }
        geometry->SetVerticiesNormalsTable(normal_table);
    }
    CMorvekPolygonsTable* polygon_table = CMorvekPolygonsTable::Create(document);
    for (const std::vector<int>& corners : polygons)
    {
        // Each inner list is one polygon of its own length, so {{0, 1, 2}, {0, 2, 3, 4}} makes two
        // calls with counts 3 and 4. The indices are not checked against the vertex count here.
        polygon_table->AddPolygon(corners.data(), static_cast<int>(corners.size()), false, 0, 0);
    }
    geometry->SetPolygonsTable(polygon_table);
    return geometry;
}

// The values of a vector table, copied out one by one.
inline std::vector<Point> ValuesOf(const CMorvek3DVectorsTable* table)
{
    std::vector<Point> values;
    for (std::uint64_t i = 0; i < table->Size(); ++i)
    {
        // The index stays below Size(), so the pointer is dereferenced without a null check.
        const CMorvek3DVertex v = *table->At(i);
        values.push_back({v.X(), v.Y(), v.Z()});
    }
    return values;
}

// The coordinates of a texture-coordinates table, copied out one by one.
inline std::vector<std::pair<double, double>> CoordinatesOf(const CMorvekTextureCoordinatesTable* table)
{
    std::vector<std::pair<double, double>> values;
    for (std::uint64_t i = 0; i < table->Size(); ++i)
    {
        const CMorvekTextureCoordinate uv = *table->At(i);
        values.emplace_back(uv.U(), uv.V());
    }
    return values;
}

// Corners keep their order. The polygon must not be null.
inline std::vector<std::uint32_t> SlotsOf(const CMorvek3DPolygon* polygon)
{
    return {polygon->Corners().begin(), polygon->Corners().end()};
}

} // namespace Morvek::Testing
