/*
 * Finds the pieces of a mesh joined through shared vertices and deals their faces into groups of
 * limited size. ComputeConnectedPieces unites the corners of each face in disjoint sets, numbers
 * the sets and gives each face the number of its set. AppendFaceGroups takes such numbers and
 * sorts the faces by them. The numbering must wait until every face is united, as a later face can
 * still merge two sets.
 */
#include "geometry/MeshConnectivity.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshWorkspace.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <utility>

namespace Morvek::Mesh
{

namespace
{

// Disjoint sets over vertices, union by size with path halving, in the workspace. A size of 0 marks a vertex no
// face uses yet.
class VertexSets
{
public:
    VertexSets(std::size_t vertex_count, MeshWorkspace& workspace)
        : m_parent(workspace.Indices(MeshWorkspace::IndexRole::PieceParents, vertex_count)),
          m_size(workspace.Indices(MeshWorkspace::IndexRole::PieceSizes, vertex_count))
    {
        std::iota(m_parent.begin(), m_parent.end(), 0u);
        std::fill(m_size.begin(), m_size.end(), 0u);
    }

    std::uint32_t Find(std::uint32_t v)
    {
        while (m_parent[v] != v)
        {
            // Each visited vertex is pointed at its grandparent, which shortens later walks: with
            // parents 3 to 2 to 1 to 0, Find(3) links 3 to 1, goes on to 1 and ends at 0.
            m_parent[v] = m_parent[m_parent[v]];
            v = m_parent[v];
        }
        return v;
    }

    void MarkUsed(std::uint32_t v)
    {
        // Only the first mark sets the size; setting a root back to 1 would lose the count of the
        // set below it.
        if (m_size[v] == 0)
        {
            m_size[v] = 1;
        }
    }

    bool IsUsed(std::uint32_t v) const { return m_size[v] != 0; }

