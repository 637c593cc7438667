#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Morvek::Mesh
{

// Scratch arrays that the mesh operations reuse from call to call. Each keeps the largest size it was grown to, so
// an operation repeated on a large mesh writes into memory it has touched before instead of paying for fresh pages
// every time. The contents are scratch: every operation taking a workspace may overwrite any buffer, so no span
// given to such an operation may point into one, and a copy of a workspace starts empty.
class MORVEK_EXPORT MeshWorkspace
{
public:
    enum class IndexRole : std::size_t
    {
        WeldTable,
        WeldVertices,
        WeldClasses,
        WeldRepresentatives,
        SortWords,
        SortBuckets,
        VertexClasses,
        WeldedCorners,
        SplitOwners,
        SplitNextCopies,
        SplitChains,
        PieceParents,
        PieceSizes,
        PieceOfRoot,
        Count,
    };

    enum class VectorRole : std::size_t
    {
        FaceNormals,
        NormalSums,
        WeldedPositions,
        WeldedNormals,
        Count,
    };

    MeshWorkspace() = default;
    MeshWorkspace(const MeshWorkspace&) {}
    MeshWorkspace& operator=(const MeshWorkspace&) { return *this; }
    MeshWorkspace(MeshWorkspace&&) noexcept = default;
    MeshWorkspace& operator=(MeshWorkspace&&) noexcept = default;
    ~MeshWorkspace() = default;

    std::vector<std::uint32_t>& Indices(IndexRole role) { return m_indices[static_cast<std::size_t>(role)]; }
    std::vector<Float3>& Vectors(VectorRole role) { return m_vectors[static_cast<std::size_t>(role)]; }

    // The first count entries of the buffer. A buffer shorter than that is grown first, its contents dropped
    // rather than moved; entries are otherwise as earlier use left them.
    template <class T> static std::span<T> Room(std::vector<T>& buffer, std::size_t count)
    {
        if (buffer.size() < count)
        {
            buffer.clear();
            buffer.resize(count);
        }
        return std::span<T>(buffer).first(count);
    }

private:
    std::array<std::vector<std::uint32_t>, static_cast<std::size_t>(IndexRole::Count)> m_indices;
    std::array<std::vector<Float3>, static_cast<std::size_t>(VectorRole::Count)> m_vectors;
};

} // namespace Morvek::Mesh
