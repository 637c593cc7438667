#pragma once

#include "foundation/CMorvekArchiveBase.h"

#include <cstddef>
#include <vector>

namespace Morvek::Benchmarking
{

// An archive into a byte buffer sized once up front: what a caller's archive that buffers looks like. Its
// operations live in their own translation unit so that no loop of the benchmarks can inline them: every value
// costs one real virtual call, as with a caller's archive.
class MemoryArchive : public CMorvekArchiveBase
{
public:
    // The buffer is filled (and so touched) here, before any timing.
    explicit MemoryArchive(size_t capacity_size);

    void Rewind() { m_position = 0; }

    bool WriteUnsigned(uint32_t value) override;
    bool WriteBool(bool value) override;
    bool WriteDouble(double value) override;
    bool WriteString(CMorvekString value) override;
    bool ReadUnsigned(uint32_t& value) override;
    bool ReadBool(bool& value) override;
    bool ReadDouble(double& value) override;
    bool ReadString(CMorvekString& value) override;

private:
    bool Put(const void* value, size_t value_size);
    bool Get(void* value, size_t value_size);

    std::vector<std::byte> m_bytes;
    size_t m_position = 0;
};

} // namespace Morvek::Benchmarking
