#pragma once

#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekNodeVisitor.h"

#include <cstdint>

// The walk behind Morvek::CMorvekSceneNode::VerticesAndPolygonsCount: adds up the sizes of the vertices and
// polygons tables of the geometries placed in the walk, once per placement. Deleted nodes are left out with their
// subtrees; hidden ones count. The counts are 64-bit: a mesh of millions of vertices placed a thousand times
// passes 2^31.
class MORVEK_EXPORT CMorvekVerticeiseAndPolygonsCounter : public Morvek::CMorvekNodeVisitor
{
public:
    CMorvekVerticeiseAndPolygonsCounter();

    // False for null and for a deleted node.
    bool Apply(Morvek::CMorvekSceneNode* node, Morvek::CMorvekMatrix& accumulated,
               Morvek::CMorvekSceneNode* parent) override;

    std::int64_t Vertices() const { return m_vertices; }
    std::int64_t Polygons() const { return m_polygons; }

private:
    std::int64_t m_vertices;
    std::int64_t m_polygons;
};
