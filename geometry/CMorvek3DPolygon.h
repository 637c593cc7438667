#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>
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
// A polygon of up to four slots whose material slots fit 16 bits holds everything in its own 24 bytes; any other
// keeps its count and material slots in a heap record of its own, with its slots in a vector there. Addresses of
// slots (At, Corners) stay valid until the slots or material slots change.
class MORVEK_EXPORT CMorvek3DPolygon
{
public:
    // Three zero slots, count 0.
    explicit CMorvek3DPolygon(bool double_face = false, int front = 0, int back = 0);
    // Slots a, b, c; count 3.
    CMorvek3DPolygon(int a, int b, int c, bool double_face, int front, int back);
    // Exactly count slots copied from corners; a count of 0 or less gives no slot and count 0.
    CMorvek3DPolygon(const int* corners, int count, bool double_face, int front, int back);
    CMorvek3DPolygon(const CMorvek3DPolygon& other);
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
        return IsSpilled() ? std::span<const std::uint32_t>(m_spill->corners) : std::span(m_inline, m_slotCount);
    }
    std::span<std::uint32_t> Corners()
    {
        return IsSpilled() ? std::span<std::uint32_t>(m_spill->corners) : std::span(m_inline, m_slotCount);
    }
    // The corner count, as archived.
    unsigned CornerCount() const { return IsSpilled() ? m_spill->count : m_count; }

    bool IsDoubleFace() const { return m_doubleFace; }
    void SetDoubleFace(bool double_face) { m_doubleFace = double_face; }
    int FrontMaterialSlot() const { return IsSpilled() ? m_spill->front : m_frontSlot; }
    void SetFrontMaterialSlot(int slot);
    int BackMaterialSlot() const { return IsSpilled() ? m_spill->back : m_backSlot; }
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
    static constexpr std::uint8_t kSpilled = 0xff;

    bool IsSpilled() const { return m_slotCount == kSpilled; }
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

    union
    {
        std::uint32_t m_inline[kInlineSlotCapacity];
        Spill* m_spill;
    };
    std::int16_t m_frontSlot;
    std::int16_t m_backSlot;
    // The inline slots and corner count; kSpilled when both live in the heap record.
    std::uint8_t m_slotCount;
    std::uint8_t m_count;
    bool m_doubleFace;
};

} // namespace Morvek