    void Unite(std::uint32_t a, std::uint32_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
        {
            return;
        }
        // The smaller set goes under the larger, which keeps the trees shallow. Both vertices must
        // be marked first, as an unmarked one would add 0 to the size.
        if (m_size[a] < m_size[b])
        {
            std::swap(a, b);
        }
        m_parent[b] = a;
        m_size[a] += m_size[b];
    }

private:
    std::span<std::uint32_t> m_parent;
    std::span<std::uint32_t> m_size;
};

// The first corner of a face that names a vertex, or kNoVertex; faces of fewer than three corners have none.
std::uint32_t FirstVertex(std::span<const std::uint32_t> face_corners, std::size_t vertex_count)
{
    if (face_corners.size() < 3)
    {
        return kNoVertex;
    }
    for (const std::uint32_t corner : face_corners)
    {
        if (corner < vertex_count)
        {
            return corner;
        }
    }
    return kNoVertex;
}

} // namespace

bool ComputeConnectedPieces(std::span<std::uint32_t> piece_of_face, std::size_t& piece_count, std::size_t vertex_count,
                            std::span<const std::uint32_t> corners, std::span<const std::uint32_t> face_offsets,
                            MeshWorkspace& workspace)
{
    const std::size_t face_count = FaceCount(face_offsets);
    if (!AreFaceOffsetsValid(face_offsets, corners.size()) || piece_of_face.size() < face_count ||
        vertex_count > kMaxVertexCount)
    {
        return false;
    }
    VertexSets sets(vertex_count, workspace);
    for (std::size_t f = 0; f < face_count; ++f)
    {
        const std::span<const std::uint32_t> face_corners =
            corners.subspan(face_offsets[f], face_offsets[f + 1] - face_offsets[f]);
        const std::uint32_t first = FirstVertex(face_corners, vertex_count);
        if (first == kNoVertex)
        {
            continue;
        }
        sets.MarkUsed(first);
        for (const std::uint32_t corner : face_corners)
        {
            if (corner < vertex_count)
            {
                sets.MarkUsed(corner);
                // Uniting each corner with the first is enough to tie the whole face together.
                sets.Unite(first, corner);
            }
        }
    }
    // Numbering roots while walking vertices upwards puts pieces in order of their smallest vertex.
    const std::span<std::uint32_t> piece_of_root =
        workspace.Indices(MeshWorkspace::IndexRole::PieceOfRoot, vertex_count);
    std::fill(piece_of_root.begin(), piece_of_root.end(), kNoPiece);
    std::uint32_t count = 0;
    for (std::uint32_t v = 0; v < vertex_count; ++v)
    {
        if (sets.IsUsed(v))
        {
            // A reference, so that the number given at a set's smallest vertex is found by its
            // other vertices. Faces (4, 5, 6), (0, 1, 2), (2, 3, 7) give piece 0 to vertices 0 to
            // 3 and 7, and the faces get pieces 1, 0, 0.
            std::uint32_t& piece = piece_of_root[sets.Find(v)];
            if (piece == kNoPiece)
            {
                piece = count++;
            }
        }
    }
    for (std::size_t f = 0; f < face_count; ++f)
    {
        const std::uint32_t first =
            FirstVertex(corners.subspan(face_offsets[f], face_offsets[f + 1] - face_offsets[f]), vertex_count);
        piece_of_face[f] = first == kNoVertex ? kNoPiece : piece_of_root[sets.Find(first)];
    }
    piece_count = count;
    return true;
}

bool AppendFaceGroups(std::vector<std::vector<int>>& groups, std::span<const std::uint32_t> piece_of_face,
                      std::size_t piece_count, int max_faces)
{
    // Every piece has a face, so a larger piece count is a caller's mistake, refused before it sizes anything.
    if (piece_of_face.size() > std::size_t(INT_MAX) || piece_count > piece_of_face.size())
    {
        return false;
    }
    // A counting sort by piece keeps each piece's faces in ascending order.
    std::vector<std::size_t> piece_begin(piece_count + 1, 0);
    for (const std::uint32_t piece : piece_of_face)
    {
        // kNoPiece fails this test too, as piece_count is at most INT_MAX here. Counting one slot
        // up makes the sums below the start of each piece: pieces 1, 0, kNoPiece, 1 give counts 0,
        // 1, 2, sums 0, 1, 3 and the face order 1, 0, 3.
        if (piece < piece_count)
        {
            ++piece_begin[piece + 1];
        }
    }
    std::partial_sum(piece_begin.begin(), piece_begin.end(), piece_begin.begin());
    std::vector<int> faces_by_piece(piece_begin.back());
    // Write positions that advance, while piece_begin keeps the bounds the grouping needs.
    std::vector<std::size_t> fill = piece_begin;
    for (std::size_t f = 0; f < piece_of_face.size(); ++f)
    {
        const std::uint32_t piece = piece_of_face[f];
        if (piece < piece_count)
        {
            faces_by_piece[fill[piece]++] = int(f);
        }
    }
    // |INT_MIN| does not fit an int, so the limit is taken as unsigned.
    const std::size_t limit = max_faces < 0 ? std::size_t(-static_cast<long long>(max_faces)) : std::size_t(max_faces);
    for (std::size_t piece = 0; piece < piece_count; ++piece)
    {
        const std::size_t end = piece_begin[piece + 1];
        for (std::size_t begin = piece_begin[piece]; begin < end;)
        {
            // Limit 0 needs its own case, or begin would never advance. With max_faces -2, a piece
            // of five faces gives groups of 2, 2 and 1.
            const std::size_t group_end = limit == 0 ? end : std::min(end, begin + limit);
            groups.emplace_back(faces_by_piece.begin() + std::ptrdiff_t(begin),
                                faces_by_piece.begin() + std::ptrdiff_t(group_end));
            begin = group_end;
        }
    }
    return true;
}

} // namespace Morvek::Mesh
