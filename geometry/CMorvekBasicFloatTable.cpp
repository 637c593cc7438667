#include "geometry/CMorvekBasicFloatTable.h"

#include "foundation/CMorvekArchiveBase.h"
#include "geometry/MorvekFloatConversion.h"

#include <algorithm>
#include <limits>

namespace Morvek
{

namespace
{

using TextureRecord = CMorvekFloatRecordOf<CMorvekTextureCoordinate>::Record;

// The record of a value triple or pair. Inline: whole blocks of values go through it.
template <class Record> inline Record ToRecord(const double* values);

template <> inline Mesh::Float3 ToRecord<Mesh::Float3>(const double* values)
{
    return {ToNearestFloat(values[0]), ToNearestFloat(values[1]), ToNearestFloat(values[2])};
}

template <> inline TextureRecord ToRecord<TextureRecord>(const double* values)
{
    return {ToNearestFloat(values[0]), ToNearestFloat(values[1])};
}

// The values of one record, as the values of a block hold them.
template <class Record> constexpr std::size_t kValuesPerRecord = sizeof(Record) / sizeof(float);

Mesh::Float3 ToRecord(const CMorvek3DVertex& value)
{
    const double values[] = {value.X(), value.Y(), value.Z()};
    return ToRecord<Mesh::Float3>(values);
}

TextureRecord ToRecord(const CMorvekTextureCoordinate& value)
{
    const double values[] = {value.U(), value.V()};
    return ToRecord<TextureRecord>(values);
}

// The element of a value triple or pair.
template <class Element> Element ElementOf(const double* values);

template <> CMorvek3DVertex ElementOf<CMorvek3DVertex>(const double* values)
{
    return {values[0], values[1], values[2]};
}

template <> CMorvekTextureCoordinate ElementOf<CMorvekTextureCoordinate>(const double* values)
{
    return {values[0], values[1]};
}

void Widen(const Mesh::Float3& record, CMorvek3DVertex& element)
{
    element.SetXYZ(record.x, record.y, record.z);
}

void Widen(const TextureRecord& record, CMorvekTextureCoordinate& element)
{
    element.SetUV(record.u, record.v);
}

// The element records: the values as doubles, in the order the elements write them.
bool WriteRecord(CMorvekArchiveBase* archive, const Mesh::Float3& record)
{
    return archive->WriteDouble(record.x) && archive->WriteDouble(record.y) && archive->WriteDouble(record.z);
}

bool WriteRecord(CMorvekArchiveBase* archive, const TextureRecord& record)
{
    return archive->WriteDouble(record.u) && archive->WriteDouble(record.v);
}

bool ReadRecord(CMorvekArchiveBase* archive, Mesh::Float3& record)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (!archive->ReadDouble(x) || !archive->ReadDouble(y) || !archive->ReadDouble(z))
    {
        return false;
    }
    record = {ToNearestFloat(x), ToNearestFloat(y), ToNearestFloat(z)};
    return true;
}

bool ReadRecord(CMorvekArchiveBase* archive, TextureRecord& record)
{
    double u = 0.0;
    double v = 0.0;
    if (!archive->ReadDouble(u) || !archive->ReadDouble(v))
    {
        return false;
    }
    record = {ToNearestFloat(u), ToNearestFloat(v)};
    return true;
}

// The most records a count read from a file reserves before they arrive: 48 KB of vertex records. A larger count
// is not trusted; the table grows as its records are delivered.
constexpr std::uint32_t kTrustedRecordCount = 1u << 12;

// What At answers past the end.
template <class Record> constexpr Record kPastTheEnd{};
template <> constexpr Mesh::Float3 kPastTheEnd<Mesh::Float3>{0.0f, 1.0f, 0.0f};

// One scratch element per element kind, made on first use and never freed.
template <class Element> Element& Scratch()
{
    static Element* scratch = new Element();
    return *scratch;
}

} // namespace

template <class Storage> CMorvekBasicFloatTable<Storage>::CMorvekBasicFloatTable() = default;

