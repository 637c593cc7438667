#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicTextureCoordinatesTable.h"

#include <span>
#include <vector>

namespace Morvek
{

// The single-precision texture-coordinate storage: one contiguous array of two floats per element, converted as
// the single-precision vertex storage converts.
//
// At returns one scratch coordinate shared by every single-precision texture-coordinate storage: the value stays
// valid until the next At on any of them, so callers copy it before asking again.
class MORVEK_EXPORT CMorvekBasicFloatTextureCoordinatesTable : public CMorvekBasicTextureCoordinatesTable
{
public:
    struct Record
    {
        float u;
        float v;
    };

    CMorvekBasicFloatTextureCoordinatesTable();
    CMorvekBasicFloatTextureCoordinatesTable(const CMorvekBasicFloatTextureCoordinatesTable& other);
    CMorvekBasicFloatTextureCoordinatesTable& operator=(const CMorvekBasicFloatTextureCoordinatesTable& other);

    std::uint64_t Size() const override;
    // Stores the converted value and deletes the element; null appends (0, 0).
    std::uint64_t PushBack(CMorvekTextureCoordinate* element) override;
    void RemoveLast() override;
    // The scratch coordinate holding the element, or (0, 0) past the end.
    const CMorvekTextureCoordinate* At(std::uint64_t index) const override;
    // Ignored past the end.
    void ModifyAt(std::uint64_t index, CMorvekTextureCoordinate value) override;
    ~CMorvekBasicFloatTextureCoordinatesTable() override;
    CMorvekBasicTextureCoordinatesTable* CreateCopy() const override;
    std::uint64_t PushBackValue(const CMorvekTextureCoordinate& value) override;

    // The records themselves, for whole-table passes that would otherwise go element by element through At and
    // ModifyAt. Valid until the storage changes size.
    std::span<const Record> Records() const { return m_records; }
    std::span<Record> Records() { return m_records; }
    // Makes the storage hold exactly count records, appending copies of fill or dropping from the end.
    void Resize(std::uint64_t count, const Record& fill) { m_records.resize(count, fill); }

private:
    std::vector<Record> m_records;
};

} // namespace Morvek
