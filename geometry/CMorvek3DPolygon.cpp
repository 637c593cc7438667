/*
 * Moves a polygon between two layouts: fields packed into the object itself, and a heap record
 * whose address overwrites the same words. Corner and material edits go through a few private
 * helpers, which call SpillOut before a value that would not fit and TakeInlineWhenItFits after a
 * change that may make it fit again. So a polygon has a heap record exactly when it has more than
 * four slots or a material slot outside the 12-bit range. The archive code rebuilds a polygon with
 * the same helpers, apart from a direct path for small ones. Slots and corner count are separate
 * quantities, so each operation updates both.
 */
#include "geometry/CMorvek3DPolygon.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekArchiveBase.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <algorithm>
#include <vector>

namespace Morvek
{

namespace
{

constexpr std::size_t kMinimumSlotCount = 3;
constexpr std::uint32_t kLargestReadableCount = 0x7fffffffu;

// The material slots a polygon keeps in its own 12 bits each.
constexpr std::int32_t kLowestInlineMaterialSlot = -2048;
constexpr std::int32_t kHighestInlineMaterialSlot = 2047;

// The signed 12-bit fields would not keep a value outside this range: 2048 would come back as
// -2048.
bool FitsInline(std::int32_t material_slot)
{
    return material_slot >= kLowestInlineMaterialSlot && material_slot <= kHighestInlineMaterialSlot;
}

} // namespace

// A triangle soup of a million faces is 20 MB of polygons: every byte here is a megabyte there.
static_assert(sizeof(CMorvek3DPolygon) <= 20);

CMorvek3DPolygon::CMorvek3DPolygon(bool double_face, int front, int back)
    : m_inline{0, 0, 0, 0}, m_frontSlot(0), m_backSlot(0), m_slotCount(kMinimumSlotCount), m_count(0),
      m_doubleFace(double_face)
{
    SetMaterialSlots(front, back);
}

CMorvek3DPolygon::CMorvek3DPolygon(int a, int b, int c, bool double_face, int front, int back)
    : m_inline{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c), 0},
      m_frontSlot(0), m_backSlot(0), m_slotCount(3), m_count(3), m_doubleFace(double_face)
{
    SetMaterialSlots(front, back);
}

CMorvek3DPolygon::CMorvek3DPolygon(const int* corners, int count, bool double_face, int front, int back)
    : m_inline{0, 0, 0, 0}, m_frontSlot(0), m_backSlot(0), m_slotCount(0), m_count(0), m_doubleFace(double_face)
{
    SetMaterialSlots(front, back);
    if (corners == nullptr || count <= 0)
    {
        return;
    }
    for (int k = 0; k < count; ++k)
    {
        // The fifth corner moves the slots to the heap while the count is still 0. The real count
        // is set after the loop, when a value too large for the 3-bit field already has the record
        // to go to.
        AppendSlot(static_cast<std::uint32_t>(corners[k]));
    }
    SetCornerCount(static_cast<std::uint32_t>(count));
}

void CMorvek3DPolygon::CopySpillRecordOf(const CMorvek3DPolygon& other)
{
    // Needs a spilled source. Only the address is set here, because the copy constructor has
    // already taken the spilled mark over with the slot count.
    SetSpillRecord(new Spill(*other.SpillRecord()));
}

// Delegating to the default constructor first matters: the move assignment calls Clear, which
// reads the slot count to decide whether there is a record to delete.
CMorvek3DPolygon::CMorvek3DPolygon(CMorvek3DPolygon&& other) noexcept : CMorvek3DPolygon()
{
    *this = std::move(other);
}

CMorvek3DPolygon& CMorvek3DPolygon::operator=(const CMorvek3DPolygon& other)
{
    if (this == &other)
    {
        return *this;
    }
    // The copy is built in a temporary and then moved in, so a failed allocation leaves this
    // polygon as it was.
    if (other.IsSpilled())
    {
        *this = CMorvek3DPolygon(other);
        return *this;
    }
    // A polygon without a heap record is its own 20 bytes: copying them is the whole copy.
    Clear();
    TakeFieldsOf(other);
    return *this;
}

