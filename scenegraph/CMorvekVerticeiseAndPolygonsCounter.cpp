#include "scenegraph/CMorvekVerticeiseAndPolygonsCounter.h"

#include "scenegraph/CMorvekSceneNode.h"

CMorvekVerticeiseAndPolygonsCounter::CMorvekVerticeiseAndPolygonsCounter() : m_vertices(0), m_polygons(0) {}

bool CMorvekVerticeiseAndPolygonsCounter::Apply(Morvek::CMorvekSceneNode* node, Morvek::CMorvekMatrix&,
                                                Morvek::CMorvekSceneNode*)
{
    // Geometries are placed by 3D objects alone, which add the sizes of their tables here; every other node is
    // walked through.
    return node != nullptr && !node->IsDeleted();
}
