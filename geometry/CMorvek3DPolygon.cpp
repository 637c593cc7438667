#include "geometry/CMorvek3DPolygon.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekArchiveBase.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <algorithm>

namespace Morvek
{

namespace
{

constexpr std::size_t kMinimumSlotCount = 3;
constexpr std::uint32_t kLargestReadableCount = 0x7fffffffu;

} // namespace

CMorvek3DPolygon::CMorvek3DPolygon(bool double_face, int front, int back)
    : m_corners(kMinimumSlotCount, 0), m_doubleFace(double_face), m_frontSlot(front), m_backSlot(back), m_count(0)
{
}

CMorvek3DPolygon::CMorvek3DPolygon(int a, int b, int c, bool double_face, int front, int back)
    : m_corners{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)},
      m_doubleFace(double_face), m_frontSlot(front), m_backSlot(back), m_count(3)
{
}

CMorvek3DPolygon::CMorvek3DPolygon(const int* corners, int count, bool double_face, int front, int back)
    : m_doubleFace(double_face), m_frontSlot(front), m_backSlot(back), m_count(0)
{
    if (corners == nullptr || count <= 0)
    {
        return;
    }
    m_corners.assign(corners, corners + count);
    m_count = static_cast<std::uint32_t>(count);
}

void CMorvek3DPolygon::AddCorner(int vertex)
{
    const auto corner = static_cast<std::uint32_t>(vertex);
    // A polygon made from a short array has fewer than three slots: it grows instead of writing past them.
    if (m_count < std::min<std::size_t>(kMinimumSlotCount, m_corners.size()))
    {
        m_corners[m_count] = corner;
    }
    else
    {
        m_corners.push_back(corner);
    }
    ++m_count;
}

void CMorvek3DPolygon::PopLastCorner()
{
    if (!m_corners.empty())
    {
        m_corners.pop_back();
    }
    const std::int64_t count = static_cast<std::int64_t>(m_count) - 1;
    if (count < static_cast<std::int64_t>(kMinimumSlotCount))
    {
        m_count = kMinimumSlotCount;
        m_corners.resize(kMinimumSlotCount, 0);
    }
    else
    {
        m_count = static_cast<std::uint32_t>(count);
    }
}

int CMorvek3DPolygon::NumberOfCorners() const
{
    return static_cast<int>(m_corners.size());
}

unsigned CMorvek3DPolygon::VertexIndex(unsigned i) const
{
    return i < m_corners.size() ? m_corners[i] : 0;
}

unsigned* CMorvek3DPolygon::At(unsigned i)
{
    return i < m_corners.size() ? &m_corners[i] : nullptr;
}

bool CMorvek3DPolygon::IsForwordFace(CMorvekVerticiesTable* vertices, CMorvekVerticiesNormalsTable* normals) const
{
    if (vertices == nullptr || normals == nullptr || m_corners.size() < kMinimumSlotCount)
    {
        return true;
    }
    // Each value is copied at once: single-precision tables hand out one shared scratch vertex.
    const CMorvek3DVertex normal = *normals->At(m_corners[0]);
    const CMorvek3DVertex p0 = *vertices->At(m_corners[0]);
    const CMorvek3DVertex p1 = *vertices->At(m_corners[1]);
    const CMorvek3DVertex p2 = *vertices->At(m_corners[2]);
    const double d = ((p1 - p0) ^ (p2 - p1)) * normal;
    return !(d < 0.0);
}

bool CMorvek3DPolygon::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    if (!archive->WriteBool(m_doubleFace) || !archive->WriteUnsigned(static_cast<std::uint32_t>(m_frontSlot)) ||
        !archive->WriteUnsigned(static_cast<std::uint32_t>(m_backSlot)) || !archive->WriteUnsigned(m_count))
    {
        return false;
    }
    // The count may exceed the slots only in a polygon no operation builds; nothing is written past them.
    for (std::uint32_t i = 0; i < m_count; ++i)
    {
        if (!archive->WriteUnsigned(VertexIndex(i)))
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
    if (!archive->ReadBool(double_face) || !archive->ReadUnsigned(front) || !archive->ReadUnsigned(back) ||
        !archive->ReadUnsigned(count))
    {
        return false;
    }
    m_doubleFace = double_face;
    m_frontSlot = static_cast<std::int32_t>(front);
    m_backSlot = static_cast<std::int32_t>(back);
    if (count > kLargestReadableCount)
    {
        return false;
    }
    // The count comes from the file: the slots grow with the corners actually delivered, and a short read keeps
    // the count of those.
    m_corners.clear();
    m_count = 0;
    bool complete = true;
    for (std::uint32_t i = 0; i < count && complete; ++i)
    {
        std::uint32_t corner = 0;
        complete = archive->ReadUnsigned(corner);
        if (complete)
        {
            m_corners.push_back(corner);
            ++m_count;
        }
    }
    m_corners.resize(std::max(m_corners.size(), kMinimumSlotCount), 0);
    return complete;
}

} // namespace Morvek
