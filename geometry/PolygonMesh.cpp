/*
 * Keeps a polygon mesh in flat arrays: the corners of the faces run together, and m_face_offsets,
 * which starts with a 0, tells where each face begins and ends. The free functions of Mesh do the
 * geometry, while the methods here size their output arrays and carry the results over to the rest
 * of the mesh. Welding rebuilds the vertices and renumbers the corners; splitting appends vertex
 * copies. Normals count as present only while there is one per vertex or face, so appending
 * without them makes them absent until they are computed.
 */
#include "geometry/PolygonMesh.h"

#include "geometry/FlatFaces.h"
#include "geometry/MeshConnectivity.h"
#include "geometry/MeshFacePasses.h"
#include "geometry/MeshFaces.h"
#include "geometry/MeshNormals.h"
#include "geometry/MeshSplit.h"
#include "geometry/MeshWeld.h"

#include <algorithm>

namespace Morvek::Mesh
{

PolygonMesh::PolygonMesh() : m_face_offsets{0} {}

void PolygonMesh::Clear()
{
    m_vertices.clear();
    m_vertex_normals.clear();
    m_corners.clear();
    // An empty mesh still holds the leading 0, as after construction, so that the first face has a
    // start.
    m_face_offsets.assign(1, 0);
    m_face_normals.clear();
}

void PolygonMesh::Reserve(std::size_t vertex_count, std::size_t face_count, std::size_t corner_count)
{
    m_vertices.reserve(vertex_count);
    m_vertex_normals.reserve(vertex_count);
    m_face_offsets.reserve(face_count + 1);
    m_corners.reserve(corner_count);
}

void PolygonMesh::AppendVertex(const Float3& position)
{
    m_vertices.push_back(position);
}

void PolygonMesh::AppendVertices(std::span<const Float3> positions)
{
    m_vertices.insert(m_vertices.end(), positions.begin(), positions.end());
}

void PolygonMesh::AppendVertexNormal(const Float3& normal)
{
    m_vertex_normals.push_back(normal);
}

bool PolygonMesh::AppendFace(std::span<const std::uint32_t> polygon_corners)
{
    // Subtracting on the right keeps the test from overflowing, since the corners held never
    // exceed the limit. It also keeps each offset within 32 bits. A refused face leaves the mesh
    // unchanged.
    if (polygon_corners.size() > kMaxVertexCount - m_corners.size())
    {
        return false;
    }
    if (m_face_offsets.empty())
    {
        m_face_offsets.push_back(0);
    }
    m_corners.insert(m_corners.end(), polygon_corners.begin(), polygon_corners.end());
    m_face_offsets.push_back(std::uint32_t(m_corners.size()));
    return true;
}

std::span<const std::uint32_t> PolygonMesh::FaceCorners(std::size_t face) const
{
    if (face >= FaceCount())
    {
        return {};
    }
    // Face f spans offsets f to f + 1. With offsets {0, 3, 7}, face 1 starts at corner 3 and has 7
    // - 3 = 4 corners.
    return std::span<const std::uint32_t>(m_corners).subspan(m_face_offsets[face],
                                                             m_face_offsets[face + 1] - m_face_offsets[face]);
}

bool PolygonMesh::HasVertexNormals() const
{
    return !m_vertices.empty() && m_vertex_normals.size() == m_vertices.size();
}

bool PolygonMesh::HasFaceNormals() const
{
    return FaceCount() > 0 && m_face_normals.size() == FaceCount();
}

bool PolygonMesh::IsValidFace(std::size_t face) const
{
    return Mesh::IsValidFace(FaceCorners(face), m_vertices.size());
}

void PolygonMesh::ComputeFaceNormals()
{
    m_face_normals.resize(FaceCount());
    Mesh::ComputeFaceNormals(m_face_normals, m_vertices, m_corners, m_face_offsets);
}

void PolygonMesh::ComputeVertexNormals()
{
    // Only the count is compared, so face normals already there are used as they stand, unitized
    // or not.
    if (!HasFaceNormals())
    {
        ComputeFaceNormals();
    }
    m_vertex_normals.resize(m_vertices.size());
    Mesh::ComputeVertexNormals(m_vertex_normals, m_face_normals, m_vertices.size(), m_corners, m_face_offsets);
}

void PolygonMesh::UnitizeFaceNormals()
{
    UnitizeVectors(m_face_normals);
}

void PolygonMesh::UnitizeVertexNormals()
{
    UnitizeVectors(m_vertex_normals);
}

bool PolygonMesh::CombineIdenticalVertices(bool ignore_normals)
{
    // Normals of another count than the vertices' take no part and stay as they are.
    const std::span<const Float3> normals =
        HasVertexNormals() ? std::span<const Float3>(m_vertex_normals) : std::span<const Float3>();
    std::vector<std::uint32_t>& remap = m_workspace.IndexList(MeshWorkspace::IndexListRole::Remap);
    return WeldVertices(m_vertices, normals, !ignore_normals, remap);
}

// Replaces the vertices by the welded positions. The corners must already index positions, because
// a merge renumbers them through remap.
bool PolygonMesh::AssignWeldedVertices(std::span<const Float3> positions, std::span<const Float3> key_normals,
                                       std::vector<std::uint32_t>& remap)
{
    if (positions.size() > kMaxVertexCount || (!key_normals.empty() && key_normals.size() != positions.size()))
    {
        return false;
    }
    // The sizes were checked above, so false here means that every key is distinct. remap is then
    // the identity, and the plain copies below fit the corners as they are.
    if (WeldVertices(positions, key_normals, true, remap))
    {
        if (key_normals.empty())
        {
            // A weld without normals leaves the old ones in place, and those belong to the
            // vertices just replaced.
            m_vertex_normals.clear();
        }
        return true;
    }
    m_vertices.assign(positions.begin(), positions.end());
    m_vertex_normals.assign(key_normals.begin(), key_normals.end());
    return true;
}

// Returns true only when something merged. Otherwise the mesh is untouched, though remap has been
// resized. For x values 1, 5, 1 with equal y and z, remap is {1, 0, 1}, the vertices become 5, 1
// and a face {0, 1, 2} becomes {1, 0, 1}; faces that collapse this way are kept.
bool PolygonMesh::WeldVertices(std::span<const Float3> positions, std::span<const Float3> normals, bool normals_in_key,
                               std::vector<std::uint32_t>& remap)
{
    const std::size_t vertex_count = positions.size();
    remap.resize(vertex_count);
    std::size_t unique_count = 0;
    if (!GenerateWeldRemap(remap, unique_count, positions, normals_in_key ? normals : std::span<const Float3>(),
                           m_workspace) ||
        unique_count == vertex_count)
    {
        return false;
    }
    // The welded arrays are built in scratch: the positions and normals may be the mesh's own.
    const std::span<Float3> vertices = m_workspace.Vectors(MeshWorkspace::VectorRole::WeldedPositions, unique_count);
    for (std::size_t v = 0; v < vertex_count; ++v)
    {
        // Vertices sharing an index have equal positions, so it hardly matters that the last one
        // written stays; they can differ only in the sign of a zero.
        vertices[remap[v]] = positions[v];
    }
    if (!normals.empty())
    {
        const std::span<Float3> welded_normals =
            m_workspace.Vectors(MeshWorkspace::VectorRole::WeldedNormals, unique_count);
        // The scratch room still holds values from earlier use, which would otherwise enter the
        // sums.
        std::fill(welded_normals.begin(), welded_normals.end(), Float3{});
        for (std::size_t v = 0; v < vertex_count; ++v)
        {
            Float3& normal = welded_normals[remap[v]];
            const Float3& source = normals[v];
            if (normals_in_key)
            {
                // Merged vertices have equal normals when these are part of the key, so one of
                // them stands for all and keeps its length.
                normal = source;
            }
            else
            {
                // Merged vertices may have different normals here, so they are summed: (1, 0, 0)
                // and (0, 1, 0) give (1, 1, 0), which is unitized after the loop.
                normal.x += source.x;
                normal.y += source.y;
                normal.z += source.z;
            }
        }
        if (!normals_in_key)
        {
            UnitizeVectors(welded_normals);
        }
        m_vertex_normals.assign(welded_normals.begin(), welded_normals.end());
    }
    m_vertices.assign(vertices.begin(), vertices.end());
    // Corners naming no vertex stay as they are: they lay past the old count, so they lie past the new one too.
    for (std::uint32_t& corner : m_corners)
    {
        if (corner < vertex_count)
        {
            corner = remap[corner];
        }
    }
    return true;
}

bool PolygonMesh::SplitVerticesByAngle(double angle, std::vector<std::uint32_t>& copy_sources)
{
    // The face normals are overwritten with those made for splitting, and stay so even when the
    // split fails.
    m_face_normals.resize(FaceCount());
    Mesh::ComputeSplitFaceNormals(m_face_normals, m_vertices,
                                  Mesh::FlatFaces<const std::uint32_t>(m_corners, m_face_offsets));
    const std::size_t vertex_count = m_vertices.size();
    if (!Mesh::SplitVerticesByAngle(copy_sources, m_corners, m_face_offsets, m_face_normals, vertex_count, angle,
                                    m_workspace))
    {
        copy_sources.clear();
        return false;
    }
    const std::size_t made = copy_sources.size();
    // Taken before the vertices grow, since the counts would no longer match afterwards.
    const bool has_normals = HasVertexNormals();
    m_vertices.reserve(vertex_count + made);
    for (const std::uint32_t source : copy_sources)
    {
        // Copy i becomes vertex vertex_count + i, so the order of copy_sources has to be kept.
        m_vertices.push_back(m_vertices[source]);
    }
    if (has_normals)
    {
        // The copies get zero normals, which keeps one normal per vertex; existing normals are not
        // changed.
        m_vertex_normals.resize(vertex_count + made, Float3{});
    }
    return true;
}

bool PolygonMesh::ComputeConnectedPieces(std::vector<std::uint32_t>& piece_of_face, std::size_t& piece_count) const
{
    piece_of_face.resize(FaceCount());
    piece_count = 0;
    if (!Mesh::ComputeConnectedPieces(piece_of_face, piece_count, m_vertices.size(), m_corners, m_face_offsets,
                                      m_workspace))
    {
        piece_of_face.clear();
        return false;
    }
    return true;
}

} // namespace Morvek::Mesh
