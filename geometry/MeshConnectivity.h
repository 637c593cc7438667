#pragma once

#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Morvek::Mesh
{

class MeshWorkspace;

// Marks a face that belongs to no piece.
inline constexpr std::uint32_t kNoPiece = 0xffffffffu;

// Finds the pieces of faces that hang together through shared vertices (union-find, O(corners)).
//
// Every face of at least three corners takes part through all its corners that name one of vertex_count vertices;
// a face with fewer corners, or none naming a vertex, belongs to no piece (kNoPiece). Pieces are numbered in
// ascending order of the smallest vertex index they use. piece_of_face needs room for one entry per face. On
// success piece_count is the number of pieces. Fails (false, nothing written) when the offsets are invalid, the room
// is short or vertex_count exceeds kMaxVertexCount.
MORVEK_EXPORT bool ComputeConnectedPieces(std::span<std::uint32_t> piece_of_face, std::size_t& piece_count,
                                          std::size_t vertex_count, std::span<const std::uint32_t> corners,
                                          std::span<const std::uint32_t> face_offsets, MeshWorkspace& workspace);

// Appends groups of face indices to groups (existing entries are kept): the faces of each piece in ascending face
// order, pieces in order of their numbers, each piece dealt into groups of at most |max_faces| faces; 0 means no
// limit. Every piece starts a new group. Faces marked kNoPiece, or with a piece number not below piece_count, are
// left out. Fails (false, groups unchanged) when there are more faces than an int indexes or more pieces than faces.
MORVEK_EXPORT bool AppendFaceGroups(std::vector<std::vector<int>>& groups, std::span<const std::uint32_t> piece_of_face,
                                    std::size_t piece_count, int max_faces);

} // namespace Morvek::Mesh
