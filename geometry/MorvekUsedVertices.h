#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvek3DPolygon;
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
    // The same for the slots of a run of polygons, in order, which the readers below see after the next Flush or
    // marking of a table.
    void Mark(std::span<const CMorvek3DPolygon> polygons);
    // The same for one polygon's slots.
    void Mark(std::span<const std::uint32_t> corners) { Gathering(*this).Mark(corners); }

    // Marks made by one pass, the bits of one word gathered in registers while the slots stay within it, as the
    // slots of neighbouring polygons mostly do: or-ing each into memory, or into the members, would wait for the
    // store before. A local of the pass, whose marks the readers see once it is gone and the marks are flushed.
    class Gathering
    {
    public:
        explicit Gathering(MorvekUsedVertices& used)
            : m_used(used), m_words(used.m_words.data()), m_vertexCount(used.m_vertexCount), m_word(used.m_pendingWord),
              m_bits(used.m_pendingBits)
        {
        }
        ~Gathering()
        {
            m_used.m_pendingWord = m_word;
            m_used.m_pendingBits = m_bits;
        }
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

        // Adds every vertex the slots name; slots naming no vertex are skipped.
        void Mark(std::span<const std::uint32_t> corners)
        {
            for (const std::uint32_t corner : corners)
            {
                if (corner < m_vertexCount)
                {
                    MarkInWord(corner >> 6, std::uint64_t{1} << (corner & 63));
                }
            }
        }
        // Adds the vertices of these bits of a word, which lies within the vertex count.
        void MarkInWord(std::size_t word, std::uint64_t bits)
        {
            if (word != m_word)
            {
                // With nothing pending this or-s no bits into a word that lies within the table.
                m_words[m_word] |= m_bits;
                m_word = word;
                m_bits = 0;
            }
            m_bits |= bits;
        }

    private:
        MorvekUsedVertices& m_used;
        std::uint64_t* m_words;
        std::uint64_t m_vertexCount;
        std::size_t m_word;
        std::uint64_t m_bits;
    };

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
