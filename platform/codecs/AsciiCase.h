#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

// The one case-insensitive comparison of the system, for the names it defines itself (registry keys and values,
// registrar keywords and replacements, unit aliases, command-line options). Only the ASCII letters fold: a
// locale's or Unicode's case mapping would let other characters match these names (the Kelvin sign lower-cases to
// "k", the dotted capital I to "i"), and would make the answer depend on the process locale.
namespace MorvekCodecs
{

// The unit's value with A-Z folded to a-z; every other unit, non-ASCII ones included, keeps its value. Units are
// taken as unsigned, so that UTF-8 bytes order as their code points do.
template <class Char> constexpr char32_t FoldAsciiCase(Char unit)
{
    const auto value = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(unit));
    return value >= U'A' && value <= U'Z' ? value - U'A' + U'a' : value;
}

// Compares the texts unit by unit with ASCII letters folded: negative when a sorts first, 0 when they are equal,
// positive when b sorts first. A text that is a prefix of the other sorts first. The texts may use different
// code-unit types; each unit is compared by its value.
template <class CharA, class CharB>
constexpr int CompareIgnoringAsciiCase(std::basic_string_view<CharA> a, std::basic_string_view<CharB> b)
{
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const char32_t x = FoldAsciiCase(a[i]);
        const char32_t y = FoldAsciiCase(b[i]);
        if (x != y)
        {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

template <class CharA, class CharB>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<CharA> a, std::basic_string_view<CharB> b)
{
    return a.size() == b.size() && CompareIgnoringAsciiCase(a, b) == 0;
}

} // namespace MorvekCodecs
