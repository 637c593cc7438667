#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "foundation/LargeArrayAllocator.h"
#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicTextureCoordinatesTable.h"
#include "geometry/CMorvekBasicVerticesTable.h"
#include "geometry/Float2.h"
#include "geometry/Float3.h"
#include "geometry/MorvekFloatConversion.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Morvek
{

// The single-precision record of an element kind.
template <class Element> struct CMorvekFloatRecordOf;

template <> struct CMorvekFloatRecordOf<CMorvek3DVertex>
{
    using Record = Mesh::Float3;
};

template <> struct CMorvekFloatRecordOf<CMorvekTextureCoordinate>
{
    using Record = Mesh::Float2;
};

// The single-precision storage of a value table: one contiguous array of float records, three floats per vertex or
// two per texture coordinate; the element list of the double-precision storage it derives from stays empty.
// Values are converted to the nearest float on the way in (beyond the float range to an infinity) and widened
// exactly on the way out. The record written and read is that of the double-precision storage: the count, then
// each element's values as doubles.
//
// At returns one scratch element shared by every single-precision storage of the element kind (vertices and
// normals alike): the value stays valid until the next At on any of them, so callers copy it before asking again.
template <class Storage> class MORVEK_EXPORT CMorvekBasicFloatTable : public Storage
{
public:
    using Element = typename Storage::Element;
    using Record = typename CMorvekFloatRecordOf<Element>::Record;

    CMorvekBasicFloatTable();
    CMorvekBasicFloatTable(const CMorvekBasicFloatTable& other);
    CMorvekBasicFloatTable& operator=(const CMorvekBasicFloatTable& other);
    ~CMorvekBasicFloatTable() override;

    std::uint64_t Size() const override;
    // Stores the converted value and deletes the element; null appends the zero value.
    std::uint64_t PushBack(Element* element) override;
    std::uint64_t PushBackValue(const Element& value) override;
    void Reserve(std::uint64_t count) override { m_records.reserve(count); }
    void RemoveLast() override;
    // The scratch element holding the record, or past the end (0, 1, 0) for vertices and (0, 0) for texture
    // coordinates.
    const Element* At(std::uint64_t index) const override;
    // Ignored past the end.
    void ModifyAt(std::uint64_t index, Element value) override;
    // Straight from and into the records, with the same values and calls as the double-precision storage.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    Storage* CreateCopy() const override;

    // The records themselves, for whole-table passes that would otherwise go element by element through At and
    // ModifyAt. Valid until the storage changes size.
    std::span<const Record> Records() const { return m_records; }
    std::span<Record> Records() { return m_records; }
    // Makes the storage hold exactly count records, appending copies of fill or dropping from the end.
    void Resize(std::uint64_t count, const Record& fill) { m_records.resize(count, fill); }
    // Appends the record as it is and returns its index: for passes that make records of their own.
    std::uint64_t PushBackRecord(const Record& record)
    {
        m_records.push_back(record);
        return m_records.size() - 1;
    }
    // Appends a record per three values (x, y, z) or two (u, v), converted as PushBackValue converts them: blocks
    // of values go in without an element each. A partial record at the end is ignored.
    void PushBackValues(std::span<const double> values);
    // The same into any storage of the element kind: in one go into a single-precision one, else an element at a
    // time through PushBackValue.
    static void PushBackValuesInto(Storage& storage, std::span<const double> values);
    // Appends a vector record per three values (x, y, z), each turned by move (a CMorvekPoint3 to CMorvekPoint3)
    // and converted as PushBackValue converts it: passes that compute whole blocks write each record once.
    template <class Move> void PushBackMoved(std::span<const double> values, Move move)
    {
        for (std::size_t k = 0; k + 3 <= values.size(); k += 3)
        {
            const auto point = move(CMorvekPoint3{values[k], values[k + 1], values[k + 2]});
            m_records.push_back({ToNearestFloat(point.x), ToNearestFloat(point.y), ToNearestFloat(point.z)});
        }
    }

private:
    std::vector<Record, LargeArrayAllocator<Record>> m_records;
};

extern template class MORVEK_EXPORT CMorvekBasicFloatTable<CMorvekBasicVerticesTable>;
extern template class MORVEK_EXPORT CMorvekBasicFloatTable<CMorvekBasicTextureCoordinatesTable>;

using CMorvekBasicFloatVerticesTable = CMorvekBasicFloatTable<CMorvekBasicVerticesTable>;
using CMorvekBasicFloatTextureCoordinatesTable = CMorvekBasicFloatTable<CMorvekBasicTextureCoordinatesTable>;

} // namespace Morvek