template <class Storage>
CMorvekBasicFloatTable<Storage>::CMorvekBasicFloatTable(const CMorvekBasicFloatTable& other) = default;

template <class Storage>
CMorvekBasicFloatTable<Storage>&
CMorvekBasicFloatTable<Storage>::operator=(const CMorvekBasicFloatTable& other) = default;

template <class Storage> CMorvekBasicFloatTable<Storage>::~CMorvekBasicFloatTable() = default;

template <class Storage> std::uint64_t CMorvekBasicFloatTable<Storage>::Size() const
{
    return m_records.size();
}

template <class Storage> std::uint64_t CMorvekBasicFloatTable<Storage>::PushBack(Element* element)
{
    const std::uint64_t index = PushBackValue(element != nullptr ? *element : Element());
    delete element;
    return index;
}

template <class Storage> std::uint64_t CMorvekBasicFloatTable<Storage>::PushBackValue(const Element& value)
{
    m_records.push_back(ToRecord(value));
    return m_records.size() - 1;
}

template <class Storage> void CMorvekBasicFloatTable<Storage>::PushBackValues(std::span<const double> values)
{
    const std::size_t count = values.size() / kValuesPerRecord<Record>;
    // Appended one by one rather than resized and overwritten, so that a reserved storage is written once.
    for (std::size_t k = 0; k < count; ++k)
    {
        m_records.push_back(ToRecord<Record>(values.data() + k * kValuesPerRecord<Record>));
    }
}

template <class Storage>
void CMorvekBasicFloatTable<Storage>::PushBackValuesInto(Storage& storage, std::span<const double> values)
{
    if (auto* records = dynamic_cast<CMorvekBasicFloatTable*>(&storage))
    {
        records->PushBackValues(values);
        return;
    }
    for (std::size_t k = 0; k + kValuesPerRecord<Record> <= values.size(); k += kValuesPerRecord<Record>)
    {
        storage.PushBackValue(ElementOf<Element>(values.data() + k));
    }
}

template <class Storage> void CMorvekBasicFloatTable<Storage>::RemoveLast()
{
    if (!m_records.empty())
    {
        m_records.pop_back();
    }
}

template <class Storage> auto CMorvekBasicFloatTable<Storage>::At(std::uint64_t index) const -> const Element*
{
    Element& scratch = Scratch<Element>();
    Widen(index < m_records.size() ? m_records[index] : kPastTheEnd<Record>, scratch);
    return &scratch;
}

template <class Storage> void CMorvekBasicFloatTable<Storage>::ModifyAt(std::uint64_t index, Element value)
{
    if (index < m_records.size())
    {
        m_records[index] = ToRecord(value);
    }
}

template <class Storage> bool CMorvekBasicFloatTable<Storage>::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    const std::uint64_t count = m_records.size();
    if (count > std::numeric_limits<std::uint32_t>::max() || !archive->WriteUnsigned(static_cast<std::uint32_t>(count)))
    {
        return false;
    }
    for (const Record& record : m_records)
    {
        if (!WriteRecord(archive, record))
        {
            return false;
        }
    }
    return true;
}

template <class Storage> bool CMorvekBasicFloatTable<Storage>::ReadFromArchive(CMorvekArchiveBase* archive)
{
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: it reserves room for no more than kTrustedRecordCount records, beyond which the
    // records grow as they are delivered, so that a file claiming millions of records it does not hold costs no
    // more than the records it holds; a failed read gives back what it did not use.
    m_records.reserve(m_records.size() + std::min<std::uint32_t>(count, kTrustedRecordCount));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Record record;
        if (!ReadRecord(archive, record))
        {
            m_records.shrink_to_fit();
            return false;
        }
        m_records.push_back(record);
    }
    return true;
}

template <class Storage> Storage* CMorvekBasicFloatTable<Storage>::CreateCopy() const
{
    return new CMorvekBasicFloatTable(*this);
}

template class CMorvekBasicFloatTable<CMorvekBasicVerticesTable>;
template class CMorvekBasicFloatTable<CMorvekBasicTextureCoordinatesTable>;

} // namespace Morvek
