#include "geometry/SplitCopyCells.h"

#include "geometry/MeshWorkspace.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Morvek::Mesh
{

namespace
{

// The first table's slots; a power of two, as the slot of a key takes the product's top bits.
constexpr std::size_t kFirstSlotCount = 64;

} // namespace

bool SplitCopyCells::IsNearUnit(const Float3& normal)
{
    // The squares of floats are exact in double; only the two additions round.
    const double x = normal.x;
    const double y = normal.y;
    const double z = normal.z;
    return std::abs(x * x + y * y + z * z - 1.0) <= 0x1p-21;
}

SplitCopyCells::SplitCopyCells(MeshWorkspace& workspace, std::span<const Float3> vertex_normals,
                               const std::vector<Float3>& copy_normals, std::size_t corner_count)
    : m_workspace(workspace), m_vertex_normals(vertex_normals), m_copy_normals(copy_normals),
      m_cells(workspace.Indices(MeshWorkspace::IndexRole::SplitCellNumbers, vertex_normals.size() + corner_count)),
      m_links(workspace.Indices(MeshWorkspace::IndexRole::SplitCellLinks, vertex_normals.size() + corner_count))
{
    Resize(kFirstSlotCount);
}

bool SplitCopyCells::File(std::uint32_t entry, std::uint32_t v)
{
    const Float3& normal = OwnerNormal(entry);
    const bool stray = !IsNearUnit(normal);
    const std::uint32_t cell = stray ? kStrayCell : CellOf(normal);
    std::size_t slot = SlotOf(v, cell);
    // An equal normal filed before is in this cell.
    for (std::uint32_t filed = m_slots[2 * slot + 1]; filed != kNoVertex; filed = m_links[filed])
    {
        if (OwnerNormal(filed) == normal)
        {
            return false;
        }
    }
    if (m_slots[2 * slot + 1] == kNoVertex)
    {
        // At most half the slots are taken, which keeps the probes few.
        if (2 * ++m_cell_count > m_mask + 1)
        {
            Resize(2 * (m_mask + 1));
            slot = SlotOf(v, cell);
        }
        m_slots[2 * slot] = v;
    }
    m_has_stray = m_has_stray || stray;
    m_links[entry] = m_slots[2 * slot + 1];
    m_slots[2 * slot + 1] = entry;
    m_cells[entry] = cell;
    return true;
}

std::uint32_t SplitCopyCells::CellOf(const Float3& normal)
{
    // Products by a power of two and their floors are exact, so a normal falls in the cell LowestCellAround counts.
    return Pack(normal, [](double scaled) { return int(std::floor(scaled)); });
}

std::uint32_t SplitCopyCells::LowestCellAround(const Float3& normal)
{
    // Scaled by the cells per unit, a component within 2^-9 of this one lies in (scaled - 1/2, scaled + 1/2): in
    // cell floor(scaled) and the one below when scaled lies in the lower half of its cell, or else the one above.
    return Pack(normal,
                [](double scaled)
                {
                    const double cell = std::floor(scaled);
                    return int(cell) - (scaled - cell < 0.5 ? 1 : 0);
                });
}

void SplitCopyCells::Resize(std::size_t slot_count)
{
    const std::span<const std::uint32_t> old = m_slots;
    m_slots_in_spare = !m_slots_in_spare;
    m_slots = m_workspace.Indices(m_slots_in_spare ? MeshWorkspace::IndexRole::SplitCellSpareSlots
                                                   : MeshWorkspace::IndexRole::SplitCellSlots,
                                  2 * slot_count);
    std::fill(m_slots.begin(), m_slots.end(), kNoVertex);
    m_mask = slot_count - 1;
    m_shift = 64 - std::countr_zero(slot_count);
    for (std::size_t k = 0; k < old.size(); k += 2)
    {
        if (old[k + 1] != kNoVertex)
        {
            const std::size_t slot = SlotOf(old[k], m_cells[old[k + 1]]);
            m_slots[2 * slot] = old[k];
            m_slots[2 * slot + 1] = old[k + 1];
        }
    }
}

std::size_t SplitCopyCells::SlotOf(std::uint32_t v, std::uint32_t cell) const
{
    const std::uint64_t key = std::uint64_t(v) << 32 | cell;
    std::size_t slot = std::size_t((key * 0x9e3779b97f4a7c15u) >> m_shift);
    for (;;)
    {
        const std::uint32_t newest = m_slots[2 * slot + 1];
        if (newest == kNoVertex || (m_slots[2 * slot] == v && m_cells[newest] == cell))
        {
            return slot;
        }
        slot = (slot + 1) & m_mask;
    }
}

} // namespace Morvek::Mesh
