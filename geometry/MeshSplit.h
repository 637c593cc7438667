#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float3.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Morvek::Mesh
{

// Duplicates vertices shared by faces whose normals differ by at least angle (radians), so that each group of
// faces within the angle keeps a vertex of its own.
//
// Faces are visited in order and, within a face, every corner in order; invalid faces (IsValidFace) are left as
// they are. The first face to reach a vertex owns it. A later face takes the first of that vertex's copies (the
// vertex itself, then its duplicates in order of creation) whose owner's normal n satisfies
// dot(face normal, n) >= cos(angle) + 1e-9, the dot product in float; when none does, a new vertex is made for it,
// owned by that face. Corners are renumbered in place. New vertices are numbered from vertex_count on, and
// copy_sources[k] receives the original vertex that new vertex vertex_count + k copies, so that the caller can
// extend every table addressed by vertex index (positions, normals, texture coordinates).
//
// face_normals holds one unit normal per face (ComputeFaceNormals). copy_sources needs room for one entry per corner
// (the most that can be made). On success new_vertex_count is the number of vertices made. Fails (false, nothing
// written) when the offsets are invalid, a room is short, or vertex_count plus the corner count exceeds
// kMaxVertexCount. O(corners x copies per vertex).
MORVEK_EXPORT bool SplitVerticesByAngle(std::span<std::uint32_t> copy_sources, std::size_t& new_vertex_count,
                                        std::span<std::uint32_t> corners, std::span<const std::uint32_t> face_offsets,
                                        std::span<const Float3> face_normals, std::size_t vertex_count, double angle);

} // namespace Morvek::Mesh