CMorvek3DPolygon& CMorvek3DPolygon::operator=(CMorvek3DPolygon&& other) noexcept
{
    if (this == &other)
    {
        return *this;
    }
    // Releases the old record first, since taking the fields overwrites the only pointer to it.
    Clear();
    TakeFieldsOf(other);
    // The source is left an empty polygon: three zero slots, count 0.
    std::fill(other.m_inline, other.m_inline + kInlineSlotCapacity, 0u);
    other.m_frontSlot = 0;
    other.m_backSlot = 0;
    // This also drops the spilled mark, so the source's destructor does not delete the record that
    // now belongs to this polygon.
    other.m_slotCount = kMinimumSlotCount;
    other.m_count = 0;
    other.m_doubleFace = 0;
    return *this;
}

CMorvek3DPolygon::~CMorvek3DPolygon()
{
    Clear();
}

void CMorvek3DPolygon::AddCorner(int vertex)
{
    const auto corner = static_cast<std::uint32_t>(vertex);
    const std::span<std::uint32_t> slots = Corners();
    const std::uint32_t count = CornerCount();
    // A polygon made from a short array has fewer than three slots: it grows instead of writing past them.
    if (count < std::min(kMinimumSlotCount, slots.size()))
    {
        slots[count] = corner;
    }
    else
    {
        AppendSlot(corner);
    }
    // Uses the count read before the append. With four corners, the append moves everything to the
    // heap and this stores 5 in the record.
    SetCornerCount(count + 1);
}

void CMorvek3DPolygon::PopLastCorner()
{
    const std::size_t slot_count = Corners().size();
    const std::int64_t lowered = static_cast<std::int64_t>(CornerCount()) - 1;
    const bool refills = lowered < static_cast<std::int64_t>(kMinimumSlotCount);
    // The count is lowered before the slots shrink: shrinking may bring the polygon back inline, which takes the
    // count the heap record holds at that moment.
    SetCornerCount(refills ? static_cast<std::uint32_t>(kMinimumSlotCount) : static_cast<std::uint32_t>(lowered));
    if (slot_count > 0)
    {
        ResizeSlots(slot_count - 1);
    }
    if (refills)
    {
        ResizeSlots(kMinimumSlotCount);
    }
}

// Counts slots, not corners given: a default polygon returns 3 here while CornerCount returns 0.
int CMorvek3DPolygon::NumberOfCorners() const
{
    return static_cast<int>(Corners().size());
}

unsigned CMorvek3DPolygon::VertexIndex(unsigned i) const
{
    const std::span<const std::uint32_t> slots = Corners();
    return i < slots.size() ? slots[i] : 0;
}

// An address kept across a spill would point into words that now hold the record's address, so
// writing through it would corrupt the pointer.
unsigned* CMorvek3DPolygon::At(unsigned i)
{
    const std::span<std::uint32_t> slots = Corners();
    return i < slots.size() ? &slots[i] : nullptr;
}

void CMorvek3DPolygon::SetFrontMaterialSlot(int slot)
{
    // Both slots are passed together because the choice of layout depends on both. The other one
    // is read through its accessor, as it may be in the record.
    SetMaterialSlots(slot, BackMaterialSlot());
}

void CMorvek3DPolygon::SetBackMaterialSlot(int slot)
{
    SetMaterialSlots(FrontMaterialSlot(), slot);
}

