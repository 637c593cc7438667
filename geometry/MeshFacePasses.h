#pragma once

#include "geometry/Float3.h"
#include "geometry/MeshFaces.h"
#include "geometry/MeshNormals.h"
#include "geometry/MeshWeld.h"
#include "geometry/MeshWorkspace.h"
#include "geometry/SplitCopyCells.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Passes over faces that take the faces from any source: a source has Count() faces and gives face f's corners as
// Corners(f), a span (writable for the split, which renumbers corners in place). The flat arrays of MeshFaces.h are
// one source (FlatFaces); a geometry's polygons table is another, so that the passes run straight over its polygons.
namespace Morvek::Mesh
{

// Writes FaceNormal of every face of the source into face_normals, which holds one entry per face.
template <class Faces>
void StoreFaceNormals(std::span<Float3> face_normals, std::span<const Float3> vertices, const Faces& faces)
{
    const std::size_t face_count = faces.Count();
    for (std::size_t f = 0; f < face_count; ++f)
    {
        face_normals[f] = FaceNormal(vertices, faces.Corners(f));
    }
}

// The face normals the split compares: every face's FaceNormal unitized once more, written into face_normals (one
// entry per face). The mesh layer's split and the geometry's both take them from here.
template <class Faces>
void ComputeSplitFaceNormals(std::span<Float3> face_normals, std::span<const Float3> vertices, const Faces& faces)
{
    StoreFaceNormals(face_normals, vertices, faces);
    // A pass of its own over the stored floats, not UnitizeVector(FaceNormal(...)): with both unitizations inlined
    // together, GCC 12's vectoriser (on from -O2) feeds the lanes it vectorises into the second one without their
    // rounding to float, which moved the last bits of face normals by build type.
    UnitizeVectors(face_normals.first(faces.Count()));
}

// The vertex normals of ComputeVertexNormals: vertex_normals (one entry per vertex) receives the unit float sum of
// normal_of(f) over every valid face f at its contributing corners, (0, 0, 1) where the sum is zero. normal_of is
// asked for valid faces only, in face order.
template <class Faces, class NormalOf>
void SumVertexNormals(std::span<Float3> vertex_normals, const Faces& faces, NormalOf normal_of)
{
    std::fill(vertex_normals.begin(), vertex_normals.end(), Float3{});
    const std::size_t face_count = faces.Count();
    for (std::size_t f = 0; f < face_count; ++f)
    {
        const std::span<const std::uint32_t> face_corners = faces.Corners(f);
        if (!IsValidFace(face_corners, vertex_normals.size()))
        {
            continue;
        }
        const Float3 normal = normal_of(f);
        const std::size_t contributing = ContributingCornerCount(face_corners);
        for (std::size_t k = 0; k < contributing; ++k)
        {
            Float3& sum = vertex_normals[face_corners[k]];
            sum.x += normal.x;
            sum.y += normal.y;
            sum.z += normal.z;
        }
    }
    for (Float3& sum : vertex_normals)
    {
        const Float3 unit = UnitizeVector(sum);
        sum = unit == Float3{} ? Float3{0.0f, 0.0f, 1.0f} : unit;
    }
}

// The split of SplitVerticesByAngle over a face source whose corners it renumbers in place; normal_of(f) gives face
// f's unit normal. corner_count bounds the corners of the faces, and the caller has checked that vertex_count plus
// corner_count stays within kMaxVertexCount.
//
// Each vertex and copy (an entry) keeps its owner's normal. The entries standing for a vertex v whose owner's normal
// can match form its chain, in order of creation, v itself first when its own owner's can: next links each entry to
// the next chain entry after it (from v also when v is not in the chain), and last[v] is the chain's last entry. A
// face tries the chain in order and takes the first entry that passes. The originals' entries are sized once; the
// copies' grow as copies are made: sized for a copy per corner, they made the split at 30 degrees of the
// million-triangle soup 8% slower, as the allocator maps blocks that large afresh for every split.
//
// At the thresholds SplitCopyCells serves, a chain that grows long is filed in cells, and every copy joining it
// after; a face whose normal is near unit length then tries the entries filed around its normal and takes the first
// in order of creation that passes, while other faces still walk the chain, which holds every entry they can take.
// A copy the cells leave out, as an entry before it has its normal, joins the chain neither: that entry comes first
// in every walk and passes whenever the copy would, so a fan of faces sharing one normal does not grow the chain.
template <class Faces, class NormalOf>
void SplitCorners(std::vector<std::uint32_t>& copy_sources, const Faces& faces, std::size_t vertex_count,
                  std::size_t corner_count, double angle, NormalOf normal_of, MeshWorkspace& workspace)
{
    constexpr std::uint32_t kUnowned = kNoVertex - 1;
    // The chain length from which a vertex's entries are looked for in cells: a face walks a shorter chain sooner
    // than it looks in eight cells of a table that every vertex would fill. Filing every entry from the first makes
    // the split of a flat fan of a million triangles at 0 degrees take 2.4 times as long, and BM_Morvek_SplitFlatFan0
    // at 40,000 triangles 1.4 times.
    constexpr std::uint32_t kLongChain = 16;
    const double threshold = std::cos(angle) + 1e-9;
    // Whether dot(any face normal, normal) >= threshold can hold: not with NaN anywhere, and not for a zero normal,
    // whose dot product is 0, while the threshold is above 0.
    const auto can_match = [threshold](const Float3& normal)
    {
        const bool has_nan = normal.x != normal.x || normal.y != normal.y || normal.z != normal.z;
        return threshold == threshold && !has_nan && (threshold <= 0.0 || !(normal == Float3{}));
    };
    // The one test of the split, the dot product in float, wherever a face tries an entry.
    const auto passes = [threshold](const Float3& a, const Float3& b)
    { return double(a.x * b.x + a.y * b.y + a.z * b.z) >= threshold; };
    const std::span<Float3> owner_normal =
        workspace.Vectors(MeshWorkspace::VectorRole::SplitOwnerNormals, vertex_count);
    const std::span<std::uint32_t> next = workspace.Indices(MeshWorkspace::IndexRole::SplitNextCopies, vertex_count);
    const std::span<std::uint32_t> last = workspace.Indices(MeshWorkspace::IndexRole::SplitLastCopies, vertex_count);
    std::vector<Float3>& copy_owner_normal = workspace.VectorList(MeshWorkspace::VectorListRole::SplitOwnerNormals);
    std::vector<std::uint32_t>& copy_next = workspace.IndexList(MeshWorkspace::IndexListRole::SplitNextCopies);
    std::fill(next.begin(), next.end(), kUnowned);
    std::fill(last.begin(), last.end(), kNoVertex);
    copy_owner_normal.clear();
    copy_next.clear();
    copy_sources.clear();
    const auto next_of = [&](std::uint32_t entry) -> std::uint32_t&
    { return entry < vertex_count ? next[entry] : copy_next[entry - vertex_count]; };
    const auto normal_of_owner = [&](std::uint32_t entry) -> const Float3&
    { return entry < vertex_count ? owner_normal[entry] : copy_owner_normal[entry - vertex_count]; };
    std::optional<SplitCopyCells> cells;
    std::span<std::uint32_t> chain_length;
    if (SplitCopyCells::Serve(threshold))
    {
        cells.emplace(workspace, owner_normal, copy_owner_normal, corner_count);
        chain_length = workspace.Indices(MeshWorkspace::IndexRole::SplitChainLengths, vertex_count);
        std::fill(chain_length.begin(), chain_length.end(), 0u);
    }
    const auto chain_start = [&](std::uint32_t v) { return can_match(owner_normal[v]) ? v : next[v]; };
    const auto in_cells = [&](std::uint32_t v) { return cells && chain_length[v] >= kLongChain; };
    // Counts an entry that joined v's chain, and files the chain once it is long.
    const auto count_in_chain = [&](std::uint32_t v)
    {
        if (cells && ++chain_length[v] == kLongChain)
        {
            for (std::uint32_t entry = chain_start(v); entry != kNoVertex; entry = next_of(entry))
            {
                cells->File(entry, v);
            }
        }
    };
    const std::size_t face_count = faces.Count();
    for (std::size_t f = 0; f < face_count; ++f)
    {
        const std::span<std::uint32_t> face_corners = faces.Corners(f);
        if (!IsValidFace(face_corners, vertex_count))
        {
            continue;
        }
        const Float3 normal = normal_of(f);
        const bool matches = can_match(normal);
        const bool near_unit = matches && cells && SplitCopyCells::IsNearUnit(normal);
        for (std::uint32_t& corner : face_corners)
        {
            const std::uint32_t v = corner;
            if (next[v] == kUnowned)
            {
                next[v] = kNoVertex;
                owner_normal[v] = normal;
                if (matches)
                {
                    last[v] = v;
                    count_in_chain(v);
                }
                continue;
            }
            std::uint32_t taken = kNoVertex;
            if (near_unit && in_cells(v))
            {
                cells->VisitCandidates(v, normal,
                                       [&](std::uint32_t entry)
                                       {
                                           if (entry < taken && passes(normal, normal_of_owner(entry)))
                                           {
                                               taken = entry;
                                           }
                                       });
            }
            else if (matches)
            {
                for (std::uint32_t entry = chain_start(v); entry != kNoVertex; entry = next_of(entry))
                {
                    if (passes(normal, normal_of_owner(entry)))
                    {
                        taken = entry;
                        break;
                    }
                }
            }
            if (taken == kNoVertex)
            {
                taken = std::uint32_t(vertex_count + copy_sources.size());
                copy_sources.push_back(v);
                copy_owner_normal.push_back(normal);
                copy_next.push_back(kNoVertex);
                if (matches && (!in_cells(v) || cells->File(taken, v)))
                {
                    next_of(last[v] == kNoVertex ? v : last[v]) = taken;
                    last[v] = taken;
                    count_in_chain(v);
                }
            }
            corner = taken;
        }
    }
}

// Smooth vertex normals welded straight from a face source's corners, without welded copies of the vertices: the
// vertices the corners name are welded by key (position, and key normal when key_normals is not empty, as
// PolygonMesh::AssignWeldedVertices welds), and each receives in vertex_normals the normal its welded vertex gets
// from ComputeVertexNormals then UnitizeVectors; the others keep their entry. vertex_normals holds one entry per
// position and may be key_normals. False, nothing written, for other counts or more than kMaxVertexCount positions.
template <class Faces>
bool ComputeWeldedVertexNormals(std::span<Float3> vertex_normals, std::span<const Float3> positions,
                                std::span<const Float3> key_normals, const Faces& faces, MeshWorkspace& workspace)
{
    const std::size_t vertex_count = positions.size();
    if (vertex_normals.size() != vertex_count || vertex_count > kMaxVertexCount)
    {
        return false;
    }
    const std::span<std::uint32_t> class_of_vertex =
        workspace.Indices(MeshWorkspace::IndexRole::VertexClasses, vertex_count);
    std::fill(class_of_vertex.begin(), class_of_vertex.end(), kNoVertex);
    const std::size_t face_count = faces.Count();
    for (std::size_t f = 0; f < face_count; ++f)
    {
        for (const std::uint32_t corner : faces.Corners(f))
        {
            if (corner < vertex_count)
            {
                class_of_vertex[corner] = 0;
            }
        }
    }
    std::size_t class_count = 0;
    if (!GenerateNamedWeldClasses(class_of_vertex, class_count, positions, key_normals, workspace))
    {
        return false;
    }
    // Welded vertices of one class share their position, so a face's normal comes from its corners as they are;
    // only the sums and the faces' validity follow the classes.
    std::vector<std::uint32_t>& welded = workspace.IndexList(MeshWorkspace::IndexListRole::FaceCorners);
    struct WeldedFaces
    {
        const Faces& faces;
        std::span<const std::uint32_t> class_of_vertex;
        std::vector<std::uint32_t>& welded;

        std::size_t Count() const { return faces.Count(); }
        std::span<const std::uint32_t> Corners(std::size_t f) const
        {
            const auto corners = faces.Corners(f);
            welded.resize(corners.size());
            for (std::size_t k = 0; k < corners.size(); ++k)
            {
                welded[k] = corners[k] < class_of_vertex.size() ? class_of_vertex[corners[k]] : kNoVertex;
            }
            return welded;
        }
    };
    const std::span<Float3> sums = workspace.Vectors(MeshWorkspace::VectorRole::NormalSums, class_count);
    SumVertexNormals(sums, WeldedFaces{faces, class_of_vertex, welded},
                     [&](std::size_t f) { return FaceNormal(positions, faces.Corners(f)); });
    UnitizeVectors(sums);
    for (std::size_t v = 0; v < vertex_count; ++v)
    {
        if (class_of_vertex[v] != kNoVertex)
        {
            vertex_normals[v] = sums[class_of_vertex[v]];
        }
    }
    return true;
}

} // namespace Morvek::Mesh
