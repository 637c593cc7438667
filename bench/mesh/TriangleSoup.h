#pragma once

#include "geometry/Float3.h"
#include "geometry/PolygonMesh.h"

#include <cstdint>
#include <vector>

namespace MorvekBench
{

// A height field of about one million triangles emitted as a soup: every corner has a vertex of its own, and
// corners at one grid point have bit-identical positions, so welding has work. The field has smooth stretches and
// sharp folds, so that splitting by 30 degrees has work too.
struct TriangleSoup
{
    std::vector<Morvek::Mesh::Float3> positions;
    std::vector<std::uint32_t> corners;
    std::vector<std::uint32_t> face_offsets;
};

// Built once per process, its buffers already touched.
const TriangleSoup& OneMillionTriangleSoup();

// The soup as a working mesh; with_normals gives every vertex the (0, 1, 0) that a fresh normals table holds.
Morvek::Mesh::PolygonMesh MakePolygonMesh(const TriangleSoup& soup, bool with_normals);

} // namespace MorvekBench
