#pragma once

#include <cstddef>
#include <cstdint>

// Lanes: N values side by side, which arithmetic and comparisons take all at once (a comparison gives a mask per
// lane, all ones or all zeros), for loops that take N elements at a time, where the compiler has vectors of its own.
// Elsewhere MORVEK_SYSTEM_HAS_LANES is 0 and callers take their code for one element at a time.
#if defined(__GNUC__) || defined(__clang__)
#define MORVEK_SYSTEM_HAS_LANES 1

// Lanes live in the loops of one file and never cross an interface of the library, so the warning that passing
// them by value depends on the processor's registers does not apply to a file that uses them.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace MorvekSystem
{

// N lanes of doubles, their comparison masks and their floats, N pairs of floats and N bytes. Declared by typedef:
// GCC drops a vector size that depends on a template argument from an alias declaration, leaving a scalar.
template <std::size_t N> struct Lanes
{
    typedef double Doubles __attribute__((vector_size(N * sizeof(double))));
    typedef std::int64_t Masks __attribute__((vector_size(N * sizeof(std::int64_t))));
    typedef float Floats __attribute__((vector_size(N * sizeof(float))));
    typedef float FloatPairs __attribute__((vector_size(2 * N * sizeof(float))));
    typedef std::uint8_t Bytes __attribute__((vector_size(N * sizeof(std::uint8_t))));
};

// The operations below are always inlined, so that they are built for the vector extensions of the loop that uses
// them (see Processor.h) rather than for the baseline, which would pass the lanes through memory.

// Each lane converted to the element type of To, which has as many lanes.
template <class To, class From> [[gnu::always_inline]] inline To ConvertedLanes(const From& from)
{
    return __builtin_convertvector(from, To);
}

// The lanes of first followed by those of second, picked by index into that row: as many lanes as indices.
template <int... kIndex, class Vector>
[[gnu::always_inline]] inline auto ShuffledLanes(const Vector& first, const Vector& second)
{
    return __builtin_shufflevector(first, second, kIndex...);
}

} // namespace MorvekSystem

#else
#define MORVEK_SYSTEM_HAS_LANES 0
#endif