bool CMorvek3DPolygon::IsForwordFace(CMorvekVerticiesTable* vertices, CMorvekVerticiesNormalsTable* normals) const
{
    const std::span<const std::uint32_t> slots = Corners();
    if (vertices == nullptr || normals == nullptr || slots.size() < kMinimumSlotCount)
    {
        return true;
    }
    // Each value is copied at once: single-precision tables hand out one shared scratch vertex.
    const CMorvek3DVertex normal = *normals->At(slots[0]);
    const CMorvek3DVertex p0 = *vertices->At(slots[0]);
    const CMorvek3DVertex p1 = *vertices->At(slots[1]);
    const CMorvek3DVertex p2 = *vertices->At(slots[2]);
    // With P0 (0,0,0), P1 (1,0,0) and P2 (1,1,0) the cross product is (0,0,1); a normal of (0,0,1)
    // gives 1, and (0,0,-1) gives -1.
    const double d = ((p1 - p0) ^ (p2 - p1)) * normal;
    // Written as a negation so that 0, from collinear corners, and NaN both count as forward.
    return !(d < 0.0);
}

bool CMorvek3DPolygon::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    const std::uint32_t count = CornerCount();
    // Negative material slots go out as their unsigned bit pattern, -1 as 4294967295, and the
    // casts in ReadFromArchive restore them.
    if (!archive->WriteBool(IsDoubleFace()) ||
        !archive->WriteUnsigned(static_cast<std::uint32_t>(FrontMaterialSlot())) ||
        !archive->WriteUnsigned(static_cast<std::uint32_t>(BackMaterialSlot())) || !archive->WriteUnsigned(count))
    {
        return false;
    }
    // The count may exceed the slots only in a polygon no operation builds; nothing is written past them.
    const std::span<const std::uint32_t> slots = Corners();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!archive->WriteUnsigned(i < slots.size() ? slots[i] : 0))
        {
            return false;
        }
    }
    return true;
}

bool CMorvek3DPolygon::ReadFromArchive(CMorvekArchiveBase* archive)
{
    bool double_face = false;
    std::uint32_t front = 0;
    std::uint32_t back = 0;
    std::uint32_t count = 0;
    // A failure among these four values leaves the polygon unchanged.
    if (!archive->ReadBool(double_face) || !archive->ReadUnsigned(front) || !archive->ReadUnsigned(back) ||
        !archive->ReadUnsigned(count))
    {
        return false;
    }
    SetDoubleFace(double_face);
    // A refused count still applies the flag and material slots just read; the corners stay as
    // they were.
    if (count > kLargestReadableCount)
    {
        SetMaterialSlots(static_cast<std::int32_t>(front), static_cast<std::int32_t>(back));
        return false;
    }
    // The count comes from the file: the slots grow with the corners actually delivered, and a short read keeps
    // the count of those. A polygon that fits inline, the common one, takes its fields straight.
    std::uint32_t read = 0;
    bool complete = true;
    if (!IsSpilled() && count <= kInlineSlotCapacity && FitsInline(static_cast<std::int32_t>(front)) &&
        FitsInline(static_cast<std::int32_t>(back)))
    {
        m_frontSlot = static_cast<std::int32_t>(front);
        m_backSlot = static_cast<std::int32_t>(back);
        std::uint32_t corners[kInlineSlotCapacity] = {};
        for (; read < count; ++read)
        {
            if (!archive->ReadUnsigned(corners[read]))
            {
                complete = false;
                break;
            }
        }
        std::copy(corners, corners + kInlineSlotCapacity, m_inline);
        // If the third of four corners fails to read, the polygon gets three slots, the last one
        // 0, and a count of 2.
        m_slotCount = static_cast<std::uint32_t>(std::max<std::size_t>(read, kMinimumSlotCount));
        m_count = read;
        return complete;
    }
    SetMaterialSlots(static_cast<std::int32_t>(front), static_cast<std::int32_t>(back));
    // Drops the old corners. If the new material slots fit, this also brings a spilled polygon
    // back inline before the appends start.
    ResizeSlots(0);
    for (; read < count; ++read)
    {
        std::uint32_t corner = 0;
        complete = archive->ReadUnsigned(corner);
        if (!complete)
        {
            break;
        }
        AppendSlot(corner);
    }
    SetCornerCount(read);
    ResizeSlots(std::max<std::size_t>(read, kMinimumSlotCount));
    return complete;
}

