#pragma once

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace Morvek
{

// An archive in memory: the values written are read back in the order they were written, each by the operation
// of its own type. It holds what a record read outside a scene file's read puts back when it is refused (see
// CMorvekRecordRead). Writing never fails; a read past the last value, or of a value of another type than the
// next one, answers false and reads nothing.
class MORVEK_EXPORT CMorvekTapeArchive final : public CMorvekArchiveBase
{
public:
    bool WriteUnsigned(uint32_t value) override;
    bool WriteBool(bool value) override;
    bool WriteDouble(double value) override;
    bool WriteString(CMorvekString value) override;
    bool ReadUnsigned(uint32_t& value) override;
    bool ReadBool(bool& value) override;
    bool ReadDouble(double& value) override;
    bool ReadString(CMorvekString& value) override;

    // Whether every value written has been read.
    bool AllRead() const { return m_next == m_values.size(); }

private:
    using Value = std::variant<std::uint32_t, bool, double, CMorvekString>;

    template <class T> bool Next(T& value);

    std::vector<Value> m_values;
    std::size_t m_next = 0;
};

} // namespace Morvek
