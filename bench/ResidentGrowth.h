#pragma once

#include "platform/system/MemoryPages.h"

#include <malloc.h>

#include <cstddef>

namespace MorvekBench
{

// What the process holds beyond what it held when the measure began: its resident growth, which counts the heap
// and the library's own mappings alike. The heap's free room goes back to the system at each reading, so that room
// freed before the measure counts again when it is used again, and room freed since counts no longer.
class ResidentGrowth
{
public:
    ResidentGrowth() : m_before(TrimmedResidentBytes()) {}

    double Bytes() const { return double(TrimmedResidentBytes()) - double(m_before); }
    double Megabytes() const { return Bytes() / double(std::size_t{1} << 20); }

private:
    static std::size_t TrimmedResidentBytes()
    {
        malloc_trim(0);
        return MorvekSystem::ResidentBytes();
    }

    std::size_t m_before;
};

} // namespace MorvekBench
