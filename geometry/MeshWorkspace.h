#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace Morvek::Mesh
{

// Scratch arrays that the mesh operations reuse from call to call for as long as their owner keeps the workspace,
// whose memory goes with it. Each keeps the largest size it was grown to, so an operation repeated on a large mesh
// writes into memory it has touched before instead of paying for fresh pages every time; and room is handed out
// without being cleared, so a first call touches only the entries it writes.
// The contents are scratch: every operation taking a workspace may overwrite any buffer, so no span given to such
// an operation may point into one, and a copy of a workspace starts empty.
class MORVEK_EXPORT MeshWorkspace
{
public:
    enum class IndexRole : std::size_t
    {
        WeldTable,
        WeldVertices,
        WeldRepresentatives,
        SortWords,
        SortBuckets,
        VertexClasses,
        SplitNextCopies,
        SplitLastCopies,
        SplitCellSlots,
        SplitCellSpareSlots,
        SplitCellNumbers,
        SplitCellLinks,
        SplitChainLengths,
        PieceParents,
        PieceSizes,
        PieceOfRoot,
        Count,
    };

    enum class VectorRole : std::size_t
    {
        NormalSums,
        WeldedPositions,
        WeldedNormals,
        SplitOwnerNormals,
        Count,
    };

    // Buffers that grow entry by entry.
    enum class IndexListRole : std::size_t
    {
        FaceCorners,
        Remap,
        SplitNextCopies,
        Count,
    };

    enum class VectorListRole : std::size_t
    {
        SplitOwnerNormals,
        Count,
    };

    MeshWorkspace() = default;
    MeshWorkspace(const MeshWorkspace&) {}
    MeshWorkspace& operator=(const MeshWorkspace&) { return *this; }
    MeshWorkspace(MeshWorkspace&&) noexcept = default;
    MeshWorkspace& operator=(MeshWorkspace&&) noexcept = default;
    ~MeshWorkspace() = default;

    // Room for count entries, as earlier use left them (anything, the first time).
    std::span<std::uint32_t> Indices(IndexRole role, std::size_t count)
    {
        return m_indices[static_cast<std::size_t>(role)].Room(count);
    }
    std::span<Float3> Vectors(VectorRole role, std::size_t count)
    {
        return m_vectors[static_cast<std::size_t>(role)].Room(count);
    }
    std::vector<std::uint32_t>& IndexList(IndexListRole role) { return m_indexLists[static_cast<std::size_t>(role)]; }
    std::vector<Float3>& VectorList(VectorListRole role) { return m_vectorLists[static_cast<std::size_t>(role)]; }

private:
    // Storage of entries that are not constructed: the element types are plain values, whose lifetimes begin with
    // the allocation.
    template <class T> class Buffer
    {
    public:
        Buffer() = default;
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        Buffer(Buffer&& other) noexcept
            : m_entries(std::exchange(other.m_entries, nullptr)), m_capacity(other.m_capacity)
        {
            other.m_capacity = 0;
        }
        Buffer& operator=(Buffer&& other) noexcept
        {
            std::swap(m_entries, other.m_entries);
            std::swap(m_capacity, other.m_capacity);
            return *this;
        }
        ~Buffer() { Free(); }

        std::span<T> Room(std::size_t count)
        {
            if (m_capacity < count)
            {
                Free();
                m_entries = std::allocator<T>().allocate(count);
                m_capacity = count;
            }
            return {m_entries, count};
        }

    private:
        void Free()
        {
            if (m_entries != nullptr)
            {
                std::allocator<T>().deallocate(m_entries, m_capacity);
                m_entries = nullptr;
                m_capacity = 0;
            }
        }

        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        T* m_entries = nullptr;
        std::size_t m_capacity = 0;
    };

    std::array<Buffer<std::uint32_t>, static_cast<std::size_t>(IndexRole::Count)> m_indices;
    std::array<Buffer<Float3>, static_cast<std::size_t>(VectorRole::Count)> m_vectors;
    std::array<std::vector<std::uint32_t>, static_cast<std::size_t>(IndexListRole::Count)> m_indexLists;
    std::array<std::vector<Float3>, static_cast<std::size_t>(VectorListRole::Count)> m_vectorLists;
};

} // namespace Morvek::Mesh
