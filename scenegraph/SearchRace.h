#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvek
{

// Where a search stands after a step.
enum class SearchStep : std::uint8_t
{
    Going,
    Found,
    Ended
};

// Takes the steps of two searches for one answer in turn, each time of the one that has taken fewer so far (by the
// counts their steps keep), until one of them finds or ends, and answers whether it found: so that the answer
// costs about twice the shorter search. A search that is not to run keeps a count no other reaches. first is the
// answer of a step taken before, Going to start the race.
template <class StepA, class StepB>
bool RaceSearches(StepA step_a, const std::size_t& steps_a, StepB step_b, const std::size_t& steps_b,
                  SearchStep first = SearchStep::Going)
{
    SearchStep step = first;
    while (step == SearchStep::Going)
    {
        step = steps_a <= steps_b ? step_a() : step_b();
    }
    return step == SearchStep::Found;
}

} // namespace Morvek
