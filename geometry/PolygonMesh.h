#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float3.h"
#include "geometry/MeshFaces.h"
#include "geometry/MeshWorkspace.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Morvek::Mesh
{

// The working mesh that geometry operations copy their tables into: single-precision vertices, vertex normals, one
// face per polygon (face f stands for polygon f, whatever its corner count) and face normals.
//
// The mesh "has vertex normals" when there is one per vertex and at least one vertex, and "has face normals" when
// there is one per face and at least one face. Corners may name no vertex: such a face is invalid, gets a zero
// normal and contributes nothing, and no operation reads or writes through such a corner.
//
// The mesh keeps its arrays and its scratch memory from use to use: a mesh cleared and filled again, call after
// call, works in memory it has touched before. A copy takes the mesh, not the scratch.
class MORVEK_EXPORT PolygonMesh
{
public:
    PolygonMesh();

    // Construction. Appending never invalidates normals already computed; callers fill the mesh before computing.
    // Clear empties the mesh and keeps the room it had.
    void Clear();
    void Reserve(std::size_t vertex_count, std::size_t face_count, std::size_t corner_count);
    void AppendVertex(const Float3& position);
    void AppendVertices(std::span<const Float3> positions);
    void AppendVertexNormal(const Float3& normal);
    // Appends the face of a polygon with these corners, taken as they are (a polygon of fewer than three corners
    // gives a face that contributes nothing). False, and nothing appended, when the mesh would hold more than
    // kMaxVertexCount corners.
    bool AppendFace(std::span<const std::uint32_t> polygon_corners);

    // Accessors.
    std::size_t VertexCount() const { return m_vertices.size(); }
    std::size_t FaceCount() const { return Mesh::FaceCount(m_face_offsets); }
    std::span<const Float3> Vertices() const { return m_vertices; }
    std::span<const Float3> VertexNormals() const { return m_vertex_normals; }
    std::span<const Float3> FaceNormals() const { return m_face_normals; }
    // All faces' corners in face order, parallel to the polygons the faces were made from.
    std::span<const std::uint32_t> Corners() const { return m_corners; }
    std::span<const std::uint32_t> FaceOffsets() const { return m_face_offsets; }
    // The corners of one face; empty past the last face.
    std::span<const std::uint32_t> FaceCorners(std::size_t face) const;
    bool HasVertexNormals() const;
    bool HasFaceNormals() const;
    // See Morvek::Mesh::IsValidFace; false past the last face.
    bool IsValidFace(std::size_t face) const;

    // Rebuilds the face normals, one unit normal per face (see Morvek::Mesh::ComputeFaceNormals).
    void ComputeFaceNormals();
    // Rebuilds the vertex normals from scratch, one per vertex, computing face normals first when the mesh has none
    // (see Morvek::Mesh::ComputeVertexNormals).
    void ComputeVertexNormals();
    // Re-unitize each entry; zero stays zero.
    void UnitizeFaceNormals();
    void UnitizeVertexNormals();

    // Welds vertices of equal position, and of equal normal too when the mesh has vertex normals and ignore_normals
    // is false (see GenerateWeldRemap for the key and the numbering). Positions move to their new indices; normals
    // that were part of the key move with them, and normals that were not are summed per merged vertex and
    // unitized; normals of another count than the vertices' are left as they are. Every corner that names a vertex
    // is renumbered; faces are never removed or reordered. False leaves the mesh unchanged: no two vertices share a
    // key (or the mesh has more than kMaxVertexCount vertices).
    bool CombineIdenticalVertices(bool ignore_normals);

    // Replaces the vertices by these positions and the vertex normals by key_normals (empty: no vertex normals),
    // welded as CombineIdenticalVertices(false) would weld them once appended, without holding unwelded copies:
    // when no two vertices share a key they are taken as they are. Every corner naming one of the positions is
    // renumbered. remap is replaced by the new index of each position (the identity when nothing merges). The
    // arrays must not be the mesh's own. key_normals is empty or holds one entry per position; false (mesh and
    // remap unchanged) when it holds another count or there are more than kMaxVertexCount positions.
    bool AssignWeldedVertices(std::span<const Float3> positions, std::span<const Float3> key_normals,
                              std::vector<std::uint32_t>& remap);

    // Computes and unitizes the face normals, then splits vertices by angle (see Morvek::Mesh::SplitVerticesByAngle):
    // corners are renumbered, each new vertex is appended with its source's position, and with a (0, 0, 0) normal
    // when the mesh has vertex normals. copy_sources is replaced by the source vertex of each new vertex in order,
    // so new vertex VertexCount-before + k copies copy_sources[k]. Quads and larger faces keep all their corners.
    // False (mesh unchanged, copy_sources empty) only when the mesh is too large to index.
    bool SplitVerticesByAngle(double angle, std::vector<std::uint32_t>& copy_sources);

    // See Morvek::Mesh::ComputeConnectedPieces; piece_of_face is replaced by one entry per face. False (outputs
    // empty and 0) only when the mesh is too large to index.
    bool ComputeConnectedPieces(std::vector<std::uint32_t>& piece_of_face, std::size_t& piece_count) const;

private:
    // Welds the vertices given by positions and normals (normals_in_key: the normals join the key, else they are
    // summed per merged vertex and unitized) into the mesh's vertices and normals, the normals only when given, and
    // renumbers the corners. remap receives the new index of each position. False (mesh unchanged) when nothing
    // merges, remap then being the identity, or when the weld cannot index the positions.
    bool WeldVertices(std::span<const Float3> positions, std::span<const Float3> normals, bool normals_in_key,
                      std::vector<std::uint32_t>& remap);

    std::vector<Float3> m_vertices;
    std::vector<Float3> m_vertex_normals;
    std::vector<std::uint32_t> m_corners;
    // Face f owns corners [m_face_offsets[f], m_face_offsets[f + 1]). The leading 0 is missing only in a mesh
    // that was moved from, which holds no faces until the next AppendFace puts it back.
    std::vector<std::uint32_t> m_face_offsets;
    std::vector<Float3> m_face_normals;
    // Scratch, not state: const operations use it too.
    mutable MeshWorkspace m_workspace;
};

} // namespace Morvek::Mesh
