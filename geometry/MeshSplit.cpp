#include "geometry/MeshSplit.h"

#include "geometry/MeshFaces.h"
#include "geometry/MeshWorkspace.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Mesh
{

namespace
{

constexpr std::uint32_t kNoFace = 0xffffffffu;

float Dot(const Float3& a, const Float3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool HasNaN(const Float3& value)
{
    return value.x != value.x || value.y != value.y || value.z != value.z;
}

} // namespace

bool SplitVerticesByAngle(std::vector<std::uint32_t>& copy_sources, std::span<std::uint32_t> corners,
                          std::span<const std::uint32_t> face_offsets, std::span<const Float3> face_normals,
                          std::size_t vertex_count, double angle, MeshWorkspace& workspace)
{
    const std::size_t face_count = FaceCount(face_offsets);
    if (!AreFaceOffsetsValid(face_offsets, corners.size()) || face_normals.size() < face_count ||
        vertex_count > kMaxVertexCount || corners.size() > kMaxVertexCount - vertex_count)
    {
        return false;
    }
    const double threshold = std::cos(angle) + 1e-9;
    // Whether dot(any face normal, normal) >= threshold can hold: not with NaN anywhere, and not for a zero normal,
    // whose dot product is 0, while the threshold is above 0.
    const auto can_match = [threshold](const Float3& normal)
    { return threshold == threshold && !HasNaN(normal) && (threshold <= 0.0 || !(normal == Float3{})); };
    // owner: the face that first took a vertex. A vertex's chain runs through the copies standing for it whose
    // owner's normal can match, in order of creation: chains[v] is its first entry and chains[vertex_count + v] its
    // last, and next_copy links the entries. Entries of new vertices are appended as they are made.
    std::vector<std::uint32_t>& owner = workspace.Indices(MeshWorkspace::IndexRole::SplitOwners);
    std::vector<std::uint32_t>& next_copy = workspace.Indices(MeshWorkspace::IndexRole::SplitNextCopies);
    std::vector<std::uint32_t>& chains = workspace.Indices(MeshWorkspace::IndexRole::SplitChains);
    owner.assign(vertex_count, kNoFace);
    next_copy.assign(vertex_count, kNoVertex);
    chains.assign(2 * vertex_count, kNoVertex);
    copy_sources.clear();
    const auto join_chain = [&](std::uint32_t v, std::uint32_t copy)
    {
        std::uint32_t& last = chains[vertex_count + v];
        (last == kNoVertex ? chains[v] : next_copy[last]) = copy;
        last = copy;
    };
    for (std::size_t f = 0; f < face_count; ++f)
    {
        const std::span<std::uint32_t> face_corners =
            corners.subspan(face_offsets[f], face_offsets[f + 1] - face_offsets[f]);
        if (!IsValidFace(face_corners, vertex_count))
        {
            continue;
        }
        const Float3& normal = face_normals[f];
        const bool matches = can_match(normal);
        for (std::uint32_t& corner : face_corners)
        {
            const std::uint32_t v = corner;
            if (owner[v] == kNoFace)
            {
                owner[v] = std::uint32_t(f);
                if (matches)
                {
                    join_chain(v, v);
                }
                continue;
            }
            std::uint32_t taken = kNoVertex;
            for (std::uint32_t copy = matches ? chains[v] : kNoVertex; copy != kNoVertex; copy = next_copy[copy])
            {
                if (double(Dot(normal, face_normals[owner[copy]])) >= threshold)
                {
                    taken = copy;
                    break;
                }
            }
            if (taken == kNoVertex)
            {
                taken = std::uint32_t(vertex_count + copy_sources.size());
                copy_sources.push_back(v);
                owner.push_back(std::uint32_t(f));
                next_copy.push_back(kNoVertex);
                if (matches)
                {
                    join_chain(v, taken);
                }
            }
            corner = taken;
        }
    }
    return true;
}

} // namespace Morvek::Mesh
