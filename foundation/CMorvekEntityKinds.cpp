#include "foundation/CMorvekEntityKinds.h"

#include <array>
#include <bit>

namespace Morvek
{

namespace
{

// By position. Constant-initialised, so it is empty before any registration runs, whatever the order in which
// the library's sources are initialised.
std::array<CMorvekEntityKind, kEntityKindCount> registeredKinds{};

} // namespace

bool CMorvekEntityKinds::Register(const CMorvekEntityKind& descriptor)
{
    const int position = Position(static_cast<std::uint32_t>(descriptor.kind));
    if (position < 0 || descriptor.isOfKind == nullptr || descriptor.makeDefault == nullptr ||
        descriptor.makeForReading == nullptr || registeredKinds[position].isOfKind != nullptr)
    {
        return false;
    }
    registeredKinds[position] = descriptor;
    return true;
}

const CMorvekEntityKind* CMorvekEntityKinds::Find(std::uint32_t number)
{
    const int position = Position(number);
    if (position < 0 || registeredKinds[position].isOfKind == nullptr)
    {
        return nullptr;
    }
    return &registeredKinds[position];
}

int CMorvekEntityKinds::Position(std::uint32_t number)
{
    // A single bit tested by clearing the lowest: has_single_bit counts bits, which without the instruction enabled
    // costs a library call, and every lookup of an entity asks for its table's position.
    if (number == 0 || (number & (number - 1)) != 0 || number >= (std::uint32_t{1} << kEntityKindCount))
    {
        return -1;
    }
    return std::countr_zero(number);
}

} // namespace Morvek
