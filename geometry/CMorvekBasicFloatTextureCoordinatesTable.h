#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicTextureCoordinatesTable.h"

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
    void Reserve(std::uint64_t count) override;

private:
    struct Record
    {
        float u;
        float v;
    };

    std::vector<Record> m_records;
};

} // namespace Morvek
