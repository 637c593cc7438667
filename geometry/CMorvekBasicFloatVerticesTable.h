#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicVerticesTable.h"
#include "geometry/Float3.h"

#include <span>
#include <vector>

namespace Morvek
{

// The single-precision vertex storage: one contiguous array of three floats per element. Values are converted to
// the nearest float on the way in (beyond the float range to an infinity) and widened exactly on the way out.
//
// At returns one scratch vertex shared by every single-precision vertex storage (vertices and normals alike): the
// value stays valid until the next At on any of them, so callers copy it before asking again.
class MORVEK_EXPORT CMorvekBasicFloatVerticesTable : public CMorvekBasicVerticesTable
{
public:
    CMorvekBasicFloatVerticesTable();
    CMorvekBasicFloatVerticesTable(const CMorvekBasicFloatVerticesTable& other);
    CMorvekBasicFloatVerticesTable& operator=(const CMorvekBasicFloatVerticesTable& other);

    std::uint64_t Size() const override;
    // Stores the converted value and deletes the element; null appends (0, 0, 0).
    std::uint64_t PushBack(CMorvek3DVertex* element) override;
    void RemoveLast() override;
    // The scratch vertex holding the element, or (0, 1, 0) past the end.
    const CMorvek3DVertex* At(std::uint64_t index) const override;
    // Ignored past the end.
    void ModifyAt(std::uint64_t index, CMorvek3DVertex value) override;
    ~CMorvekBasicFloatVerticesTable() override;
    CMorvekBasicVerticesTable* CreateCopy() const override;
    std::uint64_t PushBackValue(const CMorvek3DVertex& value) override;
    void Reserve(std::uint64_t count) override;

    // The records themselves, for whole-table passes that would otherwise go element by element through At and
    // ModifyAt. Valid until the storage changes size.
    std::span<const Mesh::Float3> Records() const { return m_records; }
    std::span<Mesh::Float3> Records() { return m_records; }
    // Makes the storage hold exactly count records, appending copies of fill or dropping from the end.
    void Resize(std::uint64_t count, const Mesh::Float3& fill) { m_records.resize(count, fill); }

private:
    std::vector<Mesh::Float3> m_records;
};

} // namespace Morvek
