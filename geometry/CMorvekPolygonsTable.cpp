#include "geometry/CMorvekPolygonsTable.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"

#include <algorithm>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekPolygonsTable, &CMorvekPolygonsTable::Create>
    kPolygonsTableKind(ENTITY_POLYGONS_TABLE, "CMorvekPolygonsTable");

} // namespace

CMorvekPolygonsTable::CMorvekPolygonsTable() : m_triangulated(false) {}

CMorvekPolygonsTable::CMorvekPolygonsTable(const CMorvekPolygonsTable& other)
    : CMorvekEntity(other), m_triangulated(other.m_triangulated)
{
    CopyPolygonsFrom(other);
}

CMorvekPolygonsTable& CMorvekPolygonsTable::operator=(const CMorvekPolygonsTable& other)
{
    if (this != &other)
    {
        CMorvekEntity::operator=(other);
        m_polygons.clear();
        CopyPolygonsFrom(other);
        m_triangulated = other.m_triangulated;
    }
    return *this;
}

CMorvekPolygonsTable::~CMorvekPolygonsTable() = default;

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
    std::uint32_t count = 0;
    if (!CMorvekEntity::ReadFromArchive(archive) || !archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: nothing is sized by it. Each record goes into the polygon just appended,
    // whatever the table held before.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!AddPolygon(false, 0, 0)->ReadFromArchive(archive))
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
    m_polygons.clear();
    m_triangulated = false;
}

CMorvek3DPolygon* CMorvekPolygonsTable::AddPolygon(bool double_face, int front, int back)
{
    m_polygons.push_back(std::make_unique<CMorvek3DPolygon>(double_face, front, back));
    return m_polygons.back().get();
}

int CMorvekPolygonsTable::AddPolygon(int a, int b, int c, bool double_face, int front, int back)
{
    return AddCreatedPolygon(new CMorvek3DPolygon(a, b, c, double_face, front, back));
}

int CMorvekPolygonsTable::AddPolygon(const int* corners, int count, bool double_face, int front, int back)
{
    return AddCreatedPolygon(new CMorvek3DPolygon(corners, count, double_face, front, back));
}

int CMorvekPolygonsTable::AddCreatedPolygon(CMorvek3DPolygon* polygon)
{
    m_polygons.emplace_back(polygon);
    return static_cast<int>(m_polygons.size() - 1);
}

CMorvek3DPolygon* CMorvekPolygonsTable::At(unsigned i) const
{
    return i < m_polygons.size() ? m_polygons[i].get() : nullptr;
}

CMorvek3DPolygon* CMorvekPolygonsTable::operator[](int i) const
{
    return At(static_cast<unsigned>(i));
}

std::uint32_t CMorvekPolygonsTable::Size() const
{
    return static_cast<std::uint32_t>(m_polygons.size());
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
    std::size_t slot_count = 0;
    std::uint32_t largest = 0;
    for (const std::unique_ptr<CMorvek3DPolygon>& polygon : m_polygons)
    {
        slot_count += polygon->Corners().size();
        for (const std::uint32_t corner : polygon->Corners())
        {
            largest = std::max(largest, corner);
        }
    }
    if (slot_count == 0)
    {
        return;
    }
    // Indices within a small multiple of the slot count are marked in one pass; scattered ones (a hostile file)
    // are sorted instead, so that no index sizes a bitmap.
    if (largest <= 2 * slot_count + 64)
    {
        std::vector<bool> used(std::size_t(largest) + 1, false);
        out.reserve(std::min(slot_count, used.size()));
        for (const std::unique_ptr<CMorvek3DPolygon>& polygon : m_polygons)
        {
            for (const std::uint32_t corner : polygon->Corners())
            {
                used[corner] = true;
            }
        }
        for (std::size_t i = 0; i < used.size(); ++i)
        {
            if (used[i])
            {
                out.push_back(i);
            }
        }
        return;
    }
    out.reserve(slot_count);
    for (const std::unique_ptr<CMorvek3DPolygon>& polygon : m_polygons)
    {
        out.insert(out.end(), polygon->Corners().begin(), polygon->Corners().end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CMorvekPolygonsTable::CopyPolygonsFrom(const CMorvekPolygonsTable& other)
{
    m_polygons.reserve(other.m_polygons.size());
    for (const std::unique_ptr<CMorvek3DPolygon>& polygon : other.m_polygons)
    {
        m_polygons.push_back(std::make_unique<CMorvek3DPolygon>(*polygon));
    }
}

} // namespace Morvek
