#pragma once

#include <cstddef>
#include <functional>

namespace Morvek::Testing
{

// Runs work on a thread of its own whose stack holds stack_size bytes (the system's least, when that is more),
// and waits for it to end. What overflows that stack ends the test program, so that a walk whose stack grows with
// what it walks fails its test.
void RunWithStackOf(std::size_t stack_size, const std::function<void()>& work);

} // namespace Morvek::Testing
