/*
 * Keeps vectors as packed float triples behind an interface that deals in CMorvek3DVertex objects.
 * PushBack, PushBackValue and ModifyAt narrow their input through ToRecord, and At widens a record
 * back into the one static vertex from ScratchVertex. The base class's own element list stays
 * empty, because the operations that fill or read it are overridden here to work on m_records.
 */
#include "geometry/CMorvekBasicFloatVerticesTable.h"

#include "geometry/MorvekFloatConversion.h"

namespace Morvek
{

namespace
{

CMorvek3DVertex& ScratchVertex()
{
    static CMorvek3DVertex scratch;
    return scratch;
}

Mesh::Float3 ToRecord(const CMorvek3DVertex& value)
{
    // Precision is lost here and not regained: 0.1 goes in as a double and At gives back about
    // 0.10000000149.
    return {ToNearestFloat(value.X()), ToNearestFloat(value.Y()), ToNearestFloat(value.Z())};
}

} // namespace

CMorvekBasicFloatVerticesTable::CMorvekBasicFloatVerticesTable() = default;

CMorvekBasicFloatVerticesTable::CMorvekBasicFloatVerticesTable(const CMorvekBasicFloatVerticesTable& other) = default;

CMorvekBasicFloatVerticesTable&
CMorvekBasicFloatVerticesTable::operator=(const CMorvekBasicFloatVerticesTable& other) = default;

CMorvekBasicFloatVerticesTable::~CMorvekBasicFloatVerticesTable() = default;

std::uint64_t CMorvekBasicFloatVerticesTable::Size() const
{
    return m_records.size();
}

std::uint64_t CMorvekBasicFloatVerticesTable::PushBack(CMorvek3DVertex* element)
{
    // The numbers are copied out before the delete, so the element must come from new and the
    // caller must not use it afterwards.
    const std::uint64_t index = PushBackValue(element != nullptr ? *element : CMorvek3DVertex());
    delete element;
    return index;
}

std::uint64_t CMorvekBasicFloatVerticesTable::PushBackValue(const CMorvek3DVertex& value)
{
    m_records.push_back(ToRecord(value));
    return m_records.size() - 1;
}

void CMorvekBasicFloatVerticesTable::Reserve(std::uint64_t count)
{
    m_records.reserve(count);
}

void CMorvekBasicFloatVerticesTable::RemoveLast()
{
    if (!m_records.empty())
    {
        m_records.pop_back();
    }
}

const CMorvek3DVertex* CMorvekBasicFloatVerticesTable::At(std::uint64_t index) const
{
    CMorvek3DVertex& scratch = ScratchVertex();
    if (index < m_records.size())
    {
        const Mesh::Float3& record = m_records[index];
        scratch.SetXYZ(record.x, record.y, record.z);
    }
    else
    {
        // Set on each miss, since the scratch still holds whatever the previous call on any
        // storage left in it.
        scratch.SetXYZ(0.0, 1.0, 0.0);
    }
    return &scratch;
}

void CMorvekBasicFloatVerticesTable::ModifyAt(std::uint64_t index, CMorvek3DVertex value)
{
    if (index < m_records.size())
    {
        m_records[index] = ToRecord(value);
    }
}

CMorvekBasicVerticesTable* CMorvekBasicFloatVerticesTable::CreateCopy() const
{
    return new CMorvekBasicFloatVerticesTable(*this);
}

} // namespace Morvek
