// The compile-time check of the lists of kinds that documents make, delete and write their tables in: each fault
// a list can have is found and told apart. The library's own lists are checked where they are defined; a fault
// there fails the build with the message of the fault.
#include "foundation/KindListCheck.h"

#include <array>

namespace Morvek
{
namespace
{

constexpr std::uint32_t kAllButMaterials = kAllEntityKinds & ~static_cast<std::uint32_t>(ENTITY_MATERIAL);

// Every kind once, in the order of the enumeration.
constexpr std::array<enumEntityType, kEntityKindCount> EveryKind()
{
    std::array<enumEntityType, kEntityKindCount> kinds{};
    for (int k = 0; k < kEntityKindCount; ++k)
    {
        kinds[k] = static_cast<enumEntityType>(std::uint32_t{1} << k);
    }
    return kinds;
}

constexpr std::array kEveryKind = EveryKind();
static_assert(ListsEachKindOnce<kEveryKind, kAllEntityKinds>());
static_assert(KindListCheck::Of(kEveryKind, kAllEntityKinds).Holds());

// One short: the last kind left out.
constexpr std::array<enumEntityType, kEntityKindCount - 1> OneShort()
{
    std::array<enumEntityType, kEntityKindCount - 1> kinds{};
    for (std::size_t k = 0; k < kinds.size(); ++k)
    {
        kinds[k] = kEveryKind[k];
    }
    return kinds;
}
constexpr KindListCheck kOneShort = KindListCheck::Of(OneShort(), kAllEntityKinds);
static_assert(!kOneShort.Holds() && kOneShort.length + 1 == kOneShort.kindCount);
static_assert(kOneShort.missing == static_cast<std::uint32_t>(ENTITY_DECAL_OBJECT) && kOneShort.repeats == 0 &&
              kOneShort.strangers == 0);

// An array of the full length with one entry left unwritten, which the language fills with 0.
constexpr std::array<enumEntityType, kEntityKindCount> OneLeftAtZero()
{
    std::array<enumEntityType, kEntityKindCount> kinds = kEveryKind;
    kinds[kEntityKindCount - 1] = enumEntityType{};
    return kinds;
}
constexpr KindListCheck kLeftAtZero = KindListCheck::Of(OneLeftAtZero(), kAllEntityKinds);
static_assert(!kLeftAtZero.Holds() && kLeftAtZero.length == kLeftAtZero.kindCount);
static_assert(kLeftAtZero.strangers == 1 && kLeftAtZero.missing == static_cast<std::uint32_t>(ENTITY_DECAL_OBJECT));

// A kind twice, in place of another.
constexpr std::array<enumEntityType, kEntityKindCount> OneTwice()
{
    std::array<enumEntityType, kEntityKindCount> kinds = kEveryKind;
    kinds[5] = ENTITY_TRANSFORM_NODE;
    return kinds;
}
constexpr KindListCheck kTwice = KindListCheck::Of(OneTwice(), kAllEntityKinds);
static_assert(!kTwice.Holds() && kTwice.repeats == 1 && kTwice.strangers == 0);
static_assert(kTwice.missing == (std::uint32_t{1} << 5));

// A value of two kinds, and a kind the set does not hold.
constexpr enumEntityType kTwoBits[] = {static_cast<enumEntityType>(ENTITY_3D_OBJECT | ENTITY_CAMERA)};
static_assert(KindListCheck::Of(kTwoBits, ENTITY_3D_OBJECT | ENTITY_CAMERA).strangers == 1);
constexpr enumEntityType kOutside[] = {ENTITY_3D_OBJECT, ENTITY_MATERIAL};
static_assert(KindListCheck::Of(kOutside, ENTITY_3D_OBJECT | ENTITY_CAMERA).strangers == 1);

// The file's order: every kind but the materials, whose section comes first. The whole list is one too many there,
// and the list without the materials is one short of all kinds.
static_assert(!KindListCheck::Of(kEveryKind, kAllButMaterials).Holds());
static_assert(KindListCheck::Of(kEveryKind, kAllButMaterials).strangers == 1);
constexpr std::array<enumEntityType, kEntityKindCount - 1> AllButMaterials()
{
    std::array<enumEntityType, kEntityKindCount - 1> kinds{};
    std::size_t at = 0;
    for (const enumEntityType kind : kEveryKind)
    {
        if (kind != ENTITY_MATERIAL)
        {
            kinds[at++] = kind;
        }
    }
    return kinds;
}
constexpr std::array kAllButMaterialsList = AllButMaterials();
static_assert(ListsEachKindOnce<kAllButMaterialsList, kAllButMaterials>());
static_assert(KindListCheck::Of(kAllButMaterialsList, kAllEntityKinds).missing ==
              static_cast<std::uint32_t>(ENTITY_MATERIAL));

} // namespace
} // namespace Morvek
