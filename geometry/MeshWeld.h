#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float3.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Morvek::Mesh
{

class MeshWorkspace;

// Finds the vertices that share a key and numbers the distinct keys, for welding identical vertices.
//
// The key is the position, followed by the normal when normals is not empty. Keys compare exactly, component by
// component, so +0 equals -0; a key with a NaN component equals no other key, so such vertices are never merged.
// When every key is distinct, remap becomes the identity (the mesh keeps its numbering). Otherwise each distinct key
// gets a new index in descending lexicographic order of the key (largest x first, then y, z and the normal's
// components; NaN components order beyond the infinities by their sign, ties between NaN keys by vertex index), and
// remap[v] is the new index of vertex v.
//
// remap needs room for one entry per position; normals is empty or holds one entry per position. On success
// unique_count is the number of distinct keys. Fails (false, nothing written) when the room or the normals count is
// wrong or there are more than kMaxVertexCount positions. O(n) whatever the keys: a hash pass whose probes are
// bounded in all, so that keys crafted to crowd the table make it give way to a radix sort of the keys, and then a
// radix sort of the distinct keys only when something merges.
MORVEK_EXPORT bool GenerateWeldRemap(std::span<std::uint32_t> remap, std::size_t& unique_count,
                                     std::span<const Float3> positions, std::span<const Float3> normals,
                                     MeshWorkspace& workspace);

// Groups vertices by the key GenerateWeldRemap uses, for welding only the vertices that a mesh's corners name:
// class_of_vertex holds one entry per position, kNoVertex for a vertex to leave out and any other value for a vertex
// to weld, and the latter become the class of the vertex, classes numbered from 0 in ascending order of their
// smallest vertex. Vertices left out are not looked at; the hash table grows with the classes found.
//
// normals is empty or holds one entry per position. On success class_count is the number of classes. Fails (false,
// nothing written) when class_of_vertex is shorter than the positions, the normals count is wrong or there are more
// than kMaxVertexCount positions. O(n) whatever the keys, as GenerateWeldRemap.
MORVEK_EXPORT bool GenerateNamedWeldClasses(std::span<std::uint32_t> class_of_vertex, std::size_t& class_count,
                                            std::span<const Float3> positions, std::span<const Float3> normals,
                                            MeshWorkspace& workspace);

} // namespace Morvek::Mesh
