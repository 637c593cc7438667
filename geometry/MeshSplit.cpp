#include "geometry/MeshSplit.h"

#include "geometry/MeshFaces.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Morvek::Mesh
{

namespace
{

constexpr std::uint32_t kNoFace = 0xffffffffu;

float Dot(const Float3& a, const Float3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

bool SplitVerticesByAngle(std::span<std::uint32_t> copy_sources, std::size_t& new_vertex_count,
                          std::span<std::uint32_t> corners, std::span<const std::uint32_t> face_offsets,
                          std::span<const Float3> face_normals, std::size_t vertex_count, double angle)
{
    const std::size_t face_count = FaceCount(face_offsets);
    if (!AreFaceOffsetsValid(face_offsets, corners.size()) || face_normals.size() < face_count ||
        copy_sources.size() < corners.size() || vertex_count > kMaxVertexCount ||
        corners.size() > kMaxVertexCount - vertex_count)
    {
        return false;
    }
    const double threshold = std::cos(angle) + 1e-9;
    const std::size_t capacity = vertex_count + corners.size();
    // owner: the face that first took a vertex; next_copy: the vertex's next copy, a chain from each original
    // vertex through its duplicates in order of creation. Entries of new vertices are set as they are made.
    auto owner = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
    auto next_copy = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
    std::fill(owner.get(), owner.get() + vertex_count, kNoFace);
    std::fill(next_copy.get(), next_copy.get() + vertex_count, kNoVertex);
    std::uint32_t made = 0;
    for (std::size_t f = 0; f < face_count; ++f)
    {
        const std::span<std::uint32_t> face_corners =
            corners.subspan(face_offsets[f], face_offsets[f + 1] - face_offsets[f]);
        if (!IsValidFace(face_corners, vertex_count))
        {
            continue;
        }
        const Float3& normal = face_normals[f];
        for (std::uint32_t& corner : face_corners)
        {
            const std::uint32_t v = corner;
            if (owner[v] == kNoFace)
            {
                owner[v] = std::uint32_t(f);
                continue;
            }
            std::uint32_t last = v;
            std::uint32_t taken = kNoVertex;
            for (std::uint32_t copy = v; copy != kNoVertex; copy = next_copy[copy])
            {
                if (double(Dot(normal, face_normals[owner[copy]])) >= threshold)
                {
                    taken = copy;
                    break;
                }
                last = copy;
            }
            if (taken == kNoVertex)
            {
                taken = std::uint32_t(vertex_count) + made;
                copy_sources[made++] = v;
                owner[taken] = std::uint32_t(f);
                next_copy[taken] = kNoVertex;
                next_copy[last] = taken;
            }
            corner = taken;
        }
    }
    new_vertex_count = made;
    return true;
}

} // namespace Morvek::Mesh
