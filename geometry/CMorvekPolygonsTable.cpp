#include "geometry/CMorvekPolygonsTable.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/LargeArrayAllocator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <span>
#include <utility>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekPolygonsTable, &CMorvekPolygonsTable::Create>
    kPolygonsTableKind(ENTITY_POLYGONS_TABLE, "CMorvekPolygonsTable");

// 4,096 indices: a box's or a part's table, marked in 512 bytes.
constexpr std::size_t kStackMarkWords = 64;

// Appends to out, ascending, the index of every bit set in the words, in one allocation.
void AppendMarked(std::span<const std::uint64_t> marks, std::vector<std::size_t>& out)
{
    std::size_t count = 0;
    for (const std::uint64_t word : marks)
    {
        count += static_cast<std::size_t>(std::popcount(word));
    }
    out.reserve(out.size() + count);
    for (std::size_t w = 0; w < marks.size(); ++w)
    {
        for (std::uint64_t word = marks[w]; word != 0; word &= word - 1)
        {
            out.push_back(64 * w + static_cast<std::size_t>(std::countr_zero(word)));
        }
    }
}

} // namespace

CMorvekPolygonsTable::CMorvekPolygonsTable() : m_size(0), m_triangulated(false) {}

CMorvekPolygonsTable::CMorvekPolygonsTable(const CMorvekPolygonsTable& other)
    : CMorvekEntity(other), m_size(0), m_triangulated(other.m_triangulated)
{
    CopyPolygonsFrom(other);
}

CMorvekPolygonsTable& CMorvekPolygonsTable::operator=(const CMorvekPolygonsTable& other)
{
    if (this != &other)
    {
        CMorvekEntity::operator=(other);
        Release();
        CopyPolygonsFrom(other);
        m_triangulated = other.m_triangulated;
    }
    return *this;
}

CMorvekPolygonsTable::~CMorvekPolygonsTable()
{
    Release();
}

CMorvekPolygonsTable* CMorvekPolygonsTable::Create(CMorvekDocument* document)
{
    auto table = std::unique_ptr<CMorvekPolygonsTable>(new CMorvekPolygonsTable());
    return table->Store(document) ? table.release() : nullptr;
}

enumEntityType CMorvekPolygonsTable::EntityType() const
{
    return ENTITY_POLYGONS_TABLE;
}

bool CMorvekPolygonsTable::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    const std::uint32_t count = Size();
    if (!CMorvekEntity::WriteIntoArchive(archive) || !archive->WriteUnsigned(count))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!At(i)->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return archive->WriteBool(m_triangulated);
}

bool CMorvekPolygonsTable::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekPolygonsTable>(*this, archive);
    }
    std::uint32_t count = 0;
    if (!CMorvekEntity::ReadFromArchive(archive))
    {
        return false;
    }
    // The polygons read take the place of those the table held, so that its record read back gives the table.
    Release();
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: nothing is sized by it. Each record goes into the polygon just appended.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!AppendPolygon().ReadFromArchive(archive))
        {
            return false;
        }
    }
    bool triangulated = false;
    if (!archive->ReadBool(triangulated))
    {
        return false;
    }
    m_triangulated = triangulated;
    return true;
}

void CMorvekPolygonsTable::Reset()
{
    Release();
    m_triangulated = false;
}

CMorvek3DPolygon* CMorvekPolygonsTable::AddPolygon(bool double_face, int front, int back)
{
    CMorvek3DPolygon& polygon = AppendPolygon();
    polygon.SetDoubleFace(double_face);
    polygon.SetFrontMaterialSlot(front);
    polygon.SetBackMaterialSlot(back);
    return &polygon;
}

int CMorvekPolygonsTable::AddPolygon(int a, int b, int c, bool double_face, int front, int back)
{
    return AddCreatedPolygon(CMorvek3DPolygon(a, b, c, double_face, front, back));
}

int CMorvekPolygonsTable::AddPolygon(const int* corners, int count, bool double_face, int front, int back)
{
    return AddCreatedPolygon(CMorvek3DPolygon(corners, count, double_face, front, back));
}

void CMorvekPolygonsTable::PushBackPolygons(std::span<const CMorvek3DPolygon> polygons, std::uint32_t offset)
{
    // A block at a time, the size counted once per block: stores into the polygons could otherwise be the size's.
    for (std::size_t done = 0; done < polygons.size();)
    {
        CMorvek3DPolygon* slots = &FreeSlot();
        const std::size_t now = std::min<std::size_t>(kBlockMask + 1 - (m_size & kBlockMask), polygons.size() - done);
        for (std::size_t p = 0; p < now; ++p)
        {
            CMorvek3DPolygon& copy = *std::construct_at(slots + p, polygons[done + p]);
            const std::span<std::uint32_t> corners = copy.Corners();
            const std::size_t counted = std::min<std::size_t>(copy.CornerCount(), corners.size());
            for (std::size_t k = 0; k < counted; ++k)
            {
                corners[k] += offset;
            }
        }
        m_size += static_cast<std::uint32_t>(now);
        done += now;
    }
}

