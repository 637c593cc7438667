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
class MORVEK_EXPORT CMorvek3DPolygon
{
public:
    // Three zero slots, count 0.
    explicit CMorvek3DPolygon(bool double_face = false, int front = 0, int back = 0);
    // Slots a, b, c; count 3.
    CMorvek3DPolygon(int a, int b, int c, bool double_face, int front, int back);
    // Exactly count slots copied from corners; a count of 0 or less gives no slot and count 0.
    CMorvek3DPolygon(const int* corners, int count, bool double_face, int front, int back);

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
    // All slots.
    std::span<const std::uint32_t> Corners() const { return m_corners; }
    // The corner count, as archived.
    unsigned CornerCount() const { return m_count; }

    bool IsDoubleFace() const { return m_doubleFace; }
    void SetDoubleFace(bool double_face) { m_doubleFace = double_face; }
    int FrontMaterialSlot() const { return m_frontSlot; }
    void SetFrontMaterialSlot(int slot) { m_frontSlot = slot; }
    int BackMaterialSlot() const { return m_backSlot; }
    void SetBackMaterialSlot(int slot) { m_backSlot = slot; }

    // True unless the first three corners wind against the normal stored at the first corner: false only when
    // ((P1 - P0) x (P2 - P1)) . N is below 0. True for a null table and for fewer than three slots.
    bool IsForwordFace(CMorvekVerticiesTable* vertices, CMorvekVerticiesNormalsTable* normals) const;

    // Double face, front slot, back slot, the count n, then n corners. Reading refuses a count of 2^31 or more;
    // the slots grow only with the corners actually read and are padded to three. False at the first archive
    // failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    bool ReadFromArchive(CMorvekArchiveBase* archive);

private:
    std::vector<std::uint32_t> m_corners;
    bool m_doubleFace;
    std::int32_t m_frontSlot;
    std::int32_t m_backSlot;
    std::uint32_t m_count;
};

} // namespace Morvek
