#pragma once

#include "geometry/Float3.h"
#include "geometry/MeshFaces.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Morvek::Mesh
{

class MeshWorkspace;

// Entries of the split by angle (vertices and their copies, numbered as SplitCorners numbers them) filed by the
// vertex they stand for and by a cell of their owner's normal, for the thresholds of the split's test so close to 1
// that no two normals farther apart than half a cell's side pass it. A face then tries the entries in the eight
// cells around its normal, and not every copy of the vertex: at such angles hardly any two normals pass, so each
// face of a fan would otherwise try the copy every face before it made.
//
// Why the entries tried are all that can pass. Cells serve a threshold t >= 1 - 2^-21 (angles below about 0.056
// degrees) and file the normals whose squared length, taken in double, is within 2^-21 of 1: every normal that
// UnitizeVector makes of a nonzero finite vector, as rounding each component once to float moves the squared length
// by about 2^-23 at most.
// Other normals that can pass are stray: filed apart under their vertex, and tried by every face. For two filed
// normals a and b, |a|^2 and |b|^2 are below 1 + l with l = 2^-21 + 2^-51 (the double sum rounds twice), and the
// float dot product s, summed in any order and in any precision at least float's, is within g |a| |b| + 2^-140 of
// a.b, with g = 3u / (1 - 3u) < 2^-22 for u = 2^-24 (the last term bounds underflow). So s >= t gives
//   |a - b|^2 = |a|^2 + |b|^2 - 2 a.b < 2 (1 + l) - 2 (1 - 2^-21 - 2^-22 (1 + l) - 2^-140) < 2^-18,
// and every component of b is within 2^-9 of a's: half the side of a cell, 2^-8, so b's cell along each axis is one
// of the two nearest to a's component (LowestCellAround).
//
// An entry whose owner's normal equals that of an entry of its vertex filed before is left out: the dot products of
// equal normals are equal (a zero's sign changes at most that of a zero sum, which passes alike), so the earlier
// entry passes whenever it would, and comes first. A fan of faces sharing one normal then fills one cell once.
//
// The table of cells starts small and doubles when half full, moving only the cells' heads: each cell's entries
// stay linked through the entries' own links.
class SplitCopyCells
{
public:
    // Whether cells serve the split's threshold.
    static bool Serve(double threshold) { return threshold >= kLowestThreshold; }

    // Whether the normal is filed in the cell of its direction, not as stray.
    static bool IsNearUnit(const Float3& normal);

    // Empty cells for the entries whose owners' normals are kept by the caller, the originals' in vertex_normals and
    // the copies' after them in copy_normals, each written before its entry is filed; at most corner_count copies
    // are made. Their room comes from the workspace.
    SplitCopyCells(MeshWorkspace& workspace, std::span<const Float3> vertex_normals,
                   const std::vector<Float3>& copy_normals, std::size_t corner_count);

    // Files entry, standing for vertex v, under its owner's normal, which can pass the split's test. False, leaving
    // it out, when an entry of v filed before has an equal normal.
    bool File(std::uint32_t entry, std::uint32_t v);

    // Calls visit(entry) for every entry of vertex v that a face of this near-unit normal can take: those filed in
    // the cells around the normal and the stray ones, in no particular order.
    template <class Visit> void VisitCandidates(std::uint32_t v, const Float3& normal, Visit visit) const
    {
        const std::uint32_t lowest = LowestCellAround(normal);
        for (std::uint32_t dz = 0; dz < 2; ++dz)
        {
            for (std::uint32_t dy = 0; dy < 2; ++dy)
            {
                for (std::uint32_t dx = 0; dx < 2; ++dx)
                {
                    VisitCell(v, lowest + dx + (dy << kAxisBits) + (dz << (2 * kAxisBits)), visit);
                }
            }
        }
        if (m_has_stray)
        {
            VisitCell(v, kStrayCell, visit);
        }
    }

private:
    static constexpr double kLowestThreshold = 1.0 - 0x1p-21;
    // Cells are 2^-8 on a side, numbered along each axis from floor(component * 256) + kAxisBias in kAxisBits bits.
    static constexpr double kCellsPerUnit = 256.0;
    static constexpr std::uint32_t kAxisBits = 10;
    static constexpr int kAxisBias = 512;
    // Beyond every packed cell, whose numbers keep to 3 * kAxisBits bits.
    static constexpr std::uint32_t kStrayCell = 0xffffffffu;

    // The cell numbers axis(component * kCellsPerUnit) of a near-unit normal's components, packed.
    template <class Axis> static std::uint32_t Pack(const Float3& normal, Axis axis)
    {
        const auto number = [axis](float component)
        { return std::uint32_t(axis(double(component) * kCellsPerUnit) + kAxisBias); };
        return number(normal.x) | number(normal.y) << kAxisBits | number(normal.z) << (2 * kAxisBits);
    }
    // The cell of a near-unit normal, packed.
    static std::uint32_t CellOf(const Float3& normal);
    // The lowest of the eight cells around a near-unit normal, packed; the others add one along some axes.
    static std::uint32_t LowestCellAround(const Float3& normal);

    // The slot of (v, cell) in the table: the one holding them, or the empty one where they would go.
    std::size_t SlotOf(std::uint32_t v, std::uint32_t cell) const;
    // A table of slot_count slots, in the room of the two that the current one does not use, holding the current
    // one's cells.
    void Resize(std::size_t slot_count);
    const Float3& OwnerNormal(std::uint32_t entry) const
    {
        return entry < m_vertex_normals.size() ? m_vertex_normals[entry]
                                               : m_copy_normals[entry - m_vertex_normals.size()];
    }

    template <class Visit> void VisitCell(std::uint32_t v, std::uint32_t cell, Visit& visit) const
    {
        for (std::uint32_t entry = m_slots[2 * SlotOf(v, cell) + 1]; entry != kNoVertex; entry = m_links[entry])
        {
            visit(entry);
        }
    }

    MeshWorkspace& m_workspace;
    std::span<const Float3> m_vertex_normals;
    const std::vector<Float3>& m_copy_normals;
    // Per entry: the cell it is filed in, and the entry filed there before it.
    std::span<std::uint32_t> m_cells;
    std::span<std::uint32_t> m_links;
    // Pairs (vertex, newest entry of the cell), open addressing; an empty slot's entry is kNoVertex.
    std::span<std::uint32_t> m_slots;
    bool m_slots_in_spare = false;
    std::size_t m_cell_count = 0;
    std::size_t m_mask = 0;
    int m_shift = 0;
    bool m_has_stray = false;
};

} // namespace Morvek::Mesh
