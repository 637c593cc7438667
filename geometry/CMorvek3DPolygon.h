#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekVerticiesNormalsTable;
class CMorvekVerticiesTable;

// One face: corner slots holding vertex indices (one index addresses the vertices, normals and texture
// coordinates), a double-face flag and front and back material slots. The corner count is the number of corners
// given so far and the number archived; a polygon made empty holds three zero slots and a count of 0, and
// AddCorner fills those slots first.
//
// A polygon of up to four slots whose material slots lie within -2048 to 2047 holds everything in its own 20 bytes;
// any other keeps its count and material slots in a heap record of its own, with its slots in a vector there.
// Addresses of slots (At, Corners) stay valid until the slots or material slots change.
class MORVEK_EXPORT CMorvek3DPolygon
{
public:
    // Three zero slots, count 0.
    explicit CMorvek3DPolygon(bool double_face = false, int front = 0, int back = 0);
    // Slots a, b, c; count 3.
    CMorvek3DPolygon(int a, int b, int c, bool double_face, int front, int back);
    // Exactly count slots copied from corners; a count of 0 or less gives no slot and count 0.
    CMorvek3DPolygon(const int* corners, int count, bool double_face, int front, int back);
    // Inline, as whole tables of polygons are copied: a polygon without a heap record is its own 20 bytes.
    CMorvek3DPolygon(const CMorvek3DPolygon& other)
        : m_inline{0, 0, 0, 0}, m_frontSlot(other.m_frontSlot), m_backSlot(other.m_backSlot),
          m_slotCount(other.m_slotCount), m_count(other.m_count), m_doubleFace(other.m_doubleFace)
    {
        if (other.IsSpilled())
        {
            CopySpillRecordOf(other);
        }
        else
        {
            std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
        }
    }
    CMorvek3DPolygon(CMorvek3DPolygon&& other) noexcept;
    CMorvek3DPolygon& operator=(const CMorvek3DPolygon& other);
    CMorvek3DPolygon& operator=(CMorvek3DPolygon&& other) noexcept;
    ~CMorvek3DPolygon();

    // Overwrites the next pre-made slot while the count is below three and such a slot exists, else appends; the
    // count rises by one.
    void AddCorner(int vertex);
    // Removes the last slot and lowers the count; a result below three becomes three corners, new slots 0.
    void PopLastCorner();
    // The number of slots.
    int NumberOfCorners() const;
    // Slot i; 0 past the slots.
    unsigned VertexIndex(unsigned i) const;
    // The address of slot i, so the caller can change the corner; null past the slots.
    unsigned* At(unsigned i);
    // All slots; the writable form lets a whole-table pass renumber corners in place.
    std::span<const std::uint32_t> Corners() const
    {
        return IsSpilled() ? std::span<const std::uint32_t>(SpillRecord()->corners)
                           : std::span<const std::uint32_t>(m_inline, m_slotCount);
    }
    std::span<std::uint32_t> Corners()
    {
        return IsSpilled() ? std::span<std::uint32_t>(SpillRecord()->corners)
                           : std::span<std::uint32_t>(m_inline, m_slotCount);
    }
    // The corner count, as archived.
    unsigned CornerCount() const { return IsSpilled() ? SpillRecord()->count : m_count; }

    bool IsDoubleFace() const { return m_doubleFace != 0; }
    void SetDoubleFace(bool double_face) { m_doubleFace = double_face ? 1 : 0; }
    int FrontMaterialSlot() const { return IsSpilled() ? SpillRecord()->front : m_frontSlot; }
    void SetFrontMaterialSlot(int slot);
    int BackMaterialSlot() const { return IsSpilled() ? SpillRecord()->back : m_backSlot; }
    void SetBackMaterialSlot(int slot);

    // True unless the first three corners wind against the normal stored at the first corner: false only when
    // ((P1 - P0) x (P2 - P1)) . N is below 0. True for a null table and for fewer than three slots.
    bool IsForwordFace(CMorvekVerticiesTable* vertices, CMorvekVerticiesNormalsTable* normals) const;

    // Double face, front slot, back slot, the count n, then n corners. Reading refuses a count of 2^31 or more;
    // the slots grow only with the corners actually read and are padded to three. False at the first archive
    // failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    bool ReadFromArchive(CMorvekArchiveBase* archive);

private:
    // Slots, count and material slots of a polygon that does not fit inline.
    struct Spill
    {
        std::vector<std::uint32_t> corners;
        std::uint32_t count = 0;
        std::int32_t front = 0;
        std::int32_t back = 0;
    };

    static constexpr std::uint8_t kInlineSlotCapacity = 4;
    static constexpr std::uint32_t kSpilled = 7;

    bool IsSpilled() const { return m_slotCount == kSpilled; }
    // The heap record of a spilled polygon, whose address takes the place of the inline slots.
    Spill* SpillRecord() const
    {
        Spill* spill = nullptr;
        std::memcpy(&spill, m_inline, sizeof(spill));
        return spill;
    }
    void SetSpillRecord(Spill* spill) { std::memcpy(m_inline, &spill, sizeof(spill)); }
    // Gives this a heap record of its own equal to other's.
    void CopySpillRecordOf(const CMorvek3DPolygon& other);
    // Appends one slot holding the corner.
    void AppendSlot(std::uint32_t corner);
    // Drops slots from the end or appends zero slots until there are count.
    void ResizeSlots(std::size_t count);
    void SetCornerCount(std::uint32_t count);
    void SetMaterialSlots(std::int32_t front, std::int32_t back);
    // Moves everything into the heap record, or back inline once it fits again.
    void SpillOut();
    void TakeInlineWhenItFits();
    // Takes over the slots (or the heap record itself) and every other field; this must hold no record.
    void TakeFieldsOf(const CMorvek3DPolygon& other);
    void Clear();

    // The inline slots, or the heap record's address. Words of 32 bits rather than a union with the pointer keep the
    // polygon's alignment at 4, so that it takes 20 bytes and no padding.
    std::uint32_t m_inline[kInlineSlotCapacity];
    std::int32_t m_frontSlot : 12;
    std::int32_t m_backSlot : 12;
    // The inline slots and corner count; kSpilled when both live in the heap record.
    std::uint32_t m_slotCount : 3;
    std::uint32_t m_count : 3;
    std::uint32_t m_doubleFace : 1;
};

} // namespace Morvek
