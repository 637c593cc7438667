#pragma once

#include <cstddef>

namespace Morvek
{

// The tests' view of the identifiers' reading registry, which a read must leave empty on every way out.
class CMorvekIDTestAccess
{
public:
    static std::size_t ReadingRegistrySize();
};

} // namespace Morvek
