/*
 * Stores texture coordinates as pairs of floats and converts at the boundary: PushBackValue and
 * ModifyAt narrow doubles to floats, and At widens them into a static scratch coordinate. PushBack
 * goes through PushBackValue, so both ways of appending round alike. Changing what At returned
 * would not reach the records; ModifyAt does.
 */
#include "geometry/CMorvekBasicFloatTextureCoordinatesTable.h"

#include "geometry/MorvekFloatConversion.h"

namespace Morvek
{

namespace
{

CMorvekTextureCoordinate& ScratchCoordinate()
{
    static CMorvekTextureCoordinate scratch;
    return scratch;
}

} // namespace

CMorvekBasicFloatTextureCoordinatesTable::CMorvekBasicFloatTextureCoordinatesTable() = default;

CMorvekBasicFloatTextureCoordinatesTable::CMorvekBasicFloatTextureCoordinatesTable(
    const CMorvekBasicFloatTextureCoordinatesTable& other) = default;

CMorvekBasicFloatTextureCoordinatesTable&
CMorvekBasicFloatTextureCoordinatesTable::operator=(const CMorvekBasicFloatTextureCoordinatesTable& other) = default;

CMorvekBasicFloatTextureCoordinatesTable::~CMorvekBasicFloatTextureCoordinatesTable() = default;

std::uint64_t CMorvekBasicFloatTextureCoordinatesTable::Size() const
{
    return m_records.size();
}

std::uint64_t CMorvekBasicFloatTextureCoordinatesTable::PushBack(CMorvekTextureCoordinate* element)
{
    // The value is copied into a record before the element is deleted, so the order of these two
    // lines matters. For null a temporary is stored and the delete does nothing.
    const std::uint64_t index = PushBackValue(element != nullptr ? *element : CMorvekTextureCoordinate());
    delete element;
    return index;
}

void CMorvekBasicFloatTextureCoordinatesTable::Reserve(std::uint64_t count)
{
    m_records.reserve(count);
}

std::uint64_t CMorvekBasicFloatTextureCoordinatesTable::PushBackValue(const CMorvekTextureCoordinate& value)
{
    m_records.push_back({ToNearestFloat(value.U()), ToNearestFloat(value.V())});
    return m_records.size() - 1;
}

void CMorvekBasicFloatTextureCoordinatesTable::RemoveLast()
{
    // pop_back on an empty vector is undefined behaviour, hence the test.
    if (!m_records.empty())
    {
        m_records.pop_back();
    }
}

const CMorvekTextureCoordinate* CMorvekBasicFloatTextureCoordinatesTable::At(std::uint64_t index) const
{
    CMorvekTextureCoordinate& scratch = ScratchCoordinate();
    if (index < m_records.size())
    {
        // Widening is exact, but the rounding on the way in stays: a u of 0.1 comes back as about
        // 0.1000000015, so compare with a tolerance.
        scratch.SetUV(m_records[index].u, m_records[index].v);
    }
    else
    {
        scratch.SetUV(0.0, 0.0);
    }
    return &scratch;
}

void CMorvekBasicFloatTextureCoordinatesTable::ModifyAt(std::uint64_t index, CMorvekTextureCoordinate value)
{
    if (index < m_records.size())
    {
        m_records[index] = {ToNearestFloat(value.U()), ToNearestFloat(value.V())};
    }
}

CMorvekBasicTextureCoordinatesTable* CMorvekBasicFloatTextureCoordinatesTable::CreateCopy() const
{
    // The copy has its own records, and the caller owns it.
    return new CMorvekBasicFloatTextureCoordinatesTable(*this);
}

} // namespace Morvek