void CMorvekPolygonsTable::Reserve(std::uint32_t count)
{
    const std::size_t blocks = (std::size_t{count} + kBlockMask) >> kBlockShift;
    if (blocks > m_blocks.size())
    {
        AddBlocks(blocks - m_blocks.size());
    }
}

void CMorvekPolygonsTable::AddBlocks(std::size_t count)
{
    m_chunks.reserve(m_chunks.size() + 1);
    m_blocks.reserve(m_blocks.size() + count);
    const std::size_t polygons = count << kBlockShift;
    CMorvek3DPolygon* chunk = LargeArrayAllocator<CMorvek3DPolygon>().allocate(polygons);
    m_chunks.push_back({chunk, polygons});
    for (std::size_t k = 0; k < count; ++k)
    {
        m_blocks.push_back(chunk + (k << kBlockShift));
    }
}

void CMorvekPolygonsTable::Release()
{
    for (std::uint32_t i = 0; i < m_size; ++i)
    {
        std::destroy_at(&PolygonAt(i));
    }
    m_size = 0;
    for (const Chunk& chunk : m_chunks)
    {
        LargeArrayAllocator<CMorvek3DPolygon>().deallocate(chunk.polygons, chunk.count);
    }
    m_chunks.clear();
    m_blocks.clear();
}

int CMorvekPolygonsTable::AddCreatedPolygon(CMorvek3DPolygon&& polygon)
{
    AppendPolygon(std::move(polygon));
    return static_cast<int>(m_size - 1);
}

CMorvek3DPolygon* CMorvekPolygonsTable::At(unsigned i) const
{
    return i < m_size ? &PolygonAt(i) : nullptr;
}

CMorvek3DPolygon* CMorvekPolygonsTable::operator[](int i) const
{
    return At(static_cast<unsigned>(i));
}

std::uint32_t CMorvekPolygonsTable::Size() const
{
    return m_size;
}

void CMorvekPolygonsTable::ModifyPolygonAt(unsigned i, CMorvek3DPolygon* source)
{
    CMorvek3DPolygon* target = At(i);
    if (target == nullptr || source == nullptr || source->NumberOfCorners() >= 4)
    {
        return;
    }
    // Only slots the target has: one made from a short array has fewer than three.
    for (unsigned k = 0; k < 3; ++k)
    {
        if (unsigned* slot = target->At(k))
        {
            *slot = source->VertexIndex(k);
        }
    }
}

void CMorvekPolygonsTable::Trangulate()
{
    if (m_triangulated)
    {
        return;
    }
    m_triangulated = true;
    // The size is read on every pass: the triangles appended are visited too, and skipped.
    for (unsigned i = 0; i < Size(); ++i)
    {
        const CMorvek3DPolygon* quad = At(i);
        if (quad->NumberOfCorners() == 4)
        {
            AddPolygon(static_cast<int>(quad->VertexIndex(0)), static_cast<int>(quad->VertexIndex(3)),
                       static_cast<int>(quad->VertexIndex(2)), quad->IsDoubleFace(), quad->FrontMaterialSlot(),
                       quad->BackMaterialSlot());
        }
    }
}

void CMorvekPolygonsTable::UsedIndexes(std::vector<std::size_t>& out) const
{
    out.clear();
    const auto for_each_corner = [this](auto&& visit)
    {
        for (std::uint32_t i = 0; i < m_size; ++i)
        {
            for (const std::uint32_t corner : std::as_const(PolygonAt(i)).Corners())
            {
                visit(corner);
            }
        }
    };
    // Most tables of a scene are small: their corners are marked in the one pass that finds the largest, in words
    // on the stack, so that a walk over many tables reads each once and takes no memory for the marks.
    std::array<std::uint64_t, kStackMarkWords> stack_marks{};
    std::size_t slot_count = 0;
    std::uint32_t largest = 0;
    for_each_corner(
        [&](std::uint32_t corner)
        {
            ++slot_count;
            largest = std::max(largest, corner);
            if (corner < 64 * kStackMarkWords)
            {
                stack_marks[corner >> 6] |= std::uint64_t(1) << (corner & 63);
            }
        });
    if (largest < 64 * kStackMarkWords)
    {
        AppendMarked(std::span<const std::uint64_t>(stack_marks.data(), (largest >> 6) + 1), out);
        return;
    }
    // Indices within a small multiple of the slot count are marked in one more pass; scattered ones (a hostile
    // file) are sorted instead, so that no index sizes the marks.
    if (largest <= 2 * slot_count + 64)
    {
        std::vector<std::uint64_t> marks((std::size_t(largest) >> 6) + 1, 0);
        for_each_corner([&marks](std::uint32_t corner) { marks[corner >> 6] |= std::uint64_t(1) << (corner & 63); });
        AppendMarked(marks, out);
        return;
    }
    out.reserve(slot_count);
    for_each_corner([&out](std::uint32_t corner) { out.push_back(corner); });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CMorvekPolygonsTable::CopyPolygonsFrom(const CMorvekPolygonsTable& other)
{
    Reserve(other.m_size);
    for (std::uint32_t i = 0; i < other.m_size; ++i)
    {
        AddCreatedPolygon(CMorvek3DPolygon(other.PolygonAt(i)));
    }
}

} // namespace Morvek