// Leaves the corner count alone; callers set it afterwards.
void CMorvek3DPolygon::AppendSlot(std::uint32_t corner)
{
    if (!IsSpilled() && m_slotCount < kInlineSlotCapacity)
    {
        m_inline[m_slotCount++] = corner;
        return;
    }
    SpillOut();
    SpillRecord()->corners.push_back(corner);
}

void CMorvek3DPolygon::ResizeSlots(std::size_t count)
{
    if (!IsSpilled() && count <= kInlineSlotCapacity)
    {
        // Zeroes only slots gained: going from 2 to 3 clears one word, while shrinking gives an
        // empty range. A word left over from a shrink is cleared when a later resize takes it in
        // again.
        std::fill(m_inline + std::min<std::size_t>(m_slotCount, count), m_inline + count, 0u);
        m_slotCount = static_cast<std::uint32_t>(count);
        return;
    }
    SpillOut();
    SpillRecord()->corners.resize(count, 0u);
    TakeInlineWhenItFits();
}

void CMorvek3DPolygon::SetCornerCount(std::uint32_t count)
{
    if (IsSpilled())
    {
        SpillRecord()->count = count;
    }
    else
    {
        // Inline, the count never exceeds the at most four slots.
        m_count = count;
    }
}

void CMorvek3DPolygon::SetMaterialSlots(std::int32_t front, std::int32_t back)
{
    if (!IsSpilled() && FitsInline(front) && FitsInline(back))
    {
        m_frontSlot = front;
        m_backSlot = back;
        return;
    }
    // Reached when a value does not fit or a record already exists. A polygon spilled only by a
    // front slot of 5000 returns inline once that becomes 10.
    SpillOut();
    Spill* spill = SpillRecord();
    spill->front = front;
    spill->back = back;
    TakeInlineWhenItFits();
}

void CMorvek3DPolygon::SpillOut()
{
    if (IsSpilled())
    {
        return;
    }
    // The record copies the slots before its address overwrites those words, and the slot count is
    // replaced last because the copy depends on it.
    auto* spill =
        new Spill{std::vector<std::uint32_t>(m_inline, m_inline + m_slotCount), m_count, m_frontSlot, m_backSlot};
    SetSpillRecord(spill);
    // Inline slot counts stop at 4, so 7 cannot be mistaken for one and still fits the 3-bit
    // field.
    m_slotCount = kSpilled;
}

void CMorvek3DPolygon::TakeInlineWhenItFits()
{
    if (!IsSpilled())
    {
        return;
    }
    // The pointer is held locally because the fill below erases the stored address; the record is
    // deleted only after its last field is read.
    Spill* spill = SpillRecord();
    if (spill->corners.size() > kInlineSlotCapacity || !FitsInline(spill->front) || !FitsInline(spill->back))
    {
        return;
    }
    std::fill(m_inline, m_inline + kInlineSlotCapacity, 0u);
    std::copy(spill->corners.begin(), spill->corners.end(), m_inline);
    m_slotCount = static_cast<std::uint32_t>(spill->corners.size());
    // The cap keeps the value within the 3-bit field.
    m_count = std::min<std::uint32_t>(spill->count, kInlineSlotCapacity);
    m_frontSlot = spill->front;
    m_backSlot = spill->back;
    delete spill;
}

// After this both polygons may name the same record, so the move assignment resets its source, and
// the copy assignment calls it only for a source without a record.
void CMorvek3DPolygon::TakeFieldsOf(const CMorvek3DPolygon& other)
{
    // The words hold the inline slots or the heap record's address alike.
    std::copy(other.m_inline, other.m_inline + kInlineSlotCapacity, m_inline);
    m_frontSlot = other.m_frontSlot;
    m_backSlot = other.m_backSlot;
    m_slotCount = other.m_slotCount;
    m_count = other.m_count;
    m_doubleFace = other.m_doubleFace;
}

void CMorvek3DPolygon::Clear()
{
    if (IsSpilled())
    {
        delete SpillRecord();
        // Without this reset, a second call, such as the one from the destructor, would delete the
        // record again.
        m_slotCount = 0;
    }
}

} // namespace Morvek
