#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvekPolygonsTable;

// The vertices below a vertex count that the slots of polygons name, one bit each: what bounding boxes, normal
// write-backs and unused-index listings look at instead of sorted index lists.
class MorvekUsedVertices
{
public:
    explicit MorvekUsedVertices(std::uint64_t vertex_count);

    // Adds every vertex a slot of a polygon of the table, from the first given on, names; slots naming no vertex
    // are skipped.
    void Mark(const CMorvekPolygonsTable& polygons, std::uint32_t first = 0);
    // The same for one polygon's slots, which the readers below see after the next Flush or marking of a table.
    // The bits of one word gather in a register while the slots stay within it, as the slots of neighbouring
    // polygons mostly do: or-ing each into memory would wait for the store before.
    void Mark(std::span<const std::uint32_t> corners)
    {
        for (const std::uint32_t corner : corners)
        {
            if (corner < m_vertexCount)
            {
                const std::size_t word = corner >> 6;
                if (word != m_pendingWord)
                {
                    Flush();
                    m_pendingWord = word;
                }
                m_pendingBits |= std::uint64_t{1} << (corner & 63);
            }
        }
    }
    void Flush()
    {
        if (m_pendingBits != 0)
        {
            m_words[m_pendingWord] |= m_pendingBits;
            m_pendingBits = 0;
        }
    }

    bool Contains(std::uint64_t vertex) const { return (m_words[vertex >> 6] >> (vertex & 63)) & 1u; }

    // Calls visit(vertex) for every used vertex in ascending order.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (std::size_t w = 0; w < m_words.size(); ++w)
        {
            for (std::uint64_t bits = m_words[w]; bits != 0; bits &= bits - 1)
            {
                visit(std::uint64_t(w) * 64 + std::uint64_t(std::countr_zero(bits)));
            }
        }
    }

    // Calls visit(vertex) for every vertex below the vertex count that no slot names, in ascending order.
    template <class Visit> void ForEachUnused(Visit visit) const
    {
        for (std::size_t w = 0; w < m_words.size(); ++w)
        {
            const std::uint64_t first = std::uint64_t(w) * 64;
            // The last word's bits past the vertex count stand for no vertex.
            const std::uint64_t in_range =
                m_vertexCount - first >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (m_vertexCount - first)) - 1;
            for (std::uint64_t bits = ~m_words[w] & in_range; bits != 0; bits &= bits - 1)
            {
                visit(first + std::uint64_t(std::countr_zero(bits)));
            }
        }
    }

private:
    std::vector<std::uint64_t> m_words;
    std::uint64_t m_vertexCount;
    // The marked bits not yet in m_words, all of this word.
    std::size_t m_pendingWord = 0;
    std::uint64_t m_pendingBits = 0;
};

} // namespace Morvek
