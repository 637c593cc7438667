/*
 * Totals vertices and polygons over a scene walk. The traversal hands each node to Apply, which
 * adds the table sizes of a 3D object's geometry to two running members. Only the constructor
 * zeroes these, so traversing twice with one counter adds the second walk to the first.
 */
#include "scenegraph/CMorvekVerticeiseAndPolygonsCounter.h"

#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekSceneNode.h"

CMorvekVerticeiseAndPolygonsCounter::CMorvekVerticeiseAndPolygonsCounter() : m_vertices(0), m_polygons(0) {}

bool CMorvekVerticeiseAndPolygonsCounter::Apply(Morvek::CMorvekSceneNode* node, Morvek::CMorvekMatrix&,
                                                Morvek::CMorvekSceneNode*)
{
    if (node == nullptr || node->IsDeleted())
    {
        return false;
    }
    // Geometries are placed by 3D objects alone; every other node is walked through.
    const auto* object = dynamic_cast<const Morvek::CMorvek3DObject*>(node);
    const Morvek::CMorvekGeometry* geometry = object != nullptr ? object->Geometry() : nullptr;
    if (geometry != nullptr)
    {
        // The two tables are tested separately: a geometry with 8 vertices and no polygons table
        // adds 8 and 0.
        if (const Morvek::CMorvekVerticiesTable* vertices = geometry->VerticiesTable())
        {
            m_vertices += static_cast<std::int64_t>(vertices->Size());
        }
        if (const Morvek::CMorvekPolygonsTable* polygons = geometry->PolygonsTable())
        {
            m_polygons += polygons->Size();
        }
    }
    return true;
}
