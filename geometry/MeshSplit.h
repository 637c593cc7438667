#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float3.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Morvek::Mesh
{

class MeshWorkspace;

// Duplicates vertices shared by faces whose normals differ by at least angle (radians), so that each group of
// faces within the angle keeps a vertex of its own.
//
// Faces are visited in order and, within a face, every corner in order; invalid faces (IsValidFace) are left as
// they are. The first face to reach a vertex owns it. A later face takes the first of that vertex's copies (the
// vertex itself, then its duplicates in order of creation) whose owner's normal n satisfies
// dot(face normal, n) >= cos(angle) + 1e-9, the dot product in float; when none does, a new vertex is made for it,
// owned by that face. Corners are renumbered in place. New vertices are numbered from vertex_count on, and
// copy_sources is replaced by the original vertex that each new vertex copies (new vertex vertex_count + k copies
// copy_sources[k]), so that the caller can extend every table addressed by vertex index (positions, normals,
// texture coordinates).
//
// face_normals holds one unit normal per face (ComputeFaceNormals). Fails (false, nothing written) when the offsets
// are invalid, face_normals is short, or vertex_count plus the corner count exceeds kMaxVertexCount. The copies a
// face tries are those whose owner's normal can pass the test at all (a normal with NaN never does, nor a degenerate
// face's zero normal while cos(angle) is above 0), and a face whose own normal cannot pass it tries none; owners'
// normals of the copies tried are more than the angle apart, so a face tries at most as many copies as such
// directions fit on the sphere. O(corners) for every angle of a few degrees or more. Below about 0.056 degrees, where
// even equal normals may fall short of the test, a face of unit normal tries only the copies of a much shared vertex
// whose owners' normals lie within 2^-9 of its own, each such normal once, so that a fan of faces sharing a normal
// is O(corners) too.
MORVEK_EXPORT bool SplitVerticesByAngle(std::vector<std::uint32_t>& copy_sources, std::span<std::uint32_t> corners,
                                        std::span<const std::uint32_t> face_offsets,
                                        std::span<const Float3> face_normals, std::size_t vertex_count, double angle,
                                        MeshWorkspace& workspace);

} // namespace Morvek::Mesh
